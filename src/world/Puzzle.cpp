// Tile puzzles: the path rules, the judge and the tiles' looks. The tiles forward the
// pointer events the event system hands them; everything else is the controller's.
#include "world/Puzzle.h"

#include <cmath>
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "combat/Punch.h"

using namespace engine;

namespace game {

namespace {
// Turns pointer events on tiles into a drawn path and judges it against the tiles' rules. A press
// on a White tile opens a path, hovering lengthens it or takes back its last tile, and a press or
// late release on its end submits it. The path lives in activatedPanels and activatedColors, which
// must grow and shrink together because the judge reads them by the same index. A submitted path
// either solves the puzzle, fails and is wiped, or stays in place while another start adds its own
// path.
constexpr float kHoldSeconds = 0.3f;      // a release sooner than this after a start keeps the path open for hovering
constexpr float kActivateDelay = 0.5f;    // seconds from success to the switched objects
constexpr float kLowClickShift = -0.5f;   // pitch of the click that tells a path was dropped
constexpr float kNeighbourSlack = 3;      // layout units under the connector length that still count as adjacent
constexpr float kInactiveAlpha = 0.5f;
constexpr float kActiveAlpha = 0.85f;
constexpr float kLineThickness = 8;       // layout units
}  // namespace

// ---- PuzzleLine ----

void PuzzleLine::Awake() {
    // Fills only what is still unset, so references given by level data win.
    if (!imageRectTransform) imageRectTransform = gameObject()->GetComponent<RectTransform>();
    if (!img) img = gameObject()->GetComponent<Image>();
}

Color PuzzleLine::TranslateColor(TileColor color) {
    switch (color) {
        case TileColor::Red: return {1, 0, 0, 1};
        case TileColor::Green: return {0, 1, 0, 1};
        case TileColor::Blue: return {0, 0.25f, 1, 1};
        default: return Color::white();
    }
}

void PuzzleLine::DrawLine(Vector3 pointA, Vector3 pointB, TileColor color) {
    Vector3 d = pointB - pointA;
    if (RectTransform* rt = imageRectTransform.get()) {
        // The width is the fixed length, not the distance between the points; only the angle comes
        // from them. With the pivot at the middle of the left edge the bar turns about its own
        // tile and reaches towards the previous one. For example, d = (0, -80) gives -90 degrees.
        rt->sizeDelta = {static_cast<float>(length), kLineThickness};
        rt->pivot = {0, 0.5f};
    }
    transform()->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * Mathf::Rad2Deg});
    if (Image* i = img.get()) {
        i->color = TranslateColor(color);
        i->SetEnabled(true);
    }
}

void PuzzleLine::Hide() {
    if (Image* i = img.get()) i->SetEnabled(false);
}

void PuzzleLine::Describe(Schema<PuzzleLine>& s) {
    s.field("length", &PuzzleLine::length)
        .field("imageRectTransform", &PuzzleLine::imageRectTransform)
        .field("img", &PuzzleLine::img);
}

// ---- PuzzlePanel ----

void PuzzlePanel::Link() {
    // Both lookups are repeated by each entry point, because the controller can reset a tile, or a
    // pointer event reach it, before its Start has run.
    if (!img) img = gameObject()->GetComponent<Image>();
    if (!pc) pc = gameObject()->GetComponentInParent<PuzzleController>(true);
}

void PuzzlePanel::Start() {
    Link();
    // This lookup has to come before the move below: once the connector has left the tile, child 0
    // is no longer the connector. Afterwards pl is the tile's way to reach it.
    if (transform()->childCount() > 0 && !pl)
        pl = transform()->GetChild(0)->gameObject()->GetComponent<PuzzleLine>();
    // The connector is drawn on its own, under the tile's parent, so it is not tinted or
    // hidden with the tile.
    if (PuzzleLine* line = pl.get(); line && line->transform()->parent() == transform())
        line->transform()->SetParent(transform()->parent(), true);
    DeActivate();
}

void PuzzlePanel::OnPointerDown(PointerEventData&) {
    Link();
    if (PuzzleController* c = pc.get()) c->Clicked(*this);
}
void PuzzlePanel::OnPointerUp(PointerEventData&) {
    Link();
    if (PuzzleController* c = pc.get()) c->Unclicked();
}
void PuzzlePanel::OnPointerEnter(PointerEventData&) {
    Link();
    if (PuzzleController* c = pc.get()) c->Hovered(*this);
}

// An end tile's first child that is not its connector carries the hollow/filled mark.
static void ShowEndMark(PuzzlePanel& p, bool filled) {
    if (p.tileType != TileType::WhiteEnd) return;
    for (Transform* child : p.transform()->children()) {
        // Before Start has moved it out, the connector can still be the first child, so it is
        // stepped over.
        if (child->gameObject()->GetComponent<PuzzleLine>()) continue;
        if (Image* mark = child->gameObject()->GetComponent<Image>()) {
            // The mark's sprite is a ring with a sliced border: sliced draws the rim only.
            mark->type = filled ? ImageType::Simple : ImageType::Sliced;
        }
        // Only the first other child is considered, whether or not it has an image; later children
        // keep their look.
        break;
    }
}

void PuzzlePanel::Activate(TileColor color) {
    Link();
    activated = true;
    if (Image* i = img.get()) {
        Color c = PuzzleLine::TranslateColor(color);
        // The translated colours are opaque, so the alpha is replaced to let the lit tile stay
        // slightly see-through.
        c.a = kActiveAlpha;
        i->color = c;
    }
    ShowEndMark(*this, true);
}

void PuzzlePanel::DeActivate() {
    Link();
    activated = false;
    // The tile goes back to plain white whatever its tileColor. The connector is not touched here;
    // callers that shorten or wipe a path hide it themselves.
    if (Image* i = img.get()) i->color = {1, 1, 1, kInactiveAlpha};
    ShowEndMark(*this, false);
}

Vector3 PuzzlePanel::layoutPosition() const {
    // Hovered compares these distances with PuzzleLine::length, so both must be in layout units.
    // World positions would change with the size of the screen object.
    if (auto* rt = gameObject()->GetComponent<RectTransform>())
        return {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
    return transform()->localPosition();
}

void PuzzlePanel::Describe(Schema<PuzzlePanel>& s) {
    s.field("tileType", &PuzzlePanel::tileType)
        .field("tileColor", &PuzzlePanel::tileColor)
        .field("img", &PuzzlePanel::img)
        .field("pc", &PuzzlePanel::pc)
        .field("pl", &PuzzlePanel::pl);
}

// ---- PuzzleController ----

void PuzzleController::FindPanels() {
    panels.clear();
    for (PuzzlePanel* p : gameObject()->GetComponentsInChildren<PuzzlePanel>(true)) panels.emplace_back(p);
}

void PuzzleController::Start() {
    if (!img) img = gameObject()->GetComponent<Image>();
    // A list given by level data is kept. The list decides which tiles are judged and reset, so a
    // tile left out of it could still be drawn over but would count for nothing.
    if (panels.empty()) FindPanels();
}

void PuzzleController::Update() {
    if (!backOnBlack) {
        if (Image* i = img.get()) {
            // Each frame covers a deltaTime share of what remains, so the fade slows towards
            // black: at 0.02 s a frame, a red of 1 becomes 0.98, then 0.9604.
            i->color = Color::Lerp(i->color, Color::black(), Time::deltaTime);
            if (i->color == Color::black()) {
                i->color = Color::black();
                backOnBlack = true;
            }
        } else {
            backOnBlack = true;
        }
    }
    checkForHold = Mathf::MoveTowards(checkForHold, 0, Time::deltaTime);
}

void PuzzleController::OnDisable() {
    // A solved puzzle keeps its path on show when switched off and on; an unfinished one starts
    // over, including paths already accepted by WhiteFlash.
    if (!solved) ResetPuzzle();
}

int PuzzleController::IndexOnPath(const PuzzlePanel& p) const {
    for (size_t i = 0; i < activatedPanels.size(); ++i)
        if (activatedPanels[i].get() == &p) return static_cast<int>(i);
    return -1;
}

void PuzzleController::SetFrame(Color c) {
    if (Image* i = img.get()) i->color = c;
}

void PuzzleController::Sound(const Ref<GameObject>& sound, Vector3 at, float pitchShift) {
    if (!sound) return;
    GameObject* s = Instantiate(sound.get(), at, Quaternion::identity());
    if (!s || pitchShift == 0) return;
    // The shift is added to the template's own pitch: 1 with a shift of -0.5 plays at 0.5.
    if (auto* a = s->GetComponent<AudioSource>()) a->pitch += pitchShift;
}

void PuzzleController::Clicked(PuzzlePanel& other) {
    const bool onPath = IndexOnPath(other) >= 0;
    if (other.tileType == TileType::White) {
        // Pressing a start while drawing, or one that already belongs to a kept path, wipes
        // everything and does not begin a new path; that takes another press.
        if (puzzleInProgress || onPath) {
            ResetPuzzle();
            return;
        }
        // Reached when a solved puzzle is started again: the old path is wiped and the frame is
        // allowed to fade from green.
        if (solved) {
            solved = false;
            backOnBlack = false;
            ResetPuzzle();
        }
        checkForHold = kHoldSeconds;
        Sound(puzzleClick, other.transform()->position());
        puzzleInProgress = true;
        // Counts paths, not tiles. It is not set back to 1 here, since earlier paths kept by
        // WhiteFlash are still in the lists and CheckSolution expects one end for each start.
        ++starts;
        currentColor = other.tileColor;
        other.Activate(currentColor);
        activatedPanels.emplace_back(&other);
        activatedColors.push_back(currentColor);
        return;
    }
    if (!puzzleInProgress) return;
    // Only an end tile that is the last of the path submits it. An end of another colour fails at
    // once, before the rest of the tiles are looked at.
    if (other.tileType == TileType::WhiteEnd && !activatedPanels.empty() && activatedPanels.back().get() == &other) {
        if (other.tileColor != TileColor::None && other.tileColor != currentColor) Failure();
        else CheckSolution();
        return;
    }
    // A press anywhere else drops the drawing, as does a late release on a last tile that is
    // neither a start nor an end, since Unclicked passes that tile here.
    ResetPuzzle();
    Sound(puzzleClick, other.transform()->position(), kLowClickShift);
}

void PuzzleController::Unclicked() {
    // A quick tap leaves the path open, to be drawn by hovering without holding. If the press
    // itself has already submitted or dropped the path, puzzleInProgress is false and its release
    // ends here.
    if (!puzzleInProgress || checkForHold > 0 || activatedPanels.empty()) return;
    // Clicked may empty the path list; last points to the tile itself, not into the list.
    if (PuzzlePanel* last = activatedPanels.back().get()) Clicked(*last);
    if (!punch) punch = FindObjectOfType<Punch>();
    if (Punch* p = punch.get())
        if (auto* anim = p->gameObject()->GetComponent<Animator>()) anim->SetTrigger("ShopTap");
}

void PuzzleController::Hovered(PuzzlePanel& other) {
    if (!puzzleInProgress || activatedPanels.empty()) return;
    const int at = IndexOnPath(other);
    const int n = static_cast<int>(activatedPanels.size());
    if (at >= 0) {
        // Only the tile just before the last one steps the path back. Other tiles on the path are
        // ignored, so a path cannot cross itself or an earlier one. With a single tile n - 2 is
        // -1, which no index matches, so the first start stays.
        if (at != n - 2) return;
        if (PuzzlePanel* last = activatedPanels.back().get()) {
            last->DeActivate();
            if (PuzzleLine* line = last->pl.get()) line->Hide();
        }
        activatedPanels.pop_back();
        activatedColors.pop_back();
        return;
    }
    PuzzlePanel* last = activatedPanels.back().get();
    if (!last) return;
    const float d = Vector3::Distance(other.layoutPosition(), last->layoutPosition());
    Log::Info("puzzle: hovered tile " + Format::Number(d) + " from the path's end");
    PuzzleLine* line = other.pl.get();
    // A tile without a connector cannot be joined. With a length of 100 the limit is 97: a tile 96
    // units away joins, one at 97 does not.
    if (!line || d >= static_cast<float>(line->length) - kNeighbourSlack) return;
    // Drawn from the new tile back to the old end, because the connector belongs to the new tile
    // and is hidden with it when the path steps back.
    line->DrawLine(other.layoutPosition(), last->layoutPosition(), currentColor);
    other.Activate(currentColor);
    activatedPanels.emplace_back(&other);
    activatedColors.push_back(currentColor);
}

void PuzzleController::CheckSolution() {
    // Recounted from nothing on each submission, as the loop covers the ends of earlier paths too.
    ends = 0;
    bool fault = false, endMissing = false, fillMissing = false;
    for (const Ref<PuzzlePanel>& ref : panels) {
        PuzzlePanel* p = ref.get();
        if (!p) continue;
        const int at = IndexOnPath(*p);
        // The colour the tile was drawn in, which may be that of an earlier path and so differ
        // from currentColor.
        const TileColor recorded = at >= 0 ? activatedColors[static_cast<size_t>(at)] : TileColor::None;
        switch (p->tileType) {
            case TileType::WhitePit:
                // A pit without a colour rejects any path; a coloured pit rejects only its own
                // colour, so a red pit may be crossed by a blue path.
                if (at >= 0 && (p->tileColor == TileColor::None || p->tileColor == recorded)) fault = true;
                break;
            case TileType::WhiteFill:
                // A missed tile of the colour just drawn is a fault, as that path is finished. A
                // missed colourless one may still be crossed by a later path, so it is only noted.
                if (at < 0) {
                    if (p->tileColor == currentColor) fault = true;
                    else if (p->tileColor == TileColor::None) fillMissing = true;
                } else if (p->tileColor != TileColor::None && p->tileColor != recorded) {
                    fault = true;
                }
                break;
            case TileType::WhiteEnd:
                if (at < 0) {
                    endMissing = true;
                } else {
                    ++ends;
                    if (p->tileColor != TileColor::None && p->tileColor != recorded) fault = true;
                }
                break;
            default: break;
        }
        // Stopping early can leave ends short, but a fault leads to Failure through either test
        // below.
        if (fault) break;
    }
    // With two starts and two ends, the first good path gives 1 and 1 with an end missing, so it
    // flashes white and stays; the second gives 2 and 2 and succeeds. A missed colourless fill
    // fails only once no end is left for another path to reach.
    if (starts != ends) Failure();
    else if (!fault && !endMissing && !fillMissing) Success();
    else if (fault) Failure();
    else if (fillMissing && !endMissing) Failure();
    else if (endMissing) WhiteFlash();
}

void PuzzleController::Success() {
    SetFrame({0, 1, 0, 1});
    puzzleInProgress = false;
    solved = true;
    // Stops Update from fading the frame, so it stays green.
    backOnBlack = true;
    // The string repeats the name given to op in Describe; rename both together.
    if (!toActivate.empty()) Invoke("ActivateNow", kActivateDelay);
    Sound(puzzleCorrect, transform()->position());
}

void PuzzleController::Failure() {
    SetFrame({1, 0, 0, 1});
    // Lets Update fade the red away. ResetPuzzle leaves the frame alone, so the colour set above
    // survives it.
    backOnBlack = false;
    ResetPuzzle();
    Sound(puzzleWrong, transform()->position());
}

void PuzzleController::WhiteFlash() {
    // The lists and starts are deliberately left as they are: the accepted path stays lit, and the
    // next start is added to it.
    puzzleInProgress = false;
    backOnBlack = false;
    SetFrame(Color::white());
    Sound(puzzleClick, transform()->position());
}

void PuzzleController::ResetPuzzle() {
    // Neither solved nor the frame colour is changed here; callers that need them changed do so
    // themselves.
    starts = ends = 0;
    puzzleInProgress = false;
    activatedPanels.clear();
    activatedColors.clear();
    // Walks the whole tile list rather than the path, which has just been emptied.
    for (const Ref<PuzzlePanel>& ref : panels) {
        if (PuzzlePanel* p = ref.get()) {
            p->DeActivate();
            if (PuzzleLine* line = p->pl.get()) line->Hide();
        }
    }
}

void PuzzleController::ActivateNow() {
    for (const Ref<GameObject>& go : toActivate)
        if (go) go->SetActive(true);
}

void PuzzleController::Describe(Schema<PuzzleController>& s) {
    s.field("toActivate", &PuzzleController::toActivate)
        .field("puzzleCorrect", &PuzzleController::puzzleCorrect)
        .field("puzzleWrong", &PuzzleController::puzzleWrong)
        .field("puzzleClick", &PuzzleController::puzzleClick)
        .field("backOnBlack", &PuzzleController::backOnBlack)
        .field("img", &PuzzleController::img)
        .field("panels", &PuzzleController::panels)
        .field("solved", &PuzzleController::solved)
        .field("checkForHold", &PuzzleController::checkForHold)
        .op("ActivateNow", &PuzzleController::ActivateNow)
        .op("CheckSolution", &PuzzleController::CheckSolution)
        .op("ResetPuzzle", &PuzzleController::ResetPuzzle);
}

ENGINE_REGISTER(PuzzleLine);
ENGINE_REGISTER(PuzzlePanel);
ENGINE_REGISTER(PuzzleController);

}  // namespace game
