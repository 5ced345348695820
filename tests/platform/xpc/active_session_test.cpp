/*
 * Tests how xpc finds the users at a seat by reading logind's state folder. Each case writes seat
 * files into a fresh temporary folder and checks IsLogindRunning and the ACTIVE_UID values that
 * ActiveSeatUsers collects. RootOrActiveSeatUser turns those values into a predicate over user
 * ids.
 */
#include "platform/xpc/active_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/xpc/xpc_test_support.h"

namespace {

namespace fs = std::filesystem;

// logind's state folder with the seats' files given.
void WriteSeats(const std::string& folder, const std::map<std::string, std::string>& seats)
{
    // The seats folder is created even for an empty map, so the "no logind" case shows that the
    // folder alone does not count as logind running.
    fs::create_directories(folder + "/seats");
    for (const auto& [name, text] : seats) {
        std::ofstream(folder + "/seats/" + name) << text;
    }
}

// logind counts as running only when seats/seat0 exists. ACTIVE_UID values are gathered from every
// seat file. Names beginning ".#" are skipped, and a value with trailing non-digits such as "10x"
// is dropped.
TEST(ActiveSession, TheActiveUsersAreThoseOfTheSeatsFiles)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> seats;
        bool running;
        std::vector<uid_t> users;
    } cases[] = {
        {"no logind", {}, false, {}},
        {"seats but no seat0", {{"seat1", "ACTIVE_UID=1000\n"}}, false, {}},
        {"nobody active", {{"seat0", "IS_SEAT0=1\n"}}, true, {}},
        {"one seat", {{"seat0", "IS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=1000\n"}}, true, {1000}},
        {"two seats", {{"seat0", "ACTIVE_UID=1000\n"}, {"seat1", "ACTIVE_UID=1001\n"}}, true, {1000, 1001}},
        {"a file being written", {{"seat0", "ACTIVE_UID=1000\n"}, {".#seat0Xyz", "ACTIVE_UID=1002\n"}}, true, {1000}},
        {"no number", {{"seat0", "ACTIVE_UID=10x\n"}}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xpc_test::TempFolder folder;
        WriteSeats(folder.Path(), c.seats);
        EXPECT_EQ(xpc::IsLogindRunning(folder.Path()), c.running);
        std::vector<uid_t> users = xpc::ActiveSeatUsers(folder.Path());
        // Sorting makes the comparison independent of the order in which seat files are read.
        std::sort(users.begin(), users.end());
        EXPECT_EQ(users, c.users);
    }
}

// Without logind there is no user at a seat: root alone is put first.
TEST(ActiveSession, RootAndTheUsersAtASeatArePutFirst)
{
    xpc_test::TempFolder withSeat;
    WriteSeats(withSeat.Path(), {{"seat0", "ACTIVE_UID=1000\n"}});
    xpc_test::TempFolder withoutLogind;
    // The predicate accepts uid 0 in both folders, and also the seat's user 1000 where a seat file
    // names it; another user such as 1001 is refused.
    const auto first = xpc::RootOrActiveSeatUser(withSeat.Path());
    const auto rootAlone = xpc::RootOrActiveSeatUser(withoutLogind.Path());
    EXPECT_TRUE(first(0));
    EXPECT_TRUE(first(1000));
    EXPECT_FALSE(first(1001));
    EXPECT_TRUE(rootAlone(0));
    EXPECT_FALSE(rootAlone(1000));
}

} // namespace
