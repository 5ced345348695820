/*
 * Stores keyed shared values in each object's own map, guarded by that object's mutex. SetData
 * wraps a number in a fresh LAssociatedData and goes through SetDataDirect.
 */
#include "library/system/cf/associated_data.h"

#include <utility>

// Only its address is used as a key.
const unsigned char kAssociatedDataKey = 0;

void LAssociatedData::SetData(uint64_t data, LAssociatedObject* object, const void* key) {
    if (object == nullptr) return;
    SetDataDirect(std::make_shared<LAssociatedData>(data), object, key);
}

uint64_t LAssociatedData::GetDataForObject(LAssociatedObject* object, const void* key) {
    // The cast makes a value of another type, stored through SetDataDirect, read as 0.
    const auto* held = dynamic_cast<const LAssociatedData*>(GetDataDirect(object, key));
    return held != nullptr ? held->data() : 0;
}

void LAssociatedData::SetDataDirect(std::shared_ptr<LAssociatedObject> value, LAssociatedObject* object,
                                    const void* key) {
    if (object == nullptr) return;
    // Declared before the lock so that it is destroyed after the lock guard.
    std::shared_ptr<LAssociatedObject> replaced;
    std::lock_guard<std::mutex> lock(object->associationsLock_);
    auto found = object->associations_.find(key);
    if (found != object->associations_.end()) {
        // The old value is released after the lock, in case it holds the object.
        replaced = std::move(found->second);
        object->associations_.erase(found);
    }
    if (value != nullptr) object->associations_.emplace(key, std::move(value));
}

LAssociatedObject* LAssociatedData::GetDataDirect(LAssociatedObject* object, const void* key) {
    if (object == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(object->associationsLock_);
    auto found = object->associations_.find(key);
    // The caller gets no ownership, so a later SetDataDirect under the same key can free the
    // returned object.
    return found != object->associations_.end() ? found->second.get() : nullptr;
}
