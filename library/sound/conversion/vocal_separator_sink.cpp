#include "library/sound/conversion/vocal_separator_sink.h"

LVocalSeparatorSinkParams::~LVocalSeparatorSinkParams() {
    if (first.IsOpen()) first.Close();
    if (second.IsOpen()) second.Close();
    // The members then go in reverse order: the second list, the first, the
    // second sink handle, the first.
}
