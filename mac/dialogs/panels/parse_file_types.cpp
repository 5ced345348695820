/*
 * Reads a filter of NUL-separated name and pattern-list pairs in one pass. It fills the group
 * names, one flat list of extensions, and the index in that list where each group's extensions
 * start. LFileTypesOfGroup uses those start indices to cut one group's extensions back out of the
 * flat list. Each group name is measured so the caller learns the widest.
 */
#include "mac/dialogs/panels/parse_file_types.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/paint/text_layout.h"

namespace {

// The layout holds only the text, so the name is measured in the layout's default style.
float NameWidth(const char* name) {
    zephon::paint::TextLayout layout;
    layout.SetText(name);
    return static_cast<float>(layout.UsedSize().width);
}

}  // namespace

void LParseFileTypes(std::vector<std::string>* types, std::vector<int>* indices, std::vector<std::string>* groups,
                     const char* defaultExtension, int& group, float& widestName, const char* filter) {
    if (filter == nullptr || *filter == 0 || types == nullptr || groups == nullptr) return;
    widestName = 0;
    const char* wanted = defaultExtension != nullptr ? defaultExtension : "";
    if (*wanted == '.') ++wanted;
    int number = 1;
    // number counts groups from 1 and advances with each pair, so it matches the 1-based group the
    // caller passes later.
    for (const char* name = filter; *name != 0; ++number) {
        const char* patterns = name + strlen(name) + 1;
        // A name whose pattern list is empty ends the walk, and that group is not recorded.
        if (*patterns == 0) break;
        groups->push_back(name);
        widestName = std::max(widestName, NameWidth(name));
        bool first = true;
        for (const char* p = patterns; *p != 0;) {
            const char* end = strchr(p, ';');
            const size_t length = end != nullptr ? size_t(end - p) : strlen(p);
            std::string pattern(p, length);
            // "*.csv" becomes "csv"; a pattern without the "*." prefix is kept whole, so "*.*"
            // becomes "*".
            const std::string extension = pattern.rfind("*.", 0) == 0 ? pattern.substr(2) : pattern;
            if (extension != "*") {
                // Only the first group that lists the default extension is kept, compared without
                // case: with default ".csv" and groups Text (*.txt) then Data (*.csv), group
                // becomes 2.
                if (group < 1 && *wanted != 0 && strcasecmp(wanted, extension.c_str()) == 0) group = number;
                // Only a group's first pattern records an index; later "every file" patterns add
                // neither an index nor a type.
                if (first && indices != nullptr) indices->push_back(int(types->size()));
                types->push_back(extension);
            } else if (first && indices != nullptr) {
                indices->push_back(-1);
            }
            first = false;
            p += length;
            if (*p == ';') ++p;
        }
        name = patterns + strlen(patterns) + 1;
    }
}

std::vector<std::string> LFileTypesOfGroup(const std::vector<std::string>& types, const std::vector<int>& indices,
                                           int group) {
    // A group out of range, or one whose first pattern is every file, gives an empty list.
    if (group < 1 || size_t(group) > indices.size() || indices[group - 1] < 0) return {};
    const size_t from = size_t(indices[group - 1]);
    size_t to = types.size();
    // When the next group starts with every file (-1), the slice runs to the end of types.
    if (size_t(group) < indices.size() && indices[group] >= 0) to = size_t(indices[group]);
    if (from >= to) return {};
    return std::vector<std::string>(types.begin() + long(from), types.begin() + long(to));
}
