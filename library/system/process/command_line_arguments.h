#pragma once
// The process's own command line, kept at start-up, and the splitting of
// command texts into a program and its arguments.

#include <cstddef>

#include "library/foundation/string_list.h"
#include "library/foundation/string_long.h"
#include "library/foundation/string_parser.h"

// Keeps the pointers (not copies) of the process's arguments for the queries
// below; they point into the vector the process was started with, which
// lives as long as the process. An argument 1 that begins with "-psn" (a
// process serial number a launcher may add) is left out.
void LUnixAppCopyCommandLineArguments(int argc, char** argv);

// The number of kept arguments, the program's path counting as the first;
// 0 before they were kept.
int LGetCommandLineArgumentCount();
// The argument at that index, 0 being the program's path. No range check
// beyond this: the index equal to the count gives null.
char* LGetCommandLineArgument(int index);
// The program's path (argument 0); null before the arguments were kept.
char* LGetCommandLineRunExe();
// Drops the kept argument at index: the later ones (and the null after the
// last) move one place down and the count falls by one. Nothing for an
// index outside 0..count-1.
void LRemoveCommandLineArgument(int index);

// The argument that follows the first argument equal to name among the kept
// ones after the program's path, cut at 259 bytes, into a 260-byte buffer;
// empty when name is absent or is the last argument.
void LGetCommandLineArgumentValue(const char* name, char* value);

// Walks the arguments of a text: white space before an argument is skipped;
// a blank outside quotes ends an argument; a double quote starts a quoted
// run, and the next one ends the argument (quotes are not kept); a
// backslash followed by a blank gives a blank. The text is the caller's and
// must outlive the expander.
class LCommandLineArgumentStringExpander {
public:
    // Reads the first argument at once.
    explicit LCommandLineArgumentStringExpander(const char* text);

    // Reads the next argument; true when it is not empty. An empty quoted
    // argument ("") ends the walk.
    bool NextArgument();
    const char* GetCurrentArgument() const { return current.c_str(); }

    // The number of non-empty arguments that follow the first one in text,
    // up to the first empty one.
    long GetArgumentCount(const char* text) const;

private:
    LStringParserTemplate<char> parser;
    LStringLongTemplate<char> current;
};

// The non-empty arguments of text in order, as the expander reads them: the
// first one, then each further one up to the first empty one. The list is
// emptied first.
void LCommandLineArgumentsToList(const char* text, LStringListTemplate<char>& arguments);

// exe (260 bytes) = the program: a leading double-quoted path without its
// quotes, else everything up to the first blank (which is skipped); args =
// the rest of the line unchanged. False for an empty line, for a lone
// opening quote, and for a program path too long for 260 bytes.
bool LSplitExecutableAndArguments(char* exe, LStringLongTemplate<char>& args, const char* commandLine);
