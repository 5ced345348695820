/*
 * ComparePaths orders paths with strcasecmp. AddPaths copies each path into a new heap item,
 * optionally sorts the items and appends them to the list.
 */
#include "mac/dialogs/clipboard/drop_data.h"

#include <strings.h>

#include <algorithm>
#include <vector>

int LDropDataFilePathList::ComparePaths(const LStringListableTemplate<char>& a,
                                        const LStringListableTemplate<char>& b) {
    return strcasecmp(a.c_str(), b.c_str());
}

void LDropDataFilePathList::AddPaths(const LStringListTemplate<char>& paths, bool sorted) {
    std::vector<LStringListableTemplate<char>*> items;
    for (size_t i = 0; i < paths.GetItemCount(); ++i) items.push_back(new LStringListableTemplate<char>(paths.GetItem(i)));
    if (sorted) {
        // stable_sort keeps the input order of paths that differ only in case: "b", "A", "a"
        // becomes "A", "a", "b".
        std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return ComparePaths(*a, *b) < 0; });
    }
    for (auto* item : items) list.AddBottom(item);
}
