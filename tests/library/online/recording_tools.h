#pragma once
// A recording stand-in for the desktop session's tools (systemctl --user,
// xdg-mime, update-mime-database): every command is kept, and each tool
// answers the status the test chose (0 unless told otherwise).

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "library/online/launch/user_tools.h"

class RecordingTools {
public:
    RecordingTools() {
        Reset();
        LUserToolSetRunner(Run);
    }
    ~RecordingTools() { LUserToolSetRunner(nullptr); }
    RecordingTools(const RecordingTools&) = delete;
    RecordingTools& operator=(const RecordingTools&) = delete;

    // Commands whose words, joined by blanks, begin with prefix answer status.
    void Answer(const std::string& prefix, int status) {
        std::lock_guard<std::mutex> scope(Lock());
        Answers()[prefix] = status;
    }
    // Every command so far, its words joined by blanks.
    std::vector<std::string> Commands() const {
        std::lock_guard<std::mutex> scope(Lock());
        return Recorded();
    }
    void Clear() {
        std::lock_guard<std::mutex> scope(Lock());
        Recorded().clear();
    }

private:
    static int Run(const std::vector<std::string>& argv) {
        std::string line;
        for (const std::string& word : argv) line += (line.empty() ? "" : " ") + word;
        std::lock_guard<std::mutex> scope(Lock());
        Recorded().push_back(line);
        int status = 0;
        for (const auto& [prefix, answer] : Answers()) {
            if (line.compare(0, prefix.size(), prefix) == 0) status = answer;
        }
        return status;
    }
    static void Reset() {
        std::lock_guard<std::mutex> scope(Lock());
        Recorded().clear();
        Answers().clear();
    }
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Recorded() {
        static std::vector<std::string> recorded;
        return recorded;
    }
    static std::map<std::string, int>& Answers() {
        static std::map<std::string, int> answers;
        return answers;
    }
};
