#pragma once
// The process's kept command line for one test: the program's path and
// arguments it names, the previous ones back afterwards.

#include <string>
#include <vector>

#include "library/system/process/command_line_arguments.h"

class CommandLineForTest {
public:
    explicit CommandLineForTest(std::vector<std::string> words) : words(std::move(words)) {
        for (int i = 0; i < LGetCommandLineArgumentCount(); ++i) previous.push_back(LGetCommandLineArgument(i));
        previous.push_back(nullptr);
        for (std::string& word : this->words) pointers.push_back(word.data());
        pointers.push_back(nullptr);
        LUnixAppCopyCommandLineArguments(int(this->words.size()), pointers.data());
    }
    ~CommandLineForTest() { LUnixAppCopyCommandLineArguments(int(previous.size()) - 1, previous.data()); }
    CommandLineForTest(const CommandLineForTest&) = delete;
    CommandLineForTest& operator=(const CommandLineForTest&) = delete;

private:
    std::vector<std::string> words;
    std::vector<char*> pointers;
    std::vector<char*> previous;
};
