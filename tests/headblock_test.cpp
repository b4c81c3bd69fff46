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

struct Case {
    const char* name;
    TagFields fields;
    std::u16string_view expected;
};

const Case Cases[] = {
    {"all empty",
     {u"", u"", u"", u""},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title></title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"\">\r\n"
     u"<meta name= \"Description\" content= \"\">\r\n"
     u"<meta name= \"Keywords\" content= \"\">\r\n"
     u"</head>"},
    {"single spaces, as Clear leaves the boxes",
     {u" ", u" ", u" ", u" "},
     headwright::expected::SpaceBlock},
    {"the start-up hints",
     {u"Title", u"Author", u"Description", u"Keywords, use comma's"},
     headwright::expected::StartBlock},
    {"double quotes: escaped in the attributes, verbatim in the title",
     {u"Say \"hi\"", u"Ann \"Nan\" Lee", u"\"", u"a\"\"b, \"c\""},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title>Say \"hi\"</title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"Ann &quot;Nan&quot; Lee\">\r\n"
     u"<meta name= \"Description\" content= \"&quot;\">\r\n"
     u"<meta name= \"Keywords\" content= \"a&quot;&quot;b, &quot;c&quot;\">\r\n"
     u"</head>"},
    {"markup characters and typed entities stay as typed",
     {u"<b>Fish & Chips</b>", u"A&amp;B", u"1 < 2 > 0 &lt;", u"&quot;x&quot;, 'y'"},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title><b>Fish & Chips</b></title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"A&amp;B\">\r\n"
     u"<meta name= \"Description\" content= \"1 < 2 > 0 &lt;\">\r\n"
     u"<meta name= \"Keywords\" content= \"&quot;x&quot;, 'y'\">\r\n"
     u"</head>"},
    {"line breaks are copied, giving more than nine lines",
     {u"one\r\ntwo", u"\n", u"a\rb", u"k1,\r\nk2"},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title>one\r\ntwo</title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"\n\">\r\n"
     u"<meta name= \"Description\" content= \"a\rb\">\r\n"
     u"<meta name= \"Keywords\" content= \"k1,\r\nk2\">\r\n"
     u"</head>"},
    {"spaces are not trimmed, case is not changed",
     {u"  Mixed CASE  ", u"\tTab", u" lead", u"trail ,  , ,"},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title>  Mixed CASE  </title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"\tTab\">\r\n"
     u"<meta name= \"Description\" content= \" lead\">\r\n"
     u"<meta name= \"Keywords\" content= \"trail ,  , ,\">\r\n"
     u"</head>"},
    {"text outside Latin-1, and outside the basic plane",
     {u"Ελληνικά — 日本語", u"Zoë Ångström", u"emoji \U0001F600 here", u"ключ,키,مفتاح"},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title>Ελληνικά — 日本語</title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"Zoë Ångström\">\r\n"
     u"<meta name= \"Description\" content= \"emoji \U0001F600 here\">\r\n"
     u"<meta name= \"Keywords\" content= \"ключ,키,مفتاح\">\r\n"
     u"</head>"},
    {"a user who types the generator's name changes nothing",
     {u"Quorvel", u"Generator", u"content-type", u"Quorvel"},
     u"<html>\r\n"
     u"<head>\r\n"
     u"<title>Quorvel</title>\r\n"
     u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
     u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
     u"<meta name= \"Author\" content= \"Generator\">\r\n"
     u"<meta name= \"Description\" content= \"content-type\">\r\n"
     u"<meta name= \"Keywords\" content= \"Quorvel\">\r\n"
     u"</head>"},
};

TEST(ComposeHeadBlock, GivesTheExactHeadBlockForEachRecord) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::u16string got = ComposeHeadBlock(c.fields);
        EXPECT_EQ(got, c.expected) << "got:\n" << Show(got) << "\nexpected:\n" << Show(c.expected);
    }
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
    const TagFields fields{odd, odd, odd, odd};
    const std::u16string got = ComposeHeadBlock(fields);
    const std::u16string line = u"\">\r\n<meta name= \"";
    const std::u16string expected = u"<html>\r\n<head>\r\n<title>" + odd +
                                    u"</title>\r\n<meta http-equiv= \"content-type\" content= "
                                    u"\"text/html; charset=iso-8859-1\">\r\n"
                                    u"<meta name= \"Generator\" content= \"Quorvel" +
                                    line + u"Author\" content= \"" + odd + line +
                                    u"Description\" content= \"" + odd + line +
                                    u"Keywords\" content= \"" + odd + u"\">\r\n</head>";
    EXPECT_EQ(got, expected) << Show(got);
}

// A record whose four values are each made by `value()`, in the order of the
// record's fields.
template <typename Value> TagFields RecordOf(Value value) {
    TagFields f;
    f.Title = value();
    f.Author = value();
    f.Description = value();
    f.Keywords = value();
    return f;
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
    auto value = [&] {
        std::u16string s(length(rng), u' ');
        for (char16_t& c : s) {
            c = Alphabet[pick(rng)];
        }
        return s;
    };
    return RecordOf(value);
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

        // Every attribute value stays inside its quotes: outside the title,
        // each meta line has exactly its fixed number of double quotes.
        const std::size_t titleStart = std::u16string_view(u"<html>\r\n<head>\r\n<title>").size();
        const std::u16string_view meta =
            std::u16string_view(block).substr(titleStart + f.Title.size());
        EXPECT_EQ(std::count(meta.begin(), meta.end(), u'"'), 4 + 4 + 4 * 3);
    }
}

TEST(ComposeHeadBlock, EscapesAQuoteAtAnyPositionOfALongValue) {
    // Every position at the start, middle and end of a value, and many quotes
    // at once.
    for (std::size_t length : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 200u}) {
        for (std::size_t at = 0; at < length; ++at) {
            std::u16string value(length, u'x');
            value[at] = u'"';
            const TagFields f{value, value, value, value};
            EXPECT_EQ(testing::HeadBlockFault(f, ComposeHeadBlock(f)), "")
                << "length " << length << ", quote at " << at;
        }
        const std::u16string quotes(length, u'"');
        const TagFields f{u"", quotes, u"", quotes};
        EXPECT_EQ(testing::HeadBlockFault(f, ComposeHeadBlock(f)), "") << "all quotes, " << length;
    }
}

// Long values, checked against the head block written out in expected.h,
// whose attribute values are escaped by the plainest loop there is.
std::u16string BlockOf(const TagFields& f) {
    return expected::HeadBlock(f.Title, f.Author, f.Description, f.Keywords);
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
        // The value everywhere; only in the keywords, after long values
        // without quotes; and only in the title, which is never escaped.
        const TagFields records[] = {{c.value, c.value, c.value, c.value},
                                     {plain, plain, plain, c.value},
                                     {c.value, plain, plain, plain},
                                     {u"", c.value, u"", u"\""}};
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
        const TagFields f = RecordOf(value);
        const std::u16string got = ComposeHeadBlock(f);
        const std::u16string expected = BlockOf(f);
        EXPECT_TRUE(got == expected) << "record " << i << ": " << FirstDifference(got, expected);
    }
}

TEST(ComposeHeadBlock, EscapesMoreQuotesThanA16BitCountHolds) {
    // A million quotes in one value, and one in every other unit of another.
    const TagFields f{u"", std::u16string(1 << 20, u'"'), EveryNth(std::size_t{1} << 20, 0, 2),
                      u""};
    const std::u16string got = ComposeHeadBlock(f);
    const std::u16string expected = BlockOf(f);
    EXPECT_TRUE(got == expected) << FirstDifference(got, expected);
}

TEST(ComposeHeadBlock, AllocatesItsResultAtExactlyItsSize) {
    // One allocation, at the block's exact size, with quotes or without.
    const struct {
        const char* name;
        TagFields fields;
    } cases[] = {
        {"no quote", {LongValue(5000, {}), LongValue(3000, {}), LongValue(70000, {}), u"a,b,c"}},
        {"quotes in the title only",
         {std::u16string(5000, u'"'), u"Ann", LongValue(70000, {}), u"a,b"}},
        {"quotes in every attribute value",
         {LongValue(5000, {}), std::u16string(3000, u'"'), LongValue(70000, {69999}),
          u"a,\"b\",c"}},
        {"one quote at the very end", {u"", LongValue(70000, {}), u"", u"k\""}},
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
