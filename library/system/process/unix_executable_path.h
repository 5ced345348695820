#pragma once
// Finding a program by name the way a shell would, without a shell.

// out (260 bytes) = name unchanged when it begins with '/'; otherwise the
// first folder of $PATH (in order; an empty entry is the current folder)
// that holds an executable regular file of that name, joined with the name.
// A name that holds a '/' elsewhere is taken as it is when it names an
// executable file. Empty when nothing is found, when PATH is not set, or
// when the path does not fit.
void LUnixExecutableGetAbsolutePath(char* out, const char* name);
