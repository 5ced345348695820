/*
 * Holds the null-terminated label lists for sample-rate and channel choices, whose index 0 is
 * "Match Source", and small mappings between list index and channel count.
 */
#include "library/sound/standard_lists.h"

#include <cstring>

const char* const szStandardSampleRatesList[] = {
    "Match Source", "6000 Hz",  "8000 Hz",  "11025 Hz", "16000 Hz",  "22050 Hz",  "24000 Hz",  "32000 Hz",
    "44100 Hz",     "48000 Hz", "64000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz", nullptr,
};

const char* const szStandardChannelList[] = {"Match Source", "Mono", "Stereo", nullptr};

const char* const* LGetStandardSampleRatesList() {
    return szStandardSampleRatesList;
}

const char* const* LGetStandardChannelList() {
    return szStandardChannelList;
}

int LSoundBaseMapChansToIndex(unsigned char channels) {
    return channels == 1 ? 1 : 2;
}

unsigned char LSoundBaseMapIndexToChans(int index) {
    return index == 1 ? 1 : 2;
}

void LSoundBaseStripLabel(char* text, const char* label) {
    // A null text or label, or an empty label, leaves text as it is.
    if (text == nullptr || label == nullptr || *label == 0) return;
    char* found = strstr(text, label);
    if (found != nullptr) *found = 0;
}
