// Tile puzzles: a world-space screen of tiles the player draws coloured paths on with the
// arm's tapping mode. The event system calls the tiles' pointer hooks; the controller owns
// the rules, the frame colour and what a solved puzzle switches on.
#pragma once
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class Punch;
class PuzzleController;

enum class TileType { None = 0, White = 1, WhiteEnd = 2, WhiteFill = 3, WhitePit = 4 };
enum class TileColor { None = 0, Red = 1, Green = 2, Blue = 3 };

// The connector drawn from a tile of a path to the tile before it.
class PuzzleLine : public engine::Behaviour {
public:
    int length = 0;  // layout units; also the tile spacing the neighbour rule measures against

    engine::Ref<engine::RectTransform> imageRectTransform;
    engine::Ref<engine::Image> img;

    void Awake() override;

    void DrawLine(engine::Vector3 pointA, engine::Vector3 pointB, TileColor color);
    void Hide();
    static engine::Color TranslateColor(TileColor color);

    static void Describe(engine::Schema<PuzzleLine>& s);
};

// One tile; its connector is expected on its child 0.
class PuzzlePanel : public engine::Behaviour,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::PointerEnterHandler {
public:
    TileType tileType = TileType::None;
    TileColor tileColor = TileColor::None;

    engine::Ref<engine::Image> img;
    bool activated = false;
    engine::Ref<PuzzleController> pc;
    engine::Ref<PuzzleLine> pl;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;

    void Activate(TileColor color);
    void DeActivate();
    // Where the neighbour rule measures from: the tile's place in its layout.
    engine::Vector3 layoutPosition() const;

    static void Describe(engine::Schema<PuzzlePanel>& s);

private:
    void Link();
};

class PuzzleController : public engine::Behaviour {
public:
    // Set by the level data.
    std::vector<engine::Ref<engine::GameObject>> toActivate;
    engine::Ref<engine::GameObject> puzzleCorrect, puzzleWrong, puzzleClick;  // sound templates

    // Running state.
    bool backOnBlack = true;
    engine::Ref<engine::Image> img;
    std::vector<engine::Ref<PuzzlePanel>> panels;
    std::vector<engine::Ref<PuzzlePanel>> activatedPanels;
    std::vector<TileColor> activatedColors;
    bool puzzleInProgress = false;
    bool solved = false;
    TileColor currentColor = TileColor::None;
    int starts = 0;
    int ends = 0;
    float checkForHold = 0;
    engine::Ref<Punch> punch;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Clicked(PuzzlePanel& other);
    void Unclicked();
    void Hovered(PuzzlePanel& other);
    void CheckSolution();
    void Success();
    void Failure();
    void WhiteFlash();
    void ResetPuzzle();
    void ActivateNow();

    static void Describe(engine::Schema<PuzzleController>& s);

private:
    void FindPanels();
    int IndexOnPath(const PuzzlePanel& p) const;
    void SetFrame(engine::Color c);
    void Sound(const engine::Ref<engine::GameObject>& sound, engine::Vector3 at, float pitchShift = 0);
};

}  // namespace game
