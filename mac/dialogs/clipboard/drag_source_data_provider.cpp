/*
 * Starts a drag from a view with a single byte payload. The format id is turned into its type
 * name, and the bytes are copied into a shared provider. Whenever the receiver asks, the drag's
 * data callback puts that copy on the pasteboard as item 1.
 */
#include "mac/dialogs/clipboard/drag_source_data_provider.h"

#include <memory>

#include "mac/dialogs/clipboard/drag_format.h"
#include "mac/shell/cocoa_view_base.h"
#include "platform/ui/drag_source.h"
#include "platform/ui/pasteboard.h"

LDragSourceDataProvider::LDragSourceDataProvider(const void* data, size_t size) {
    // A null pointer gives empty data, whatever the size.
    if (data != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        data_.assign(bytes, bytes + size);
    }
}

bool LDragSourceDataProvider::ProvideDataForType(zephon::ui::Pasteboard& pasteboard, uint64_t item,
                                                 const std::string& type) const {
    return pasteboard.Put(item, type, data_.data(), data_.size());
}

bool LDragSourceDataProvider::BeginDraggingSession(LCocoaViewBase& view, unsigned format, const void* data,
                                                   size_t size) {
    LDragSource* source = view.dragSource();
    if (source == nullptr) return false;
    const std::string type = GetStringFromDragFormatId(format);
    if (type.empty()) return false;
    auto provider = std::make_shared<LDragSourceDataProvider>(data, size);
    // The callback holds the shared provider, so the copied bytes stay alive after this function
    // returns, for as long as the drag keeps the callback.
    void* session = zephon::ui::BeginDrag(view.widget().native(), {type},
                                          [provider](zephon::ui::Pasteboard& pasteboard, const std::string& asked) {
                                              return provider->ProvideDataForType(pasteboard, 1, asked);
                                          });
    if (session == nullptr) return false;
    source->SetDraggingSession(session);
    return true;
}
