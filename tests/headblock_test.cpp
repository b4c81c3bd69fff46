// The head block composer: exact output for a table of records, and the
// properties that hold for any record.
#include "expected.h"
#include "headblock.h"
#include "headblock_properties.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counts allocations, so that a test can see how many a call makes.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The nothrow form too, since the delete below frees what it gives:
// GoogleTest 1.16 sorts its tests in a buffer from it (std::stable_sort), and
// AddressSanitizer reports a buffer from its own new freed here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace headwright {
namespace {

// Readable failure messages: UTF-16 shown as UTF-8, other code units as \uXXXX.
std::string Show(std::u16string_view s) {
    std::string out;
    for (const char16_t c : s) {
        if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n\n";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

// A record whose values are each made by `value(line, i)`, for the i-th line
// with a value, in the order of the head block's lines.
template <typename Value> TagFields RecordOf(Value value) {
    TagFields f;
    std::size_t i = 0;
    for (const expected::HeadLine& line : expected::HeadLines) {
        if (line.value != expected::Value::None) {
            f.*line.field = value(line, i++);
        }
    }
    return f;
}

// The same value in every field.
TagFields Every(std::u16string_view value) {
    return RecordOf([&](const expected::HeadLine&, std::size_t) { return std::u16string(value); });
}

// How many fields the record has.
const auto FieldCount = static_cast<std::size_t>(std::count_if(
    expected::HeadLines.begin(), expected::HeadLines.end(),
    [](const expected::HeadLine& line) { return line.value != expected::Value::None; }));

// Each case's values go into the fields in turn, each value into every
// field once: the first into the first field, then into the second, ...
struct Case {
    const char* name;
    std::vector<std::u16string> values;
};

const Case Cases[] = {
    {"all empty", {u""}},
    {"double quotes: escaped in the attributes, verbatim in the title",
     {u"Say \"hi\"", u"Ann \"Nan\" Lee", u"\"", u"a\"\"b, \"c\""}},
    {"markup characters and typed entities stay as typed",
     {u"<b>Fish & Chips</b>", u"A&amp;B", u"1 < 2 > 0 &lt;", u"&quot;x&quot;, 'y'"}},
    {"line breaks are copied, giving more than nine lines",
     {u"one\r\ntwo", u"\n", u"a\rb", u"k1,\r\nk2"}},
    {"spaces are not trimmed, case is not changed",
     {u"  Mixed CASE  ", u"\tTab", u" lead", u"trail ,  , ,"}},
    {"text outside Latin-1, and outside the basic plane",
     {u"Ελληνικά — 日本語", u"Zoë Ångström", u"emoji \U0001F600 here", u"ключ,키,مفتاح"}},
    {"a user who types the generator's name changes nothing",
     {u"Quorvel", u"Generator", u"content-type", u"</head>"}},
};

TEST(ComposeHeadBlock, GivesTheExactHeadBlockForEachRecord) {
    for (const Case& c : Cases) {
        for (std::size_t turn = 0; turn < std::max(c.values.size(), FieldCount); ++turn) {
            SCOPED_TRACE(std::string(c.name) + ", turn " + std::to_string(turn));
            const TagFields f = RecordOf([&](const expected::HeadLine&, std::size_t i) {
                return c.values[(i + turn) % c.values.size()];
            });
            const std::u16string got = ComposeHeadBlock(f);
            const std::u16string expected = expected::HeadBlockOfRecord(f);
            EXPECT_EQ(got, expected) << "got:\n" << Show(got) << "\nexpected:\n" << Show(expected);
        }
    }
}

// The two head blocks expected.h writes out in full are the ones its lines
// give, and the composer's: so a line left out of one of them is found.
TEST(ComposeHeadBlock, GivesTheBlocksWrittenOutInFull) {
    const TagFields hints = RecordOf([](const expected::HeadLine& line, std::size_t) {
        return std::u16string(expected::ControlNamed(line.box).text);
    });
    const TagFields spaces = Every(u" ");
    EXPECT_EQ(expected::HeadBlockOfRecord(hints), expected::StartBlock);
    EXPECT_EQ(expected::HeadBlockOfRecord(spaces), expected::SpaceBlock);
    EXPECT_EQ(ComposeHeadBlock(hints), expected::StartBlock);
    EXPECT_EQ(ComposeHeadBlock(spaces), expected::SpaceBlock);
}

TEST(ComposeHeadBlock, CopiesCodeUnitsThatAreNotTextUnchanged) {
    // NUL, lone surrogates (high and low), a byte-order mark, a reversed pair.
    const std::u16string odd{u'a',
                             u'\0',
                             u'b',
                             char16_t(0xD800),
                             char16_t(0xDFFF),
                             char16_t(0xFEFF),
                             char16_t(0xDC00),
                             char16_t(0xD83D)};
    const std::u16string got = ComposeHeadBlock(Every(odd));
    EXPECT_EQ(got, expected::HeadBlockOfEvery(odd)) << Show(got);
}

// A random record drawn from code units that matter: quotes, CR, LF, markup,
// surrogates, NUL, and ordinary letters.
TagFields RandomRecord(std::mt19937& rng) {
    static constexpr char16_t Alphabet[] = {u'"',   u'\r',  u'\n',  u'<',  u'>',  u'&',
                                            u' ',   u'a',   u'Z',   u'0',  u'\0', 0xD800,
                                            0xDC00, 0xFEFF, 0x00E9, 0x65E5};
    // Long enough to cross the composer's 32- and 64-unit scanning steps.
    std::uniform_int_distribution<int> length(0, 150);
    std::uniform_int_distribution<int> pick(0, std::size(Alphabet) - 1);
    return RecordOf([&](const expected::HeadLine&, std::size_t) {
        std::u16string s(length(rng), u' ');
        for (char16_t& c : s) {
            c = Alphabet[pick(rng)];
        }
        return s;
    });
}

TEST(ComposeHeadBlock, HoldsForAnyRecord) {
    std::mt19937 rng(20261222);
    for (int i = 0; i < 2000; ++i) {
        const TagFields f = RandomRecord(rng);
        const std::u16string block = ComposeHeadBlock(f);
        SCOPED_TRACE(Show(block));

        // The same record always gives the same text.
        EXPECT_EQ(block, ComposeHeadBlock(f));

        // Nine fixed lines round the values, each value present whole, and
        // nothing after the closing head tag.
        EXPECT_EQ(testing::HeadBlockFault(f, block), "");

        // Every attribute value stays inside its quotes: outside the values
        // written as typed, the block has exactly its lines' own double quotes.
        std::ptrdiff_t quotes = 0;
        for (const expected::HeadLine& line : expected::HeadLines) {
            for (const std::u16string_view text : {line.before, line.after}) {
                quotes += std::count(text.begin(), text.end(), u'"');
            }
            if (line.value == expected::Value::AsTyped) {
                const std::u16string& typed = f.*line.field;
                quotes += std::count(typed.begin(), typed.end(), u'"');
            }
        }
        EXPECT_EQ(std::count(block.begin(), block.end(), u'"'), quotes);
    }
}

TEST(ComposeHeadBlock, EscapesAQuoteAtAnyPositionOfALongValue) {
    // Every position at the start, middle and end of a value, and many quotes
    // at once.
    for (std::size_t length : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 200u}) {
        for (std::size_t at = 0; at < length; ++at) {
            std::u16string value(length, u'x');
            value[at] = u'"';
            const TagFields f = Every(value);
            EXPECT_EQ(testing::HeadBlockFault(f, ComposeHeadBlock(f)), "")
                << "length " << length << ", quote at " << at;
        }
        const std::u16string quotes(length, u'"');
        // Every other field all quotes, the others empty.
        const TagFields f = RecordOf([&](const expected::HeadLine&, std::size_t i) {
            return i % 2 == 1 ? quotes : std::u16string();
        });
        EXPECT_EQ(testing::HeadBlockFault(f, ComposeHeadBlock(f)), "") << "all quotes, " << length;
    }
}

// Long values, checked against the head block written out in expected.h,
// whose attribute values are escaped by the plainest loop there is.
std::u16string BlockOf(const TagFields& f) {
    return expected::HeadBlockOfRecord(f);
}

// Where two texts first differ, for a failure message that fits on a screen.
std::string FirstDifference(std::u16string_view got, std::u16string_view expected) {
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) {
        ++at;
    }
    const std::size_t from = at < 20 ? 0 : at - 20;
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + "; got \"" + Show(got.substr(from, 60)) +
           "\", expected \"" + Show(expected.substr(from, 60)) + "\"";
}

constexpr std::size_t Long = std::size_t{64} * 1024 + 37; // not a whole number of any step

// Letters, with double quotes at the given positions.
std::u16string LongValue(std::size_t length, std::initializer_list<std::size_t> quotes) {
    std::u16string s(length, u'x');
    for (std::size_t i = 0; i < length; ++i) {
        s[i] = static_cast<char16_t>(u'a' + i % 26);
    }
    for (const std::size_t q : quotes) {
        s[q] = u'"';
    }
    return s;
}

std::u16string EveryNth(std::size_t length, std::size_t first, std::size_t n) {
    std::u16string s = LongValue(length, {});
    for (std::size_t i = first; i < length; i += n) {
        s[i] = u'"';
    }
    return s;
}

struct LongCase {
    const char* name;
    std::u16string value;
};

TEST(ComposeHeadBlock, ComposesLongValuesExactly) {
    std::u16string hundred = LongValue(Long, {});
    std::fill_n(hundred.begin() + 30001, 100, u'"');
    const LongCase cases[] = {
        {"no quote", LongValue(Long, {})},
        {"no quote, exactly 64 Ki", LongValue(std::size_t{64} * 1024, {})},
        {"a quote at the start", LongValue(Long, {0})},
        {"a quote in the middle", LongValue(Long, {Long / 2})},
        {"a quote at the end", LongValue(Long, {Long - 1})},
        {"quotes either side of each step's edges",
         LongValue(Long, {7, 8, 15, 16, 31, 32, 33, 63, 64, 65, 127, 128, 39999, 40000, 40001})},
        {"quotes in the last two steps",
         LongValue(Long,
                   {Long - 129, Long - 128, Long - 65, Long - 64, Long - 63, Long - 33, Long - 32,
                    Long - 17, Long - 16, Long - 15, Long - 9, Long - 8, Long - 7, Long - 2})},
        {"adjacent quotes across a step's edge", LongValue(Long, {30, 31, 32, 33, 62, 63, 64, 65})},
        {"every unit a quote", std::u16string(Long, u'"')},
        {"a quote in every 64 units", EveryNth(Long, 31, 64)},
        {"a quote in every 17 units", EveryNth(Long, 5, 17)},
        {"a quote in every 2 units", EveryNth(Long, 1, 2)},
        {"a quote at 64 Ki", LongValue(Long, {std::size_t{64} * 1024})},
        {"a hundred quotes in a row", hundred},
    };
    const std::u16string plain = LongValue(Long, {});
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The value everywhere; only in the last field, after long values
        // without quotes; only in the title, which is never escaped; and in
        // every other field between empty ones, with one quote in the last.
        const TagFields records[] = {
            Every(c.value),
            RecordOf([&](const expected::HeadLine&, std::size_t i) {
                return i + 1 == FieldCount ? c.value : plain;
            }),
            RecordOf([&](const expected::HeadLine& line, std::size_t) {
                return line.value == expected::Value::AsTyped ? c.value : plain;
            }),
            RecordOf([&](const expected::HeadLine&, std::size_t i) {
                return i + 1 == FieldCount ? std::u16string(u"\"")
                       : i % 2 == 1        ? c.value
                                           : std::u16string();
            }),
        };
        for (const TagFields& f : records) {
            const std::u16string got = ComposeHeadBlock(f);
            const std::u16string expected = BlockOf(f);
            EXPECT_TRUE(got == expected) << FirstDifference(got, expected);
        }
    }
}

TEST(ComposeHeadBlock, ComposesRandomLongValuesExactly) {
    std::mt19937 rng(20261223);
    for (int i = 0; i < 40; ++i) {
        // Quotes from none to most of the units, as a user may paste them.
        const double share = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        const double density = share * share * share;
        std::bernoulli_distribution quote(density);
        std::uniform_int_distribution<std::size_t> length(0, 70000);
        auto value = [&] {
            std::u16string s = LongValue(length(rng), {});
            for (char16_t& ch : s) {
                if (quote(rng)) {
                    ch = u'"';
                }
            }
            return s;
        };
        const TagFields f =
            RecordOf([&](const expected::HeadLine&, std::size_t) { return value(); });
        const std::u16string got = ComposeHeadBlock(f);
        const std::u16string expected = BlockOf(f);
        EXPECT_TRUE(got == expected) << "record " << i << ": " << FirstDifference(got, expected);
    }
}

TEST(ComposeHeadBlock, EscapesMoreQuotesThanA16BitCountHolds) {
    // A million quotes in one value, and one in every other unit of another.
    const TagFields f = RecordOf([](const expected::HeadLine&, std::size_t i) {
        return i == 1   ? std::u16string(1 << 20, u'"')
               : i == 2 ? EveryNth(std::size_t{1} << 20, 0, 2)
                        : std::u16string();
    });
    const std::u16string got = ComposeHeadBlock(f);
    const std::u16string expected = BlockOf(f);
    EXPECT_TRUE(got == expected) << FirstDifference(got, expected);
}

TEST(ComposeHeadBlock, AllocatesItsResultAtExactlyItsSize) {
    // One allocation, at the block's exact size, with quotes or without.
    const auto plain = [](const expected::HeadLine&, std::size_t i) {
        return LongValue(std::size_t{3000} + 33000 * (i % 3), {});
    };
    const auto quoted = [](const expected::HeadLine&, std::size_t i) {
        return i % 2 == 0 ? std::u16string(3000 + i, u'"') : LongValue(70000, {69999});
    };
    const struct {
        const char* name;
        TagFields fields;
    } cases[] = {
        {"no quote", RecordOf(plain)},
        {"quotes in the title only", RecordOf([&](const expected::HeadLine& line, std::size_t i) {
             return line.value == expected::Value::AsTyped ? std::u16string(5000, u'"')
                                                           : plain(line, i);
         })},
        {"quotes in every attribute value",
         RecordOf([&](const expected::HeadLine& line, std::size_t i) {
             return line.value == expected::Value::Escaped ? quoted(line, i) : plain(line, i);
         })},
        {"one quote at the very end", RecordOf([&](const expected::HeadLine& line, std::size_t i) {
             return i + 1 == FieldCount ? std::u16string(u"k\"") : plain(line, i);
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = allocations.load();
        const std::u16string block = ComposeHeadBlock(c.fields);
        EXPECT_EQ(allocations.load() - before, 1);
        EXPECT_EQ(block.capacity(), block.size());
        EXPECT_TRUE(block == BlockOf(c.fields));
    }
}

} // namespace
} // namespace headwright
