#pragma once
// One parameter of an effect as the editing panels see it: its value type,
// name, units, range and current value (and, for an enumeration, its item
// texts). Effects fill one in GetParameterByIndex and take a value of the
// same type in SetParameterByIndex.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "library/foundation/string_list.h"
#include "library/sound/db.h"
#include "library/sound/sound_time.h"

enum LSoundProcessParameterType : int32_t {
    kLSoundParameterInt = 0,         // int
    kLSoundParameterShort = 1,       // short
    kLSoundParameterUnsignedChar = 2,
    kLSoundParameterDouble = 3,
    kLSoundParameterDB = 4,          // LdB<signed char>
    kLSoundParameterBool = 5,
    kLSoundParameterFloat = 6,
    kLSoundParameterTime = 7,        // LSoundTime
    kLSoundParameterFloat2 = 8,      // float as well
    kLSoundParameterUnsignedShort = 9,
    kLSoundParameterEnum = 10,       // a signed char index into the item texts
    kLSoundParameterNone = 0x7fffffff,
};

// The size in bytes of one value of a type; 0 for none or an unknown code.
int LSoundProcessParameterValueSize(LSoundProcessParameterType type);

// Reads a parameter value that arrives as void*, whatever its alignment.
template <class T>
T LSoundProcessValue(const void* value) {
    static_assert(std::is_trivially_copyable_v<T>);
    T result;
    memcpy(static_cast<void*>(&result), value, sizeof(T));
    return result;
}

class LSoundProcessParameter {
public:
    static constexpr int kTextSize = 260;

    LSoundProcessParameter() = default;
    LSoundProcessParameter(const LSoundProcessParameter& other) { *this = other; }
    // A copy of the other's type, texts, range, items and current value; an
    // uninitialised other leaves this one uninitialised.
    LSoundProcessParameter& operator=(const LSoundProcessParameter& other);
    ~LSoundProcessParameter() { Cleanup(); }

    // Refused for the enumeration type; the current value is set afterwards
    // with SetCurrentValue.
    template <class T>
    void Init(LSoundProcessParameterType type, T minimum, T maximum, const char* name, const char* units) {
        static_assert(sizeof(T) <= kValueSlot && std::is_trivially_copyable_v<T>);
        if (type == kLSoundParameterEnum) return;
        Start(type, sizeof(T), name);
        CopyText(m_units, units);
        Store(kMinimum, minimum);
        Store(kMaximum, maximum);
    }

    // The enumeration form: refused unless type is kLSoundParameterEnum. The
    // units are left as they were.
    void Init(LSoundProcessParameterType type, const LStringListTemplate<char>& items, signed char minimum,
              signed char maximum, const char* name);

    // Do nothing (or give a zero value) unless initialised with a type of T's size.
    template <class T>
    void SetCurrentValue(const T& value) {
        if (Fits<T>()) Store(kCurrent, value);
    }
    template <class T>
    T GetCurrentValue() const {
        return Fits<T>() ? Load<T>(kCurrent) : T();
    }
    template <class T>
    void GetRange(T& minimum, T& maximum) const {
        if (!Fits<T>()) return;
        minimum = Load<T>(kMinimum);
        maximum = Load<T>(kMaximum);
    }

    // The current value's raw bytes (GetValueSize() of them), for copying
    // the value on without knowing its type.
    const void* GetCurrentValueBytes() const { return m_values[kCurrent]; }

    LSoundProcessParameterType GetType() const { return m_type; }
    int GetValueSize() const { return m_valueSize; }
    bool IsInitialised() const { return m_initialised; }
    char* GetName(char* name) const;
    char* GetUnits(char* units) const;
    const char* GetName() const { return m_name; }
    const char* GetUnits() const { return m_units; }
    const LStringListTemplate<char>& GetEnumItemsList() const { return m_items; }

    void Cleanup();

private:
    static constexpr int kValueSlot = 8;
    enum Slot { kMinimum = 0, kMaximum = 1, kCurrent = 2 };

    void Start(LSoundProcessParameterType type, int valueSize, const char* name);
    static void CopyText(char* target, const char* text);

    template <class T>
    bool Fits() const {
        return m_initialised && m_valueSize == int(sizeof(T));
    }
    template <class T>
    void Store(Slot slot, const T& value) {
        memcpy(m_values[slot], static_cast<const void*>(&value), sizeof(T));
    }
    template <class T>
    T Load(Slot slot) const {
        return LSoundProcessValue<T>(m_values[slot]);
    }

    LSoundProcessParameterType m_type = kLSoundParameterNone;
    char m_name[kTextSize] = {};
    char m_units[kTextSize] = {};
    int m_valueSize = 0;
    // Minimum, maximum and current value, each in a slot wide enough for any type.
    alignas(8) unsigned char m_values[3][kValueSlot] = {};
    LStringListTemplate<char> m_items;
    bool m_initialised = false;
};
