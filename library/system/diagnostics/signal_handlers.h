#pragma once
// Handlers for sigaction (with SA_SIGINFO), installed by whoever wants them.
// Both use only calls that are safe in a signal handler.

#include <signal.h>

// What a fatal signal ends the process with: the low byte of the 666 that
// older versions asked for, which is what their parents saw.
inline constexpr int kLDebugSignalExitCode = 154;

// Set once LDebugSignalHandler has taken a fatal signal.
extern volatile sig_atomic_t bLLibExceptionAlreadyTrapped;

// Acts once per process. For abort, floating-point error, kill, bus error and
// segmentation fault it notes the signal and the thread on the standard
// error stream ("Zephon: fatal signal 11 (SIGSEGV) in thread 1234") and ends
// the process at once with kLDebugSignalExitCode, running no exit handlers or
// destructors of a process in an unknown state. Other signals, and every
// signal once a fatal one was taken (another thread faulting meanwhile),
// return at once.
void LDebugSignalHandler(int signal, siginfo_t* information, void* context);

// Terminate and interrupt end the process at once with exit code 0; other
// signals return.
void LIntTermSignalHandler(int signal, siginfo_t* information, void* context);
