#pragma once
// The window layer's watch of launched applications (LWaitApplicationToLaunch
// over the display's startup messages and maps); LShellInit installs it.

void LInstallWaitApplicationToLaunch();
