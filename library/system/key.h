#pragma once
// A key as the window layer reports it: a character code or a key code with
// modifier bits, kept as one 32-bit value.

class LKey {
public:
    LKey() = default;
    LKey(unsigned int value) : value(value) {}

    operator unsigned int() const { return value; }

private:
    unsigned int value = 0;
};
