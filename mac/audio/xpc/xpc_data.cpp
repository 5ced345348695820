/*
 * Converts between lists of typed values and message dictionaries through key tables. Sending
 * looks up each value's name in the send table with FindKey and lets StoreValue write it with the
 * key's type; receiving walks the receive table, checks with HoldsKeyType that the dictionary
 * holds a matching value and builds a new item with ReadValue. An item's value word doubles as a
 * pointer, which GetPointer decodes.
 */
#include "mac/audio/xpc/xpc_data.h"

#include <cstring>

namespace {

// Exact, case-sensitive name compare; the first matching key wins.
const LXPCDictionaryKeyListable* FindKey(const LList<LXPCDictionaryKeyListable>& keys, const char* name) {
    for (LListConstIterator<LXPCDictionaryKeyListable> it(keys); it.IsValid(); it.Next()) {
        if (strcmp(it->GetName(), name) == 0) return it.GetPtr();
    }
    return nullptr;
}

void StoreValue(xpc::Dictionary& dictionary, const LXPCDictionaryKey& key, const LXPCData& data) {
    const char* name = key.GetName();
    switch (key.GetType()) {
    // Any non-zero value word sends true.
    case kLXPCDataTypeBool:
        dictionary.SetBool(name, data.value != 0);
        return;
    case kLXPCDataTypeInt64:
        dictionary.SetInt64(name, data.value);
        return;
    // The value word's bits are reinterpreted, so -1 is sent as 18446744073709551615.
    case kLXPCDataTypeUInt64:
        dictionary.SetUInt64(name, static_cast<uint64_t>(data.value));
        return;
    case kLXPCDataTypeDouble:
        dictionary.SetDouble(name, data.real);
        return;
    case kLXPCDataTypeDate:
        dictionary.SetDate(name, data.value);
        return;
    case kLXPCDataTypeData:
        // The layer refuses a null pointer with a non-zero length.
        dictionary.SetData(name, data.GetPointer(), data.length);
        return;
    case kLXPCDataTypeUUID:
        dictionary.SetUuid(name, static_cast<const uint8_t*>(data.GetPointer()));
        return;
    case kLXPCDataTypeString:
        dictionary.SetString(name, static_cast<const char*>(data.GetPointer()));
        return;
    case kLXPCDataTypeFD:
        dictionary.SetFd(name, static_cast<int>(data.value));
        return;
    case kLXPCDataTypeObject:
        // A null object leaves the key out.
        dictionary.SetValue(name, static_cast<xpc::Object*>(const_cast<void*>(data.GetPointer())));
        return;
    case kLXPCDataTypeNone:
        return;
    }
}

// Object keys carry endpoints only; every other key its own kind of value.
bool HoldsKeyType(const xpc::Value& value, LXPCDataType type) {
    if (type == kLXPCDataTypeNone) return false;
    if (type == kLXPCDataTypeObject) return value.GetType() == xpc::Type::Endpoint;
    // Other keys compare the two type numbers directly, so a key matches only the platform type
    // with the same number.
    return static_cast<int>(value.GetType()) == static_cast<int>(type);
}

LXPCDataListable* ReadValue(const xpc::Dictionary& dictionary, const LXPCDictionaryKey& key) {
    const char* name = key.GetName();
    // Fields not set by the case keep their defaults: a double item's value word stays -1, and
    // length stays 0 for everything but data.
    auto* item = new LXPCDataListable();
    item->key = key;
    item->length = 0;
    switch (key.GetType()) {
    case kLXPCDataTypeBool:
        item->value = dictionary.GetBool(name) ? 1 : 0;
        break;
    case kLXPCDataTypeInt64:
        item->value = dictionary.GetInt64(name);
        break;
    case kLXPCDataTypeUInt64:
        item->value = static_cast<int64_t>(dictionary.GetUInt64(name));
        break;
    case kLXPCDataTypeDouble:
        item->real = dictionary.GetDouble(name);
        break;
    case kLXPCDataTypeDate:
        item->value = dictionary.GetDate(name);
        break;
    case kLXPCDataTypeData: {
        size_t length = 0;
        const void* bytes = dictionary.GetData(name, &length);
        item->value = LXPCDataPointerValue(bytes);
        // A missing data value gives length 0, so the item's pointer and length agree.
        item->length = bytes ? length : 0;
        break;
    }
    case kLXPCDataTypeUUID:
        item->value = LXPCDataPointerValue(dictionary.GetUuid(name));
        break;
    case kLXPCDataTypeString:
        item->value = LXPCDataPointerValue(dictionary.GetString(name));
        break;
    case kLXPCDataTypeFD:
        item->value = dictionary.DupFd(name);
        break;
    case kLXPCDataTypeObject:
        item->value = LXPCDataPointerValue(dictionary.GetValue(name));
        break;
    case kLXPCDataTypeNone:
        break;
    }
    return item;
}

}  // namespace

const void* LXPCData::GetPointer() const {
    // Both 0 and the default -1 read as null, so an item whose word was never set, such as one
    // from CreateXPCDataDouble, yields no pointer.
    if (value == 0 || value == -1) return nullptr;
    return reinterpret_cast<const void*>(static_cast<intptr_t>(value));
}

LXPCDataListable* LXPCDataListable::CreateAndAddToList(const char* name, int64_t value, uint64_t length,
                                                       LList<LXPCDataListable>& list) {
    auto* item = new LXPCDataListable();
    // The key's type stays kLXPCDataTypeNone; SetXPCDictionary still sends the item if its name is
    // in the send table, with that table's type.
    item->key.name = name ? name : "";
    item->value = value;
    item->length = length;
    list.Add(item);
    return item;
}

LXPCDataListable* CreateXPCData(const LXPCDictionaryKey& key, int64_t value, uint64_t length) {
    // Unlike CreateAndAddToList, the item keeps the whole key, type included, and is added to no
    // list.
    return new LXPCDataListable(LXPCData(key, value, length));
}

LXPCDataListable* CreateXPCDataDouble(const LXPCDictionaryKey& key, double real) {
    auto* item = new LXPCDataListable();
    item->key = key;
    item->real = real;
    return item;
}

void SetXPCDictionary(xpc::Dictionary* dictionary, const LList<LXPCDictionaryKeyListable>& sendKeys,
                      const LList<LXPCDataListable>& values) {
    // A null dictionary leaves everything untouched; values are handled in list order.
    if (dictionary == nullptr) return;
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) {
        // The table decides the type; the value's own type is not looked at.
        const LXPCDictionaryKeyListable* key = FindKey(sendKeys, it->GetName());
        if (key != nullptr) StoreValue(*dictionary, *key, it.Get());
    }
}

void GetXPCDictionary(xpc::Dictionary* dictionary, const LList<LXPCDictionaryKeyListable>& receiveKeys,
                      LList<LXPCDataListable>& values) {
    if (dictionary == nullptr) return;
    // The keys stand in reverse table order and each item goes to the head,
    // so the items come out in table order.
    for (LListConstIterator<LXPCDictionaryKeyListable> it(receiveKeys); it.IsValid(); it.Next()) {
        // A value of another kind is skipped as if absent.
        const xpc::Value* value = dictionary->Find(it->GetName());
        // The terminating empty-name key is skipped, as are names not present and values failing
        // HoldsKeyType.
        if (it->IsEnd() || value == nullptr || !HoldsKeyType(*value, it->GetType())) continue;
        values.Add(ReadValue(*dictionary, it.Get()));
    }
}
