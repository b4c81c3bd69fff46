// What the window must show and compose, written out in full from the
// program's description, for the tests of every front end to compare with.
// Toolkit-free: UTF-16 texts and plain numbers. The tests take the list of
// controls and of head-block lines from here, so that a new box is one row
// in each.
#pragma once

#include "headblock.h" // the composer's record, which HeadLines names fields of
#include "identity.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

// The head block line by line, as Tags composes it for any values: the lines
// joined by CR LF, with none after the last. A line that holds a value has it
// between its two texts, the text of the box `box` (a name in Controls below),
// written as typed or escaped. Those lines come in the order of the
// composer's record, each naming its field there.
enum class Value { None, AsTyped, Escaped };
// A field of the composer's record.
using Field = std::u16string TagFields::*;
struct HeadLine {
    std::u16string_view before; // the whole line when it holds no value
    Value value = Value::None;
    std::u16string_view after = {};
    const char* box = nullptr;
    Field field = nullptr;
};
inline constexpr std::array<HeadLine, 9> HeadLines{{
    {u"<html>"},
    {u"<head>"},
    {u"<title>", Value::AsTyped, u"</title>", "Text2", &TagFields::Title},
    {u"<meta http-equiv= \"content-type\" content= \"text/html; charset=iso-8859-1\">"},
    {u"<meta name= \"Generator\" content= \"Quorvel\">"},
    {u"<meta name= \"Author\" content= \"", Value::Escaped, u"\">", "Text4", &TagFields::Author},
    {u"<meta name= \"Description\" content= \"", Value::Escaped, u"\">", "Text3",
     &TagFields::Description},
    {u"<meta name= \"Keywords\" content= \"", Value::Escaped, u"\">", "Text1",
     &TagFields::Keywords},
    {u"</head>"},
}};

// The head block whose lines hold `valueOf(line)`, for each line with a value.
template <typename ValueOf> std::u16string HeadBlockOf(ValueOf valueOf) {
    std::u16string block;
    for (const HeadLine& line : HeadLines) {
        if (!block.empty()) {
            block += u"\r\n";
        }
        block += line.before;
        if (line.value != Value::None) {
            const auto& held = valueOf(line); // a text, or a view of one
            const std::u16string_view value = held;
            block += line.value == Value::Escaped ? EscapedAttribute(value) : std::u16string(value);
        }
        block += line.after;
    }
    return block;
}

// The head block for the boxes' texts, `textOf(name)` giving the text of the
// box of that name.
template <typename TextOf> std::u16string HeadBlockFromBoxes(TextOf textOf) {
    return HeadBlockOf([&](const HeadLine& line) { return textOf(line.box); });
}

// The head block of the composer's record.
inline std::u16string HeadBlockOfRecord(const TagFields& fields) {
    return HeadBlockOf(
        [&](const HeadLine& line) -> std::u16string_view { return fields.*line.field; });
}

// The head block with the same value in every box.
inline std::u16string HeadBlockOfEvery(std::u16string_view value) {
    return HeadBlockOf([&](const HeadLine&) { return value; });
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

// The control of that name; there must be one.
inline const Control& ControlNamed(std::string_view name) {
    for (const Control& control : Controls) {
        if (name == control.name) {
            return control;
        }
    }
    std::fprintf(stderr, "no control %.*s in expected.h\n", int(name.size()), name.data());
    std::abort();
}

// Whether the control is a box, single-line or multi-line.
inline constexpr bool IsBox(const Control& control) {
    return control.kind != Kind::Button;
}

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
