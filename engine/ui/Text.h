// A text on a canvas: the HUD's numbers and messages, menu labels, style bonuses. It
// carries the game's colour and size markup, wraps inside its rectangle and aligns in
// it. Game code sets text, colour and size; the UI module lays it out and draws it.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  // the default font when unset
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The text split into runs of one colour, size and weight, markup removed.
    const std::vector<TextRun>& runs() const;
    std::string plainText() const { return PlainText(runs()); }

    struct GlyphQuad {
        Rect rect;             // canvas units
        float u0, v0, u1, v1;  // in the font atlas, v down
        Color color;
        bool bold, italic;
    };
    // Lays the text out in its rectangle; pixelsPerUnit is the canvas scale, so glyphs
    // rasterise at the size they appear on screen.
    std::vector<GlyphQuad> Layout(float pixelsPerUnit = 1);
    struct LayoutOptions {
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        bool truncate = true;
        float lineSpacing = 1;
        int fontSize = 14;
        Color baseColor = Color::white();  // runs in this colour are untagged
        Color tint = Color::white();
    };
    // The same for any runs in any box (the dropdown's list items).
    static std::vector<GlyphQuad> LayoutRuns(const std::vector<TextRun>& runs, Font& font, Rect box,
                                             const LayoutOptions& options, float pixelsPerUnit);
    Font& usedFont();
    // The width and height the text needs on one line per explicit line break.
    float preferredWidth();
    float preferredHeight();

    static void Describe(Schema<Text>& s);

private:
    mutable std::vector<TextRun> runs_;
    mutable std::string parsedText_;
    mutable TextStyle parsedBase_;
    mutable bool parsedRich_ = true;
    mutable bool parsed_ = false;
};

}  // namespace engine
