#pragma once
// Runs our side and the plain side in turn within each iteration and reports
// both times in milliseconds and their ratio, ours / plain (above 1 is our
// overhead).

#include <benchmark/benchmark.h>

#include <chrono>

template <class Ours, class Plain>
void RunPair(benchmark::State& state, Ours ours, Plain plain, const char* oursName, const char* plainName) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{};
    Clock::duration plainTime{};
    for (auto _ : state) {
        const auto started = Clock::now();
        ours();
        const auto between = Clock::now();
        plain();
        const auto ended = Clock::now();
        oursTime += between - started;
        plainTime += ended - between;
    }
    const double oursMs = std::chrono::duration<double, std::milli>(oursTime).count() / double(state.iterations());
    const double plainMs = std::chrono::duration<double, std::milli>(plainTime).count() / double(state.iterations());
    state.counters[oursName] = oursMs;
    state.counters[plainName] = plainMs;
    state.counters["ratio"] = oursMs / plainMs;
}
