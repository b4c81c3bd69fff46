// The head block composer: turns the four values the user typed into the
// nine-line HTML head fragment that the main window shows for copying.
#pragma once

#include "identity.h"

#include <string>
#include <string_view>

namespace headwright {

// The four values the user enters. Each may be empty or hold any UTF-16 code
// units at all (NUL, lone surrogates, line breaks included); they are used as
// entered.
struct TagFields {
    std::u16string Title;
    std::u16string Author;
    std::u16string Description;
    std::u16string Keywords;
};

// The maker's name, always the content of the Generator meta tag: the
// program's identity, kept at the top of CMakeLists.txt.
inline constexpr std::u16string_view GeneratorName = identity::Maker;

// Returns the head block for `fields`: nine lines joined by CR LF, with no line
// break after the last. Values are copied verbatim, except that a double quote
// inside the Author, Description or Keywords value is written as &quot; so that
// it cannot close its attribute early. Never fails; has no side effects.
std::u16string ComposeHeadBlock(const TagFields& fields);

} // namespace headwright
