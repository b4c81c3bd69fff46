// The head block composer: exact output for a table of records, and the
// properties that hold for any record.
#include "expected.h"
#include "headblock.h"
#include "headblock_properties.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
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

TEST(ComposeHeadBlock, AnswersTheGeneratorNameAsTheMaker) {
    EXPECT_EQ(GeneratorName, u"Quorvel");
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
    TagFields f;
    f.Title = value();
    f.Author = value();
    f.Description = value();
    f.Keywords = value();
    return f;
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
    // Every position in and around the scanning steps, and many quotes at once.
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

TEST(ComposeHeadBlock, AllocatesOnceForItsResult) {
    TagFields f{std::u16string(5000, u'T'), std::u16string(3000, u'"'), std::u16string(70000, u'd'),
                u"a,\"b\",c"};
    const long before = allocations.load();
    const std::u16string block = ComposeHeadBlock(f);
    EXPECT_EQ(allocations.load() - before, 1);
    EXPECT_EQ(block.capacity(), block.size());
    // And the one allocation holds the whole text, every quote escaped.
    const std::u16string want = expected::HeadBlock(f.Title, f.Author, f.Description, f.Keywords);
    EXPECT_EQ(block.size(), want.size());
    EXPECT_TRUE(block == want) << "the text differs from the head block of the values";
}

} // namespace
} // namespace headwright
