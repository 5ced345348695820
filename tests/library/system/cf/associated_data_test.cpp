// Data tied to objects under keys.

#include "library/system/cf/associated_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// Only its address serves as a key; kAssociatedDataKey is the one used when no key is given.
const unsigned char kOtherKey = 0;

TEST(AssociatedData, ValuesUnderKeys) {
    LAssociatedObject object;
    // An object with nothing set reads as 0 under any key.
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object), 0u);
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &kOtherKey), 0u);

    LAssociatedData::SetData(11, &object);
    LAssociatedData::SetData(22, &object, &kOtherKey);
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object), 11u);
    // Passing kAssociatedDataKey reads the same value as passing no key.
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &kAssociatedDataKey), 11u);
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &kOtherKey), 22u);

    // The full 64-bit range is kept.
    LAssociatedData::SetData(0xFFFFFFFFFFFFFFFFull, &object);
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object), 0xFFFFFFFFFFFFFFFFull);

    // A null object carries nothing.
    LAssociatedData::SetData(5, nullptr);
    // Setting on null is ignored, so reading null gives 0 and no direct object.
    EXPECT_EQ(LAssociatedData::GetDataForObject(nullptr), 0u);
    EXPECT_EQ(LAssociatedData::GetDataDirect(nullptr, &kOtherKey), nullptr);
}

TEST(AssociatedData, DirectObjectsLiveAsLongAsTheirAssociation) {
    // The association shares ownership: after value is reset, the object keeps the data alive
    // until the object is destroyed.
    auto value = std::make_shared<LAssociatedData>(7);
    std::weak_ptr<LAssociatedData> watch = value;
    {
        LAssociatedObject object;
        LAssociatedData::SetDataDirect(value, &object, &kOtherKey);
        value.reset();
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(LAssociatedData::GetDataDirect(&object, &kOtherKey), watch.lock().get());
        EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &kOtherKey), 7u);
    }
    // Released with the object.
    EXPECT_TRUE(watch.expired());

    LAssociatedObject object;
    auto first = std::make_shared<LAssociatedObject>();
    std::weak_ptr<LAssociatedObject> watchFirst = first;
    LAssociatedData::SetDataDirect(std::move(first), &object, &kOtherKey);
    // Something that is no LAssociatedData holds no value.
    EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &kOtherKey), 0u);
    // Setting a plain value under the same key replaces the direct object and releases it.
    LAssociatedData::SetData(3, &object, &kOtherKey);
    EXPECT_TRUE(watchFirst.expired());
    // Storing null clears the key.
    LAssociatedData::SetDataDirect(nullptr, &object, &kOtherKey);
    EXPECT_EQ(LAssociatedData::GetDataDirect(&object, &kOtherKey), nullptr);
}

TEST(AssociatedData, InstanceProperty) {
    LAssociatedData data;
    EXPECT_EQ(data.data(), 0u);
    data.setData(9);
    EXPECT_EQ(data.data(), 9u);
}

TEST(AssociatedData, ThreadsSetAndReadOneObject) {
    LAssociatedObject object;
    // Four zero bytes at four addresses act as four keys.
    static const unsigned char keys[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&object, t] {
            for (uint64_t i = 1; i <= 2000; ++i) {
                LAssociatedData::SetData(i, &object, &keys[t]);
                // Each thread writes only its own key, so it always reads back its last write.
                EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &keys[t]), i);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // After the joins each key holds its thread's final value, 2000.
    for (const unsigned char& key : keys) EXPECT_EQ(LAssociatedData::GetDataForObject(&object, &key), 2000u);
}

}  // namespace
