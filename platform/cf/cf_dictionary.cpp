/*
 * Keeps entries in a map from each key's UTF-8 text to the key object and its value, so a lookup
 * by string view needs no String. The dictionary holds one reference on each key and each value.
 * Set and Copy retain them, while Remove, RemoveAll, replacement and the destructor release them.
 * Changes are refused on a dictionary built immutable.
 */
#include "platform/cf/cf_dictionary.h"

#include "platform/cf/cf_array.h"

#include <vector>

namespace platform::cf {

Dictionary::~Dictionary()
{
    for (auto& [text, entry] : entries_) {
        Release(entry.key);
        Release(entry.value);
    }
}

Dictionary* Dictionary::CreateMutable()
{
    return new Dictionary(true);
}

Dictionary* Dictionary::Copy(const Dictionary* dictionary, bool isMutable)
{
    if (dictionary == nullptr)
        return nullptr;
    // Serves both public copy functions; only the mutable flag differs.
    auto* copy = new Dictionary(isMutable);
    for (const auto& [text, entry] : dictionary->entries_)
        copy->entries_.emplace(text, Entry{Retain(entry.key), Retain(entry.value)});
    return copy;
}

const Dictionary* Dictionary::CreateCopy(const Dictionary* dictionary)
{
    return Copy(dictionary, false);
}

Dictionary* Dictionary::CreateMutableCopy(const Dictionary* dictionary)
{
    return Copy(dictionary, true);
}

ObjectRef Dictionary::Get(std::string_view key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.value;
}

ObjectRef Dictionary::Get(const String* key) const
{
    // A String key is looked up by its text, so two distinct String objects with equal text find
    // the same entry.
    return key == nullptr ? nullptr : Get(std::string_view(key->UTF8()));
}

bool Dictionary::Set(const String* key, ObjectRef value)
{
    if (!mutable_ || key == nullptr || value == nullptr)
        return false;
    // Both are retained before the lookup, so the new pair is owned whichever branch runs. On
    // replacement, the old pair is released only after the map holds the new one, which keeps a
    // key or value that is the same object alive.
    Retain(key);
    Retain(value);
    auto it = entries_.find(std::string_view(key->UTF8()));
    if (it == entries_.end()) {
        entries_.emplace(key->UTF8(), Entry{key, value});
        return true;
    }
    Entry old = it->second;
    it->second = Entry{key, value};
    Release(old.key);
    Release(old.value);
    return true;
}

bool Dictionary::Set(std::string_view key, ObjectRef value)
{
    // The temporary key is released when string goes out of scope, while Set keeps its own
    // reference. When the text cannot be made into a String, Set returns false.
    OwnedRef<const String> string(String::CreateWithBytes(key.data(), key.size()));
    return string && Set(string.get(), value);
}

bool Dictionary::Remove(std::string_view key)
{
    if (!mutable_)
        return false;
    auto it = entries_.find(key);
    // Removing an absent key counts as success.
    if (it == entries_.end())
        return true;
    Entry old = it->second;
    entries_.erase(it);
    Release(old.key);
    Release(old.value);
    return true;
}

bool Dictionary::RemoveAll()
{
    if (!mutable_)
        return false;
    // Swapping first leaves the dictionary empty before any key or value is released.
    std::map<std::string, Entry, std::less<>> entries;
    entries.swap(entries_);
    for (auto& [text, entry] : entries) {
        Release(entry.key);
        Release(entry.value);
    }
    return true;
}

const Array* Dictionary::CopyKeys() const
{
    std::vector<ObjectRef> keys;
    keys.reserve(entries_.size());
    for (const auto& [text, entry] : entries_)
        keys.push_back(entry.key);
    return Array::Create(keys.data(), keys.size());
}

void Dictionary::ForEach(const std::function<void(const String* key, ObjectRef value)>& visit) const
{
    for (const auto& [text, entry] : entries_)
        visit(entry.key, entry.value);
}

bool Dictionary::IsEqualTo(const Object& other) const
{
    const auto& that = static_cast<const Dictionary&>(other);
    if (entries_.size() != that.entries_.size())
        return false;
    for (const auto& [text, entry] : entries_) {
        // Sizes match and each key is looked up in the other by text, so equal dictionaries have
        // the same key set; values are compared with Equal.
        if (!Equal(entry.value, that.Get(std::string_view(text))))
            return false;
    }
    return true;
}

} // namespace platform::cf
