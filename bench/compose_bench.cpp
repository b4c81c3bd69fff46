// ComposeHeadBlock against the least work that yields the same string: one
// allocation and a copy of the same characters. Prints Google Benchmark's
// own report, then a table of the ratios.
#include "headblock.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using headwright::ComposeHeadBlock;
using headwright::TagFields;

namespace {

// Prose of the given length, with spaces, commas and letters outside Latin-1,
// and, if asked, a double quote in every 64 characters.
std::u16string Text(std::size_t length, bool quotes) {
    static constexpr std::u16string_view Words = u"head block, meta tags für Ωmega ";
    std::u16string s;
    s.reserve(length);
    while (s.size() < length) {
        s.append(Words.substr(0, std::min(Words.size(), length - s.size())));
    }
    if (quotes) {
        for (std::size_t i = 31; i < s.size(); i += 64) {
            s[i] = u'"';
        }
    }
    return s;
}

TagFields Record(std::size_t length, bool quotes) {
    return {Text(length, quotes), Text(length, quotes), Text(length, quotes), Text(length, quotes)};
}

void Compose(benchmark::State& state, bool quotes) {
    const TagFields fields = Record(state.range(0), quotes);
    for (auto _ : state) {
        std::u16string block = ComposeHeadBlock(fields);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4 * state.range(0) * 2);
}

void Copy(benchmark::State& state, bool quotes) {
    const std::u16string finished = ComposeHeadBlock(Record(state.range(0), quotes));
    for (auto _ : state) {
        std::u16string block(finished);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4 * state.range(0) * 2);
}

void ComposePlain(benchmark::State& s) {
    Compose(s, false);
}
void CopyPlain(benchmark::State& s) {
    Copy(s, false);
}
void ComposeQuoted(benchmark::State& s) {
    Compose(s, true);
}
void CopyQuoted(benchmark::State& s) {
    Copy(s, true);
}

constexpr long Ki = 1024, Mi = 1024 * 1024;
BENCHMARK(ComposePlain)->Arg(16)->Arg(Ki)->Arg(64 * Ki)->Arg(Mi);
BENCHMARK(CopyPlain)->Arg(16)->Arg(Ki)->Arg(64 * Ki)->Arg(Mi);
BENCHMARK(ComposeQuoted)->Arg(16)->Arg(Ki)->Arg(64 * Ki)->Arg(Mi);
BENCHMARK(CopyQuoted)->Arg(16)->Arg(Ki)->Arg(64 * Ki)->Arg(Mi);

// Collects each run's time per iteration, to print the ratios afterwards.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            std::string name = run.run_name.str();
            ns[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);

    std::printf("\nComposing four values of N characters each (median time per call)\n");
    std::printf("%-8s %-8s %14s %14s %10s %8s %s\n", "quotes", "N", "compose", "copy", "ns/char",
                "ratio", "goal");
    const std::pair<const char*, long> sizes[] = {
        {"16", 16}, {"1Ki", Ki}, {"64Ki", 64 * Ki}, {"1Mi", Mi}};
    for (const bool quoted : {false, true}) {
        for (const auto& [label, n] : sizes) {
            std::string suffix = "/";
            suffix += std::to_string(n);
            std::string c = quoted ? "ComposeQuoted" : "ComposePlain";
            c += suffix;
            std::string r = quoted ? "CopyQuoted" : "CopyPlain";
            r += suffix;
            if (!collect.ns.count(c) || !collect.ns.count(r)) {
                continue;
            }
            const double ratio = collect.ns[c] / collect.ns[r];
            const bool goal = !quoted && n == Mi;
            std::printf("%-8s %-8s %11.1f ns %11.1f ns %10.3f %8.2f %s\n", quoted ? "yes" : "no",
                        label, collect.ns[c], collect.ns[r], collect.ns[c] / (4.0 * n), ratio,
                        goal ? (ratio <= 1.5 ? "<= 1.50 met" : "<= 1.50 MISSED") : "");
        }
    }
    return 0;
}
