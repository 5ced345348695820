#include "platform/xpc/peer_table.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

using xpc::PeerPlace;
using xpc::PeerTable;

constexpr uid_t kSeatUser = 1000;
constexpr int kUsers = 8;
constexpr uid_t kFirstUser = 2000;

xpc::PeerLimits ServiceLimits()
{
    xpc::PeerLimits limits;
    limits.total = 128;
    limits.perUser = 16;
    limits.reserved = 16;
    limits.minShare = 2;
    limits.mayUseReserve = [](uid_t uid) { return uid == kSeatUser; };
    return limits;
}

// Eight users take every place they can, one after the other or by turns;
// the places they hold are kept here.
struct Crowd {
    std::vector<std::shared_ptr<PeerPlace>> places;
    std::map<uid_t, int> byUser;

    void Fill(PeerTable& table, bool byTurns)
    {
        for (int round = 0; round < (byTurns ? 32 : 1); ++round) {
            for (int user = 0; user < kUsers; ++user) {
                for (int i = 0; i < (byTurns ? 1 : 32); ++i) {
                    if (auto place = table.Take(kFirstUser + user)) {
                        ++byUser[place->User()];
                        places.push_back(std::move(place));
                    }
                }
            }
        }
    }
};

TEST(PeerTable, ManyUsersLeaveRoomForOthersAndForThoseFirst)
{
    for (bool byTurns : {false, true}) {
        SCOPED_TRACE(byTurns ? "by turns" : "one after the other");
        auto table = std::make_shared<PeerTable>(ServiceLimits());
        Crowd crowd;
        crowd.Fill(*table, byTurns);
        for (const auto& [user, count] : crowd.byUser) {
            EXPECT_LE(count, 16) << user;
        }
        EXPECT_LE(crowd.places.size(), 128u - 16u);
        // Another user still gets a place; root and the user at the seat get
        // theirs from the reserve.
        auto another = table->Take(kFirstUser + kUsers);
        ASSERT_TRUE(another);
        EXPECT_FALSE(another->FromReserve());
        for (uid_t first : {uid_t(0), kSeatUser}) {
            SCOPED_TRACE(first);
            std::vector<std::shared_ptr<PeerPlace>> theirs;
            for (int i = 0; i < 4; ++i) {
                theirs.push_back(table->Take(first));
                ASSERT_TRUE(theirs.back());
                EXPECT_TRUE(theirs.back()->Privileged());
            }
        }
    }
}

// With more users each one's share shrinks: a user that arrives late gets
// only the share of many, and a place given back is taken again.
TEST(PeerTable, TheShareShrinksAsUsersArriveAndPlacesComeBack)
{
    auto table = std::make_shared<PeerTable>(ServiceLimits());
    std::vector<std::shared_ptr<PeerPlace>> first;
    while (auto place = table->Take(kFirstUser)) {
        first.push_back(std::move(place));
    }
    EXPECT_EQ(first.size(), 16u);
    Crowd crowd;
    crowd.Fill(*table, true);
    // Eight users and one more to come: 112 / 9.
    EXPECT_LE(crowd.byUser[kFirstUser + kUsers - 1], 12);
    first.clear();
    EXPECT_TRUE(table->Take(kFirstUser));
}

// A user whose last peer still holds its place while it connects again is
// held to the room kept for newcomers, until a place has been made for it.
TEST(PeerTable, APlaceMadeForAUserIsItsOwn)
{
    auto table = std::make_shared<PeerTable>(ServiceLimits());
    Crowd crowd;
    crowd.Fill(*table, false);
    const uid_t another = kFirstUser + kUsers;
    auto last = table->Take(another);
    ASSERT_TRUE(last);
    EXPECT_FALSE(table->Take(another));
    // What MakeRoomFor does: a peer of a user above its share goes.
    crowd.places.pop_back();
    EXPECT_TRUE(table->Take(another, true));
}

} // namespace
