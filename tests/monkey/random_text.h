// Random texts for the monkeys that drive both programs: from nothing to a few
// MiB, mixing plain words, long runs without a space, line breaks (CR, LF and
// CR LF), NUL, tabs, other control characters, bidirectional marks, combining
// marks, letters of several scripts, characters beyond the Basic Multilingual
// Plane, the characters the composer escapes, and units that are not valid
// text at all. Toolkit-free and deterministic: the same generator state gives
// the same text on every machine. Each monkey encodes the result its own way.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace headwright::monkey {

using Rng = std::mt19937_64;

// A number from 0 to n - 1 (0 when n is 0). Taken from the generator's raw
// output, so that it is the same with every standard library.
inline std::uint64_t Roll(Rng& rng, std::uint64_t n) {
    return n == 0 ? 0 : rng() % n;
}

inline bool Chance(Rng& rng, unsigned percent) {
    return Roll(rng, 100) < percent;
}

// A unit at or above Broken is no character: Broken + k stands for the k-th
// kind of broken unit (on Linux a byte sequence that is not UTF-8, on Windows
// a lone surrogate).
inline constexpr char32_t Broken = 0x110000;
inline constexpr unsigned BrokenKinds = 6;

struct TextRules {
    // Combining marks (characters that draw on the one before). Off for the
    // Windows program under Wine 8, whose own text shaping dies on some marks
    // after some letters; see the notes on Wine in CONTRIBUTING.md.
    bool marks = true;
    // Letters of the scripts whose fonts position marks (GPOS mark and
    // mark-to-mark lookups): Arabic, Hebrew and Greek. Off for the Windows
    // program under Wine 8, whose mark-to-mark positioning can die on letters
    // even with no mark in the text, by the fonts it sees (see the notes on
    // Wine); each such letter is then a Cyrillic one, which lives under the
    // font set that tests/win32/with-wine.sh gives Wine, drawn from the same
    // roll, so that every other unit of a seed's texts stays as it was.
    bool markPositionedScripts = true;
};

// How long a random text is: often empty or short, now and then up to `most`.
inline std::size_t RandomLength(Rng& rng, std::size_t most) {
    const auto roll = Roll(rng, 100);
    std::size_t low = 0, high = 0;
    if (roll < 10) {
        return 0;
    }
    if (roll < 50) {
        low = 1, high = 64;
    } else if (roll < 75) {
        low = 65, high = 4096;
    } else if (roll < 90) {
        low = 4097, high = 256 * 1024;
    } else {
        low = 256 * 1024, high = most;
    }
    high = std::max<std::size_t>(1, std::min(high, most));
    low = std::min(low, high);
    return low + Roll(rng, high - low + 1);
}

namespace detail {

inline char32_t In(Rng& rng, char32_t first, char32_t last) {
    return first + static_cast<char32_t>(Roll(rng, last - first + 1));
}

inline void AsciiRun(Rng& rng, std::vector<char32_t>& out, std::size_t length, bool spaces) {
    static constexpr std::string_view Letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:-_!?'/";
    for (std::size_t i = 0; i < length; ++i) {
        if (spaces && Roll(rng, 7) == 0) {
            out.push_back(U' ');
        } else {
            out.push_back(static_cast<unsigned char>(Letters[Roll(rng, Letters.size())]));
        }
    }
}

// One piece of text of the given kind.
inline void Piece(Rng& rng, std::vector<char32_t>& out, unsigned kind, const TextRules& rules) {
    switch (kind) {
    case 0: // a word and a space
        AsciiRun(rng, out, 1 + Roll(rng, 12), false);
        out.push_back(U' ');
        break;
    case 1: // a run without a space
        AsciiRun(rng, out, 1 + Roll(rng, 200), false);
        break;
    case 2: { // a line break
        static constexpr std::array<std::u32string_view, 5> Breaks{U"\r\n", U"\n", U"\r", U"\u2028",
                                                                   U"\u2029"};
        const auto& b = Breaks[Roll(rng, Breaks.size())];
        out.insert(out.end(), b.begin(), b.end());
        break;
    }
    case 3: { // NUL, a tab, another control character
        static constexpr std::array<char32_t, 6> Controls{0, U'\t', 0x1, 0x1b, 0x7f, 0x85};
        out.push_back(Controls[Roll(rng, Controls.size())]);
        break;
    }
    case 4: { // a bidirectional mark or embedding
        static constexpr std::array<char32_t, 12> Bidi{0x200e, 0x200f, 0x202a, 0x202b,
                                                       0x202c, 0x202d, 0x202e, 0x2066,
                                                       0x2067, 0x2068, 0x2069, 0x200d};
        out.push_back(Bidi[Roll(rng, Bidi.size())]);
        break;
    }
    case 5: { // combining marks, one to a pile
        if (!rules.marks) {
            out.push_back(U'~');
            break;
        }
        const auto count = 1 + Roll(rng, Chance(rng, 10) ? 40 : 3);
        for (std::uint64_t i = 0; i < count; ++i) {
            switch (Roll(rng, 4)) {
            case 0:
                out.push_back(In(rng, 0x300, 0x36f)); // Latin
                break;
            case 1:
                out.push_back(In(rng, 0x5b0, 0x5bd)); // Hebrew points
                break;
            case 2:
                out.push_back(In(rng, 0x20d0, 0x20f0)); // for symbols
                break;
            default:
                out.push_back(In(rng, 0x64b, 0x652)); // Arabic
                break;
            }
        }
        break;
    }
    case 6: { // letters of another script
        const auto count = 1 + Roll(rng, 20);
        const auto script = Roll(rng, 7);
        for (std::uint64_t i = 0; i < count; ++i) {
            switch (script) {
            case 0:
                out.push_back(In(rng, 0x5d0, 0x5ea)); // Hebrew
                break;
            case 1:
                out.push_back(In(rng, 0x410, 0x44f)); // Cyrillic
                break;
            case 2:
                out.push_back(In(rng, 0x4e00, 0x9fff)); // Han
                break;
            case 3:
                out.push_back(In(rng, 0x905, 0x939)); // Devanagari
                break;
            case 4:
                out.push_back(In(rng, 0xe01, rules.marks ? 0xe3a : 0xe30)); // Thai
                break;
            case 5:
                out.push_back(In(rng, 0x391, 0x3c9)); // Greek
                break;
            default:
                // Arabic; its block holds marks too (U+064B to U+065F, U+0670).
                out.push_back(In(rng, 0x621, 0x6d3));
                if (!rules.marks &&
                    ((out.back() >= 0x64b && out.back() <= 0x65f) || out.back() == 0x670)) {
                    out.back() = 0x627;
                }
                break;
            }
            if (!rules.markPositionedScripts && (script == 0 || script == 5 || script == 6)) {
                out.back() = 0x410 + out.back() % 0x40;
            }
        }
        break;
    }
    case 7: { // beyond the Basic Multilingual Plane
        static constexpr std::array<char32_t, 4> Starts{0x1f600, 0x1d400, 0x10000, 0x1f1e6};
        const char32_t start = Starts[Roll(rng, Starts.size())];
        out.push_back(start + static_cast<char32_t>(Roll(rng, 26)));
        break;
    }
    case 8: { // characters that are odd in other ways
        static constexpr std::array<char32_t, 10> Odd{0xfffd, 0xfeff, 0xfffe, 0xffff, 0xa0,
                                                      0xad,   0x2060, 0xe000, 0x34f,  0x115f};
        const char32_t odd = Odd[Roll(rng, Odd.size())];
        out.push_back(odd == 0x34f && !rules.marks ? 0x2063 : odd); // U+034F is a mark
        break;
    }
    case 9: { // what the composer escapes, and markup
        static constexpr std::u32string_view Markup = U"\"&<>'=";
        out.push_back(Markup[Roll(rng, Markup.size())]);
        break;
    }
    default: // a unit that is no text at all
        out.push_back(Broken + static_cast<char32_t>(Roll(rng, BrokenKinds)));
        break;
    }
}

} // namespace detail

// A random text of about `length` units, in one of a few styles: prose, one
// long line without a space, many short lines, or a soup of everything.
inline std::vector<char32_t> RandomText(Rng& rng, std::size_t length, const TextRules& rules) {
    std::vector<char32_t> out;
    out.reserve(length + 64);
    const auto style = Roll(rng, 4);
    while (out.size() < length) {
        unsigned kind = 0;
        const auto roll = Roll(rng, 100);
        switch (style) {
        case 0: // prose, with a little of everything
            kind = roll < 80 ? 0 : static_cast<unsigned>(2 + Roll(rng, 9));
            break;
        case 1: // one long line without a space or break
            kind = roll < 90 ? 1 : (roll < 95 ? 6 : 5);
            break;
        case 2: // many short lines
            kind = roll < 60 ? 0 : (roll < 90 ? 2 : static_cast<unsigned>(3 + Roll(rng, 8)));
            break;
        default: // everything alike
            kind = static_cast<unsigned>(Roll(rng, 11));
            break;
        }
        detail::Piece(rng, out, kind, rules);
    }
    out.resize(length);
    return out;
}

// As UTF-8; each broken unit becomes bytes that are not UTF-8: a lone
// continuation byte, an overlong form, a cut sequence, an encoded surrogate,
// a byte that never occurs, and a code point above U+10FFFF.
inline std::string Utf8(const std::vector<char32_t>& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t c : text) {
        if (c >= Broken) {
            static constexpr std::array<std::string_view, BrokenKinds> Bytes{
                "\x80", "\xc0\xaf", "\xe2\x82", "\xed\xa0\x80", "\xff", "\xf4\x90\x80\x80"};
            out += Bytes[c - Broken];
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// As UTF-16; each broken unit becomes a lone high or low surrogate.
inline std::u16string Utf16(const std::vector<char32_t>& text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 8);
    for (char32_t c : text) {
        if (c >= Broken) {
            const auto kind = c - Broken;
            out += static_cast<char16_t>((kind % 2 ? 0xdc00 : 0xd800) + kind);
        } else if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
        }
    }
    return out;
}

} // namespace headwright::monkey
