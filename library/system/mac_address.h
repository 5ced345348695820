#pragma once
// Six bytes of a network hardware address; all zero when none was found.

#include <cstring>

class LMACAddress {
public:
    LMACAddress() { Clear(); }

    void Clear() { std::memset(bytes, 0, sizeof bytes); }

    unsigned char bytes[6];
};
