/*
 * Implements reference counting, plus type and equality helpers that accept null, over Object.
 */
#include "platform/cf/cf_object.h"

namespace platform::cf {

const Object* RetainObject(const Object* object)
{
    if (object != nullptr)
        object->count_.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void Release(const Object* object)
{
    if (object == nullptr)
        return;
    // fetch_sub returns the prior count, so 1 means this was the last reference. Acquire-release
    // ordering makes other threads' earlier uses happen before the delete.
    if (object->count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

long GetRetainCount(const Object* object)
{
    return object == nullptr ? 0 : object->count_.load(std::memory_order_relaxed);
}

TypeId GetTypeId(const Object* object)
{
    return object == nullptr ? TypeId::None : object->GetTypeId();
}

bool Equal(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->GetTypeId() == b->GetTypeId() && a->IsEqualTo(*b);
}

} // namespace platform::cf
