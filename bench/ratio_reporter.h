#pragma once
// A console reporter for benchmarks that set our code beside a peer: prints
// the runs as usual, keeps each benchmark's best real time per iteration
// (over repetitions, when asked for: the machine is shared) and at the end
// prints both speeds in times real time and ours as a ratio of time to the
// peer's (below 1.0: ours is faster).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // seconds: the length of the material that one iteration processes.
    RatioReporter(std::string ours, std::string peer, double seconds)
        : m_ours(std::move(ours)), m_peer(std::move(peer)), m_materialSeconds(seconds) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const auto known = m_seconds.find(run.run_name.function_name);
            if (known == m_seconds.end() || seconds < known->second) m_seconds[run.run_name.function_name] = seconds;
        }
    }

    void PrintRatios() const {
        const auto ours = m_seconds.find(m_ours);
        const auto peer = m_seconds.find(m_peer);
        if (ours == m_seconds.end() || peer == m_seconds.end()) return;
        std::printf("\n%-22s %14s %-22s %14s %8s\n", "ours", "x real time", "peer", "x real time", "ratio");
        std::printf("%-22s %14.1f %-22s %14.1f %8.2f\n", ours->first.c_str(), m_materialSeconds / ours->second,
                    peer->first.c_str(), m_materialSeconds / peer->second, ours->second / peer->second);
    }

private:
    std::string m_ours;
    std::string m_peer;
    double m_materialSeconds;
    std::map<std::string, double> m_seconds;
};
