#pragma once
// Six bytes of a network hardware address; all zero when none was found.

class LMACAddress {
public:
    // Reads the address of the primary network interface; all zero on a
    // machine without one.
    LMACAddress();

    void Clear();
    // Any of the six bytes is not zero.
    bool IsValid() const;

    unsigned char bytes[6];
};
