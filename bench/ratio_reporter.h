#pragma once
// A console reporter for benchmarks that set our code beside a peer: prints
// the runs as usual, keeps each benchmark's best real time per iteration
// (over repetitions, when asked for: the machine is shared) and at the end
// prints both speeds in times real time and ours as a ratio of time to the
// peer's (below 1.0: ours is faster). PairRatioReporter does the same for
// benchmarks that are not about material: pairs of benchmarks, compared
// argument by argument in time per iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Each measured repetition among the runs (no aggregates, no errors).
template <typename Use>
void ForEachRepetition(const std::vector<benchmark::BenchmarkReporter::Run>& runs, Use use) {
    for (const auto& run : runs) {
        if (run.error_occurred || run.iterations == 0 ||
            run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration)
            continue;
        use(run);
    }
}

// The best real time per iteration of each run, over repetitions.
class BestTimes {
public:
    // key: the name a run is kept under.
    template <typename Key>
    void Add(const std::vector<benchmark::BenchmarkReporter::Run>& runs, Key key) {
        ForEachRepetition(runs, [&](const benchmark::BenchmarkReporter::Run& run) {
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string name = key(run);
            const auto known = m_seconds.find(name);
            if (known == m_seconds.end() || seconds < known->second) m_seconds[name] = seconds;
        });
    }
    const std::map<std::string, double>& Seconds() const { return m_seconds; }

private:
    std::map<std::string, double> m_seconds;
};

// The median CPU time per iteration of each run, over repetitions: on a
// shared machine one lucky or unlucky repetition moves it least, and CPU time
// leaves out the time the thread waited for a processor.
class MedianTimes {
public:
    template <typename Key>
    void Add(const std::vector<benchmark::BenchmarkReporter::Run>& runs, Key key) {
        ForEachRepetition(runs, [&](const benchmark::BenchmarkReporter::Run& run) {
            m_samples[key(run)].push_back(run.cpu_accumulated_time / double(run.iterations));
        });
    }
    // Seconds per iteration, or 0 when the run is unknown.
    double Seconds(const std::string& name) const {
        const auto found = m_samples.find(name);
        if (found == m_samples.end()) return 0.0;
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    }

private:
    std::map<std::string, std::vector<double>> m_samples;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // seconds: the length of the material that one iteration processes.
    RatioReporter(std::string ours, std::string peer, double seconds)
        : m_ours(std::move(ours)), m_peer(std::move(peer)), m_materialSeconds(seconds) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        m_best.Add(runs, [](const Run& run) { return run.run_name.function_name; });
    }

    void PrintRatios() const {
        const auto& seconds = m_best.Seconds();
        const auto ours = seconds.find(m_ours);
        const auto peer = seconds.find(m_peer);
        if (ours == seconds.end() || peer == seconds.end()) return;
        std::printf("\n%-22s %14s %-22s %14s %8s\n", "ours", "x real time", "peer", "x real time", "ratio");
        std::printf("%-22s %14.1f %-22s %14.1f %8.2f\n", ours->first.c_str(), m_materialSeconds / ours->second,
                    peer->first.c_str(), m_materialSeconds / peer->second, ours->second / peer->second);
    }

private:
    std::string m_ours;
    std::string m_peer;
    double m_materialSeconds;
    BestTimes m_best;
};

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair: our benchmark's name and its peer's, both run with the same
    // arguments.
    explicit PairRatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        m_best.Add(runs, [](const Run& run) { return Key(run.run_name.function_name, run.run_name.args); });
    }

    void PrintRatios() const {
        const auto& seconds = m_best.Seconds();
        std::printf("\n%-28s %12s %-28s %12s %8s\n", "ours", "us", "peer", "us", "ratio");
        for (const auto& [oursName, peerName] : m_pairs) {
            for (auto ours = seconds.lower_bound(oursName); ours != seconds.end(); ++ours) {
                const std::string& name = ours->first;
                if (name.compare(0, oursName.size(), oursName) != 0) break;
                const std::string args = name.substr(oursName.size());
                if (!args.empty() && args[0] != '/') continue; // another benchmark whose name starts alike
                const auto peer = seconds.find(peerName + args);
                if (peer == seconds.end()) continue;
                std::printf("%-28s %12.2f %-28s %12.2f %8.2f\n", name.c_str(), ours->second * 1e6,
                            peer->first.c_str(), peer->second * 1e6, ours->second / peer->second);
            }
        }
    }

private:
    static std::string Key(const std::string& function, const std::string& args) {
        return args.empty() ? function : function + "/" + args;
    }

    std::vector<std::pair<std::string, std::string>> m_pairs;
    BestTimes m_best;
};

// Runs the benchmarks asked for, then prints the ratios of the pairs; the body
// of main.
inline int RunPairs(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PairRatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
