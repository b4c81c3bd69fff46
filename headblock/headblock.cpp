#include "headblock.h"

#include <cstddef>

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

// Counts double quotes. Written as a plain reduction over the code units so
// that the compiler vectorises it: it runs over every attribute value on every
// call and must cost far less than the copy itself.
std::size_t CountQuotes(std::u16string_view value) {
    std::size_t count = 0;
    for (const char16_t unit : value) {
        count += unit == Quote.front() ? 1 : 0;
    }
    return count;
}

// Appends an attribute value with each double quote written as &quot;.
// `quotes` is the value's quote count, so the common case is a single copy.
void AppendAttributeValue(std::u16string& out, std::u16string_view value, std::size_t quotes) {
    if (quotes == 0) {
        out.append(value);
        return;
    }
    std::size_t start = 0;
    for (std::size_t at = value.find(Quote.front()); at != std::u16string_view::npos;
         at = value.find(Quote.front(), start)) {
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
