// LVector growth and the array sort beside std::vector on the same data.
// Compare each pair's times, not the absolute figures.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "library/foundation/array_functions.h"
#include "library/foundation/vector.h"

namespace {

// glibc moves its mmap threshold as blocks are freed, so whichever side runs
// first at a size would pay for page faults the other escapes. Fixed
// thresholds give both sides the same allocator.
const bool gAllocatorPinned = [] {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    return true;
}();

// The same pseudo-random values for every benchmark of a size.
const std::vector<uint32_t>& Data(size_t count) {
    static std::vector<uint32_t> data;
    if (data.size() != count) {
        std::mt19937 generator(12345);
        data.resize(count);
        for (uint32_t& value : data) {
            value = generator();
        }
    }
    return data;
}

void BM_LVectorAppendInt(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        LVector<uint32_t> v;
        for (uint32_t value : data) {
            LAddToVector(v, value);
        }
        benchmark::DoNotOptimize(v.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdVectorAppendInt(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<uint32_t> v;
        for (uint32_t value : data) {
            v.push_back(value);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LVectorAppendString(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        LVector<std::string> v;
        for (uint32_t value : data) {
            LAddToVector(v, std::to_string(value));
        }
        benchmark::DoNotOptimize(v.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdVectorAppendString(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> v;
        for (uint32_t value : data) {
            v.push_back(std::to_string(value));
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Copy the data into a sized array and sort it ascending.
void BM_LArraySortCopy(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    LSizedArray<uint32_t> array(data.size());
    for (auto _ : state) {
        LArrayCopy(array, LArrayRef<uint32_t>(const_cast<uint32_t*>(data.data())), data.size());
        LSizedArraySort(array, LArrayAscendingCompare<uint32_t>);
        benchmark::DoNotOptimize(array.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdVectorSortCopy(benchmark::State& state) {
    const std::vector<uint32_t>& data = Data(static_cast<size_t>(state.range(0)));
    std::vector<uint32_t> v(data.size());
    for (auto _ : state) {
        std::copy(data.begin(), data.end(), v.begin());
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LVectorAppendInt)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_StdVectorAppendInt)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_LVectorAppendString)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_StdVectorAppendString)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_LArraySortCopy)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
BENCHMARK(BM_StdVectorSortCopy)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);
