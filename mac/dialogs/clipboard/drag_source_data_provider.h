#pragma once
// Provides the data of a drag that began in the system: a copy of the bytes,
// put on the drag's pasteboard under whatever type the receiver asks for.

#include <cstdint>
#include <string>
#include <vector>

namespace zephon::ui {
class Pasteboard;
}

class LDragSourceDataProvider {
public:
    LDragSourceDataProvider(const void* data, size_t size);
    // The receiver asked for the data of a type.
    bool ProvideDataForType(zephon::ui::Pasteboard& pasteboard, uint64_t item, const std::string& type) const;
    const std::vector<unsigned char>& Data() const { return data_; }

private:
    std::vector<unsigned char> data_;
};
