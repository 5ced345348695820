/*
 * Support code for the messaging tests: received values are copied into owned records, events go
 * into a mutex-guarded log that tests block on through a condition variable, and helpers make a
 * removable temporary folder, wait for a path and spawn, reap or kill a child process. Each
 * notification callback copies its values before recording, so what tests inspect stays valid
 * after the event ends.
 */
#include "tests/mac/audio/xpc/lxpc_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace lxpc_test {

namespace {

// Bytes are copied by type: data takes length bytes, a UUID the fixed UUID size, a string up to
// its terminator, and an object is held through Ref::Share; a null pointer leaves bytes empty.
SeenItem CopyItem(const LXPCData& data) {
    SeenItem item;
    item.name = data.GetName();
    item.type = data.GetType();
    item.value = data.value;
    item.length = data.length;
    item.real = data.real;
    const void* pointer = data.GetPointer();
    item.isNull = pointer == nullptr;
    switch (data.GetType()) {
    case kLXPCDataTypeData:
        if (pointer != nullptr) item.bytes.assign(static_cast<const char*>(pointer), data.length);
        break;
    case kLXPCDataTypeUUID:
        if (pointer != nullptr) item.bytes.assign(static_cast<const char*>(pointer), xpc::kUuidBytes);
        break;
    case kLXPCDataTypeString:
        if (pointer != nullptr) item.bytes = static_cast<const char*>(pointer);
        break;
    case kLXPCDataTypeObject:
        item.object = xpc::Ref<xpc::Object>::Share(static_cast<xpc::Object*>(const_cast<void*>(pointer)));
        break;
    default:
        break;
    }
    return item;
}

}  // namespace

// Returns the first item with that name, or nullptr; the pointer is valid only while this event
// lives.
const SeenItem* SeenEvent::Find(const std::string& name) const {
    for (const SeenItem& item : items) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

std::vector<SeenItem> CopyItems(const LList<LXPCDataListable>& values) {
    std::vector<SeenItem> items;
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) items.push_back(CopyItem(it.Get()));
    return items;
}

std::vector<SeenItem> CopyItems(const LXPCData* data, uint64_t count) {
    std::vector<SeenItem> items;
    for (uint64_t i = 0; i < count; ++i) items.push_back(CopyItem(data[i]));
    return items;
}

void EventRecord::Add(SeenEvent event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(std::move(event));
    // Wakes every waiter so each one recounts with the new event.
    m_changed.notify_all();
}

// The predicate runs with the mutex held, so it must not call back into this record; matches are
// counted over all events so far, not only new ones, and false means the timeout passed first.
bool EventRecord::WaitFor(const std::function<bool(const SeenEvent&)>& predicate, size_t count,
                          std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        size_t matching = 0;
        for (const SeenEvent& event : m_events) matching += predicate(event) ? 1 : 0;
        return matching >= count;
    });
}

size_t EventRecord::Count(EventKind kind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t count = 0;
    for (const SeenEvent& event : m_events) count += event.kind == kind ? 1 : 0;
    return count;
}

std::vector<SeenEvent> EventRecord::Snapshot() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock.
    return m_events;
}

std::vector<SeenEvent> EventRecord::OfKind(EventKind kind) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SeenEvent> events;
    for (const SeenEvent& event : m_events) {
        if (event.kind == kind) events.push_back(event);
    }
    return events;
}

TempFolder::TempFolder() {
    char pattern[] = "/tmp/zephon-lxpc-XXXXXX";
    // mkdtemp fills in the X characters; on failure the path stays empty and the destructor
    // removes nothing.
    const char* made = ::mkdtemp(pattern);
    m_path = made != nullptr ? made : "";
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    // Errors are ignored so teardown never throws.
    std::filesystem::remove_all(m_path, ignored);
}

bool WaitForPath(const std::string& path, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    struct stat st {};
    // lstat counts a symbolic link as present even when its target is not.
    while (::lstat(path.c_str(), &st) != 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ChildProcess::~ChildProcess() {
    Kill();
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::map<int, int>& descriptors) {
    if (arguments.empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sources far above the targets, so that placing one never overwrites another.
    std::vector<int> lifted;
    for (const auto& [target, source] : descriptors) {
        // Each source is duplicated to a descriptor of 100 or above, so a dup2 onto one target
        // cannot close a source that another entry still needs; the copies are close-on-exec.
        int high = ::fcntl(source, F_DUPFD_CLOEXEC, 100);
        lifted.push_back(high);
        posix_spawn_file_actions_adddup2(&actions, high, target);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is used as the program path directly.
    int result = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its raised copies whether or not the spawn worked.
    for (int fd : lifted) ::close(fd);
    if (result != 0) return false;
    m_pid = pid;
    return true;
}

int ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
    if (m_pid <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop poll every 5 ms until the timeout.
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // Reaped, so Kill and the destructor do nothing more.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // A timeout leaves m_pid set, so the destructor still kills and reaps the child.
        if (done < 0 || std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

void MakeValues(LList<LXPCDataListable>& list, std::initializer_list<ValueItem> items) {
    // Items are appended at the tail, keeping the order given.
    LListAddIterator<LXPCDataListable> tail(list);
    for (const ValueItem& given : items) {
        auto* item = new LXPCDataListable();
        item->key.name = given.name;
        item->value = given.value;
        item->length = given.length;
        item->real = given.real;
        tail.Add(item);
    }
}

}  // namespace lxpc_test
