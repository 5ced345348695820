#pragma once
// IPv4 addresses: one address, an address with a port as connect takes it,
// and up to four addresses of one name with a port. Names resolve through
// the system's resolver (getaddrinfo, IPv4 only), which is safe to call from
// several threads at once.

#include <netinet/in.h>

#include <cstdint>

class LIPAddress {
public:
    LIPAddress() = default;
    // From the address in network order, as in_addr holds it.
    explicit LIPAddress(uint32_t networkOrder);
    LIPAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : bytes{a, b, c, d} {}

    uint32_t GetNetworkOrder() const;
    // "%d.%d.%d.%d" into buffer (at least 16 bytes); returns buffer.
    char* GetText(char* buffer) const;
    // 255.255.255.255, the value that is never connected to.
    bool IsNone() const;

    // First byte = first number of the dotted form.
    uint8_t bytes[4] = {};
};

class LIPAddressWithPort {
public:
    LIPAddressWithPort();
    // port in host order.
    LIPAddressWithPort(const LIPAddress& address, uint16_t port);

    LIPAddress GetAddress() const;
    uint16_t GetPort() const;
    char* GetTextIP(char* buffer) const;

    const sockaddr_in& GetSocketAddress() const { return m_address; }

private:
    sockaddr_in m_address;
};

class LIPAddressMultiHomed {
public:
    static constexpr int kMostHosts = 4;

    int GetHostCount() const { return m_count; }
    const LIPAddress& GetHost(int index) const { return m_hosts[index]; }

    // A dotted address stands alone; a name gets the resolver's first four
    // addresses in its order, none when it has no answer. Names under the
    // reserved ".invalid" domain have none without asking anyone.
    void Resolve(const char* name);

private:
    LIPAddress m_hosts[kMostHosts];
    int m_count = 0;
};

class LIPAddressMultiHomedWithPort {
public:
    // text is a name, or a name, a colon and a port, which wins over the
    // default; resolved at once.
    LIPAddressMultiHomedWithPort(const char* text, uint16_t defaultPort);

    int GetHostCount() const { return m_addresses.GetHostCount(); }
    LIPAddressWithPort GetHost(int index) const;
    uint16_t GetPort() const { return m_port; }

private:
    uint16_t m_port;
    LIPAddressMultiHomed m_addresses;
};

// Copies text into host (260 bytes), cut at a ':' when it holds one, and
// returns the number behind it (as unsigned 16 bits), else the default.
unsigned short SplitPortFromAddr(const char* text, char* host, unsigned short defaultPort);

// Resolves a name into at most most addresses, in order; returns the count.
using LIPResolver = int (*)(const char* name, LIPAddress* addresses, int most);
// Installs another resolver for this process (tests watch what is asked);
// null puts the system's back. Returns the one installed before, null for
// the system's.
LIPResolver LIPSetResolver(LIPResolver resolver);
