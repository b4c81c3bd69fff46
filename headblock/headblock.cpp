#include "headblock.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace headwright {
namespace {

constexpr char16_t Quote = u'"';
constexpr std::u16string_view QuoteEntity = u"&quot;";

// The fixed text between the values, in output order. Each piece ends where a
// value (or the generator name) goes in.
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

// How long `value` is once each double quote in it is written as &quot;.
std::size_t EscapedSize(std::u16string_view value) {
    const auto quotes = static_cast<std::size_t>(std::count(value.begin(), value.end(), Quote));
    return value.size() + quotes * (QuoteEntity.size() - 1);
}

// Appends `value` to `out`, each double quote written as &quot;.
void AppendEscaped(std::u16string& out, std::u16string_view value) {
    while (!value.empty()) {
        const std::size_t quote = value.find(Quote);
        out.append(value.substr(0, quote));
        if (quote == std::u16string_view::npos) {
            return;
        }
        out.append(QuoteEntity);
        value.remove_prefix(quote + 1);
    }
}

} // namespace

// The title goes in as it is; the three meta values go in escaped. The block's
// exact size is worked out first, so that its memory is allocated once.
std::u16string ComposeHeadBlock(const TagFields& fields) {
    const std::u16string_view fixed[] = {BeforeTitle,  BeforeGenerator,   GeneratorName,
                                         BeforeAuthor, BeforeDescription, BeforeKeywords,
                                         AfterKeywords};
    std::size_t size = fields.Title.size() + EscapedSize(fields.Author) +
                       EscapedSize(fields.Description) + EscapedSize(fields.Keywords);
    for (const std::u16string_view piece : fixed) {
        size += piece.size();
    }

    std::u16string block;
    block.reserve(size);
    block.append(BeforeTitle).append(fields.Title);
    block.append(BeforeGenerator).append(GeneratorName);
    block.append(BeforeAuthor);
    AppendEscaped(block, fields.Author);
    block.append(BeforeDescription);
    AppendEscaped(block, fields.Description);
    block.append(BeforeKeywords);
    AppendEscaped(block, fields.Keywords);
    block.append(AfterKeywords);
    return block;
}

} // namespace headwright
