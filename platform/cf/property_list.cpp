/*
 * Converts property-list bytes to object trees and back by way of libplist's node tree, and
 * deep-copies such trees. Reading picks binary or XML by the first eight bytes and runs a
 * pre-check against the shared limits. libplist then parses the bytes, and Reader walks its tree
 * into immutable arrays, dictionaries and leaves, counting nodes and depth as it goes. Writing
 * goes the other way through ToPlist, then asks libplist for binary or XML bytes, with XML handled
 * under CNumericLocaleScope. A value outside the property-list types, or nested past the depth
 * limit, makes the whole result null or false.
 */
#include "platform/cf/property_list.h"

#include "platform/cf/cf_array.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/cf_date.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/plist_check.h"

#include <plist/plist.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace platform::cf {

namespace {

// Inputs above 64 MiB are refused before parsing; the bound also keeps the length within the
// uint32_t that libplist's parse calls take.
constexpr size_t kMaxDataLength = 64u * 1024 * 1024;
// Default limits shared by the pre-checks, Reader, the writer and the copier; maxDepth counts the
// root as depth 1.
const PlistLimits kLimits;

// libplist reads and writes reals with the C library's number functions,
// which follow the locale; lists always use '.', so the calling thread runs
// the parser under the "C" numeric locale.
class CNumericLocaleScope {
public:
    CNumericLocaleScope()
    {
        // uselocale changes only the calling thread, so other threads keep their locale while the
        // parser runs. When newlocale fails, nothing is switched and the destructor does nothing.
        cLocale_ = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale_ != static_cast<locale_t>(nullptr))
            previous_ = uselocale(cLocale_);
    }
    ~CNumericLocaleScope()
    {
        if (cLocale_ == static_cast<locale_t>(nullptr))
            return;
        // Restores the thread's earlier locale before freeing the one made here, so the thread is
        // never left on a freed locale.
        uselocale(previous_);
        freelocale(cLocale_);
    }
    // Copying is deleted because two copies would both restore and free the same locale.
    CNumericLocaleScope(const CNumericLocaleScope&) = delete;
    CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

private:
    locale_t cLocale_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

// Owns one libplist node and frees it, with its children, on scope exit unless release() has
// handed it on; a null node is allowed and left alone.
class PlistNode {
public:
    explicit PlistNode(plist_t node) : node_(node) {}
    ~PlistNode()
    {
        if (node_ != nullptr)
            plist_free(node_);
    }
    PlistNode(const PlistNode&) = delete;
    PlistNode& operator=(const PlistNode&) = delete;
    plist_t get() const { return node_; }
    plist_t release()
    {
        plist_t node = node_;
        node_ = nullptr;
        return node;
    }

private:
    plist_t node_;
};

// Frees what libplist hands out with malloc.
struct MallocText {
    char* text = nullptr;
    // free(nullptr) does nothing, so a text that libplist never filled is harmless.
    ~MallocText() { std::free(text); }
};

// libplist keeps whether an integer is unsigned, but its API hands out only
// the 64 bits. When the top bit is set the node's own text tells: a negative
// number is written with a sign.
bool IsUnsignedAboveInt64(plist_t node, uint64_t value)
{
    // Values up to INT64_MAX read the same signed or unsigned, so only the top-bit case needs the
    // text check; e.g. 2^63 is written as "<integer>-9223372036854775808" when signed and without
    // the '-' when unsigned.
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    // The node is written out through a copy that PlistNode frees on return; when libplist
    // produces no text, the value counts as signed.
    PlistNode copy(plist_copy(node));
    MallocText text;
    uint32_t length = 0;
    plist_to_xml(copy.get(), &text.text, &length);
    return text.text != nullptr && std::strstr(text.text, "<integer>-") == nullptr;
}

// plist_new_uint makes a signed node; an unsigned one of 2^63 or more is made
// the way libplist makes it when it reads one.
plist_t NewUnsigned(uint64_t value)
{
    // Below 2^63 a signed node holds the same value. Above it the decimal text is parsed back in;
    // the largest value, 18446744073709551615, makes 54 characters, inside the 80-byte buffer. A
    // failed parse returns null, which ToPlist passes on as failure.
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return plist_new_uint(value);
    char text[80];
    const int length = std::snprintf(text, sizeof text, "<plist><integer>%llu</integer></plist>",
                                     static_cast<unsigned long long>(value));
    plist_t node = nullptr;
    plist_from_xml(text, static_cast<uint32_t>(length), &node);
    return node;
}

// --- libplist tree to values ---

class Reader {
public:
    // Each call counts one node in nodes_, which is shared across the whole tree, so maxNodes
    // bounds the total rather than each container; a fresh Reader is made per parse. Null for a
    // missing node, a node too deep, too many nodes, or a type outside the property-list set.
    ObjectRef Convert(plist_t node, size_t depth)
    {
        if (node == nullptr || depth > kLimits.maxDepth || ++nodes_ > kLimits.maxNodes)
            return nullptr;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return Boolean::Create(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            // Negative numbers sit in the node as their two's-complement bits, so unless the text
            // check says unsigned the bits are read back as int64_t; e.g. 0xFFFFFFFFFFFFFFFF
            // becomes -1.
            if (IsUnsignedAboveInt64(node, value))
                return Number::CreateUInt64(value);
            return Number::CreateInt64(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return Number::CreateDouble(value);
        }
        case PLIST_STRING: {
            MallocText value;
            plist_get_string_val(node, &value.text);
            // libplist hands out a malloc'd copy of the text; MallocText frees it after the String
            // is made.
            return value.text == nullptr ? nullptr : String::CreateWithCString(value.text);
        }
        case PLIST_DATA: {
            MallocText value;
            uint64_t length = 0;
            plist_get_data_val(node, &value.text, &length);
            // An empty data node may come back with no buffer; only a null buffer with a nonzero
            // length is refused.
            if (value.text == nullptr && length != 0)
                return nullptr;
            return Data::Create(value.text, static_cast<size_t>(length));
        }
        case PLIST_DATE: {
            int32_t seconds = 0;
            int32_t microseconds = 0;
            plist_get_date_val(node, &seconds, &microseconds);
            // libplist gives the fraction without its sign: before the
            // epoch it lies below the whole seconds.
            double fraction = microseconds / 1e6;
            // For example, seconds -2 with microseconds 500000 give -2.5, while seconds 2 give
            // 2.5.
            return Date::Create(seconds < 0 ? seconds - fraction : seconds + fraction);
        }
        case PLIST_ARRAY:
            return ConvertArray(node, depth);
        case PLIST_DICT:
            return ConvertDictionary(node, depth);
        default:
            return nullptr; // keys out of place, keyed-archive ids, nothing
        }
    }

private:
    ObjectRef ConvertArray(plist_t node, size_t depth)
    {
        // Any item that fails to convert drops the whole array and OwnedRef releases the partial
        // one; the mutable array is frozen with CreateCopy so callers get an immutable container.
        uint32_t count = plist_array_get_size(node);
        OwnedRef<Array> array(Array::CreateMutable(count));
        for (uint32_t i = 0; i < count; ++i) {
            OwnedRef<const Object> item(Convert(plist_array_get_item(node, i), depth + 1));
            if (!item)
                return nullptr;
            array->Append(item.get());
        }
        return Array::CreateCopy(array.get());
    }

    ObjectRef ConvertDictionary(plist_t node, size_t depth)
    {
        OwnedRef<Dictionary> dictionary(Dictionary::CreateMutable());
        plist_dict_iter iter = nullptr;
        // The iterator is released with free below on every path past this check, including the
        // failure break.
        plist_dict_new_iter(node, &iter);
        if (iter == nullptr)
            return nullptr;
        bool ok = true;
        for (;;) {
            MallocText key;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key.text, &value);
            // The end of the dictionary is signalled by a null value, not by the key.
            if (value == nullptr)
                break;
            OwnedRef<const String> keyString(key.text == nullptr ? nullptr : String::CreateWithCString(key.text));
            OwnedRef<const Object> item(Convert(value, depth + 1));
            // A key that is not text, or a value that fails conversion, fails the whole
            // dictionary; ok carries that past the loop so the iterator is still freed.
            if (!keyString || !item) {
                ok = false;
                break;
            }
            dictionary->Set(keyString.get(), item.get());
        }
        std::free(iter);
        return ok ? Dictionary::CreateCopy(dictionary.get()) : nullptr;
    }

    // Number of nodes visited so far, across every level of the tree.
    size_t nodes_ = 0;
};

// --- values to libplist tree ---

plist_t NewDate(double time)
{
    // NaN and infinities have no date form.
    if (!std::isfinite(time))
        return nullptr;
    double seconds = std::floor(time);
    double micro = std::round((time - seconds) * 1e6);
    // The time is split into floor and rounded microseconds; e.g. 10.9999996 gives floor 10 and
    // 1000000 microseconds, which carries to 11 seconds and 0.
    if (micro >= 1e6) {
        seconds += 1.0;
        micro = 0.0;
    }
    // Seconds outside the int32_t range of libplist's date call fail the conversion instead of
    // wrapping.
    if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
        return nullptr;
    return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>(micro));
}

plist_t ToPlist(ObjectRef value, size_t depth)
{
    // Depth is checked on the way down; this path keeps no node count.
    if (value == nullptr || depth > kLimits.maxDepth)
        return nullptr;
    switch (value->GetTypeId()) {
    case TypeId::String:
        return plist_new_string(As<String>(value)->CString());
    case TypeId::Number: {
        const Number* number = As<Number>(value);
        // Floats become reals and integers from 2^63 up go through NewUnsigned. Every other
        // integer, negative ones included, goes through plist_new_uint as its 64-bit pattern,
        // which the signed node writes with its sign.
        if (number->IsFloatKind()) {
            double real = 0.0;
            number->GetDouble(real);
            return plist_new_real(real);
        }
        if (number->IsLargeUnsigned()) {
            uint64_t unsignedValue = 0;
            number->GetUInt64(unsignedValue);
            return NewUnsigned(unsignedValue);
        }
        int64_t integer = 0;
        number->GetInt64(integer);
        return plist_new_uint(static_cast<uint64_t>(integer));
    }
    case TypeId::Boolean:
        return plist_new_bool(As<Boolean>(value)->Value() ? 1 : 0);
    case TypeId::Data: {
        const Data* data = As<Data>(value);
        return plist_new_data(reinterpret_cast<const char*>(data->Bytes()), data->Length());
    }
    case TypeId::Date:
        return NewDate(As<Date>(value)->AbsoluteTime());
    case TypeId::Array: {
        const Array* array = As<Array>(value);
        // A failed item returns early, and PlistNode then frees the array together with the items
        // already appended, since appended items belong to it.
        PlistNode node(plist_new_array());
        for (size_t i = 0; i < array->Count(); ++i) {
            plist_t item = ToPlist(array->Get(i), depth + 1);
            if (item == nullptr)
                return nullptr;
            plist_array_append_item(node.get(), item);
        }
        // release hands the finished tree to the caller, who owns it from then on.
        return node.release();
    }
    case TypeId::Dictionary: {
        PlistNode node(plist_new_dict());
        bool ok = true;
        // ForEach cannot be stopped, so after the first failure ok makes every remaining call
        // return at once.
        As<Dictionary>(value)->ForEach([&](const String* key, ObjectRef item) {
            if (!ok)
                return;
            plist_t converted = ToPlist(item, depth + 1);
            if (converted == nullptr) {
                ok = false;
                return;
            }
            plist_dict_set_item(node.get(), key->CString(), converted);
        });
        if (!ok)
            return nullptr;
        return node.release();
    }
    default:
        return nullptr;
    }
}

// Leaves are retained and shared; containers are rebuilt at every level. A type not listed here,
// or a depth past the limit, makes the whole copy null.
ObjectRef DeepCopy(ObjectRef value, Mutability mutability, size_t depth)
{
    if (value == nullptr || depth > kLimits.maxDepth)
        return nullptr;
    switch (value->GetTypeId()) {
    case TypeId::String:
    case TypeId::Number:
    case TypeId::Boolean:
    case TypeId::Data:
    case TypeId::Date:
        return Retain(value);
    case TypeId::Array: {
        const Array* array = As<Array>(value);
        OwnedRef<Array> copy(Array::CreateMutable(array->Count()));
        for (size_t i = 0; i < array->Count(); ++i) {
            OwnedRef<const Object> item(DeepCopy(array->Get(i), mutability, depth + 1));
            if (!item)
                return nullptr;
            copy->Append(item.get());
        }
        // MutableContainers returns the mutable array as built; Immutable freezes it with
        // CreateCopy.
        if (mutability == Mutability::MutableContainers)
            return copy.release();
        return Array::CreateCopy(copy.get());
    }
    case TypeId::Dictionary: {
        OwnedRef<Dictionary> copy(Dictionary::CreateMutable());
        bool ok = true;
        As<Dictionary>(value)->ForEach([&](const String* key, ObjectRef item) {
            // After a failure later items are not copied: passing null makes each remaining call
            // bail out.
            OwnedRef<const Object> itemCopy(ok ? DeepCopy(item, mutability, depth + 1) : nullptr);
            if (!itemCopy) {
                ok = false;
                return;
            }
            copy->Set(key, itemCopy.get());
        });
        if (!ok)
            return nullptr;
        if (mutability == Mutability::MutableContainers)
            return copy.release();
        return Dictionary::CreateCopy(copy.get());
    }
    default:
        return nullptr;
    }
}

// Binary lists begin with the 8-byte "bplist00" marker; anything shorter or different goes to the
// XML path.
bool IsBinary(const void* bytes, size_t length)
{
    return length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0;
}

} // namespace

ObjectRef CreatePropertyListFromData(const void* bytes, size_t length, PropertyListFormat* format)
{
    // Null, empty and oversized input fail at once.
    if (bytes == nullptr || length == 0 || length > kMaxDataLength)
        return nullptr;
    const auto* text = static_cast<const char*>(bytes);
    plist_t root = nullptr;
    if (IsBinary(bytes, length)) {
        if (!CheckBinaryPlist(static_cast<const unsigned char*>(bytes), length, kLimits))
            return nullptr;
        plist_from_bin(text, static_cast<uint32_t>(length), &root);
        // format is written as soon as the form is known, so it can be set even when parsing later
        // fails and null is returned.
        if (format != nullptr)
            *format = PropertyListFormat::Binary;
    } else {
        if (!CheckXmlPlist(text, length, kLimits.maxDepth))
            return nullptr;
        // XML holds reals as text, so the C numeric locale is held for the parse.
        CNumericLocaleScope cLocale;
        plist_from_xml(text, static_cast<uint32_t>(length), &root);
        if (format != nullptr)
            *format = PropertyListFormat::XML;
    }
    // The libplist tree is owned here and freed when the function returns, after Reader has built
    // its values; a failed parse leaves root null.
    PlistNode tree(root);
    if (root == nullptr)
        return nullptr;
    // Depth starts at 1 for the root, matching ToPlist and DeepCopy.
    return Reader().Convert(root, 1);
}

bool CreatePropertyListData(ObjectRef value, PropertyListFormat format, std::string& out)
{
    // Conversion fails as a whole if any value in the tree cannot be written; out is then left
    // untouched.
    PlistNode tree(ToPlist(value, 1));
    if (tree.get() == nullptr)
        return false;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary) {
        plist_to_bin(tree.get(), &bytes, &length);
        if (bytes == nullptr)
            return false;
        // std::string copies the bytes, so libplist's buffer can be released with its matching
        // free call right after.
        out.assign(bytes, length);
        plist_to_bin_free(bytes);
        return true;
    }
    // XML writes reals as text, so the C numeric locale is held while it is written.
    CNumericLocaleScope cLocale;
    plist_to_xml(tree.get(), &bytes, &length);
    if (bytes == nullptr)
        return false;
    out.assign(bytes, length);
    plist_to_xml_free(bytes);
    return true;
}

ObjectRef CreateDeepCopy(ObjectRef value, Mutability mutability)
{
    return DeepCopy(value, mutability, 1);
}

bool IsPropertyList(ObjectRef value)
{
    // A full immutable copy is built only to see whether it succeeds, then released, so this test
    // costs as much as a copy.
    OwnedRef<const Object> copy(DeepCopy(value, Mutability::Immutable, 1));
    return static_cast<bool>(copy);
}

} // namespace platform::cf
