#include "platform/xpc/peer_table.h"

#include <algorithm>

#include "platform/xpc/stream_core.h"

namespace xpc {

using Clock = std::chrono::steady_clock;

PeerPlace::PeerPlace(std::shared_ptr<PeerTable> table, uid_t uid, bool privileged, bool fromReserve)
    : table_(std::move(table)), uid_(uid), privileged_(privileged), fromReserve_(fromReserve)
{
}

PeerPlace::~PeerPlace()
{
    table_->Remove(this);
}

size_t PeerPlace::DescriptorLimit() const
{
    return table_->Limits().descriptors;
}

void PeerPlace::Attach(std::weak_ptr<StreamCore> core)
{
    std::lock_guard<std::mutex> lock(table_->mutex_);
    core_ = std::move(core);
}

PeerTable::PeerTable(PeerLimits limits) : limits_(std::move(limits)) {}

size_t PeerTable::ShareLocked(size_t users) const
{
    // Divided among the users and one more, who may come.
    const size_t open = limits_.total - std::min(limits_.reserved, limits_.total);
    const size_t share = open / (users + 1);
    return std::min(limits_.perUser, std::max(limits_.minShare, share));
}

std::shared_ptr<PeerPlace> PeerTable::Take(uid_t uid, bool roomMade)
{
    // Asked before the lock: it may read the system's sessions.
    const bool privileged = uid == 0 || (limits_.mayUseReserve && limits_.mayUseReserve(uid));
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = byUser_.find(uid);
    const size_t mine = found == byUser_.end() ? 0 : found->second;
    if (mine >= limits_.perUser || total_ >= limits_.total) {
        return nullptr;
    }
    const size_t open = limits_.total - std::min(limits_.reserved, limits_.total);
    // Room is kept for users who hold no place yet: the others may fill the
    // open places only up to it. A place just given up for this user by one
    // above its share is its own (the user's last peer may still hold its
    // place while the user connects again).
    const size_t room = mine == 0 || roomMade ? open : open - std::min(open, limits_.minShare);
    const size_t users = byUser_.size() + (mine == 0 ? 1 : 0);
    bool fromReserve = false;
    if (ordinary_ >= room || mine >= ShareLocked(users)) {
        // Only those put first may go past the share or into the reserve.
        if (!privileged) {
            return nullptr;
        }
        fromReserve = true;
    }
    auto place = std::make_shared<PeerPlace>(shared_from_this(), uid, privileged, fromReserve);
    Add(place.get());
    return place;
}

void PeerTable::Add(PeerPlace* place)
{
    places_.insert(place);
    ++total_;
    ++byUser_[place->uid_];
    if (!place->fromReserve_) {
        ++ordinary_;
    }
}

void PeerTable::Remove(PeerPlace* place)
{
    std::lock_guard<std::mutex> lock(mutex_);
    places_.erase(place);
    --total_;
    if (!place->fromReserve_) {
        --ordinary_;
    }
    auto it = byUser_.find(place->uid_);
    if (it != byUser_.end() && --it->second == 0) {
        byUser_.erase(it);
    }
}

bool PeerTable::MakeRoomFor(uid_t uid)
{
    std::vector<std::shared_ptr<StreamCore>> candidates;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = byUser_.find(uid);
        const size_t mine = found == byUser_.end() ? 0 : found->second;
        const size_t share = ShareLocked(byUser_.size() + (mine == 0 ? 1 : 0));
        if (mine >= share) {
            return false;
        }
        // The user furthest above the share gives up a place; those put
        // first never do.
        std::map<uid_t, size_t> ordinaryByUser;
        for (const PeerPlace* place : places_) {
            if (!place->privileged_) {
                ++ordinaryByUser[place->uid_];
            }
        }
        uid_t victim = uid;
        size_t most = share;
        for (const auto& [user, count] : ordinaryByUser) {
            if (count > most) {
                most = count;
                victim = user;
            }
        }
        if (victim == uid) {
            return false;
        }
        for (PeerPlace* place : places_) {
            if (place->uid_ != victim || place->privileged_) {
                continue;
            }
            if (auto core = place->core_.lock()) {
                candidates.push_back(std::move(core));
            }
        }
    }
    // Asked without the table's lock: a closing peer gives its place back
    // under it.
    std::shared_ptr<StreamCore> idlest;
    Clock::time_point oldest = Clock::time_point::max();
    for (const auto& core : candidates) {
        Clock::time_point since;
        if (core->IdleSince(&since) && since < oldest) {
            oldest = since;
            idlest = core;
        }
    }
    return idlest && idlest->CloseIfIdle(oldest);
}

void PeerTable::CloseIdle()
{
    if (limits_.idleTimeout.count() <= 0) {
        return;
    }
    std::vector<std::shared_ptr<StreamCore>> cores;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (PeerPlace* place : places_) {
            if (auto core = place->core_.lock()) {
                cores.push_back(std::move(core));
            }
        }
    }
    const Clock::time_point idleBefore = Clock::now() - limits_.idleTimeout;
    for (const auto& core : cores) {
        core->CloseIfIdle(idleBefore);
    }
}

} // namespace xpc
