// The game's text markup: colours by name and by hex, sizes, bold and italic, nested and
// left open, and malformed tags shown as typed.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
// Checks the markup parser on its own through a table of inputs and expected runs, then through
// the Text component, and finally checks the default font. A run is a stretch of text with one
// style, so the table pins down both where the text is split and which style each piece carries.
// Size has no default here and must be given for each run, while bold and italic may be left out
// when false.
struct Run {
    std::string text;
    Color color;
    int size;
    bool bold = false;
    bool italic = false;
};
const Color W = Color::white();
const Color R{1, 0, 0};
const Color C{0, 1, 1};
const Color O{1, 165 / 255.0f, 0};
// The bytes of #12ABef as fractions of 255; the mixed case in the markup shows that hex digits are
// read in either case.
const Color H{0x12 / 255.0f, 0xab / 255.0f, 0xef / 255.0f};

struct Case {
    const char* markup;
    std::vector<Run> runs;
};
}  // namespace

TEST(RichText, MarkupParsesToRunsOfColourAndSize) {
    // A closing tag brings back the style that was in force before its opening: after the inner
    // cyan ends, c is red again and d is white. A refused opening leaves its closing tag as text
    // too, all in a single run. An eight-digit colour carries alpha last, so 80 gives 128 / 255.
    const Case cases[] = {
        {"plain", {{"plain", W, 14}}},
        {"<color=cyan>RICOSHOT</color>", {{"RICOSHOT", C, 14}}},
        {"+<color=orange>PARRY</color> 100", {{"+", W, 14}, {"PARRY", O, 14}, {" 100", W, 14}}},
        {"<color=#12ABef>hex</color>", {{"hex", H, 14}}},
        {"<color=#FF000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}, 14}}},
        {"<color=\"red\">quoted</color>", {{"quoted", R, 14}}},
        {"<size=20>big</size>small", {{"big", W, 20}, {"small", W, 14}}},
        {"<size=30><color=red>A</color>B</size>C", {{"A", R, 30}, {"B", W, 30}, {"C", W, 14}}},
        {"<color=red>a<color=cyan>b</color>c</color>d", {{"a", R, 14}, {"b", C, 14}, {"c", R, 14}, {"d", W, 14}}},
        {"<b>bold</b> <i>it</i>", {{"bold", W, 14, true}, {" ", W, 14}, {"it", W, 14, false, true}}},
        // Left open: the tag runs to the end.
        {"<color=red>ENRAGED", {{"ENRAGED", R, 14}}},
        {"x<size=40>y", {{"x", W, 14}, {"y", W, 40}}},
        // Crossed closing: each closes its own kind.
        {"<b><color=red>x</b>y</color>z", {{"x", R, 14, true}, {"y", R, 14}, {"z", W, 14}}},
        // Malformed: shown as typed.
        {"<color=nosuch>x</color>", {{"<color=nosuch>x</color>", W, 14}}},
        {"<color=#12345>x", {{"<color=#12345>x", W, 14}}},
        {"<color>x", {{"<color>x", W, 14}}},
        {"<size=abc>x", {{"<size=abc>x", W, 14}}},
        {"<size=0>x", {{"<size=0>x", W, 14}}},
        {"<size=-5>x", {{"<size=-5>x", W, 14}}},
        {"<size=99999>x", {{"<size=99999>x", W, 14}}},
        {"a</color>b", {{"a</color>b", W, 14}}},
        {"<blink>x</blink>", {{"<blink>x</blink>", W, 14}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", W, 14}}},
        {"<<b>x", {{"<", W, 14}, {"x", W, 14, true}}},
        {"broken <color=red", {{"broken <color=red", W, 14}}},
        {"<b=1>x", {{"<b=1>x", W, 14}}},
        {"", {}},
    };
    // The untouched default style is where the white and the 14 in the table come from.
    TextStyle base;
    for (const auto& c : cases) {
        auto runs = ParseRichText(c.markup, base);
        // Stops on a wrong count before the loop indexes both lists.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.markup;
            EXPECT_TRUE(runs[i].style.color == c.runs[i].color) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].style.size, c.runs[i].size) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].style.bold, c.runs[i].bold) << c.markup << " run " << i;
            EXPECT_EQ(runs[i].style.italic, c.runs[i].italic) << c.markup << " run " << i;
        }
    }
}

TEST(RichText, TextComponentFollowsItsOwnStyleAndSwitch) {
    testing_support::TestWorld w;
    auto* t = w.MakeWith<Text>("Label");
    t->color = Color::yellow();
    t->fontSize = 24;
    t->text = "<color=red>+100</color> STYLE";
    // The tag covers only +100; the rest must fall back to the component's own colour and size,
    // not to the parser's defaults.
    ASSERT_EQ(t->runs().size(), 2u);
    EXPECT_TRUE(t->runs()[1].style.color == Color::yellow());
    EXPECT_EQ(t->runs()[1].style.size, 24);
    EXPECT_EQ(t->plainText(), "+100 STYLE");

    // Takes effect on the next call, without a frame being stepped.
    t->supportRichText = false;  // markup off: the tags are the text
    EXPECT_EQ(t->plainText(), "<color=red>+100</color> STYLE");
}

TEST(Fonts, TextsDrawWithTheFontShippedWithTheGame) {
    // Not a system font: a machine without any still draws every text the same.
    auto f = Font::Default();
    EXPECT_TRUE(f->rasterises());
    const std::string shipped = std::string(GAME_DATA_DIR) + "/fonts/DejaVuSans.ttf";
    EXPECT_EQ(f->path, shipped);
    // A glyph with some width shows that the file was really loaded, beyond its path being right.
    EXPECT_GT(f->GetGlyph('A', 32).width, 0);
}
