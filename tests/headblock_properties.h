// What holds for the head block of any record: its fixed lines round the
// values (tests/expected.h's HeadLines), every value present whole (double
// quotes in the attribute values written as &quot;), and nothing after
// </head>. Shared by the unit tests and the fuzzer.
#pragma once

#include "expected.h"
#include "headblock.h"

#include <string>
#include <string_view>
#include <vector>

namespace headwright::testing {

using expected::EscapedAttribute;

// The record's values, in the order of their lines in the head block.
inline std::vector<std::u16string*> FieldsOf(TagFields& f) {
    std::vector<std::u16string*> fields;
    for (const expected::HeadLine& line : expected::HeadLines) {
        if (line.value != expected::Value::None) {
            fields.push_back(&(f.*line.field));
        }
    }
    return fields;
}

// Returns an empty string if `block` is the head block of `f`, otherwise
// what is wrong with it.
inline std::string HeadBlockFault(const TagFields& f, std::u16string_view block) {
    std::u16string_view rest = block;
    std::string fault;
    auto take = [&](std::u16string_view piece, const std::string& what) {
        if (!fault.empty()) {
            return;
        }
        if (rest.substr(0, piece.size()) != piece) {
            fault = "wrong or missing " + what + " at offset " +
                    std::to_string(block.size() - rest.size());
            return;
        }
        rest.remove_prefix(piece.size());
    };
    int number = 0;
    for (const expected::HeadLine& line : expected::HeadLines) {
        const std::string at = "line " + std::to_string(++number);
        if (number > 1) {
            take(u"\r\n", "line break before " + at);
        }
        take(line.before, at);
        if (line.value == expected::Value::AsTyped) {
            take(f.*line.field, "value of " + at);
        } else if (line.value == expected::Value::Escaped) {
            take(EscapedAttribute(f.*line.field), "value of " + at);
        }
        take(line.after, "end of " + at);
    }
    if (fault.empty() && !rest.empty()) {
        fault = "text after </head>";
    }
    return fault;
}

} // namespace headwright::testing
