#pragma once
// Data tied to a platform object under a key, released with the object.
//
// LAssociatedObject is the base of the platform layer's objects (window and
// view handles, timer targets) that can carry associations; LAssociatedData
// is the small object that holds one 64-bit value. A key is the address of a
// static byte of the code that uses it; kAssociatedDataKey is the default.
// Associations may be made and read from any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class LAssociatedObject {
public:
    LAssociatedObject() = default;
    virtual ~LAssociatedObject() = default;

    LAssociatedObject(const LAssociatedObject&) = delete;
    LAssociatedObject& operator=(const LAssociatedObject&) = delete;

private:
    friend class LAssociatedData;

    std::mutex associationsLock_;
    std::map<const void*, std::shared_ptr<LAssociatedObject>> associations_;
};

extern const unsigned char kAssociatedDataKey;

class LAssociatedData : public LAssociatedObject {
public:
    LAssociatedData() = default;
    explicit LAssociatedData(uint64_t data) : data_(data) {}

    // Ties a new LAssociatedData holding data to object under the key,
    // replacing an earlier association; nothing for a null object.
    static void SetData(uint64_t data, LAssociatedObject* object, const void* key);
    static void SetData(uint64_t data, LAssociatedObject* object) { SetData(data, object, &kAssociatedDataKey); }
    // The value held for object under the key; 0 for a null object or when
    // nothing (or no LAssociatedData) is associated.
    static uint64_t GetDataForObject(LAssociatedObject* object, const void* key);
    static uint64_t GetDataForObject(LAssociatedObject* object) { return GetDataForObject(object, &kAssociatedDataKey); }

    // Ties value itself to object under the key, sharing its ownership;
    // nothing for a null object. A null value removes the association.
    static void SetDataDirect(std::shared_ptr<LAssociatedObject> value, LAssociatedObject* object, const void* key);
    // The object associated under the key (owned by the association); null
    // for a null object or when nothing is associated.
    static LAssociatedObject* GetDataDirect(LAssociatedObject* object, const void* key);

    uint64_t data() const { return data_; }
    void setData(uint64_t data) { data_ = data; }

private:
    uint64_t data_ = 0;
};
