// Tile puzzles as a player draws them: paths from a start to an end of its colour, fills
// that must be covered, pits that must be avoided, undo by hovering back, resets, and the
// objects a solved puzzle switches on.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "world/Puzzle.h"

using namespace engine;
using namespace game;

namespace {

// One spacing of 100 is within a neighbour's reach; two, at 200, are not.
constexpr float kSpacing = 100;  // layout units between neighbouring tiles
constexpr int kLineLength = 110; // a neighbour is closer than 107

// A puzzle laid out from rows of two-letter cells: type (S start, E end, F fill, P pit,
// . none) and colour (r, g, b, - none). Cells are addressed by (column, row).
class Puzzle : public ::testing::Test {
protected:
    // Each cell takes three characters with its separator, so column x starts at x * 3: "Sr F- F-"
    // is 8 long and yields columns 0, 1 and 2. May be called again in one test, provided the old
    // puzzle is destroyed and the tile map cleared first.
    void Build(std::initializer_list<const char*> rows) {
        GameObject* root = world.Make("Puzzle");
        pc = root->AddComponent<PuzzleController>();
        root->AddComponent<Image>()->color = Color::black();
        door = world.Make("Door");
        door->SetActive(false);
        pc->toActivate.emplace_back(door);
        int y = 0;
        for (const char* row : rows) {
            std::string r = row;
            for (size_t x = 0; x * 3 < r.size(); ++x) {
                const char t = r[x * 3], c = r[x * 3 + 1];
                GameObject* tile = world.Make("Tile");
                tile->transform()->SetParent(root->transform(), false);
                // Rows are listed from the top while y grows upward, hence the minus sign.
                tile->AddComponent<RectTransform>()->anchoredPosition = {x * kSpacing, -y * kSpacing};
                tile->AddComponent<Image>();
                auto* p = tile->AddComponent<PuzzlePanel>();
                // A letter not listed, the dot included, becomes None. Such a cell still gets a
                // panel, so a path can run across it.
                p->tileType = t == 'S' ? TileType::White : t == 'E' ? TileType::WhiteEnd
                            : t == 'F' ? TileType::WhiteFill : t == 'P' ? TileType::WhitePit : TileType::None;
                p->tileColor = c == 'r' ? TileColor::Red : c == 'g' ? TileColor::Green
                             : c == 'b' ? TileColor::Blue : TileColor::None;
                GameObject* line = world.Make("Line");
                line->transform()->SetParent(tile->transform(), false);
                line->AddComponent<RectTransform>();
                // Hidden at the start, so a connector that shows was switched on by drawing.
                line->AddComponent<Image>()->SetEnabled(false);
                line->AddComponent<PuzzleLine>()->length = kLineLength;
                tiles[{static_cast<int>(x), y}] = p;
            }
            ++y;
        }
        // Lets the new components start before any tile is pressed.
        world.Step();
    }
    // Throws for a cell that was never built, so a mistyped coordinate fails the test instead of
    // adding an empty entry.
    PuzzlePanel* At(int x, int y) { return tiles.at({x, y}); }
    // Presses the start, hovers along the cells and presses the last one (a tap path).
    void Draw(std::initializer_list<std::pair<int, int>> path) {
        // The path needs at least two cells: an empty one has no start to press, and with a single
        // cell the closing press would hit the start again. The last cell is hovered first, which
        // joins it to the path, and then pressed to finish.
        auto it = path.begin();
        pc->Clicked(*At(it->first, it->second));
        for (++it; it != path.end(); ++it) pc->Hovered(*At(it->first, it->second));
        const auto& last = *(path.end() - 1);
        pc->Clicked(*At(last.first, last.second));
    }
    // The frame is the image on the puzzle's root object, whose colour reports the state: black at
    // rest, green solved, red failed, white when one of several paths is done.
    Color Frame() const { return pc->gameObject()->GetComponent<Image>()->color; }

    testing_support::TestWorld world;
    PuzzleController* pc = nullptr;
    GameObject* door = nullptr;
    std::map<std::pair<int, int>, PuzzlePanel*> tiles;
};

TEST_F(Puzzle, OneRedPathThroughEveryFillSolvesAndOpensTheDoorHalfASecondLater) {
    Build({"Sr F- F-",
           ".. .. Er"});
    // The path is judged inside the last press, so solved and the green frame show without a step.
    // Only the door waits, opening between 0.4 and 0.6 s later.
    Draw({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    EXPECT_TRUE(pc->solved);
    EXPECT_EQ(Frame(), Color(0, 1, 0, 1));
    world.StepSeconds(0.4f);
    EXPECT_FALSE(door->activeSelf());
    world.StepSeconds(0.2f);
    EXPECT_TRUE(door->activeSelf());
    EXPECT_EQ(Frame(), Color(0, 1, 0, 1)) << "a solved frame stays green";
}

TEST_F(Puzzle, JudgedPaths) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> rows;
        std::initializer_list<std::pair<int, int>> path;
        bool solved;
    };
    // In the first case the path turns down at column 1 and reaches the end through an empty cell,
    // so the fill at (2, 0) stays uncovered. The three pit cases differ only in the pit's colour.
    const Case cases[] = {
        {"a fill left uncovered fails", {"Sr F- F-", ".. .. Er"}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, false},
        {"a colourless end takes any path", {"Sr F- E-"}, {{0, 0}, {1, 0}, {2, 0}}, true},
        {"crossing a pit of another colour is allowed", {"Sr Pb Er"}, {{0, 0}, {1, 0}, {2, 0}}, true},
        {"crossing a pit of the path's colour is a fault", {"Sr Pr Er"}, {{0, 0}, {1, 0}, {2, 0}}, false},
        {"crossing a colourless pit is a fault", {"Sr P- Er"}, {{0, 0}, {1, 0}, {2, 0}}, false},
        {"a fill of another colour on the path is a fault", {"Sr Fb Er"}, {{0, 0}, {1, 0}, {2, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null only on the first pass. Later passes must remove the previous puzzle and door at
        // once, since no step runs before the next build.
        if (pc) {
            DestroyImmediate(pc->gameObject());
            DestroyImmediate(door);
        }
        // The map holds plain pointers into the destroyed puzzle, and a smaller layout would not
        // overwrite them all.
        tiles.clear();
        Build(c.rows);
        Draw(c.path);
        EXPECT_EQ(pc->solved, c.solved);
        if (!c.solved) {
            EXPECT_EQ(Frame(), Color(1, 0, 0, 1));
            EXPECT_TRUE(pc->activatedPanels.empty()) << "a failure resets the puzzle";
        }
    }
}

TEST_F(Puzzle, ARedPathEndingOnABlueEndFailsWithoutAJudgement) {
    // The only fill is covered, so the colour of the end is the one thing that can fail this path.
    Build({"Sr F- Eb"});
    pc->ends = 7;  // a check would rewrite it
    Draw({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(pc->solved);
    EXPECT_EQ(pc->ends, 0);
    EXPECT_EQ(Frame(), Color(1, 0, 0, 1));
}

TEST_F(Puzzle, TwoColoursFlashWhiteAfterTheFirstAndSolveWithTheSecond) {
    Build({"Sr F- Er",
           "Sb F- Eb"});
    // The first path is right in itself, but the blue start and end are still unused, so the
    // puzzle stays open and keeps these three tiles for the second path.
    Draw({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_FALSE(pc->solved);
    EXPECT_EQ(Frame(), Color::white());
    EXPECT_EQ(pc->activatedPanels.size(), 3u) << "the first path stays";
    Draw({{0, 1}, {1, 1}, {2, 1}});
    EXPECT_TRUE(pc->solved);
}

TEST_F(Puzzle, HoveringEditsOnlyTheEndOfThePath) {
    Build({"Sr F- F- Er"});
    pc->Clicked(*At(0, 0));
    pc->Hovered(*At(2, 0));
    EXPECT_EQ(pc->activatedPanels.size(), 1u) << "a tile two spacings away is not a neighbour";
    pc->Hovered(*At(1, 0));
    pc->Hovered(*At(2, 0));
    // The path is now (0,0), (1,0), (2,0). Its first tile is neither the last nor the
    // second-to-last, so hovering it must change nothing.
    pc->Hovered(*At(0, 0));
    EXPECT_EQ(pc->activatedPanels.size(), 3u) << "an older path tile does nothing";
    pc->Hovered(*At(1, 0));
    ASSERT_EQ(pc->activatedPanels.size(), 2u) << "the second-to-last tile undoes the last step";
    EXPECT_FALSE(At(2, 0)->activated);
    EXPECT_FALSE(At(2, 0)->pl->img->enabled()) << "its connector is hidden";
}

TEST_F(Puzzle, PressingAnotherTileWhileDrawingResets) {
    Build({"Sr F- Er"});
    pc->Clicked(*At(0, 0));
    pc->Hovered(*At(1, 0));
    // This tile is the last of the path but is a fill, not an end, so pressing it drops the path
    // where pressing an end would finish it.
    pc->Clicked(*At(1, 0));
    EXPECT_FALSE(pc->puzzleInProgress);
    EXPECT_TRUE(pc->activatedPanels.empty());
    EXPECT_FALSE(At(0, 0)->activated);
}

TEST_F(Puzzle, AReleaseAfterHoldingFinishesThePathAQuickTapKeepsItOpen) {
    Build({"Sr Er"});
    pc->Clicked(*At(0, 0));
    // No time has passed since the press, which makes this a quick tap.
    pc->Unclicked();
    EXPECT_TRUE(pc->puzzleInProgress) << "a quick tap leaves the path open";
    pc->Hovered(*At(1, 0));
    // The hold is timed from the press, not from the first release, so the second release comes
    // 0.35 s in and finishes the path.
    world.StepSeconds(0.35f);
    pc->Unclicked();
    EXPECT_TRUE(pc->solved);
}

TEST_F(Puzzle, PressingAStartOfASolvedPuzzleBeginsAgainAndTheFrameFades) {
    Build({"Sr Er"});
    Draw({{0, 0}, {1, 0}});
    ASSERT_TRUE(pc->solved);
    pc->Clicked(*At(0, 0));  // still on the solved path: clears the tiles only
    EXPECT_TRUE(pc->activatedPanels.empty());
    EXPECT_EQ(Frame(), Color(0, 1, 0, 1));
    // With the tiles already cleared, this press on the start opens a new path and takes back the
    // solved state.
    pc->Clicked(*At(0, 0));
    EXPECT_FALSE(pc->solved);
    EXPECT_TRUE(pc->puzzleInProgress);
    EXPECT_EQ(pc->activatedPanels.size(), 1u);
    // The fade advances with the steps; the limit of 60 * 30 = 1800 makes one that never ends fail
    // instead of hanging.
    EXPECT_TRUE(world.StepUntil([&] { return pc->backOnBlack; }, 60 * 30));
    EXPECT_EQ(Frame(), Color::black());
}

TEST_F(Puzzle, DisablingAnUnsolvedPuzzleResetsIt) {
    Build({"Sr F- Er"});
    pc->Clicked(*At(0, 0));
    pc->Hovered(*At(1, 0));
    // The reset happens within this call, so the path is checked without a step.
    pc->SetEnabled(false);
    EXPECT_TRUE(pc->activatedPanels.empty());
    EXPECT_FALSE(At(1, 0)->activated);
}

}  // namespace
