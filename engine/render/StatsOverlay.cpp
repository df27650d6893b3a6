/*
 * Draws a small table of frame costs in the top left corner of the screen, built wholly from quads
 * queued on the overlay. DrawRenderStats lays out one line per phase with its label, figures and a
 * bar, then a total and a line of counts. Text turns strings into quads using the patterns from
 * Glyph. Positions are in screen pixels with y growing upwards, so lines are placed by subtracting
 * from the top. The backing goes in first, so the rest lies over it.
 */
#include "engine/render/StatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace engine {

namespace {

// A 3 × 5 block font, enough for the labels and figures; no font asset has to load for
// the overlay to show, so it works in any scene.
const char* Glyph(char c) {
    // Fifteen cells, three to a row from the top row down: 'L' is 100 four times, then 111.
    // Characters without a pattern, such as spaces and lower case letters, come out blank, so a
    // new label may need new letters here.
    switch (c) {
        case '0': return "111101101101111";
        case '1': return "010110010010111";
        case '2': return "111001111100111";
        case '3': return "111001111001111";
        case '4': return "101101111001001";
        case '5': return "111100111001111";
        case '6': return "111100111101111";
        case '7': return "111001010010010";
        case '8': return "111101111101111";
        case '9': return "111101111001111";
        case '.': return "000000000000010";
        case ':': return "000010000010000";
        case 'A': return "010101111101101";
        case 'C': return "011100100100011";
        case 'D': return "110101101101110";
        case 'E': return "111100110100111";
        case 'G': return "011100101101011";
        case 'I': return "111010010010111";
        case 'K': return "101101110101101";
        case 'L': return "100100100100111";
        case 'M': return "101111111101101";
        case 'N': return "111101101101101";
        case 'O': return "111101101101111";
        case 'P': return "110101110100100";
        case 'Q': return "111101101111001";
        case 'R': return "110101110101101";
        case 'S': return "011100010001110";
        case 'T': return "111010010010010";
        case 'U': return "101101101101111";
        case 'V': return "101101101101010";
        case 'W': return "101101111111101";
        case 'Y': return "101101010010010";
        default: return "000000000000000";
    }
}

constexpr float kPixel = 2;          // screen pixels per font pixel
// Five font pixels of letter and two of gap, 14 screen pixels in all.
constexpr float kLine = 7 * kPixel;  // one text line
constexpr float kMargin = 8;
constexpr float kPixelsPerMs = 20;   // bar length; a 120 Hz frame (8.3 ms) is about 170 pixels
constexpr float kBudgetMs = 1000.0f / 120.0f;
constexpr Color kText{1, 1, 1, 1};
constexpr Color kBack{0, 0, 0, 0.6f};
constexpr Color kBar{0.3f, 0.8f, 1, 0.9f};
constexpr Color kBudget{1, 0.3f, 0.2f, 0.9f};

void Text(Overlay& o, float x, float top, const std::string& s) {
    for (char c : s) {
        // Cell (row, col) is character row * 3 + col, so row 1, column 2 is index 5. A quad starts
        // at its lower edge, hence row + 1 when counting down from top.
        const char* g = Glyph(c);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (g[row * 3 + col] == '1')
                    o.DrawQuad(Rect(x + col * kPixel, top - (row + 1) * kPixel, kPixel, kPixel), kText);
        // Three columns and one of space, so a character takes 8 screen pixels, blank or not.
        x += 4 * kPixel;
    }
}

}  // namespace

void DrawRenderStats(Overlay& o, const RenderStats& stats, int, int screenHeight) {
    // Same order as RenderPhase, one entry per phase, and at most 8 characters to fit the label
    // column.
    static const char* labels[] = {"OPAQUE", "SKY", "TRANSP", "PARTIC", "LINES", "COLOUR", "OVERLAY", "PRESENT"};
    // The two extra lines are the total and the counts.
    const int rows = RenderStats::kPhases + 2;
    // Columns of 8 and 12 characters, 64 and 96 pixels wide.
    const float labelWidth = 8 * 4 * kPixel, figureWidth = 12 * 4 * kPixel;
    float top = static_cast<float>(screenHeight) - kMargin;
    // The bar area is one and a half budgets long, about 250 pixels, which leaves room to see a
    // phase go past the mark.
    float width = labelWidth + figureWidth + kBudgetMs * kPixelsPerMs * 1.5f;
    o.DrawQuad(Rect(kMargin - 4, top - rows * kLine - 4, width + 8, rows * kLine + 8), kBack);
    char buf[64];
    for (int p = 0; p < RenderStats::kPhases; ++p) {
        float y = top - p * kLine;
        Text(o, kMargin, y, labels[p]);
        std::snprintf(buf, sizeof buf, "%.2f %d", stats.phaseMs[p], stats.phaseDraws[p]);
        Text(o, kMargin + labelWidth, y, buf);
        // 4 ms gives 80 pixels. Bars stop at the end of the panel, reached at 12.5 ms, while the
        // figure beside them still shows the full time.
        float len = std::min(static_cast<float>(stats.phaseMs[p]) * kPixelsPerMs, kBudgetMs * kPixelsPerMs * 1.5f);
        // A phase that was not timed has 0 ms and gets no bar, but its draw count is still
        // printed.
        if (len > 0) o.DrawQuad(Rect(kMargin + labelWidth + figureWidth, y - 5 * kPixel, len, 5 * kPixel), kBar);
    }
    float y = top - RenderStats::kPhases * kLine;
    Text(o, kMargin, y, "TOTAL");
    // The total has no bar; it is to be read against the budget in figures, since the mark
    // measures single phases.
    std::snprintf(buf, sizeof buf, "%.2f", stats.totalMs());
    Text(o, kMargin + labelWidth, y, buf);
    // The mark a frame must stay left of to keep 120 frames a second.
    o.DrawQuad(Rect(kMargin + labelWidth + figureWidth + kBudgetMs * kPixelsPerMs, top - RenderStats::kPhases * kLine,
                    kPixel, RenderStats::kPhases * kLine), kBudget);
    // Down to the last of the lines counted in rows; a further line would need that count raised
    // so the backing covers it.
    y -= kLine;
    std::snprintf(buf, sizeof buf, "DRAWS %d  DRAWN %d  CULLED %d", stats.drawCalls, stats.renderersDrawn,
                  stats.renderersCulled);
    Text(o, kMargin, y, buf);
}

}  // namespace engine
