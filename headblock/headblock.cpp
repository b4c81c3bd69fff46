#include "headblock.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace headwright {
namespace {

constexpr char16_t Quote = u'"';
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

// Copying the values is the composer's whole cost, so each value is read
// once: a step of code units is loaded, compared with a double quote and
// stored in the same pass. On x86 a step is 32 units (64 where the processor
// has AVX2, but for writing quotes as entities); single units are handled
// only near the end of a value.
//
// In a step with quotes in it, the runs between the quotes are copied a
// register at a time (8 or 16 units), each from where the step's quote mask
// puts it rather than from where the previous load left off, with the entity
// written between them; so quotes close together cost stores, not a wait for
// each load in turn. A run's last store may reach past the run; what follows
// is written over it, and it never reaches past what the escaped value fills,
// since no unit is written shorter than it is read. Nor does a load read past
// the value: a step with quotes less than a step and a register from the
// value's end is done one unit at a time.

// The steps' small helpers must melt into their loops, whatever the compiler
// thinks of their size.
#if defined(__GNUC__) || defined(__clang__)
#define HEADWRIGHT_INLINE inline __attribute__((always_inline))
#else
#define HEADWRIGHT_INLINE inline
#endif

// Which instructions the steps use: 2 for SSE2 with AVX2 where the processor
// has it, 1 for SSE2 alone, 0 for none. A build may choose fewer.
#if !defined(HEADWRIGHT_SIMD)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define HEADWRIGHT_SIMD 2
#elif defined(__SSE2__)
#define HEADWRIGHT_SIMD 1
#else
#define HEADWRIGHT_SIMD 0
#endif
#endif

HEADWRIGHT_INLINE char16_t* Put(char16_t* out, std::u16string_view text) {
    std::char_traits<char16_t>::copy(out, text.data(), text.size());
    return out + text.size();
}

// The units of `value` from `i` on, one at a time: up to the first quote
// (returning its position, or the size if none), escaped, or counted.
HEADWRIGHT_INLINE std::size_t CopyUpToQuoteFrom(char16_t* out, std::u16string_view value,
                                                std::size_t i) {
    for (; i < value.size() && value[i] != Quote; ++i) {
        out[i] = value[i];
    }
    return i;
}

HEADWRIGHT_INLINE char16_t* PutEscapedFrom(char16_t* out, std::u16string_view value,
                                           std::size_t i) {
    for (; i < value.size(); ++i) {
        if (value[i] == Quote) {
            out = Put(out, QuoteEntity);
        } else {
            *out++ = value[i];
        }
    }
    return out;
}

HEADWRIGHT_INLINE std::size_t CountQuotesFrom(std::u16string_view value, std::size_t i) {
    std::size_t count = 0;
    for (; i < value.size(); ++i) {
        count += value[i] == Quote ? 1 : 0;
    }
    return count;
}

#if HEADWRIGHT_SIMD >= 1
constexpr std::size_t Step = 32;

// One bit for each unit of a step's quote mask (which has two bits a unit).
constexpr std::uint64_t OnePerUnit = 0x5555555555555555;

// The 32 code units at p, whether each is a double quote, and whether any
// is. Four registers of eight, named rather than in an array so that they stay
// in registers.
struct StepUnits {
    __m128i a, b, c, d;
    __m128i qa, qb, qc, qd;
    bool any;
};

HEADWRIGHT_INLINE StepUnits LoadStep(const char16_t* p) {
    const __m128i quote = _mm_set1_epi16(static_cast<short>(Quote));
    const auto* v = reinterpret_cast<const __m128i*>(p);
    StepUnits s;
    s.a = _mm_loadu_si128(v);
    s.b = _mm_loadu_si128(v + 1);
    s.c = _mm_loadu_si128(v + 2);
    s.d = _mm_loadu_si128(v + 3);
    s.qa = _mm_cmpeq_epi16(s.a, quote);
    s.qb = _mm_cmpeq_epi16(s.b, quote);
    s.qc = _mm_cmpeq_epi16(s.c, quote);
    s.qd = _mm_cmpeq_epi16(s.d, quote);
    s.any =
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(s.qa, s.qb), _mm_or_si128(s.qc, s.qd))) != 0;
    return s;
}

HEADWRIGHT_INLINE void StoreStep(char16_t* p, const StepUnits& s) {
    auto* v = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(v, s.a);
    _mm_storeu_si128(v + 1, s.b);
    _mm_storeu_si128(v + 2, s.c);
    _mm_storeu_si128(v + 3, s.d);
}

// One bit for each double quote among the step's units, unit k at bit 2k.
HEADWRIGHT_INLINE std::uint64_t QuoteBits(const StepUnits& s) {
    const auto bits = [](__m128i q) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(q)));
    };
    return (bits(s.qa) | bits(s.qb) << 16 | bits(s.qc) << 32 | bits(s.qd) << 48) & OnePerUnit;
}
#endif

// Copies `value` to `out` up to its first double quote, and returns how many
// code units it copied: the quote's position, or the value's size if there is
// none.
std::size_t CopyUpToQuotePortable(char16_t* out, std::u16string_view value) {
    std::size_t i = 0;
#if HEADWRIGHT_SIMD >= 1
    for (; i + Step <= value.size(); i += Step) {
        const StepUnits s = LoadStep(value.data() + i);
        if (s.any) {
            break;
        }
        StoreStep(out + i, s);
    }
#endif
    return CopyUpToQuoteFrom(out, value, i);
}

// Writes `value` at `out` with each double quote as &quot; and returns the end
// of what it wrote; the space from `out` on must hold the escaped value.
char16_t* PutEscapedPortable(char16_t* out, std::u16string_view value) {
    std::size_t i = 0;
#if HEADWRIGHT_SIMD >= 1
    const char16_t* in = value.data();
    for (; i + Step <= value.size(); i += Step) {
        const StepUnits s = LoadStep(in + i);
        if (!s.any) {
            StoreStep(out, s);
            out += Step;
            continue;
        }
        if (i + Step + 8 > value.size()) {
            break;
        }
        // The runs between the step's quotes, 8 units a store.
        std::size_t from = 0;
        const auto run = [&](std::size_t to) {
            for (std::size_t k = from; k < to; k += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (k - from)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k)));
            }
            out += to - from;
        };
        for (std::uint64_t bits = QuoteBits(s); bits != 0; bits &= bits - 1) {
            const auto q = static_cast<std::size_t>(std::countr_zero(bits)) / 2;
            run(q);
            out = Put(out, QuoteEntity);
            from = q + 1;
        }
        run(Step);
    }
#endif
    return PutEscapedFrom(out, value, i);
}

// Counts the double quotes in `value`: on x86 in eight 16-bit lanes, each
// told one step's four compares at a time, added up before any could overflow.
std::size_t CountQuotesPortable(std::u16string_view value) {
    std::size_t count = 0;
    std::size_t i = 0;
#if HEADWRIGHT_SIMD >= 1
    constexpr std::size_t StepsPerSum = 8000; // each lane at most 4 a step, 32767 in all
    while (i + Step <= value.size()) {
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t k = 0; k < StepsPerSum && i + Step <= value.size(); ++k, i += Step) {
            const StepUnits s = LoadStep(value.data() + i);
            lanes = _mm_sub_epi16(
                lanes, _mm_add_epi16(_mm_add_epi16(s.qa, s.qb), _mm_add_epi16(s.qc, s.qd)));
        }
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_madd_epi16(lanes, _mm_set1_epi16(1)));
        for (const std::int32_t sum : sums) {
            count += static_cast<std::size_t>(sum);
        }
    }
#endif
    return count + CountQuotesFrom(value, i);
}

#if HEADWRIGHT_SIMD >= 2
// The same three, 64 code units a step, on processors that have AVX2. Each
// does its value's end itself rather than through the ones above, whose
// SSE2 instructions would pay for following AVX2 ones.
#define HEADWRIGHT_AVX2 __attribute__((target("avx2,popcnt,bmi")))
constexpr std::size_t WideStep = 64;

struct WideUnits {
    __m256i a, b, c, d;
    __m256i qa, qb, qc, qd;
    bool any;
};

HEADWRIGHT_AVX2 HEADWRIGHT_INLINE WideUnits LoadWide(const char16_t* p) {
    const __m256i quote = _mm256_set1_epi16(static_cast<short>(Quote));
    const auto* v = reinterpret_cast<const __m256i*>(p);
    WideUnits s;
    s.a = _mm256_loadu_si256(v);
    s.b = _mm256_loadu_si256(v + 1);
    s.c = _mm256_loadu_si256(v + 2);
    s.d = _mm256_loadu_si256(v + 3);
    s.qa = _mm256_cmpeq_epi16(s.a, quote);
    s.qb = _mm256_cmpeq_epi16(s.b, quote);
    s.qc = _mm256_cmpeq_epi16(s.c, quote);
    s.qd = _mm256_cmpeq_epi16(s.d, quote);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(s.qa, s.qb), _mm256_or_si256(s.qc, s.qd));
    s.any = !_mm256_testz_si256(any, any);
    return s;
}

HEADWRIGHT_AVX2 HEADWRIGHT_INLINE void StoreWide(char16_t* p, const WideUnits& s) {
    auto* v = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(v, s.a);
    _mm256_storeu_si256(v + 1, s.b);
    _mm256_storeu_si256(v + 2, s.c);
    _mm256_storeu_si256(v + 3, s.d);
}

// Stores at 32-byte boundaries, so that each fills half a cache line rather
// than straddling two.
HEADWRIGHT_AVX2 std::size_t CopyUpToQuoteAvx2(char16_t* out, std::u16string_view value) {
    std::size_t i = 0;
    if (value.size() >= WideStep) {
        // One step as it falls, then on from the first boundary in it.
        // The size is checked above: the load reads WideStep units, no terminator.
        // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage)
        const WideUnits s = LoadWide(value.data());
        if (s.any) {
            return CopyUpToQuoteFrom(out, value, 0);
        }
        StoreWide(out, s);
        i = (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) % 32 / sizeof(char16_t);
    }
    for (; i + WideStep <= value.size(); i += WideStep) {
        const WideUnits s = LoadWide(value.data() + i);
        if (s.any) {
            break;
        }
        auto* v = reinterpret_cast<__m256i*>(out + i);
        _mm256_store_si256(v, s.a);
        _mm256_store_si256(v + 1, s.b);
        _mm256_store_si256(v + 2, s.c);
        _mm256_store_si256(v + 3, s.d);
    }
    return CopyUpToQuoteFrom(out, value, i);
}

// Steps of 32 units here: with quotes about, a quote's step costs more than
// a clear one, and a shorter step leaves more steps clear.
HEADWRIGHT_AVX2 char16_t* PutEscapedAvx2(char16_t* out, std::u16string_view value) {
    constexpr std::size_t Half = 32;
    const __m256i quote = _mm256_set1_epi16(static_cast<short>(Quote));
    const char16_t* in = value.data();
    std::size_t i = 0;
    for (; i + Half <= value.size(); i += Half) {
        const auto* v = reinterpret_cast<const __m256i*>(in + i);
        const __m256i a = _mm256_loadu_si256(v);
        const __m256i b = _mm256_loadu_si256(v + 1);
        const __m256i qa = _mm256_cmpeq_epi16(a, quote);
        const __m256i qb = _mm256_cmpeq_epi16(b, quote);
        const __m256i any = _mm256_or_si256(qa, qb);
        if (_mm256_testz_si256(any, any)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16), b);
            out += Half;
            continue;
        }
        if (i + Half + 16 > value.size()) {
            break;
        }
        // The runs between the step's quotes, 16 units a store.
        std::uint64_t bits =
            (static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(qa))) |
             static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(qb))) << 32) &
            OnePerUnit;
        std::size_t from = 0;
        const auto run = [&](std::size_t to) HEADWRIGHT_AVX2 {
            for (std::size_t k = from; k < to; k += 16) {
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(out + (k - from)),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + k)));
            }
            out += to - from;
        };
        for (; bits != 0; bits &= bits - 1) {
            const auto q = static_cast<std::size_t>(std::countr_zero(bits)) / 2;
            run(q);
            out = Put(out, QuoteEntity);
            from = q + 1;
        }
        run(Half);
    }
    return PutEscapedFrom(out, value, i);
}

// Counts in sixteen 16-bit lanes, each told one step's four compares at a
// time, and adds the lanes up before any could overflow.
HEADWRIGHT_AVX2 std::size_t CountQuotesAvx2(std::u16string_view value) {
    constexpr std::size_t StepsPerSum = 8000; // each lane at most 4 a step, 32767 in all
    const __m256i quote = _mm256_set1_epi16(static_cast<short>(Quote));
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + WideStep <= value.size()) {
        __m256i lanes = _mm256_setzero_si256();
        for (std::size_t k = 0; k < StepsPerSum && i + WideStep <= value.size();
             ++k, i += WideStep) {
            const auto* v = reinterpret_cast<const __m256i*>(value.data() + i);
            const __m256i a = _mm256_cmpeq_epi16(_mm256_loadu_si256(v), quote);
            const __m256i b = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 1), quote);
            const __m256i c = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 2), quote);
            const __m256i d = _mm256_cmpeq_epi16(_mm256_loadu_si256(v + 3), quote);
            // Each compare is -1 where a quote is.
            lanes = _mm256_sub_epi16(
                lanes, _mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, d)));
        }
        const __m256i pairs = _mm256_madd_epi16(lanes, _mm256_set1_epi16(1));
        alignas(32) std::int32_t sums[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums), pairs);
        for (const std::int32_t sum : sums) {
            count += static_cast<std::size_t>(sum);
        }
    }
    return count + CountQuotesFrom(value, i);
}

bool HaveAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                             __builtin_cpu_supports("bmi");
    return avx2;
}
#endif

std::size_t CopyUpToQuote(char16_t* out, std::u16string_view value) {
#if HEADWRIGHT_SIMD >= 2
    if (HaveAvx2()) {
        return CopyUpToQuoteAvx2(out, value);
    }
#endif
    return CopyUpToQuotePortable(out, value);
}

char16_t* PutEscaped(char16_t* out, std::u16string_view value) {
#if HEADWRIGHT_SIMD >= 2
    if (HaveAvx2()) {
        return PutEscapedAvx2(out, value);
    }
#endif
    return PutEscapedPortable(out, value);
}

std::size_t CountQuotes(std::u16string_view value) {
#if HEADWRIGHT_SIMD >= 2
    if (HaveAvx2()) {
        return CountQuotesAvx2(value);
    }
#endif
    return CountQuotesPortable(value);
}

// A string of `size` code units that `write` fills in; `write(data)` returns
// how many it wrote. The memory is allocated once, at exactly `size`, and
// where the library allows it is not cleared first.
template <typename Write> std::u16string Written(std::size_t size, Write write) {
    std::u16string s;
#if defined(__cpp_lib_string_resize_and_overwrite)
    s.resize_and_overwrite(size, [&](char16_t* data, std::size_t) { return write(data); });
#else
    s.resize(size);
    s.resize(write(s.data()));
#endif
    return s;
}

} // namespace

// Most records hold no double quote in their attribute values, so the block
// is first written at the size it has without any, copying each value in one
// pass that also looks for quotes. The title goes in last, so that a quote
// found early leaves little done in vain. Only if a quote turns up are the
// quotes from there on counted and the block written again at its exact size:
// two allocations rather than reading every value twice on every call.
std::u16string ComposeHeadBlock(const TagFields& fields) {
    const std::u16string_view before[] = {BeforeAuthor, BeforeDescription, BeforeKeywords};
    const std::u16string_view values[] = {fields.Author, fields.Description, fields.Keywords};
    const std::size_t plainSize =
        BeforeTitle.size() + fields.Title.size() + BeforeGenerator.size() + GeneratorName.size() +
        BeforeAuthor.size() + fields.Author.size() + BeforeDescription.size() +
        fields.Description.size() + BeforeKeywords.size() + fields.Keywords.size() +
        AfterKeywords.size();

    std::size_t quotedValue = std::size(values); // the value with the first quote
    std::size_t quotedAt = 0;                    // that quote's position in it
    {
        std::u16string block = Written(plainSize, [&](char16_t* out) -> std::size_t {
            char16_t* p = Put(out + BeforeTitle.size() + fields.Title.size(), BeforeGenerator);
            p = Put(p, GeneratorName);
            for (std::size_t v = 0; v < std::size(values); ++v) {
                p = Put(p, before[v]);
                const std::size_t copied = CopyUpToQuote(p, values[v]);
                if (copied < values[v].size()) {
                    quotedValue = v;
                    quotedAt = copied;
                    return 0;
                }
                p += copied;
            }
            Put(p, AfterKeywords);
            Put(Put(out, BeforeTitle), fields.Title);
            return plainSize;
        });
        if (quotedValue == std::size(values)) {
            return block;
        }
    }

    // Counted from the last value back, and the title written last, so that
    // what was counted most recently, and is likeliest still in a cache, is
    // what is copied first.
    std::size_t quotes = 0;
    for (std::size_t v = std::size(values) - 1; v > quotedValue; --v) {
        quotes += CountQuotes(values[v]);
    }
    quotes += CountQuotes(values[quotedValue].substr(quotedAt));
    const std::size_t size = plainSize + quotes * (QuoteEntity.size() - 1);
    return Written(size, [&](char16_t* out) -> std::size_t {
        char16_t* p = Put(out + BeforeTitle.size() + fields.Title.size(), BeforeGenerator);
        p = Put(p, GeneratorName);
        for (std::size_t v = 0; v < std::size(values); ++v) {
            p = PutEscaped(Put(p, before[v]), values[v]);
        }
        p = Put(p, AfterKeywords);
        Put(Put(out, BeforeTitle), fields.Title);
        return static_cast<std::size_t>(p - out);
    });
}

} // namespace headwright
