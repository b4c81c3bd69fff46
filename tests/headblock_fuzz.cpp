// libFuzzer target for the composer: any values give a head block with its
// fixed lines round them, every value present whole, nothing after
// </head>, and the same text for the same record. With HEADWRIGHT_FUZZ_LARGE
// set in the environment, each value is first repeated to a length of 64 Ki
// code units and more, so that the inputs, short as they are, reach the
// composer's long steps and every position of a quote in them.
#include "headblock.h"
#include "headblock_properties.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Splits the input into the record's values, in the order of their lines,
// of UTF-16 code units (two bytes each, any value at all), at the code unit
// 0xFFFF, which therefore never occurs inside a value; pieces beyond the
// last field go to the last.
headwright::TagFields Record(const std::uint8_t* data, std::size_t size) {
    headwright::TagFields f;
    const std::vector<std::u16string*> values = headwright::testing::FieldsOf(f);
    std::size_t field = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0xFFFF && field + 1 < values.size()) {
            ++field;
        } else {
            values[field]->push_back(unit);
        }
    }
    return f;
}

bool large = false;

// Repeats each non-empty value to 64 Ki units, plus a few hundred that depend
// on the input, so that a value's length and its quotes' positions fall
// differently against the steps from input to input.
void Enlarge(headwright::TagFields& f, std::size_t size) {
    const std::size_t length = 65536 + size % 509;
    for (std::u16string* value : headwright::testing::FieldsOf(f)) {
        if (value->empty()) {
            continue;
        }
        value->reserve(2 * length);
        while (value->size() < length) {
            value->append(*value);
        }
        value->resize(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    large = std::getenv("HEADWRIGHT_FUZZ_LARGE") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headwright::TagFields f = Record(data, size);
    if (large) {
        Enlarge(f, size);
    }
    const std::u16string block = headwright::ComposeHeadBlock(f);
    const std::string fault = headwright::testing::HeadBlockFault(f, block);
    if (!fault.empty()) {
        std::fprintf(stderr, "head block fault: %s\n", fault.c_str());
        std::abort();
    }
    if (headwright::ComposeHeadBlock(f) != block) {
        std::fprintf(stderr, "head block fault: the same record gave another text\n");
        std::abort();
    }
    return 0;
}
