/*
 * Holds a parameter's type, texts and three raw 8-byte value slots, and copies them from one
 * parameter to another. Start resets and names a parameter, and the Init variants add its range.
 * operator= rebuilds through that same Start or enumeration Init path and then copies the current
 * value.
 */
#include "library/sound/sound_process_parameter.h"

#include "library/foundation/string_helpers.h"

// The largest size, 8, equals the width of one value slot, so every typed value fits in a slot.
int LSoundProcessParameterValueSize(LSoundProcessParameterType type) {
    switch (type) {
        case kLSoundParameterInt:
        case kLSoundParameterFloat:
        case kLSoundParameterFloat2:
            return 4;
        case kLSoundParameterShort:
        case kLSoundParameterUnsignedShort:
            return 2;
        case kLSoundParameterUnsignedChar:
        case kLSoundParameterDB:
        case kLSoundParameterBool:
        case kLSoundParameterEnum:
            return 1;
        case kLSoundParameterDouble:
        case kLSoundParameterTime:
            return 8;
        case kLSoundParameterNone:
            break;
    }
    return 0;
}

void LSoundProcessParameter::CopyText(char* target, const char* text) {
    // A null text is stored as an empty string; the target must have room for kTextSize
    // characters.
    tstrlcpy(target, text != nullptr ? text : "", kTextSize);
}

void LSoundProcessParameter::Start(LSoundProcessParameterType type, int valueSize, const char* name) {
    Cleanup();
    m_type = type;
    m_valueSize = valueSize;
    CopyText(m_name, name);
    m_initialised = true;
}

void LSoundProcessParameter::Init(LSoundProcessParameterType type, const LStringListTemplate<char>& items,
                                  signed char minimum, signed char maximum, const char* name) {
    if (type != kLSoundParameterEnum) return;
    // The copy is skipped when the caller passes this parameter's own item list, because clearing
    // it first would empty the source.
    if (&items != &m_items) {
        m_items.Clear();
        for (size_t i = 0; i < items.GetItemCount(); ++i) m_items.Add(items.GetItem(i));
    }
    // Start's Cleanup resets only the values, the size and the flag, so the items copied just
    // above survive it.
    Start(type, 1, name);
    Store(kMinimum, minimum);
    Store(kMaximum, maximum);
}

LSoundProcessParameter& LSoundProcessParameter::operator=(const LSoundProcessParameter& other) {
    if (this == &other) return *this;
    Cleanup();
    // Cleanup leaves the name, units, type and items as they were, so an uninitialised source
    // clears only the values and the flag.
    if (!other.m_initialised) return *this;
    if (other.m_type == kLSoundParameterEnum) {
        Init(other.m_type, other.m_items, other.Load<signed char>(kMinimum), other.Load<signed char>(kMaximum),
             other.m_name);
    } else {
        Start(other.m_type, other.m_valueSize, other.m_name);
        CopyText(m_units, other.m_units);
        memcpy(m_values[kMinimum], other.m_values[kMinimum], kValueSlot);
        memcpy(m_values[kMaximum], other.m_values[kMaximum], kValueSlot);
    }
    // The current value is copied last, after Start or Init has set the type and size that give
    // its bytes meaning.
    memcpy(m_values[kCurrent], other.m_values[kCurrent], kValueSlot);
    return *this;
}

char* LSoundProcessParameter::GetName(char* name) const {
    CopyText(name, m_name);
    return name;
}

char* LSoundProcessParameter::GetUnits(char* units) const {
    CopyText(units, m_units);
    return units;
}

void LSoundProcessParameter::Cleanup() {
    if (!m_initialised) return;
    // All three slots are zeroed, so a later Start begins with a zero range and current value.
    memset(m_values, 0, sizeof(m_values));
    m_initialised = false;
    m_valueSize = 0;
}
