#include "mac/dialogs/clipboard/drag_source_data_provider.h"

#include "platform/ui/pasteboard.h"

LDragSourceDataProvider::LDragSourceDataProvider(const void* data, size_t size) {
    if (data != nullptr) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        data_.assign(bytes, bytes + size);
    }
}

bool LDragSourceDataProvider::ProvideDataForType(zephon::ui::Pasteboard& pasteboard, uint64_t item,
                                                 const std::string& type) const {
    return pasteboard.Put(item, type, data_.data(), data_.size());
}
