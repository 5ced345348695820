#pragma once
// The value record that views exchange: an id whose top bits say what kind of
// value travels and in which direction, the value itself (or a pointer to it)
// and a second word. A sender builds one on its stack and passes it by value
// to the receiver's MessageHandler; the receiver reads it, or answers into the
// sender's buffer, through the accessors below, which refuse a record of the
// wrong kind, direction or size without touching anything through it.

#include <cstddef>
#include <cstdint>

#include "library/foundation/array.h"
#include "library/foundation/string_long.h"
#include "library/foundation/string_short.h"

// A pointer carried in one of the 64-bit words of a message or event.
inline int64_t LViewPointerWord(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

template <class T>
T* LViewWordPointer(int64_t word) {
    return reinterpret_cast<T*>(static_cast<intptr_t>(word));
}

// Room of the text buffers of get-text messages, terminator included.
inline constexpr size_t kViewTextSize = 260;

class LViewMessage {
public:
    // Kind masks: the kind number in bits 26-31.
    static constexpr int kKindAction = 1 << 26;
    static constexpr int kKindText = 2 << 26;
    static constexpr int kKindInt = 3 << 26;
    static constexpr int kKindData = 4 << 26;
    static constexpr int kKindColor = 5 << 26;
    static constexpr int kKindBool = 6 << 26;
    static constexpr int kKindViewPos = 7 << 26;
    static constexpr int kKindFloat = 8 << 26;
    static constexpr int kKindLongText = 9 << 26;
    static constexpr int kKindDouble = 10 << 26;
    static constexpr int kKindTextArray = 13 << 26;

    static constexpr int kDirectionSet = 0x02000000;
    static constexpr int kDirectionGet = 0;

    static constexpr int kResultNew = 2;
    static constexpr int kResultWrongKind = 3;
    static constexpr int kResultWrongSize = 4;

    LViewMessage(int id, int64_t data, int64_t data2) : id(id), data(data), data2(data2) {}

    int IdGet() const { return id; }

    bool IsValidMessage(int kindMask, int direction) const {
        return (static_cast<uint32_t>(id) & 0xFC000000u) == static_cast<uint32_t>(kindMask) &&
               (id & kDirectionSet) == direction;
    }

    // Set messages: the receiver takes the value. On a kind or direction
    // mismatch the result becomes 3; the first three still answer the word.
    bool BoolGet();
    int IntGet();
    int _IntGet() const { return static_cast<int>(data); }
    float FloatGet();
    float ViewPosGet();
    double DoubleGet();
    const char* StringGet();
    void StringGet(char* buffer);
    void StringLongGet(LStringLongTemplate<unsigned short>& text);
    int StringArrNullTermGet(LArray<LStringShortTemplate<char>>& texts);

    // The colour type is the host's (LGuiColor): built from (r, g, b).
    template <class C>
    void ColorGet(C& colour) {
        if (!Check(kKindColor, kDirectionSet) || data == 0) {
            colour = C(255, 255, 255);
            return;
        }
        colour = *LViewWordPointer<const C>(data);
    }

    // The int that data2 points to, -1 without one.
    int Int2Get() const;

    template <class T>
    T* Data2Get() const {
        return LViewWordPointer<T>(data2);
    }

    // Get messages: the receiver writes into the sender's buffer. Texts are
    // cut at 259 bytes, never inside a character.
    void BoolSet(bool value);
    void IntSet(int value);
    void _IntSet(int value);
    void FloatSet(float value);
    void ViewPosSet(float value);
    void DoubleSet(double value);
    void StringSet(const char* text);
    void StringSet(const LStringLongTemplate<char>& text);
    void StringSet(const LStringLongTemplate<unsigned short>& text);
    void StringLongSet(const LStringLongTemplate<unsigned short>& text);

    // Data records: the size in data2 is checked first, then kind and
    // direction; a refused record gives null (or the result code).
    template <class T>
    T* DataGet() {
        if (data2 != static_cast<int64_t>(sizeof(T))) {
            result = kResultWrongSize;
            return nullptr;
        }
        return DataGetDirect<T>();
    }

    template <class T>
    T* DataGetDirect() {
        if (!Check(kKindData, kDirectionSet)) return nullptr;
        return LViewWordPointer<T>(data);
    }

    template <class T>
    T* DataSet() {
        if (data2 != static_cast<int64_t>(sizeof(T))) {
            result = kResultWrongSize;
            return nullptr;
        }
        if (!Check(kKindData, kDirectionGet)) return nullptr;
        return LViewWordPointer<T>(data);
    }

    template <class T>
    int DataSet(const T& value) {
        if (data2 != static_cast<int64_t>(sizeof(T))) {
            result = kResultWrongSize;
            return result;
        }
        return DataSetDirect(value);
    }

    template <class T>
    int DataSetDirect(const T& value) {
        if (!Check(kKindData, kDirectionGet) || data == 0) return result;
        *LViewWordPointer<T>(data) = value;
        return result;
    }

    int id;
    int64_t data;
    int64_t data2;
    int result = kResultNew;

private:
    // Marks the record with result 3 when the kind or direction differs.
    bool Check(int kindMask, int direction) {
        if (IsValidMessage(kindMask, direction)) return true;
        result = kResultWrongKind;
        return false;
    }
};
