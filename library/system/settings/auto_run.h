#pragma once
// Whether the program was launched at log-in.

// True when the first argument after the program's path is exactly "-logon".
bool LAutoRunIsStartup();
