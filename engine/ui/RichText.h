// The markup every text the game shows may carry: <color=name>, <color=#RRGGBB[AA]>,
// <size=N>, <b>, <i>, nested, each closed by its </tag>. Text components parse through
// here into runs of one style; game code uses PlainText to read what a player sees.
// A tag left open runs to the end of the text; anything that is not a well-formed tag
// (an unknown name, a bad colour or size, a closing tag with nothing open) shows as typed.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Color.h"

namespace engine {

struct TextStyle {
    Color color = Color::white();
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextStyle& o) const {
        return color == o.color && size == o.size && bold == o.bold && italic == o.italic;
    }
};

struct TextRun {
    std::string text;  // UTF-8
    TextStyle style;
};

// richText false gives the whole text as one run in the base style.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText = true);
std::string PlainText(const std::vector<TextRun>& runs);
// A colour name of the markup ("red", "orange", ...) or #RRGGBB / #RRGGBBAA.
bool ParseMarkupColor(std::string_view value, Color& out);

}  // namespace engine
