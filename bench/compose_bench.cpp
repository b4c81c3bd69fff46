// ComposeHeadBlock against the least work that yields the same string from the
// same record: one allocation of the final size and a copy of the same
// characters into it, piece by piece, with no look at any double quote. A
// plain copy of the finished string is shown beside it. Prints Google
// Benchmark's own report, then a table of the ratios.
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

std::u16string Escaped(const std::u16string& value) {
    std::u16string out;
    for (const char16_t c : value) {
        out += c == u'"' ? std::u16string(u"&quot;") : std::u16string(1, c);
    }
    return out;
}

TagFields Record(std::size_t length, bool quotes) {
    return {Text(length, quotes), Text(length, quotes), Text(length, quotes), Text(length, quotes)};
}

// The head block's pieces in order, values already escaped, each value in a
// buffer of its own as in a record.
struct Pieces {
    std::vector<std::u16string> parts;
    std::size_t size = 0;

    explicit Pieces(const TagFields& f)
        : parts{u"<html>\r\n<head>\r\n<title>",
                f.Title,
                u"</title>\r\n<meta http-equiv= \"content-type\" content= \"text/html; "
                u"charset=iso-8859-1\">\r\n<meta name= \"Generator\" content= \"Quorvel\">\r\n"
                u"<meta name= \"Author\" content= \"",
                Escaped(f.Author),
                u"\">\r\n<meta name= \"Description\" content= \"",
                Escaped(f.Description),
                u"\">\r\n<meta name= \"Keywords\" content= \"",
                Escaped(f.Keywords),
                u"\">\r\n</head>"} {
        for (const std::u16string& p : parts) {
            size += p.size();
        }
    }

    std::u16string Join() const {
        std::u16string out;
        out.reserve(size);
        for (const std::u16string& p : parts) {
            out.append(p);
        }
        return out;
    }
};

void Compose(benchmark::State& state, bool quotes) {
    const TagFields fields = Record(state.range(0), quotes);
    for (auto _ : state) {
        std::u16string block = ComposeHeadBlock(fields);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

void CopyPieces(benchmark::State& state, bool quotes) {
    const TagFields fields = Record(state.range(0), quotes);
    const Pieces pieces(fields);
    if (pieces.Join() != ComposeHeadBlock(fields)) {
        state.SkipWithError("the pieces do not make the head block");
        return;
    }
    for (auto _ : state) {
        std::u16string block = pieces.Join();
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

void CopyWhole(benchmark::State& state, bool quotes) {
    const std::u16string finished = ComposeHeadBlock(Record(state.range(0), quotes));
    for (auto _ : state) {
        std::u16string block(finished);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}

constexpr long Ki = 1024, Mi = 1024 * 1024;
const long Sizes[] = {16, Ki, 64 * Ki, Mi};
const char* const Labels[] = {"16", "1Ki", "64Ki", "1Mi"};

void Register() {
    const std::pair<const char*, void (*)(benchmark::State&, bool)> kinds[] = {
        {"Compose", Compose}, {"CopyPieces", CopyPieces}, {"CopyWhole", CopyWhole}};
    for (const bool quoted : {false, true}) {
        for (const auto& [name, function] : kinds) {
            std::string full = name;
            full += quoted ? "Quoted" : "Plain";
            auto* b = benchmark::RegisterBenchmark(full.c_str(), function, quoted);
            for (const long n : Sizes) {
                b->Arg(n);
            }
        }
    }
}

// Collects each run's time per iteration, to print the ratios afterwards.
class Collect : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            ns[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Get(const char* kind, bool quoted, long n) {
        std::string key = kind;
        key += quoted ? "Quoted/" : "Plain/";
        key += std::to_string(n);
        const auto it = ns.find(key);
        return it == ns.end() ? 0.0 : it->second;
    }
};

} // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    Collect collect;
    benchmark::RunSpecifiedBenchmarks(&collect);

    std::printf("\nComposing four values of N characters each (median time per call)\n");
    std::printf("%-7s %-5s %13s %13s %13s %8s %8s %8s %s\n", "quotes", "N", "compose", "pieces",
                "whole copy", "ns/char", "x pieces", "x whole", "goal");
    bool met = true;
    for (const bool quoted : {false, true}) {
        for (std::size_t i = 0; i < std::size(Sizes); ++i) {
            const long n = Sizes[i];
            const double compose = collect.Get("Compose", quoted, n);
            const double pieces = collect.Get("CopyPieces", quoted, n);
            const double whole = collect.Get("CopyWhole", quoted, n);
            if (compose == 0.0 || pieces == 0.0 || whole == 0.0) {
                continue;
            }
            const double ratio = compose / pieces;
            const bool goal = !quoted && n == Mi;
            met = met && (!goal || ratio <= 1.5);
            std::printf("%-7s %-5s %10.1f ns %10.1f ns %10.1f ns %8.3f %8.2f %8.2f %s\n",
                        quoted ? "yes" : "no", Labels[i], compose, pieces, whole,
                        compose / (4.0 * double(n)), ratio, compose / whole,
                        goal ? (ratio <= 1.5 ? "<= 1.50 met" : "<= 1.50 MISSED") : "");
        }
    }
    return met ? 0 : 1;
}
