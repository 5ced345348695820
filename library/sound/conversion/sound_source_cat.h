#pragma once
// A concatenation plays a list of sources one after another, each brought to
// the concatenation's rate and channel count. An item whose source is not
// open stands for a gap of silence of its given length.

#include <memory>

#include "library/foundation/list.h"
#include "library/foundation/list_iterators.h"
#include "library/sound/sound_source.h"
#include "library/sound/sound_time.h"

class LSoundSourceCat {
public:
    class Item : public LListable {
    public:
        Item() = default;
        explicit Item(const LSoundSource& itemSource) : source(itemSource) {}
        // A copy shares the source and copies the gap.
        Item(const Item& other) : LListable(other), source(other.source), gap(other.gap) {}
        Item& operator=(const Item& other) {
            source = other.source;
            gap = other.gap;
            return *this;
        }

        LSoundSource source;
        // The silence this item stands for when its source is not open.
        LSoundTime gap;
    };

    LSoundSourceCat() = default;

    // Appends an item (gap 0).
    void AddSource(const LSoundSource& source);
    // Peak: the largest of the 16-bit full scale and the open items' peaks.
    LSoundSource OpenSource(int rate, unsigned char channels);

    // Items with a gap are added here.
    LList<Item>& GetItems() { return m_items; }

private:
    LList<Item> m_items;
};

class LSSRCCat : public LSoundSourceBase {
public:
    LSSRCCat(const LList<LSoundSourceCat::Item>& items, int rate, unsigned char channels, float peak);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool IsStreaming() const override;
    void WaitForStreamingData(int milliseconds) override;

private:
    // Closes the current item and opens the next one, if any.
    void Open();
    // Reads the current source into out, bringing its channels to ours.
    void ReadCurrent(float* out, long long frames);

    LList<LSoundSourceCat::Item> m_items;
    long long m_position = 0;
    LListIterator<LSoundSourceCat::Item> m_next;
    LSoundSource m_current;
    long long m_gapLeft = 0;
    // For items whose channel count mono and stereo conversion cannot bring to ours.
    std::unique_ptr<float[]> m_scratch;
};
