// The main window's design, written once for every front end as plain data
// with no toolkit. What each table is and what a front end must do with it:
// README.md beside this file.
#pragma once

#include "headblock.h"
#include "identity.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace headwright::form {

// Places and sizes are in twips: 1440 to the inch, so 15 to a pixel at the
// design's 96 dots per inch.
inline constexpr int TwipsPerInch = 1440;
inline constexpr int DesignDpi = 96;

// `twips` in pixels at `dpi` dots per inch, rounded to the nearest.
constexpr int Pixels(int twips, int dpi = DesignDpi) {
    return (twips * dpi + TwipsPerInch / 2) / TwipsPerInch;
}

struct Place {
    int left, top, width, height; // twips, from the client area's top-left
};

inline constexpr std::u16string_view Caption = identity::Caption;
// The client area: 312 x 213 pixels at 96 dots per inch.
inline constexpr int ClientWidth = 4680;
inline constexpr int ClientHeight = 3195;

enum class Kind { SingleLineBox, MultiLineBox, PushButton };

struct Control {
    std::string_view name;
    Kind kind;
    Place place;
    std::u16string_view text; // initial text or caption
    // What a screen reader says the control is (a button says its caption) and
    // what it is for; neither shows on screen.
    std::u16string_view accessibleName;
    std::u16string_view accessibleDescription;
};

// The controls in tab order: a control's index is its tab stop.
enum ControlIndex : std::size_t {
    Text1,
    Text2,
    Text3,
    Text4,
    Text5,
    Command1,
    Command2,
    ControlCount
};

inline constexpr std::array<Control, ControlCount> Controls{{
    {"Text1",
     Kind::SingleLineBox,
     {240, 360, 2175, 375},
     u"Keywords, use comma's",
     u"Keywords",
     u"The page's keywords, separated by commas"},
    {"Text2", Kind::SingleLineBox, {2880, 360, 1695, 375}, u"Title", u"Title", u"The page's title"},
    {"Text3",
     Kind::SingleLineBox,
     {240, 1200, 2175, 375},
     u"Description",
     u"Description",
     u"A short description of the page"},
    {"Text4",
     Kind::SingleLineBox,
     {2880, 1200, 1695, 375},
     u"Author",
     u"Author",
     u"The page's author"},
    {"Text5",
     Kind::MultiLineBox,
     {240, 2160, 4335, 975},
     u"Cut & paste tags from this box.",
     u"Head block",
     u"The composed head block, to copy into a page"},
    {"Command1",
     Kind::PushButton,
     {600, 1680, 615, 375},
     u"Tags",
     u"Tags",
     u"Composes the head block from the four boxes into the box at the bottom"},
    {"Command2",
     Kind::PushButton,
     {3480, 1680, 615, 375},
     u"Clear",
     u"Clear",
     u"Sets all five boxes to a single space"},
}};

// Tags reads these boxes, in this order, each into its field of the record
// it composes from, and puts the head block into the output box.
using TextField = std::u16string TagFields::*;
struct TagSource {
    ControlIndex box;
    TextField field;
};
inline constexpr std::array<TagSource, 4> TagSources{{
    {Text2, &TagFields::Title},
    {Text4, &TagFields::Author},
    {Text3, &TagFields::Description},
    {Text1, &TagFields::Keywords},
}};
inline constexpr ControlIndex TagsOutput = Text5;

// The record Tags composes from, each field taken from its box by
// `textOf(box)`, which returns the box's whole text.
template <typename TextOf> TagFields FieldsFromBoxes(TextOf textOf) {
    TagFields fields;
    for (const TagSource& source : TagSources) {
        fields.*source.field = textOf(source.box);
    }
    return fields;
}

// Clear sets these boxes, in this order, to ClearText.
inline constexpr std::array<ControlIndex, 5> ClearedBoxes{Text1, Text2, Text3, Text4, Text5};
inline constexpr std::u16string_view ClearText = u" ";

// What a screen reader is told, briefly, after Tags and after Clear; the
// focus stays where it was.
inline constexpr std::u16string_view TagsNotice = u"Head block composed";
inline constexpr std::u16string_view ClearNotice = u"All five boxes cleared";

// The client area past the background picture's edges, where the window is
// larger than the picture: its own darkest navy, that of its bottom edge.
// resources/make-artwork.py reads it from here when it draws the picture.
struct Colour {
    int red, green, blue;
};
inline constexpr Colour Backdrop{8, 12, 24};

// The output box's long lines. Wrapping a line at word boundaries takes time
// that grows with the square of its length, so where that would be slow the
// box wraps its lines differently, showing the same text.
inline constexpr std::size_t LongestQuickRun = 1024;
inline constexpr unsigned long long WrapBudget = 1ULL << 26;

// The menu bar. No item has a shortcut. Each caption has an access key, the
// letter at `accessKey` in it: Alt with that letter opens a menu, and the
// letter alone chooses an item of an open menu. The caption shows and is heard
// as it is written; only the toolkits' marked captions (below) carry the key.
enum class Command { Exit, About, Help };

struct MenuItem {
    std::string_view name;
    std::u16string_view caption;
    std::size_t accessKey; // index of the access key's letter in the caption
    Command command;
};

struct Menu {
    std::string_view name;
    std::u16string_view caption;
    std::size_t accessKey; // index of the access key's letter in the caption
    std::span<const MenuItem> items;
};

inline constexpr std::array<MenuItem, 1> FileItems{{{"mnuExit", u"Exit", 1, Command::Exit}}};
inline constexpr std::array<MenuItem, 2> ToolsItems{{
    {"mnuAbout", u"About", 0, Command::About},
    {"mnuHelp", u"Help", 0, Command::Help},
}};
inline constexpr std::array<Menu, 2> Menus{{
    {"mnuFile", u"File", 0, FileItems},
    {"mnuTools", u"Tools", 0, ToolsItems},
}};

// A caption as both toolkits take it, with an ampersand before its access
// key's letter ("&File", "E&xit") and every ampersand of its own doubled.
inline std::u16string MarkedCaption(std::u16string_view caption, std::size_t accessKey) {
    std::u16string marked;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (i == accessKey) {
            marked += u'&';
        }
        if (caption[i] == u'&') {
            marked += u'&';
        }
        marked += caption[i];
    }
    return marked;
}

// A modal message with an OK button only and no icon.
struct Message {
    std::u16string_view title;
    std::u16string_view text;
};

inline constexpr Message About{identity::AboutTitle, identity::AboutText};
inline constexpr Message Help{u"You need help?!?!",
                              u"Type your desired tags in the boxes & click\r\n"
                              u"\"tags\" button. Copy and paste text from the bottom."};

} // namespace headwright::form
