#include "library/image/scale/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;
// Beyond this many taps a reduction averages so many pixels that more add nothing.
constexpr int kMostTaps = 1024;

double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each output position, the first source index of its window and the
// window's weights in fixed point, summing to exactly one.
struct FilterBank {
    int taps = 0;
    std::vector<int> start;
    std::vector<int16_t> weights;

    bool Build(int sourceSize, int destinationSize) {
        const double scale = double(sourceSize) / destinationSize;
        const double stretch = std::max(scale, 1.0);
        const double radius = 2.0 * stretch;
        taps = std::min({int(std::ceil(2.0 * radius)) + 1, sourceSize, kMostTaps});
        start.assign(size_t(destinationSize), 0);
        weights.assign(size_t(destinationSize) * size_t(taps), 0);
        std::vector<double> window(static_cast<size_t>(taps));
        for (int i = 0; i < destinationSize; ++i) {
            const double centre = (i + 0.5) * scale - 0.5;
            const int low = int(std::ceil(centre - radius));
            const int high = int(std::floor(centre + radius));
            const int first = std::min(std::max(low, 0), sourceSize - taps);
            std::fill(window.begin(), window.end(), 0.0);
            double sum = 0.0;
            for (int j = low; j <= high; ++j) {
                const double w = CatmullRom((j - centre) / stretch);
                const int k = std::clamp(j, 0, sourceSize - 1) - first;
                if (k < 0 || k >= taps) continue;
                window[size_t(k)] += w;
                sum += w;
            }
            if (sum == 0.0) {
                window[size_t(std::clamp(int(std::lround(centre)), 0, sourceSize - 1) - first)] = 1.0;
                sum = 1.0;
            }
            Quantise(window, sum, &weights[size_t(i) * size_t(taps)]);
            start[size_t(i)] = first;
        }
        return true;
    }

    // Rounding leftovers go to the largest weight, so flat areas stay flat.
    void Quantise(const std::vector<double>& window, double sum, int16_t* out) const {
        int total = 0;
        int largest = 0;
        for (int k = 0; k < taps; ++k) {
            out[k] = static_cast<int16_t>(std::lround(window[size_t(k)] / sum * kWeightOne));
            total += out[k];
            if (out[k] > out[largest]) largest = k;
        }
        out[largest] = static_cast<int16_t>(out[largest] + kWeightOne - total);
    }
};

unsigned char Clamp(int value) {
    return static_cast<unsigned char>(std::clamp((value + (kWeightOne / 2)) >> kWeightBits, 0, 255));
}

template <int Channels>
void FilterRow(const unsigned char* in, unsigned char* out, const FilterBank& bank, int width) {
    for (int x = 0; x < width; ++x) {
        const int16_t* w = &bank.weights[size_t(x) * size_t(bank.taps)];
        const unsigned char* p = in + size_t(bank.start[size_t(x)]) * Channels;
        int sum[Channels] = {};
        for (int k = 0; k < bank.taps; ++k) {
            for (int c = 0; c < Channels; ++c) sum[c] += w[k] * p[k * Channels + c];
        }
        for (int c = 0; c < Channels; ++c) out[x * Channels + c] = Clamp(sum[c]);
    }
}

void FilterRowAny(const unsigned char* in, unsigned char* out, const FilterBank& bank, int width, int channels) {
    switch (channels) {
        case 1: FilterRow<1>(in, out, bank, width); break;
        case 2: FilterRow<2>(in, out, bank, width); break;
        case 3: FilterRow<3>(in, out, bank, width); break;
        default: FilterRow<4>(in, out, bank, width); break;
    }
}

bool IsUsable(const LResamplePlane& plane, int channels) {
    return plane.data != nullptr && plane.width >= 1 && plane.height >= 1 &&
           plane.stride >= uint64_t(plane.width) * uint64_t(channels);
}

}  // namespace

bool LImageResampleCubic(const LResamplePlane& destination, const LResamplePlane& source, int channels) {
    if (channels < 1 || channels > 4 || !IsUsable(destination, channels) || !IsUsable(source, channels)) return false;
    const size_t rowBytes = size_t(destination.width) * size_t(channels);
    try {
        FilterBank across;
        FilterBank down;
        across.Build(source.width, destination.width);
        down.Build(source.height, destination.height);
        // Every source row filtered across, then the columns filtered down.
        std::vector<unsigned char> rows(rowBytes * size_t(source.height));
        for (int y = 0; y < source.height; ++y) {
            const unsigned char* in = source.data + uint64_t(y) * source.stride;
            unsigned char* out = &rows[size_t(y) * rowBytes];
            if (source.width == destination.width) {
                memcpy(out, in, rowBytes);
            } else {
                FilterRowAny(in, out, across, destination.width, channels);
            }
        }
        std::vector<int> sum(rowBytes);
        for (int y = 0; y < destination.height; ++y) {
            unsigned char* out = destination.data + uint64_t(y) * destination.stride;
            const int first = down.start[size_t(y)];
            if (source.height == destination.height) {
                memcpy(out, &rows[size_t(y) * rowBytes], rowBytes);
                continue;
            }
            std::fill(sum.begin(), sum.end(), 0);
            const int16_t* w = &down.weights[size_t(y) * size_t(down.taps)];
            for (int k = 0; k < down.taps; ++k) {
                const unsigned char* in = &rows[size_t(first + k) * rowBytes];
                const int weight = w[k];
                for (size_t x = 0; x < rowBytes; ++x) sum[x] += weight * in[x];
            }
            for (size_t x = 0; x < rowBytes; ++x) out[x] = Clamp(sum[x]);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
