/*
 * Test fixtures. TempFolder makes a unique scratch folder and deletes it recursively when
 * destroyed. ScopedEnvironment records each variable's value the first time it is touched and puts
 * every recorded one back when it goes out of scope. The free helpers read, write and stat files
 * byte for byte.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform::cf::test {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zephon-cf-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so the pattern is copied into a writable,
    // NUL-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // On failure path_ stays empty, and the destructor then removes nothing.
    if (mkdtemp(name.data()) != nullptr)
        path_ = name.data();
}

TempFolder::~TempFolder()
{
    if (path_.empty())
        return;
    std::error_code ignored;
    // Owner permissions are added back first so that a test which made the folder unreadable or
    // unwritable cannot block remove_all; errors from both calls are ignored.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : saved_) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Remember(const std::string& name)
{
    // Only the first call for a name records it, so the restored value is the one from before the
    // first Set or Unset.
    if (saved_.count(name) != 0)
        return;
    const char* value = std::getenv(name.c_str());
    saved_[name] = value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name)
{
    Remember(name);
    unsetenv(name.c_str());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int ModeOf(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return -1;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type; lstat
    // reports a symlink's own mode.
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace platform::cf::test
