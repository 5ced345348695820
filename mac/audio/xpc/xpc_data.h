#pragma once
// Typed values of a message and the layer that turns a list of them into a
// message dictionary and a received dictionary back into a list. The key
// tables decide which names travel and with which type.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/string_short.h"
#include "platform/xpc/xpc_object.h"

enum LXPCDataType : int32_t {
    kLXPCDataTypeNone = 0,  // unknown to the table; never encoded
    kLXPCDataTypeBool = 1,
    kLXPCDataTypeInt64 = 2,
    kLXPCDataTypeUInt64 = 3,
    kLXPCDataTypeDouble = 4,
    kLXPCDataTypeDate = 5,  // nanoseconds since the epoch
    kLXPCDataTypeData = 6,
    kLXPCDataTypeUUID = 7,
    kLXPCDataTypeString = 8,
    kLXPCDataTypeFD = 9,
    kLXPCDataTypeObject = 10,  // endpoints travel this way
};

// One key of a key table. Names are cut to 259 bytes, the longest key a
// message can carry. A key with an empty name ends a table.
class LXPCDictionaryKey {
public:
    LXPCDictionaryKey() = default;
    LXPCDictionaryKey(const char* keyName, LXPCDataType keyType) : name(keyName ? keyName : ""), type(keyType) {}

    const char* GetName() const { return name.c_str(); }
    LXPCDataType GetType() const { return type; }
    bool IsEnd() const { return name.IsEmpty(); }

    LStringShortTemplate<char> name;
    LXPCDataType type = kLXPCDataTypeNone;
};

class LXPCDictionaryKeyListable : public LXPCDictionaryKey, public LListable {
public:
    LXPCDictionaryKeyListable() = default;
    explicit LXPCDictionaryKeyListable(const LXPCDictionaryKey& key) : LXPCDictionaryKey(key) {}
};

// One value of a message. The value word holds an integer, a boolean (0 or
// 1), a date, a descriptor or a pointer (to bytes, a UUID, a C string or an
// XPC object); length counts the bytes of data; real holds a double.
class LXPCData {
public:
    LXPCData() = default;
    LXPCData(const LXPCDictionaryKey& itemKey, int64_t itemValue, uint64_t itemLength)
        : key(itemKey), value(itemValue), length(itemLength) {}

    const char* GetName() const { return key.GetName(); }
    LXPCDataType GetType() const { return key.GetType(); }

    // The value word as a pointer; null for 0 and for the unset value -1.
    const void* GetPointer() const;
    bool GetBool() const { return value != 0; }

    LXPCDictionaryKey key;
    int64_t value = -1;
    uint64_t length = 0;
    double real = 0;
};

// The value word that carries a pointer.
inline int64_t LXPCDataPointerValue(const void* pointer) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

class LXPCDataListable : public LXPCData, public LListable {
public:
    LXPCDataListable() = default;
    explicit LXPCDataListable(const LXPCData& data) : LXPCData(data) {}

    // A new item with the name (cut to 259 bytes), value and length, type 0,
    // added at the head of the list, which owns it.
    static LXPCDataListable* CreateAndAddToList(const char* name, int64_t value, uint64_t length,
                                                LList<LXPCDataListable>& list);
};

LXPCDataListable* CreateXPCData(const LXPCDictionaryKey& key, int64_t value, uint64_t length);
// The value word stays -1.
LXPCDataListable* CreateXPCDataDouble(const LXPCDictionaryKey& key, double real);

// Stores each value whose name is among the send keys under that name, with
// the key's type; other values are left out without a report.
void SetXPCDictionary(xpc::Dictionary* dictionary, const LList<LXPCDictionaryKeyListable>& sendKeys,
                      const LList<LXPCDataListable>& values);

// Adds one item for each receive key present in the dictionary with a value
// of the key's type (an object key: an endpoint); the list
// ends up in table order. Pointers point into the dictionary and live only
// as long as it does; a descriptor is a new duplicate the receiver owns.
void GetXPCDictionary(xpc::Dictionary* dictionary, const LList<LXPCDictionaryKeyListable>& receiveKeys,
                      LList<LXPCDataListable>& values);
