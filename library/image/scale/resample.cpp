#include "library/image/scale/resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;

double CatmullRom(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each output position, the first source index of its window and the
// window's weights in fixed point, summing to exactly one. A window spans
// the whole widened kernel (or the whole source), never less: cut short,
// its weights would no longer sum to a positive share of the kernel. That
// costs about four taps per source pixel, whatever the reduction.
struct FilterBank {
    int taps = 0;
    std::vector<int> start;
    std::vector<int16_t> weights;
    std::vector<int16_t> byTap;

    bool Build(int sourceSize, int destinationSize) {
        const double scale = double(sourceSize) / destinationSize;
        const double stretch = std::max(scale, 1.0);
        const double radius = 2.0 * stretch;
        taps = int(std::min(std::ceil(2.0 * radius) + 1.0, double(sourceSize)));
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
        // The same weights tap by tap, for walking a row of single samples.
        byTap.resize(weights.size());
        for (int i = 0; i < destinationSize; ++i) {
            for (int k = 0; k < taps; ++k) {
                byTap[size_t(k) * size_t(destinationSize) + size_t(i)] = weights[size_t(i) * size_t(taps) + size_t(k)];
            }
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

// One output row of a pass down the image: the weighted sum of the window's
// rows. Machines with AVX2 get a clone of their own, eight lanes a step.
__attribute__((target_clones("avx2", "default"))) void FilterColumns(const unsigned char* rows, size_t stride,
                                                                       size_t rowBytes, const int16_t* weights,
                                                                       int taps, int* sum, unsigned char* out) {
    for (size_t x = 0; x < rowBytes; ++x) sum[x] = 0;
    for (int k = 0; k < taps; ++k) {
        const unsigned char* in = rows + size_t(k) * stride;
        const int weight = weights[k];
        for (size_t x = 0; x < rowBytes; ++x) sum[x] += weight * in[x];
    }
    for (size_t x = 0; x < rowBytes; ++x) out[x] = Clamp(sum[x]);
}

// Filters height rows of rowBytes down to the bank's output rows.
void FilterDown(const unsigned char* in, size_t inStride, size_t rowBytes, const FilterBank& bank, int outRows,
                unsigned char* out, size_t outStride, int* sum) {
    for (int y = 0; y < outRows; ++y) {
        FilterColumns(in + size_t(bank.start[size_t(y)]) * inStride, inStride, rowBytes,
                      &bank.weights[size_t(y) * size_t(bank.taps)], bank.taps, sum, out + size_t(y) * outStride);
    }
}

// Pixel (x, y) of the input becomes pixel (y, x) of the output, in tiles so
// both sides stay in the cache.
template <int Bytes>
void Transpose(const unsigned char* in, size_t inStride, int width, int height, unsigned char* out,
               size_t outStride) {
    constexpr int kTile = 16;
    for (int y0 = 0; y0 < height; y0 += kTile) {
        for (int x0 = 0; x0 < width; x0 += kTile) {
            const int y1 = std::min(y0 + kTile, height);
            const int x1 = std::min(x0 + kTile, width);
            for (int y = y0; y < y1; ++y) {
                const unsigned char* row = in + size_t(y) * inStride;
                for (int x = x0; x < x1; ++x) memcpy(out + size_t(x) * outStride + size_t(y) * Bytes, row + x * Bytes, Bytes);
            }
        }
    }
}

void TransposeAny(const unsigned char* in, size_t inStride, int width, int height, unsigned char* out,
                  size_t outStride, int channels) {
    switch (channels) {
        case 1: Transpose<1>(in, inStride, width, height, out, outStride); break;
        case 2: Transpose<2>(in, inStride, width, height, out, outStride); break;
        case 3: Transpose<3>(in, inStride, width, height, out, outStride); break;
        default: Transpose<4>(in, inStride, width, height, out, outStride); break;
    }
}

bool IsUsable(const LResamplePlane& plane, int channels) {
    return plane.data != nullptr && plane.width >= 1 && plane.height >= 1 &&
           plane.stride >= uint64_t(plane.width) * uint64_t(channels);
}

}  // namespace

// Both passes run down the image, where every lane of a row does the same
// work: first down the columns, then, on the transposed result, down what
// were the rows; the second transpose puts the image upright again.
bool LImageResampleCubic(const LResamplePlane& destination, const LResamplePlane& source, int channels) {
    if (channels < 1 || channels > 4 || !IsUsable(destination, channels) || !IsUsable(source, channels)) return false;
    const size_t pixel = size_t(channels);
    const size_t sourceRow = size_t(source.width) * pixel;
    const size_t destinationRow = size_t(destination.width) * pixel;
    const size_t lowRow = size_t(destination.height) * pixel;
    try {
        FilterBank across;
        FilterBank down;
        across.Build(source.width, destination.width);
        down.Build(source.height, destination.height);
        std::vector<int> sum(std::max(sourceRow, std::max(lowRow, size_t(1))));
        // Source width x destination height, filtered down.
        std::unique_ptr<unsigned char[]> low(new unsigned char[sourceRow * size_t(destination.height)]);
        if (source.height == destination.height) {
            for (int y = 0; y < source.height; ++y) {
                memcpy(low.get() + size_t(y) * sourceRow, source.data + uint64_t(y) * source.stride, sourceRow);
            }
        } else {
            FilterDown(source.data, source.stride, sourceRow, down, destination.height, low.get(), sourceRow,
                       sum.data());
        }
        if (source.width == destination.width) {
            for (int y = 0; y < destination.height; ++y) {
                memcpy(destination.data + uint64_t(y) * destination.stride, low.get() + size_t(y) * sourceRow,
                       destinationRow);
            }
            return true;
        }
        // Every byte of these is written before it is read.
        std::unique_ptr<unsigned char[]> turned(new unsigned char[lowRow * size_t(source.width)]);
        TransposeAny(low.get(), sourceRow, source.width, destination.height, turned.get(), lowRow, channels);
        std::unique_ptr<unsigned char[]> narrow(new unsigned char[lowRow * size_t(destination.width)]);
        FilterDown(turned.get(), lowRow, lowRow, across, destination.width, narrow.get(), lowRow, sum.data());
        TransposeAny(narrow.get(), lowRow, destination.height, destination.width, destination.data,
                     destination.stride, channels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
