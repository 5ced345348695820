#pragma once
// The data of a drop as a window receives it: bytes of one flavour, or a
// list of file paths.

#include "library/foundation/list.h"
#include "library/foundation/sized_array.h"
#include "library/foundation/string_list.h"

class LDropData {
public:
    virtual ~LDropData() = default;
};

class LDropDataFilePathList : public LDropData {
public:
    // Ascending, without regard to case.
    static int ComparePaths(const LStringListableTemplate<char>& a, const LStringListableTemplate<char>& b);
    // Appends the paths; sorted by ComparePaths when asked.
    void AddPaths(const LStringListTemplate<char>& paths, bool sorted);

    LList<LStringListableTemplate<char>> list;
};

class LDropDataByteArray : public LDropData {
public:
    // Takes over the bytes of the array.
    explicit LDropDataByteArray(LSizedArray<unsigned char>& bytes) { array.Assign(bytes); }

    LSizedArray<unsigned char> array;
};
