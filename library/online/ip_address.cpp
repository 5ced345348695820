/*
 * Converts IPv4 addresses between in_addr's network-order integer, four bytes and dotted text, and
 * resolves host names into up to four addresses. LIPAddressMultiHomedWithPort splits an optional
 * ":port" off its text. LIPAddressMultiHomed::Resolve then takes a dotted address directly, or
 * else asks the installed resolver. That is the getaddrinfo-based one unless LIPSetResolver has
 * put another in its place. The resolver pointer is a single atomic shared by the whole process.
 */
#include "library/online/ip_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

// Null stands for SystemResolve; it is atomic so that one thread can install a resolver while
// another resolves.
std::atomic<LIPResolver> gResolver{nullptr};

int SystemResolve(const char* name, LIPAddress* addresses, int most) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // On failure getaddrinfo hands back no list, so there is nothing to free.
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return 0;
    int count = 0;
    for (const addrinfo* item = found; item != nullptr && count < most; item = item->ai_next) {
        // Entries that are not IPv4, or that lack an address, are skipped and not counted.
        if (item->ai_family != AF_INET || item->ai_addr == nullptr) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(item->ai_addr);
        // s_addr is already in network order, which is the order LIPAddress keeps its bytes in.
        addresses[count++] = LIPAddress(address->sin_addr.s_addr);
    }
    freeaddrinfo(found);
    return count;
}

// The reserved domain of names that can never resolve (RFC 6761).
bool IsUnderInvalidDomain(const char* name) {
    size_t length = strlen(name);
    // A trailing root dot is ignored, so "host.invalid." is treated like "host.invalid".
    if (length != 0 && name[length - 1] == '.') --length;
    constexpr const char* kSuffix = "invalid";
    constexpr size_t kSuffixLength = 7;
    if (length < kSuffixLength || strncasecmp(name + length - kSuffixLength, kSuffix, kSuffixLength) != 0) {
        return false;
    }
    // The match must be a whole label: "invalid" and "a.invalid" match, while "notinvalid" does
    // not.
    return length == kSuffixLength || name[length - kSuffixLength - 1] == '.';
}

}  // namespace

// The integer's memory bytes are copied as they lie, so network order puts the first dotted number
// in bytes[0].
LIPAddress::LIPAddress(uint32_t networkOrder) { memcpy(bytes, &networkOrder, 4); }

uint32_t LIPAddress::GetNetworkOrder() const {
    uint32_t value;
    memcpy(&value, bytes, 4);
    return value;
}

char* LIPAddress::GetText(char* buffer) const {
    snprintf(buffer, 16, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buffer;
}

bool LIPAddress::IsNone() const { return GetNetworkOrder() == INADDR_NONE; }

LIPAddressWithPort::LIPAddressWithPort() {
    // Zero-filling clears sin_zero along with the address and port.
    memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = AF_INET;
}

LIPAddressWithPort::LIPAddressWithPort(const LIPAddress& address, uint16_t port) : LIPAddressWithPort() {
    m_address.sin_port = htons(port);
    m_address.sin_addr.s_addr = address.GetNetworkOrder();
}

LIPAddress LIPAddressWithPort::GetAddress() const { return LIPAddress(m_address.sin_addr.s_addr); }

uint16_t LIPAddressWithPort::GetPort() const { return ntohs(m_address.sin_port); }

char* LIPAddressWithPort::GetTextIP(char* buffer) const { return GetAddress().GetText(buffer); }

void LIPAddressMultiHomed::Resolve(const char* name) {
    m_count = 0;
    const in_addr_t dotted = inet_addr(name);
    if (dotted != INADDR_NONE) {
        m_hosts[0] = LIPAddress(dotted);
        m_count = 1;
        return;
    }
    // Asking about a reserved name would still send a query out.
    if (name[0] == 0 || IsUnderInvalidDomain(name)) return;
    LIPResolver resolver = gResolver.load();
    const int count = (resolver != nullptr ? resolver : SystemResolve)(name, m_hosts, kMostHosts);
    // The count from a resolver is clamped: a negative one gives 0, and one above four gives four.
    m_count = count < 0 ? 0 : (count > kMostHosts ? kMostHosts : count);
}

LIPAddressMultiHomedWithPort::LIPAddressMultiHomedWithPort(const char* text, uint16_t defaultPort) {
    char host[260];
    m_port = SplitPortFromAddr(text, host, defaultPort);
    m_addresses.Resolve(host);
}

LIPAddressWithPort LIPAddressMultiHomedWithPort::GetHost(int index) const {
    return LIPAddressWithPort(m_addresses.GetHost(index), m_port);
}

unsigned short SplitPortFromAddr(const char* text, char* host, unsigned short defaultPort) {
    tlstrcpy(host, text);
    // Only the first colon splits: "host:8080" gives "host" and 8080, while "host:" gives port 0.
    char* colon = strchr(host, ':');
    if (colon == nullptr) return defaultPort;
    *colon = 0;
    // atoi's reading, without its overflow.
    return static_cast<unsigned short>(strtol(colon + 1, nullptr, 10));
}

// The exchange swaps the resolver and returns the old one in a single atomic step.
LIPResolver LIPSetResolver(LIPResolver resolver) { return gResolver.exchange(resolver); }
