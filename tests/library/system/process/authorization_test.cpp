#include "library/system/process/authorization.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Without root every command would ask for a password through pkexec.
bool IsRoot() {
    return geteuid() == 0;
}

TEST(AuthorizationTest, AsRootToolsRunDirectlyWithTheirExitStatus) {
    if (!IsRoot()) {
        GTEST_SKIP() << "runs tools without asking only as root";
    }
    LAuthorization authorization;
    ASSERT_TRUE(authorization.IsValid());
    LProcessInterfaceVoid progress;
    struct Case {
        const char* tool;
        std::vector<const char*> arguments;
        int result;
        int status;
    };
    const Case cases[] = {
        {"true", {}, 0, 0},
        {"false", {}, 0, 1},
        // An argument with a quote and a blank reaches the tool unchanged.
        {"test", {"a \"b\"; c", "=", "a \"b\"; c"}, 0, 0},
        {"/nonexistent/tool", {}, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        std::vector<const char*> arguments = c.arguments;
        arguments.push_back(nullptr);
        int status = 99;
        EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, c.tool, arguments.data(), true, "", status),
                  LProcessResult(c.result));
        EXPECT_EQ(status, c.status);
    }
}

TEST(AuthorizationTest, ACommandLineIsSplitIntoTheToolAndItsArguments) {
    if (!IsRoot()) {
        GTEST_SKIP() << "runs tools without asking only as root";
    }
    LAuthorization authorization;
    LProcessInterfaceVoid progress;
    int status = -1;
    // Quotes group a blank into one argument; a backslash keeps a blank.
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "test \"a b\" = a\\ b", true, nullptr, status),
              LProcessResult(0));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "test \"a b\" = a", true, nullptr, status),
              LProcessResult(0));
    EXPECT_EQ(status, 1);
    // Without waiting the tool starts and no status is known.
    EXPECT_EQ(authorization.RunCommandWithPrivilege(progress, "true", false, nullptr, status), LProcessResult(0));
    EXPECT_EQ(status, -1);
}

}  // namespace
