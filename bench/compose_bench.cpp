// ComposeHeadBlock against the least work that yields the same string from the
// same record: one allocation of the final size and a copy of the same
// characters into it, piece by piece, with no look at any double quote. A
// plain copy of the finished string is shown beside it.
//
// The sides take turns: each round times a short batch of calls of each side
// (a single call for the large values) of every case, in orders that change
// from round to round, so that whatever else the machine is doing lands on
// all sides and cases alike; the rounds go on for some seconds, so that the
// figures span the machine's ups and downs rather than one moment of them.
// The ratio is taken round by round; the table shows its median and the
// spread of the middle half of the rounds (25th to 75th percentile).
//
//   compose_bench [--rounds=N] [--seconds=S] [--misses=FILE]
//       At least N rounds (41), over at least S seconds (3).
//       FILE holds lines "SIDE QUOTES SIZE MISSES", the level-1 data read
//       misses per call measured with --count-misses; their ratio is shown
//       beside the time.
//   compose_bench --count-misses SIDE QUOTES N CALLS
//       Makes CALLS calls of SIDE (compose, pieces) for the values of N
//       characters, QUOTES (yes, no) with quotes, for cachegrind to count;
//       the difference between two counts of calls is the count per call.
#include "headblock.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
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

// One case: the record and what the two copies start from.
struct Case {
    bool quoted;
    long n;
    TagFields fields;
    Pieces pieces;
    std::u16string finished;

    Case(bool q, long length)
        : quoted(q), n(length), fields(Record(length, q)), pieces(fields),
          finished(ComposeHeadBlock(fields)) {}

    // Side 0 composes, side 1 copies piece by piece, side 2 copies the whole.
    void Call(int side) const {
        std::u16string block = side == 0   ? ComposeHeadBlock(fields)
                               : side == 1 ? pieces.Join()
                                           : std::u16string(finished);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
};

constexpr const char* SideNames[] = {"compose", "pieces", "whole"};
constexpr int Copies = 4;
constexpr long Ki = 1024, Mi = 1024 * 1024;
const long Sizes[] = {16, Ki, 64 * Ki, Mi};
const char* const Labels[] = {"16", "1Ki", "64Ki", "1Mi"};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const double at = p * double(v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

double SecondsOf(const Case& c, int side, long batch) {
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < batch; ++i) {
        c.Call(side);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    double ns[3];     // median time per call of each side
    double ratio;     // median of the rounds' compose / pieces
    double low, high; // 25th and 75th percentile of that ratio
    std::size_t rounds;
};

// A case's batch: about 50 µs of calls (a single call for the large values).
long BatchOf(const Case& c) {
    for (int side = 0; side < 3; ++side) {
        SecondsOf(c, side, 1); // warm up
    }
    double once = 1.0;
    for (int i = 0; i < 5; ++i) {
        once = std::min(once, SecondsOf(c, 1, 1));
    }
    return std::clamp(static_cast<long>(50e-6 / std::max(once, 1e-9)), 1L, 100000L);
}

// Times the three sides of every case, in rounds until there are at least
// `rounds` and `seconds` have passed. The machine's speed, and how much of it
// the copy gets, changes from one fraction of a second to the next, with
// whatever else runs on it; timed one case after another, each case would
// see only the few milliseconds its rounds take, and its figure would be
// that moment's. So each round times every case, in an order that rotates,
// each case in the next of its copies, and the rounds go on long enough to
// see the machine's changes; all figures then come from the same stretch of
// time.
std::vector<Figures> Time(const std::vector<std::vector<Case>>& cases, int rounds, double seconds) {
    std::vector<long> batch;
    for (const std::vector<Case>& copies : cases) {
        batch.push_back(BatchOf(copies.front()));
    }
    const std::size_t n = cases.size();
    std::vector<std::vector<double>> t(n * 3), ratio(n);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t r = 0;
         int(r) < rounds ||
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds;
         ++r) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = (r + j) % n;
            double s[3];
            // The plain copy first, then the two sides compared, in an
            // order that alternates, so that each of them follows the other
            // as often as it follows the plain copy.
            const int order[2][3] = {{2, 0, 1}, {2, 1, 0}};
            for (const int side : order[r % 2]) {
                // Untimed, a call of the same side first, so that each timed
                // batch starts from what that side leaves in the caches, not
                // from what another side or case left there: which side ran
                // before moves the large values' figures by a tenth and more.
                const Case& c = cases[i][(r / 2) % cases[i].size()];
                c.Call(side);
                s[side] = SecondsOf(c, side, batch[i]) / double(batch[i]);
                t[i * 3 + std::size_t(side)].push_back(s[side] * 1e9);
            }
            ratio[i].push_back(s[0] / s[1]);
        }
    }
    std::vector<Figures> figures;
    for (std::size_t i = 0; i < n; ++i) {
        figures.push_back({{Percentile(t[i * 3], 0.5), Percentile(t[i * 3 + 1], 0.5),
                            Percentile(t[i * 3 + 2], 0.5)},
                           Percentile(ratio[i], 0.5),
                           Percentile(ratio[i], 0.25),
                           Percentile(ratio[i], 0.75),
                           ratio[i].size()});
    }
    return figures;
}

std::string Key(const char* side, bool quoted, long n) {
    return std::string(side) + (quoted ? " yes " : " no ") + std::to_string(n);
}

// Makes `calls` calls of one side of one case, after one that brings the
// record into the caches, for cachegrind to count.
int CountMisses(const std::string& side, bool quoted, long n, int calls) {
    const Case c(quoted, n);
    const int which = side == "compose" ? 0 : side == "pieces" ? 1 : 2;
    for (int i = 0; i <= calls; ++i) {
        c.Call(which);
    }
    return 0;
}

std::map<std::string, double> ReadMisses(const char* path) {
    std::map<std::string, double> misses;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string side, quotes;
        long n = 0;
        double count = 0;
        if (words >> side >> quotes >> n >> count) {
            misses[side + " " + quotes + " " + std::to_string(n)] = count;
        }
    }
    return misses;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 41;
    double seconds = 3.0;
    const char* missesFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0) {
            rounds = std::max(3, std::atoi(arg.c_str() + 9));
        } else if (arg.rfind("--seconds=", 0) == 0) {
            seconds = std::max(0.0, std::atof(arg.c_str() + 10));
        } else if (arg.rfind("--misses=", 0) == 0) {
            missesFile = argv[i] + 9;
        } else if (arg == "--count-misses" && i + 4 < argc) {
            return CountMisses(argv[i + 1], std::string(argv[i + 2]) == "yes",
                               std::atol(argv[i + 3]), std::atoi(argv[i + 4]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--rounds=N] [--seconds=S] [--misses=FILE]\n"
                         "       %s --count-misses SIDE QUOTES N CALLS\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    const std::map<std::string, double> misses =
        missesFile ? ReadMisses(missesFile) : std::map<std::string, double>{};

    std::printf("Composing four values of N characters each, against a piece-by-piece copy of the "
                "same characters\n"
                "(median time per call of at least %d rounds over at least %.1f s, all cases and "
                "sides taken in turns;\n"
                " the ratio's 25th-75th percentile; level-1 data read misses per call, counted by "
                "cachegrind)\n",
                rounds, seconds);
    std::printf("%-6s %-4s %12s %12s %12s %6s %13s %8s %10s %10s %6s  %s\n", "quotes", "N",
                "compose ns", "pieces ns", "whole ns", "x pcs", "spread", "x whole", "D1 misses",
                "pcs misses", "x pcs", "goal");
    {
        std::vector<std::vector<Case>> settle(1);
        settle[0].emplace_back(false, Ki);
        Time(settle, rounds, 0.0); // the processor and the allocator settle
    }
    // Each case in several copies, made one after the other, so in
    // different places in memory; the rounds take them in turn. Where a
    // record's values lie moves the large values' ratio by as much as a
    // tenth from one copy to the next, and one copy would make that a
    // figure of the process rather than of the code.
    std::vector<std::vector<Case>> cases;
    for (const bool quoted : {false, true}) {
        for (const long n : Sizes) {
            cases.emplace_back();
            for (int k = 0; k < Copies; ++k) {
                cases.back().emplace_back(quoted, n);
                if (cases.back().back().pieces.Join() != cases.back().back().finished) {
                    std::fprintf(stderr, "the pieces do not make the head block\n");
                    return 1;
                }
            }
        }
    }
    const std::vector<Figures> figures = Time(cases, rounds, seconds);
    bool met = true;
    for (std::size_t at = 0; at < cases.size(); ++at) {
        {
            const Case& c = cases[at].front();
            const bool quoted = c.quoted;
            const long n = c.n;
            const std::size_t i = at % std::size(Sizes);
            const Figures& f = figures[at];
            const auto mc = misses.find(Key("compose", quoted, n));
            const auto mp = misses.find(Key("pieces", quoted, n));
            const bool haveMisses = mc != misses.end() && mp != misses.end();
            const double missRatio = haveMisses && mp->second > 0 ? mc->second / mp->second : 0.0;

            // Goals, for the large values: without quotes at most 1.10 times
            // the copy in time and in read misses; with quotes at most 1.5
            // times in time.
            std::string goal;
            if (n >= 64 * Ki) {
                const double limit = quoted ? 1.5 : 1.10;
                bool ok = f.ratio <= limit;
                char text[96];
                std::snprintf(text, sizeof text, "time <= %.2f", limit);
                goal = text;
                if (!quoted) {
                    goal += ", misses <= 1.10";
                    ok = ok && (!missesFile || (haveMisses && missRatio <= 1.10));
                }
                goal += ok ? " met" : " MISSED";
                met = met && ok;
            }
            char missText[3][16] = {"-", "-", "-"};
            if (haveMisses) {
                std::snprintf(missText[0], sizeof missText[0], "%.0f", mc->second);
                std::snprintf(missText[1], sizeof missText[1], "%.0f", mp->second);
                if (mp->second > 0) {
                    std::snprintf(missText[2], sizeof missText[2], "%.3f", missRatio);
                }
            }
            char spread[32];
            std::snprintf(spread, sizeof spread, "%.3f-%.3f", f.low, f.high);
            std::printf("%-6s %-4s %12.1f %12.1f %12.1f %6.3f %13s %8.2f %10s %10s %6s  %s\n",
                        quoted ? "yes" : "no", Labels[i], f.ns[0], f.ns[1], f.ns[2], f.ratio,
                        spread, f.ns[0] / f.ns[2], missText[0], missText[1], missText[2],
                        goal.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("(%zu rounds)\n", figures.front().rounds);
    return met ? 0 : 1;
}
