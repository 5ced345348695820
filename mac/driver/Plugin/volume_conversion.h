#pragma once
// The master volume's scalar and decibel forms over -96 dB .. +6 dB, with a
// square law: dB = scalar^2 x 102 - 96.

namespace vad {

constexpr double kVolumeMinimumDecibels = -96.0;
constexpr double kVolumeMaximumDecibels = 6.0;

// Clamped to 0..1.
float ClampVolumeScalar(float scalar);
// Each clamps its input first.
float VolumeScalarToDecibels(float scalar);
float VolumeDecibelsToScalar(float decibels);

}  // namespace vad
