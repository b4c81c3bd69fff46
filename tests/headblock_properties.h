// What holds for the head block of any record: the nine fixed lines round the
// values, every value present whole (double quotes in the three attribute
// values written as &quot;), and nothing after </head>. Shared by the unit
// tests and the fuzzer.
#pragma once

#include "expected.h"
#include "headblock.h"

#include <string>
#include <string_view>

namespace headwright::testing {

using expected::EscapedAttribute;

// Returns an empty string if `block` is the head block of `f`, otherwise
// what is wrong with it.
inline std::string HeadBlockFault(const TagFields& f, std::u16string_view block) {
    std::u16string_view rest = block;
    std::string fault;
    auto take = [&](std::u16string_view piece, const char* what) {
        if (!fault.empty()) {
            return;
        }
        if (rest.substr(0, piece.size()) != piece) {
            fault = std::string("wrong or missing ") + what + " at offset " +
                    std::to_string(block.size() - rest.size());
            return;
        }
        rest.remove_prefix(piece.size());
    };
    take(u"<html>\r\n<head>\r\n<title>", "lines 1 to 3");
    take(f.Title, "title");
    take(u"</title>\r\n"
         u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
         u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
         u"<meta name= \"Author\" content= \"",
         "lines 3 to 6");
    take(EscapedAttribute(f.Author), "author");
    take(u"\">\r\n<meta name= \"Description\" content= \"", "lines 6 and 7");
    take(EscapedAttribute(f.Description), "description");
    take(u"\">\r\n<meta name= \"Keywords\" content= \"", "lines 7 and 8");
    take(EscapedAttribute(f.Keywords), "keywords");
    take(u"\">\r\n</head>", "lines 8 and 9");
    if (fault.empty() && !rest.empty()) {
        fault = "text after </head>";
    }
    return fault;
}

} // namespace headwright::testing
