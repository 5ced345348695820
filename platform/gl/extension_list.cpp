/*
 * Finds a name as a whole space-separated word, so EGL_KHR_context does not match inside
 * EGL_KHR_context_flush; an empty name never matches.
 */
#include "platform/gl/extension_list.h"

#include <cstring>

namespace platform::gl {

bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t length = strlen(name);
    if (length == 0) return false;
    for (const char* p = list; (p = strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == 0 || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace platform::gl
