#pragma once
// The executable's answers to the main window's service hooks: the
// first-run installation, the launcher entry, launch at login, tracking
// parameters, split-test variants, usage counts and the related programs.

// Replaces the hooks of LGetMainWindowServices() with this program's own.
void LConnectMainWindowServices();
