#pragma once
// Provides the data of a drag that began in the system: a copy of the bytes,
// put on the drag's pasteboard under whatever type the receiver asks for.

#include <cstdint>
#include <string>
#include <vector>

namespace zephon::ui {
class Pasteboard;
}
class LCocoaViewBase;

class LDragSourceDataProvider {
public:
    LDragSourceDataProvider(const void* data, size_t size);
    // Starts a drag from the view, in the handling of a mouse move with a
    // button held, offering a copy of the bytes as the drag format. The view
    // must carry a drag source: it becomes the drag's and hears its end.
    // False when no drag started (no drag source, a format without a name).
    static bool BeginDraggingSession(LCocoaViewBase& view, unsigned format, const void* data, size_t size);
    // The receiver asked for the data of a type.
    bool ProvideDataForType(zephon::ui::Pasteboard& pasteboard, uint64_t item, const std::string& type) const;
    const std::vector<unsigned char>& Data() const { return data_; }

private:
    std::vector<unsigned char> data_;
};
