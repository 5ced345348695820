/*
 * Stores named strings in a tree as heap-allocated long strings and reads them back as text, as
 * short UTF-8 strings or as flags. The two loaders parse a URL query ("a=1&b=2"), URI-decode each
 * name and value, and add every pair whose name is not empty; the UTF-8 loader also converts both
 * parts from UTF-8 first.
 */
#include "library/foundation/hash_table.h"

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/system/text_encodings.h"

void LHashTableTemplate<char>::SetString(const char* name, const char* value) {
    if (name == nullptr) return;
    // UpdateOrAdd replaces the value of an existing name, while the loaders call Add.
    tree.UpdateOrAdd(name, new LStringLongTemplate<char>(value));
}

const char* LHashTableTemplate<char>::GetParm(const char* name, const char* fallback) const {
    const LStringLongTemplate<char>* value = tree.Find(name);
    return value != nullptr ? value->c_str() : fallback;
}

void LHashTableTemplate<char>::GetString(const char* name, const char* fallback,
                                         LStringShortTemplate<char>& out) const {
    const LStringLongTemplate<char>* value = tree.Find(name);
    if (value != nullptr) {
        // Both branches copy at most 260 characters into out.
        LCopyToUTF8(out, value->c_str(), 260);
        return;
    }
    tstrlcpy(out, fallback, 260);
}

bool LHashTableTemplate<char>::GetBool(const char* name, bool fallback) const {
    LStringShortTemplate<char> value;
    GetString(name, "", value);
    if (value.IsEmpty()) return fallback;
    // Only a leading '1' reads as true, so "true" reads as false; a missing name or an empty value
    // gives the fallback.
    return value.c_str()[0] == '1';
}

template <class Add>
void LHashTableTemplate<char>::LoadPairs(const char* query, Add add) {
    LStringLongTemplate<char> name(8192);
    LStringLongTemplate<char> value(8192);
    const char* p = query;
    while (*p != '\0') {
        {
            LStringLongTemplateWriter<char> writer(name);
            // Decoding stops at '=' or '&'. For "a=1&b", the first pass gives name "a" and value
            // "1"; the second gives name "b" and an empty value, which is still added.
            p += LURIDecodeToWriterDirect(writer, p, "=&");
        }
        if (*p == '=') ++p;
        {
            LStringLongTemplateWriter<char> writer(value);
            p += LURIDecodeToWriterDirect(writer, p, '&');
        }
        if (*p == '&') ++p;
        // A pair with an empty name, as in "=x", is dropped.
        if (!name.IsEmpty()) add(name, value);
    }
}

void LHashTableTemplate<char>::LoadHTTPString(const char* query) {
    LoadPairs(query, [this](const LStringLongTemplate<char>& name, const LStringLongTemplate<char>& value) {
        tree.Add(name.c_str(), new LStringLongTemplate<char>(value.c_str()));
    });
}

void LHashTableTemplate<char>::LoadHTTPStringUTF8(const char* query) {
    LoadPairs(query, [this](const LStringLongTemplate<char>& name, const LStringLongTemplate<char>& value) {
        LStringLongTemplate<char> nativeName;
        LCopyFromUTF8(nativeName, name.c_str());
        auto* nativeValue = new LStringLongTemplate<char>;
        LCopyFromUTF8(*nativeValue, value.c_str());
        tree.Add(nativeName, nativeValue);
    });
}
