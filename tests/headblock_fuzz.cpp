// libFuzzer target for the composer: any four values give a head block with
// the nine fixed lines round them, every value present whole, nothing after
// </head>, and the same text for the same record.
#include "headblock.h"
#include "headblock_properties.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Splits the input into four values of UTF-16 code units (two bytes each,
// any value at all), at the code unit 0xFFFF, which therefore never occurs
// inside a value; a fifth piece and beyond go to the keywords.
headwright::TagFields Record(const std::uint8_t* data, std::size_t size) {
    headwright::TagFields f;
    std::u16string* values[] = {&f.Title, &f.Author, &f.Description, &f.Keywords};
    int field = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0xFFFF && field < 3) {
            ++field;
        } else {
            values[field]->push_back(unit);
        }
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const headwright::TagFields f = Record(data, size);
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
