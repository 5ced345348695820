/*
 * Converts the master volume between its 0..1 scalar and decibels with a square law, clamping
 * every input first; a NaN input gives scalar 0, so a NaN scalar maps to -96 dB.
 */
#include "mac/driver/Plugin/volume_conversion.h"

#include <algorithm>
#include <cmath>

namespace vad {
namespace {
constexpr float kSpan = static_cast<float>(kVolumeMaximumDecibels - kVolumeMinimumDecibels);
}

float ClampVolumeScalar(float scalar) {
    if (std::isnan(scalar)) return 0.0f;
    return std::clamp(scalar, 0.0f, 1.0f);
}

float VolumeScalarToDecibels(float scalar) {
    scalar = ClampVolumeScalar(scalar);
    // Scalar 0.5 gives 0.25 x 102 - 96 = -70.5 dB.
    return scalar * scalar * kSpan + static_cast<float>(kVolumeMinimumDecibels);
}

float VolumeDecibelsToScalar(float decibels) {
    if (std::isnan(decibels)) return 0.0f;
    decibels = std::clamp(decibels, static_cast<float>(kVolumeMinimumDecibels),
                          static_cast<float>(kVolumeMaximumDecibels));
    // The inverse of the square law: -70.5 dB gives sqrt(25.5 / 102) = 0.5.
    return std::sqrt((decibels - static_cast<float>(kVolumeMinimumDecibels)) / kSpan);
}

}  // namespace vad
