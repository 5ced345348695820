#pragma once
// Running one of the maker's other programs, installing it first when it
// is missing: its archive and signed manifest come over HTTPS into a
// private temporary folder, the archive is checked before it is unpacked,
// and the program's bundle is copied with library calls into the system's
// applications folder when the user may write it, else into the user's own.
// Nothing runs as root and nothing goes through a shell. A program that
// already runs can be handed arguments over its single-instance pipe.

#include <cstddef>
#include <vector>

#include "library/system/threads/process_interface.h"

class LWindow;

// The job record; its texts are the caller's and must outlive the run.
class LLaunchApplication {
public:
    explicit LLaunchApplication(const char* key) : m_key(key) {}
    LLaunchApplication(const char* key, const char* arguments, const char* referrer)
        : m_key(key), m_arguments(arguments != nullptr ? arguments : ""), m_referrer(referrer != nullptr ? referrer : "") {}

    // The run waits until the started program has ended.
    void SetWait() { m_wait = true; }
    bool IsWait() const { return m_wait; }
    const char* GetKey() const { return m_key; }
    const char* GetArguments() const { return m_arguments; }
    // The route of an install: "co", "su", "rp" or "pn"; empty for none.
    const char* GetReferrer() const { return m_referrer; }

private:
    bool m_wait = false;
    const char* m_key;
    const char* m_arguments = "";
    const char* m_referrer = "";
};

// Installs the program when it is missing, then starts it.
LProcessResult Process(LProcessInterface& progress, const LLaunchApplication& job);
// The job under a modal progress dialog titled title.
LProcessResult ProcessRunAsDialog(LWindow* parent, const char* title, const LLaunchApplication& job);

LProcessResult ProcessDownloadAndInstallApplication(LProcessInterface& progress, const LLaunchApplication& job);
LProcessResult ProcessDownloadAndInstallApplicationFromServer(LProcessInterface& progress, const char* host,
                                                              const LLaunchApplication& job);
LProcessResult ProcessDownloadApplicationFromServer(LProcessInterface& progress, const char* host,
                                                    const char* fileName, const char* path,
                                                    const LLaunchApplication& job);
// Copies "<applicationName>.app" out of the unpacked program folder.
LProcessResult ProcessInstallApplicationFromDMG(LProcessInterface& progress, const char* dmgPath,
                                                const char* applicationName, const char* applicationKey);
LProcessResult ProcessLaunchAppleApplication(LProcessInterface& progress, const LLaunchApplication& job);

// The Launch menu's run of a program ("Run %s"); true when it ran.
bool LLaunchAppleApplication(LWindow* parent, const char* key);

// The record a running instance reads from its pipe: a 32-bit count, then
// 128 slots of 260 bytes; here count 2, the key and the argument text.
inline constexpr size_t kLLaunchInstanceRecordSize = 33284;
std::vector<unsigned char> LLaunchBuildInstanceRecord(const char* key, const char* arguments);
// Sends it on a connected descriptor within ms; true when all of it went.
bool LLaunchSendInstanceRecord(int fd, const std::vector<unsigned char>& record, unsigned ms);
// Hands the arguments to the program's running instance; with wait, then
// runs the job (waiting for the program) under a dialog titled title.
bool LLaunchSendArgumentsToInstance(LWindow* parent, const char* key, const char* arguments, bool wait,
                                    const char* title);
