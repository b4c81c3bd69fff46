#include "headblock.h"

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HEADWRIGHT_HAVE_AVX2 1
#else
#define HEADWRIGHT_HAVE_AVX2 0
#endif

namespace headwright {
namespace {

constexpr std::u16string_view Quote = u"\"";
constexpr std::u16string_view QuoteEntity = u"&quot;";

// The fixed text between the values, in output order. Each piece ends where a
// value (or the generator name) is inserted.
constexpr std::u16string_view BeforeTitle = u"<html>\r\n"
                                            u"<head>\r\n"
                                            u"<title>";
constexpr std::u16string_view BeforeGenerator =
    u"</title>\r\n"
    u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
    u"<meta name= \"Generator\" content= \"";
constexpr std::u16string_view BeforeAuthor = u"\">\r\n"
                                             u"<meta name= \"Author\" content= \"";
constexpr std::u16string_view BeforeDescription = u"\">\r\n"
                                                  u"<meta name= \"Description\" content= \"";
constexpr std::u16string_view BeforeKeywords = u"\">\r\n"
                                               u"<meta name= \"Keywords\" content= \"";
constexpr std::u16string_view AfterKeywords = u"\">\r\n"
                                              u"</head>";

// Finding double quotes runs over every attribute value on every call, so it
// must cost far less than copying the value: on x86 it looks at 32 code units
// a step (64 where the processor has AVX2), and at single units only near the
// end of a value.
#if defined(__SSE2__)
constexpr std::size_t Step = 32;

// Four 16-bit masks over the 32 code units at p: two bits set for each unit
// that is a double quote.
struct StepMasks {
    unsigned a, b, c, d;
    bool Any() const { return (a | b | c | d) != 0; }
};

StepMasks QuotesInStep(const char16_t* p) {
    const __m128i quote = _mm_set1_epi16(static_cast<short>(Quote.front()));
    const auto* v = reinterpret_cast<const __m128i*>(p);
    return {
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(v), quote))),
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(v + 1), quote))),
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(v + 2), quote))),
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(v + 3), quote)))};
}
#endif

// Counts the double quotes in `value`, 32 code units a step where it can.
std::size_t CountQuotesPortable(std::u16string_view value) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + Step <= value.size(); i += Step) {
        const StepMasks m = QuotesInStep(value.data() + i);
        if (m.Any()) {
            count += static_cast<std::size_t>(std::popcount(m.a) + std::popcount(m.b) +
                                              std::popcount(m.c) + std::popcount(m.d)) /
                     2;
        }
    }
#endif
    for (; i < value.size(); ++i) {
        count += value[i] == Quote.front() ? 1 : 0;
    }
    return count;
}

#if HEADWRIGHT_HAVE_AVX2
// The same, 64 code units a step, on processors that have AVX2.
__attribute__((target("avx2,popcnt"))) std::size_t CountQuotesAvx2(std::u16string_view value) {
    constexpr std::size_t Wide = 64;
    const __m256i quote = _mm256_set1_epi16(static_cast<short>(Quote.front()));
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + Wide <= value.size(); i += Wide) {
        const auto* v = reinterpret_cast<const __m256i*>(value.data() + i);
        const __m256i a = _mm256_cmpeq_epi16(_mm256_loadu_si256(v), quote);
        const __m256i b = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 1), quote);
        const __m256i c = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 2), quote);
        const __m256i d = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 3), quote);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (!_mm256_testz_si256(any, any)) {
            count += static_cast<std::size_t>(
                         std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(a))) +
                         std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(b))) +
                         std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(c))) +
                         std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(d)))) /
                     2;
        }
    }
    return count + CountQuotesPortable(value.substr(i));
}
#endif

std::size_t CountQuotes(std::u16string_view value) {
#if HEADWRIGHT_HAVE_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    if (avx2) {
        return CountQuotesAvx2(value);
    }
#endif
    return CountQuotesPortable(value);
}

// The position of the first double quote in `value` at or after `from`, or
// the value's size if there is none.
std::size_t FindQuote(std::u16string_view value, std::size_t from) {
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + Step <= value.size(); i += Step) {
        const StepMasks m = QuotesInStep(value.data() + i);
        if (m.Any()) {
            break;
        }
    }
#endif
    for (; i < value.size(); ++i) {
        if (value[i] == Quote.front()) {
            return i;
        }
    }
    return value.size();
}

// Appends an attribute value with each double quote written as &quot;.
// `quotes` is the value's quote count, so the common case is a single copy.
void AppendAttributeValue(std::u16string& out, std::u16string_view value, std::size_t quotes) {
    std::size_t start = 0;
    for (; quotes > 0; --quotes) {
        const std::size_t at = FindQuote(value, start);
        out.append(value.substr(start, at - start));
        out.append(QuoteEntity);
        start = at + 1;
    }
    out.append(value.substr(start));
}

} // namespace

std::u16string ComposeHeadBlock(const TagFields& fields) {
    const std::size_t authorQuotes = CountQuotes(fields.Author);
    const std::size_t descriptionQuotes = CountQuotes(fields.Description);
    const std::size_t keywordsQuotes = CountQuotes(fields.Keywords);
    const std::size_t extraPerQuote = QuoteEntity.size() - Quote.size();

    const std::size_t size = BeforeTitle.size() + fields.Title.size() + BeforeGenerator.size() +
                             GeneratorName.size() + BeforeAuthor.size() + fields.Author.size() +
                             BeforeDescription.size() + fields.Description.size() +
                             BeforeKeywords.size() + fields.Keywords.size() + AfterKeywords.size() +
                             (authorQuotes + descriptionQuotes + keywordsQuotes) * extraPerQuote;

    std::u16string out;
    out.reserve(size);
    out.append(BeforeTitle);
    out.append(fields.Title);
    out.append(BeforeGenerator);
    out.append(GeneratorName);
    out.append(BeforeAuthor);
    AppendAttributeValue(out, fields.Author, authorQuotes);
    out.append(BeforeDescription);
    AppendAttributeValue(out, fields.Description, descriptionQuotes);
    out.append(BeforeKeywords);
    AppendAttributeValue(out, fields.Keywords, keywordsQuotes);
    out.append(AfterKeywords);
    return out;
}

} // namespace headwright
