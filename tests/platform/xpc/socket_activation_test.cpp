/*
 * Tests FindActivatedSocket. It takes the passed pid, descriptor count and colon-separated names
 * as raw text, together with this process's pid and the service name, and returns the descriptor
 * to use or -1. The first passed descriptor is 3 and the others follow in order.
 */
#include "platform/xpc/socket_activation.h"

#include <gtest/gtest.h>

namespace {

TEST(XpcSocketActivation, FindsTheDescriptorMeantForThisProcessAndService)
{
    struct Case {
        const char* name;
        const char* listenPid;
        const char* listenFds;
        const char* fdNames;
        int expected;
    };
    // A single socket is taken whatever its name. Among several, the position of the matching name
    // is added to 3, so "a:b:svc" gives 5. Pid and count must be unsigned decimal text in range,
    // and the pid must equal 100.
    const Case cases[] = {
        {"one socket, no names", "100", "1", nullptr, 3},
        {"one socket, empty names", "100", "1", "", 3},
        {"one socket under its name", "100", "1", "svc", 3},
        {"one socket under another name", "100", "1", "other.socket", 3},
        {"named among several", "100", "3", "a:svc:b", 4},
        {"last of several", "100", "3", "a:b:svc", 5},
        {"several, none named so", "100", "2", "a:b", -1},
        {"several without names", "100", "2", nullptr, -1},
        {"name past the count", "100", "1", "a:svc", 3},
        {"meant for another process", "101", "1", nullptr, -1},
        {"no pid", nullptr, "1", nullptr, -1},
        {"no count", "100", nullptr, nullptr, -1},
        {"count zero", "100", "0", nullptr, -1},
        {"count with a sign", "100", "+1", nullptr, -1},
        {"pid with a sign", "+100", "1", nullptr, -1},
        {"pid with trailing text", "100x", "1", nullptr, -1},
        {"empty pid", "", "1", nullptr, -1},
        {"count too large", "100", "100000000000000000000", nullptr, -1},
        {"pid too large", "99999999999999999999", "1", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xpc::FindActivatedSocket(c.listenPid, c.listenFds, c.fdNames, 100, "svc"), c.expected);
    }
}

} // namespace
