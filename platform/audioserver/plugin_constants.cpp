/*
 * Compares interface identifiers byte for byte; equal only when every byte matches.
 */
#include "platform/audioserver/plugin_constants.h"

#include <cstring>

namespace audioserver {

bool SameUUID(const LAudioServerUUID& a, const LAudioServerUUID& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

}  // namespace audioserver
