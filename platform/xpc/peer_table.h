#pragma once
#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/xpc/xpc_connection.h"

namespace xpc {

class PeerTable;
class StreamCore;

// One connected peer of a listener, from acceptance until its socket closes
// (even after the listener has ended): its user, and once it is made, its
// connection, so that the listener can close it when it idles or when its
// place is needed.
class PeerPlace {
public:
    PeerPlace(std::shared_ptr<PeerTable> table, uid_t uid, bool privileged, bool fromReserve);
    ~PeerPlace();
    PeerPlace(const PeerPlace&) = delete;
    PeerPlace& operator=(const PeerPlace&) = delete;

    uid_t User() const { return uid_; }
    // Root or a user the listener puts first (PeerLimits::mayUseReserve).
    bool Privileged() const { return privileged_; }
    bool FromReserve() const { return fromReserve_; }
    // Most descriptors the peer may have in flight.
    size_t DescriptorLimit() const;
    void Attach(std::weak_ptr<StreamCore> core);

private:
    friend class PeerTable;
    const std::shared_ptr<PeerTable> table_;
    const uid_t uid_;
    const bool privileged_;
    const bool fromReserve_;
    std::weak_ptr<StreamCore> core_; // guarded by the table's lock
};

// The places of one listener's peers, in all and by user (see PeerLimits).
class PeerTable : public std::enable_shared_from_this<PeerTable> {
public:
    explicit PeerTable(PeerLimits limits);

    // A place for a new peer of the user; null when the limits refuse it.
    // roomMade: MakeRoomFor has just closed a peer for the user.
    std::shared_ptr<PeerPlace> Take(uid_t uid, bool roomMade = false);
    // When the places are taken but the user is below its share: the
    // longest idle peer of the user furthest above its share, closed to make
    // room. False when there is none.
    bool MakeRoomFor(uid_t uid);
    // Closes every peer that has been idle for the limits' time-out.
    void CloseIdle();

    const PeerLimits& Limits() const { return limits_; }

private:
    friend class PeerPlace;
    void Add(PeerPlace* place);
    void Remove(PeerPlace* place);
    size_t ShareLocked(size_t users) const;

    const PeerLimits limits_;
    std::mutex mutex_;
    size_t total_ = 0;
    size_t ordinary_ = 0; // places not taken from the reserve
    std::map<uid_t, size_t> byUser_;
    std::set<PeerPlace*> places_;
};

} // namespace xpc
