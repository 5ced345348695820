/*
 * Tests the user-information calls. LGetUserName takes the name from LOGNAME, falls back to USER
 * when LOGNAME is unset or empty, and cuts it to fit a 260-byte buffer. The root and administrator
 * checks follow the effective user and its groups, never the environment. Checks that need another
 * identity fork a child that drops to uid and gid 65534, and the child reports through its exit
 * status, so the test process itself keeps root.
 */
#include "library/system/info/user_information.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(UserInformation, NameFromTheEnvironment) {
    struct Case {
        const char* logname;
        const char* user;
        std::string name;
    };
    // Null means the variable is unset; a non-empty LOGNAME always wins, so {"", "bob"} gives
    // "bob", and both unset or both empty give an empty name.
    const Case cases[] = {
        {"alice", "bob", "alice"},
        {nullptr, "bob", "bob"},
        {"", "bob", "bob"},
        {"", "", ""},
        {"alice", nullptr, "alice"},
        {nullptr, nullptr, ""},
        {"ü-name", nullptr, "ü-name"},
    };
    const std::string longName(300, 'n');
    // setenv below may invalidate the pointers getenv returns, so the values are copied into
    // strings first; the raw pointers only record whether each variable existed.
    const char* oldLogname = getenv("LOGNAME");
    const char* oldUser = getenv("USER");
    const std::string savedLogname = oldLogname != nullptr ? oldLogname : "";
    const std::string savedUser = oldUser != nullptr ? oldUser : "";
    auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        // Failures are labelled with the expected name of the case.
        SCOPED_TRACE(c.name);
        set("LOGNAME", c.logname);
        set("USER", c.user);
        char name[260];
        LGetUserName(name);
        EXPECT_EQ(name, c.name);
    }
    set("LOGNAME", longName.c_str());
    char name[260];
    LGetUserName(name);
    // A 300-character LOGNAME comes back as its first 259 characters, which leaves room for the
    // terminating NUL in the 260-byte buffer.
    EXPECT_EQ(std::string(name), longName.substr(0, 259));

    set("LOGNAME", oldLogname != nullptr ? savedLogname.c_str() : nullptr);
    set("USER", oldUser != nullptr ? savedUser.c_str() : nullptr);
}

// Runs check in a child that first gives up root for the user "nobody" with
// the given supplementary groups; the child answers through its exit status.
bool AsOrdinaryUser(const std::vector<gid_t>& groups, const std::function<bool()>& check) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The order matters: groups and gid can only be changed while the uid is still root, so
        // setresuid must come last or the other calls would fail.
        if (setgroups(groups.size(), groups.data()) != 0 || setresgid(65534, 65534, 65534) != 0 ||
            setresuid(65534, 65534, 65534) != 0) {
            // Status 2 marks a failed identity change and 1 a failed check; the parent treats both
            // as false.
            _exit(2);
        }
        // _exit skips the atexit handlers and static destructors that the child inherited from the
        // test process.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    // Only a normal exit with status 0 counts; a death by signal or a failed wait gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(UserInformation, RootIsTheEffectiveUserOnly) {
    // Runs as root and as an ordinary user alike, since the answer must match the effective uid
    // either way.
    EXPECT_EQ(LIsUserRoot(), geteuid() == 0);
    if (geteuid() != 0) GTEST_SKIP() << "needs root to try an ordinary user";
    EXPECT_TRUE(LIsUserAdministrator());

    // The environment grants nothing.
    EXPECT_TRUE(AsOrdinaryUser({}, [] {
        // The child sets USER and LOGNAME to root after dropping root, and must still be neither
        // root nor administrator.
        setenv("USER", "root", 1);
        setenv("LOGNAME", "root", 1);
        return !LIsUserRoot() && !LIsUserAdministrator();
    }));
}

TEST(UserInformation, AdministratorsByGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to set a process's groups";
    // Membership in each of these groups, where it exists on the system, must make the dropped
    // child an administrator but not root.
    for (const char* name : {"sudo", "wheel", "admin"}) {
        SCOPED_TRACE(name);
        const group* entry = getgrnam(name);
        // Groups missing on this system are skipped.
        if (entry == nullptr) continue;
        const gid_t id = entry->gr_gid;
        EXPECT_TRUE(AsOrdinaryUser({id}, [] { return !LIsUserRoot() && LIsUserAdministrator(); }));
    }
    // A group outside the three, here audio, must grant no administrator rights.
    const group* other = getgrnam("audio");
    if (other != nullptr) {
        const gid_t id = other->gr_gid;
        EXPECT_TRUE(AsOrdinaryUser({id}, [] { return !LIsUserAdministrator(); }));
    }
}

}  // namespace

namespace {

// Runs body in a child process; its exit code, or -1 when it did not exit.
int InChild(int (*body)()) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SwitchingUser, RootGivesUpItsRightsForGood) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may change its user";
    // Each failed step returns its own code, so the expected 0 shows which check broke; 77 means
    // there is no user nobody and becomes a skip.
    const int code = InChild([] {
        // The environment has no say.
        setenv("LOGNAME", "root", 1);
        setenv("USER", "root", 1);
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) return 77;
        if (!LSwitchToUser(nobody->pw_uid)) return 1;
        uid_t r, e, s;
        gid_t gr, ge, gs;
        // Real, effective and saved uid must all become nobody's, so none of them is left to
        // regain root through.
        if (getresuid(&r, &e, &s) != 0 || r != nobody->pw_uid || e != nobody->pw_uid || s != nobody->pw_uid) return 2;
        if (getresgid(&gr, &ge, &gs) != 0 || gr != nobody->pw_gid || ge != nobody->pw_gid || gs != nobody->pw_gid) {
            return 3;
        }
        gid_t groups[64];
        // At most 64 groups are read; if getgroups fails it returns -1 and the loop does not run.
        const int count = getgroups(64, groups);
        for (int i = 0; i < count; ++i) {
            if (groups[i] == 0) return 4;  // root's group must go
        }
        // After the switch, both LSwitchToRoot and a direct setuid(0) must fail.
        if (LSwitchToRoot()) return 5;
        if (geteuid() == 0 || setuid(0) == 0) return 6;
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no user nobody";
    EXPECT_EQ(code, 0);
}

TEST(SwitchingUser, TheRealUserAndRefusals) {
    // Switching to the user the process already runs as is allowed to anyone.
    EXPECT_EQ(InChild([] {
                  // The no-argument switch is only checked when real and effective uid match;
                  // otherwise the child reports 9.
                  if (geteuid() != getuid()) return 9;
                  return LSwitchToUser() ? 0 : 1;
              }),
              0);
    // An unknown uid such as 3999999 must be refused whether or not the test runs as root.
    EXPECT_EQ(InChild([] { return LSwitchToUser(uid_t(3999999)) ? 1 : 0; }), 0) << "an unknown user";
    if (geteuid() != 0) {
        // As an ordinary user, switching to uid 0 and LSwitchToRoot must both be refused.
        EXPECT_EQ(InChild([] { return LSwitchToUser(0) ? 1 : 0; }), 0) << "only root may change its user";
        EXPECT_FALSE(LSwitchToRoot());
    }
}

TEST(SwitchingUser, AdministratorQuestionsAgree) {
    EXPECT_EQ(LIsUserRunningAsAdministrator(), LIsUserAdministrator());
}
