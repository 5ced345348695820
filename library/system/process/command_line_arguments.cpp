/*
 * Keeps the process's argument pointers in a null-terminated array owned by this file, and splits
 * command texts. The expander walks a text one argument at a time through a string parser and
 * rebuilds current on each step. The list and count helpers run a fresh expander until it meets
 * the first empty argument. LSplitExecutableAndArguments cuts off only the program and leaves the
 * rest as written.
 */
#include "library/system/process/command_line_arguments.h"

#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

constexpr size_t kPathSize = 260;

int gArgumentCount = 0;
char** gArguments = nullptr;

}  // namespace

void LUnixAppCopyCommandLineArguments(int argc, char** argv) {
    if (argc < 0) argc = 0;
    // One slot more than argc holds the terminating null; the earlier array is freed only after
    // the new one is filled, so a second call replaces it.
    char** kept = new char*[size_t(argc) + 1];
    int count = 0;
    for (int i = 0; i < argc; ++i) {
        // Only index 1 is tested, so "-psn" anywhere else is kept; e.g. {app, -psn_0_1, f} keeps
        // {app, f} with a count of 2.
        if (i == 1 && strncmp(argv[i], "-psn", 4) == 0) continue;
        kept[count++] = argv[i];
    }
    kept[count] = nullptr;
    delete[] gArguments;
    gArguments = kept;
    gArgumentCount = count;
}

int LGetCommandLineArgumentCount() { return gArgumentCount; }

char* LGetCommandLineArgument(int index) { return gArguments[index]; }

char* LGetCommandLineRunExe() { return gArgumentCount > 0 ? gArguments[0] : nullptr; }

void LRemoveCommandLineArgument(int index) {
    if (gArguments == nullptr || index < 0 || index >= gArgumentCount) return;
    // The loop also copies the null at gArguments[count] down; e.g. {a, b, c, null} with 1 removed
    // gives {a, c, null, null}.
    for (int i = index; i < gArgumentCount; ++i) gArguments[i] = gArguments[i + 1];
    gArguments[gArgumentCount] = nullptr;
    --gArgumentCount;
}

LCommandLineArgumentStringExpander::LCommandLineArgumentStringExpander(const char* text) : parser(text) {
    NextArgument();
}

bool LCommandLineArgumentStringExpander::NextArgument() {
    current.Clear();
    parser.SkipWhiteSpace();
    bool quoting = false;
    while (!parser.IsEnd()) {
        const char c = parser.GetCharacter();
        parser.SkipCharacter();
        // Inside quotes a blank is kept; a closing quote ends the argument even when letters
        // follow it, so "a"b gives a, then b.
        if (c == ' ' && !quoting) break;
        if (c == '"') {
            if (quoting) break;
            quoting = true;
            continue;
        }
        // Only a blank is escaped: a backslash before any other character stays, so a\b is kept as
        // a\b.
        if (c == '\\' && parser.IsCharacter(' ')) {
            parser.SkipCharacter();
            current.Append(' ');
            continue;
        }
        current.Append(c);
    }
    // An empty result, at the end of the text or from "", is what callers take as the end of the
    // walk.
    return !current.IsEmpty();
}

long LCommandLineArgumentStringExpander::GetArgumentCount(const char* text) const {
    LCommandLineArgumentStringExpander expander(text);
    long count = 0;
    while (expander.NextArgument()) ++count;
    return count;
}

void LCommandLineArgumentsToList(const char* text, LStringListTemplate<char>& arguments) {
    arguments.Clear();
    LCommandLineArgumentStringExpander expander(text);
    // The constructor has already read the first argument, so it is added before the loop, which
    // starts at the second.
    if (*expander.GetCurrentArgument() != 0) arguments.Add(expander.GetCurrentArgument());
    while (expander.NextArgument()) arguments.Add(expander.GetCurrentArgument());
}

bool LSplitExecutableAndArguments(char* exe, LStringLongTemplate<char>& args, const char* commandLine) {
    exe[0] = 0;
    args.Clear();
    if (commandLine[0] == 0) return false;
    const char* start = commandLine;
    const char* end;
    const char* rest;
    if (*start == '"') {
        ++start;
        if (*start == 0) return false;
        end = strchr(start, '"');
        if (end == nullptr) end = start + strlen(start);
        // Without a closing quote the program runs to the end of the line, and args stays empty.
        rest = *end == '"' ? end + 1 : end;
    } else {
        end = strchr(start, ' ');
        if (end == nullptr) end = start + strlen(start);
        rest = *end == ' ' ? end + 1 : end;
    }
    // A cut path would name another program.
    const size_t length = size_t(end - start);
    // Example: a program path of 260 characters or more fails instead of being cut to fit exe.
    if (length >= kPathSize) return false;
    memcpy(exe, start, length);
    exe[length] = 0;
    if (*rest != 0) args = rest;
    return true;
}

void LGetCommandLineArgumentValue(const char* name, char* value) {
    value[0] = 0;
    const int count = LGetCommandLineArgumentCount();
    // The test i + 1 < count guarantees a value after the name, so a name that is the last
    // argument matches nothing.
    for (int i = 1; i + 1 < count; ++i) {
        if (strcmp(LGetCommandLineArgument(i), name) != 0) continue;
        tlstrcpy(value, LGetCommandLineArgument(i + 1));
        return;
    }
}
