#pragma once
// The library's table from names to text values. It is a red-black tree, so
// it walks its names in strcmp order (equal names in the order they were
// added), and it can be filled from a URL query text. XML elements keep their
// attributes in it.

#include "library/foundation/debug.h"
#include "library/foundation/rb_tree.h"
#include "library/foundation/string_long.h"
#include "library/foundation/string_long_key.h"
#include "library/foundation/string_short.h"

template <class T>
class LHashTableTemplate;

template <>
class LHashTableTemplate<char> : public LDebugObject {
public:
    using Tree = LRBTree<LStringLongKeyTemplate<char>, LStringLongTemplate<char>>;

    class ConstIterator {
    public:
        explicit ConstIterator(const LHashTableTemplate& table) : it(table.tree) {}

        bool IsValid() const { return it.IsValid(); }
        bool Next() { return it.Next(); }

        // Only while valid: the current name and its value's text.
        const char* GetParm() const { return it.GetKey().GetKey().c_str(); }
        const char* GetData() const { return it.Get()->c_str(); }

    private:
        LRBTreeConstIterator<LStringLongKeyTemplate<char>, LStringLongTemplate<char>> it;
    };

    LHashTableTemplate() = default;
    LHashTableTemplate(const LHashTableTemplate&) = delete;
    LHashTableTemplate& operator=(const LHashTableTemplate&) = delete;

    // Replaces the value of the name (the first met on the search path when
    // there are several), or adds it; a null name does nothing.
    void SetString(const char* name, const char* value);
    void SetParmBottom(const char* name, const char* value) { SetString(name, value); }

    // The stored text stays the table's, valid until replaced or destroyed.
    const char* GetParm(const char* name, const char* fallback) const;
    // Copies the value, or the fallback, cut at 259 bytes.
    void GetString(const char* name, const char* fallback, LStringShortTemplate<char>& out) const;
    // A non-empty value is true when it begins with '1'; an empty or missing
    // value gives the fallback.
    bool GetBool(const char* name, bool fallback) const;

    // Adds the name=value pairs of a query text, separated by '&', to what
    // the table holds: '+' stands for a space and '%' with two hexadecimal
    // digits for a byte. A name already present gets a second entry; pairs
    // with an empty name are dropped.
    void LoadHTTPString(const char* query);
    void LoadHTTPStringUTF8(const char* query);

private:
    // Calls add(name, value) for each pair with a non-empty name.
    template <class Add>
    void LoadPairs(const char* query, Add add);

    Tree tree;
};
