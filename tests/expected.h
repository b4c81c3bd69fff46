// What the window must show and compose, written out in full from the
// program's description, for the tests of every front end to compare with.
// Toolkit-free: UTF-16 texts and plain numbers.
#pragma once

#include "identity.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace headwright::expected {

// The head block that Tags composes right after start, from the initial texts.
inline constexpr std::u16string_view StartBlock =
    u"<html>\r\n"
    u"<head>\r\n"
    u"<title>Title</title>\r\n"
    u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
    u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
    u"<meta name= \"Author\" content= \"Author\">\r\n"
    u"<meta name= \"Description\" content= \"Description\">\r\n"
    u"<meta name= \"Keywords\" content= \"Keywords, use comma's\">\r\n"
    u"</head>";

// The head block that Tags composes after Clear: every value one space.
inline constexpr std::u16string_view SpaceBlock =
    u"<html>\r\n"
    u"<head>\r\n"
    u"<title> </title>\r\n"
    u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n"
    u"<meta name= \"Generator\" content= \"Quorvel\">\r\n"
    u"<meta name= \"Author\" content= \" \">\r\n"
    u"<meta name= \"Description\" content= \" \">\r\n"
    u"<meta name= \"Keywords\" content= \" \">\r\n"
    u"</head>";

// An attribute value as the head block carries it: every double quote
// written as &quot;, everything else as typed.
inline std::u16string EscapedAttribute(std::u16string_view value) {
    std::u16string out;
    for (const char16_t c : value) {
        if (c == u'"') {
            out += u"&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

// The head block that Tags composes for any four values, line by line: the
// title as typed, and in the author, description and keywords every double
// quote written as &quot;.
inline std::u16string HeadBlock(std::u16string_view title, std::u16string_view author,
                                std::u16string_view description, std::u16string_view keywords) {
    std::u16string block = u"<html>\r\n";
    block += u"<head>\r\n";
    block += u"<title>";
    block += title;
    block += u"</title>\r\n";
    block += u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">\r\n";
    block += u"<meta name= \"Generator\" content= \"Quorvel\">\r\n";
    block += u"<meta name= \"Author\" content= \"" + EscapedAttribute(author) + u"\">\r\n";
    block +=
        u"<meta name= \"Description\" content= \"" + EscapedAttribute(description) + u"\">\r\n";
    block += u"<meta name= \"Keywords\" content= \"" + EscapedAttribute(keywords) + u"\">\r\n";
    block += u"</head>";
    return block;
}

inline constexpr std::u16string_view Caption = u"Quorvel Headwright V 1.0a";
inline constexpr int ClientWidth = 312, ClientHeight = 213; // pixels at 96 dots per inch

enum class Kind { SingleLine, MultiLine, Button };

struct Control {
    const char* name;
    Kind kind;
    int left, top, width, height; // pixels at 96 dots per inch
    std::u16string_view text;
    std::u16string_view accessibleName;
};

// In tab order.
inline constexpr std::array<Control, 7> Controls{{
    {"Text1", Kind::SingleLine, 16, 24, 145, 25, u"Keywords, use comma's", u"Keywords"},
    {"Text2", Kind::SingleLine, 192, 24, 113, 25, u"Title", u"Title"},
    {"Text3", Kind::SingleLine, 16, 80, 145, 25, u"Description", u"Description"},
    {"Text4", Kind::SingleLine, 192, 80, 113, 25, u"Author", u"Author"},
    {"Text5", Kind::MultiLine, 16, 144, 289, 65, u"Cut & paste tags from this box.", u"Head block"},
    {"Command1", Kind::Button, 40, 112, 41, 25, u"Tags", u"Tags"},
    {"Command2", Kind::Button, 232, 112, 41, 25, u"Clear", u"Clear"},
}};

// What each control is for, as screen readers say it, in tab order.
inline constexpr std::array<std::u16string_view, 7> AccessibleDescriptions{{
    u"The page's keywords, separated by commas",
    u"The page's title",
    u"A short description of the page",
    u"The page's author",
    u"The composed head block, to copy into a page",
    u"Composes the head block from the four boxes into the box at the bottom",
    u"Sets all five boxes to a single space",
}};

// What a screen reader is told after Tags and after Clear.
inline constexpr std::u16string_view TagsNotice = u"Head block composed";
inline constexpr std::u16string_view ClearNotice = u"All five boxes cleared";
// Where a notice says it comes from: the program's name.
inline constexpr std::u16string_view NoticeSource = u"Headwright";

// Each caption shows as written; its access key is the letter `key` in it,
// the first of that letter (File, Tools, About, Help by their first letter,
// Exit by its x, as on both platforms' own programs).
struct MenuItem {
    const char* name;
    std::u16string_view caption;
    char16_t key;
};
struct Menu {
    const char* name;
    std::u16string_view caption;
    char16_t key;
    std::span<const MenuItem> items;
};
inline constexpr std::array<MenuItem, 1> FileItems{{{"mnuExit", u"Exit", u'x'}}};
inline constexpr std::array<MenuItem, 2> ToolsItems{{
    {"mnuAbout", u"About", u'A'},
    {"mnuHelp", u"Help", u'H'},
}};
inline constexpr std::array<Menu, 2> Menus{{
    {"mnuFile", u"File", u'F', FileItems},
    {"mnuTools", u"Tools", u'T', ToolsItems},
}};

// A caption as a menu holds it: an ampersand before the access key's letter.
inline std::u16string Marked(std::u16string_view caption, char16_t key) {
    const std::size_t at = caption.find(key);
    std::u16string marked(caption.substr(0, at));
    marked += u'&';
    marked += caption.substr(at);
    return marked;
}

inline constexpr std::u16string_view AboutTitle = u"About Headwright";
inline std::u16string AboutText() {
    return std::u16string(u"Quorvel\r\nHeadwright Version 1.0 ALPHA\r\nCoded by Velloc\r\n") +
           std::u16string(identity::MakerWebAddress);
}
inline constexpr std::u16string_view HelpTitle = u"You need help?!?!";
inline constexpr std::u16string_view HelpText =
    u"Type your desired tags in the boxes & click\r\n"
    u"\"tags\" button. Copy and paste text from the bottom.";

} // namespace headwright::expected
