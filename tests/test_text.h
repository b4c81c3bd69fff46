// Small text helpers several tests share: a line cut at its tabs, a text's
// complete lines, and (in the tests built with Qt) UTF-16 text as a QString.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#ifdef QT_CORE_LIB
#include <QString>
#endif

namespace headwright::testing {

// `line` cut at each tab: n tabs give n + 1 fields.
template <typename String> std::vector<String> Fields(const String& line) {
    using Char = typename String::value_type;
    std::vector<String> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find(Char('\t'), at);
        fields.push_back(line.substr(at, tab - at));
        if (tab == String::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

// `text`'s lines, each ended by a line feed (kept out); a last line without
// one is left out, as it may still be being written.
template <typename String> std::vector<String> CompleteLines(const String& text) {
    using Char = typename String::value_type;
    std::vector<String> lines;
    for (std::size_t at = 0, end; (end = text.find(Char('\n'), at)) != String::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

#ifdef QT_CORE_LIB
// UTF-16 text as a QString.
inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
#endif

} // namespace headwright::testing
