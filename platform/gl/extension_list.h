#pragma once
// EGL and GL name their extensions in one text, separated by spaces.

namespace platform::gl {

// The list holds the name as a whole word; false for a null list.
bool HasExtension(const char* list, const char* name);

}  // namespace platform::gl
