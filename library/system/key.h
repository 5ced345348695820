#pragma once
// A key as the window layer reports it: a character code or a key code with
// modifier bits, kept as one 32-bit value, and whether Caps Lock was on. Keys
// compare by their value only.

class LKey {
public:
    LKey() = default;
    LKey(unsigned int value) : value(value) {}
    LKey(unsigned int value, bool capsLock) : value(value), capsLock(capsLock) {}

    operator unsigned int() const { return value; }

    bool HasCapsLock() const { return capsLock; }

private:
    unsigned int value = 0;
    bool capsLock = false;
};
