#pragma once
// Values under string keys, kept in the byte order of the keys' UTF-8 text.
// A dictionary made mutable (CreateMutable, CreateMutableCopy) is handed out
// as Dictionary*, an immutable one as const Dictionary*; changing an
// immutable dictionary is refused.

#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform::cf {

class Array;

class Dictionary final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::Dictionary;

    static Dictionary* CreateMutable();
    // Shallow copies: keys and values are shared, each retained once more.
    static const Dictionary* CreateCopy(const Dictionary* dictionary);
    static Dictionary* CreateMutableCopy(const Dictionary* dictionary);

    bool IsMutable() const { return mutable_; }
    size_t Count() const { return entries_.size(); }

    // The value under the key, borrowed; null when the key has none.
    ObjectRef Get(std::string_view key) const;
    ObjectRef Get(const String* key) const;
    bool Contains(std::string_view key) const { return Get(key) != nullptr; }

    // Changes of a mutable dictionary; false for an immutable one or a null
    // key or value. The dictionary retains the key and the value.
    bool Set(const String* key, ObjectRef value);
    bool Set(std::string_view key, ObjectRef value);
    bool Remove(std::string_view key);
    bool RemoveAll();

    // The keys as an immutable array of strings, in key order (+1).
    const Array* CopyKeys() const;
    // Calls visit for each entry in key order; the dictionary must not change meanwhile.
    void ForEach(const std::function<void(const String* key, ObjectRef value)>& visit) const;

    bool IsEqualTo(const Object& other) const override;

private:
    struct Entry {
        const String* key;
        ObjectRef value;
    };

    explicit Dictionary(bool isMutable) : Object(kTypeId), mutable_(isMutable) {}
    ~Dictionary() override;
    static Dictionary* Copy(const Dictionary* dictionary, bool isMutable);

    const bool mutable_;
    std::map<std::string, Entry, std::less<>> entries_;
};

} // namespace platform::cf
