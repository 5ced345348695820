#pragma once
// The sample rates and channel counts offered in settings dialogs, as
// null-terminated lists of texts, and the mapping between list index and
// channel count.

extern const char* const szStandardSampleRatesList[];
extern const char* const szStandardChannelList[];

const char* const* LGetStandardSampleRatesList();
const char* const* LGetStandardChannelList();

// 1 channel is index 1 ("Mono"); any other count index 2 ("Stereo").
int LSoundBaseMapChansToIndex(unsigned char channels);
// Index 1 is 1 channel; any other index, "Match Source" included, 2.
unsigned char LSoundBaseMapIndexToChans(int index);
// Cuts text at the first occurrence of label ("44100 Hz" at " Hz" gives "44100").
void LSoundBaseStripLabel(char* text, const char* label);
