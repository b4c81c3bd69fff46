// Writes what tests/expected.h holds as JSON, for the tests written in
// Python, so that they compare with the same texts as the C++ tests do.
//   expected_json OUTPUT.json
// Line ends are written as \r and \n, every other character beyond printable
// ASCII as a \u escape of its UTF-16 unit (a pair beyond the first plane).
#include "expected.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using namespace headwright;

// The JSON being written, one member after another.
struct Json {
    std::string out;
    bool first = true; // no comma before the first member of an object or array

    void Comma() {
        if (!first) {
            out += ", ";
        }
        first = false;
    }
    void Key(std::string_view key) {
        Comma();
        out += '"';
        out += key;
        out += "\": ";
        first = true;
    }
    void Open(char bracket) {
        Comma();
        out += bracket;
        first = true;
    }
    void Close(char bracket) {
        out += bracket;
        first = false;
    }
    void Number(int value) {
        Comma();
        out += std::to_string(value);
    }
    void Text(std::u16string_view text) {
        Comma();
        out += '"';
        for (const char16_t c : text) {
            if (c == u'"' || c == u'\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == u'\r') {
                out += "\\r";
            } else if (c == u'\n') {
                out += "\\n";
            } else if (c >= 0x20 && c < 0x7f) {
                out += static_cast<char>(c);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            }
        }
        out += '"';
    }
    void Text(std::string_view ascii) { Text(std::u16string(ascii.begin(), ascii.end())); }
    void Member(std::string_view key, int value) {
        Key(key);
        Number(value);
    }
    void Member(std::string_view key, std::u16string_view value) {
        Key(key);
        Text(value);
    }
    void Member(std::string_view key, std::string_view ascii) {
        Key(key);
        Text(ascii);
    }
};

std::string_view KindName(expected::Kind kind) {
    switch (kind) {
    case expected::Kind::SingleLine:
        return "SingleLine";
    case expected::Kind::MultiLine:
        return "MultiLine";
    case expected::Kind::Button:
        break;
    }
    return "Button";
}

std::string Written() {
    Json json;
    json.Open('{');
    json.Member("startBlock", expected::StartBlock);
    json.Member("spaceBlock", expected::SpaceBlock);
    json.Member("caption", expected::Caption);
    json.Member("clientWidth", expected::ClientWidth);
    json.Member("clientHeight", expected::ClientHeight);
    json.Key("controls");
    json.Open('[');
    for (std::size_t i = 0; i < expected::Controls.size(); ++i) {
        const auto& c = expected::Controls[i];
        json.Open('{');
        json.Member("name", std::string_view(c.name));
        json.Member("kind", KindName(c.kind));
        json.Member("left", c.left);
        json.Member("top", c.top);
        json.Member("width", c.width);
        json.Member("height", c.height);
        json.Member("text", c.text);
        json.Member("accessibleName", c.accessibleName);
        json.Member("accessibleDescription", expected::AccessibleDescriptions[i]);
        json.Close('}');
    }
    json.Close(']');
    json.Member("tagsNotice", expected::TagsNotice);
    json.Member("clearNotice", expected::ClearNotice);
    json.Member("noticeSource", expected::NoticeSource);
    json.Key("menus");
    json.Open('[');
    for (const auto& menu : expected::Menus) {
        json.Open('{');
        json.Member("name", std::string_view(menu.name));
        json.Member("caption", menu.caption);
        json.Member("key", std::u16string_view(&menu.key, 1));
        json.Key("items");
        json.Open('[');
        for (const auto& item : menu.items) {
            json.Open('{');
            json.Member("name", std::string_view(item.name));
            json.Member("caption", item.caption);
            json.Member("key", std::u16string_view(&item.key, 1));
            json.Close('}');
        }
        json.Close(']');
        json.Close('}');
    }
    json.Close(']');
    json.Member("aboutTitle", expected::AboutTitle);
    json.Member("aboutText", expected::AboutText());
    json.Member("helpTitle", expected::HelpTitle);
    json.Member("helpText", expected::HelpText);
    json.Close('}');
    return json.out + "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: expected_json OUTPUT.json\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string json = Written();
    const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
