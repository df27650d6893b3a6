// The UI driven by the real input devices through a scripted feed: the GUI event pass
// with key codes, mouse buttons and Shift; clicks and gamepad navigation reaching
// widgets; an open dropdown list over everything. Also the rectangle layout the
// pointer routing stands on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiModule.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Scripted device steps or a hand-made feed drive a TestWorld frame by frame, and the tests
// compare what handlers, listeners and layout report with fixed expectations. A test builds its
// objects first, then gives the script, then steps; script frames count from 1, the first frame
// stepped after that. A hold of n frames starting at frame f goes down in f and comes up in f + n,
// so a click is complete only once the release frame has been stepped. The recorder here keeps
// input events apart from repaints, so the event list can be compared exactly while repaints are
// just counted.
class KeyCapture : public Behaviour, public GuiEventHandler {
public:
    std::vector<GuiEvent> events;
    void OnGUI(const GuiEvent& e) override {
        if (e.type != GuiEventType::Repaint) events.push_back(e);
        else ++repaints;
    }
    int repaints = 0;
};

// Logs each event it hears as "<id>:key" or "<id>:paint"; the first time, it runs what
// the test gave it, in the middle of the pass.
std::vector<std::string> heard;
// The heard list is shared by every Listener in the file, which is how the order between objects
// becomes visible; a test clears it before each stretch it wants to compare.
class Listener : public Behaviour, public GuiEventHandler {
public:
    std::string id;
    std::function<void()> duringFirstEvent;
    void OnGUI(const GuiEvent& e) override {
        heard.push_back(id + (e.type == GuiEventType::Repaint ? ":paint" : ":key"));
        // The exchange empties the field before the call, so the action runs once even if it leads
        // back into OnGUI. The event is logged first, so this handler's own entry comes before
        // anything the action causes.
        if (auto act = std::exchange(duringFirstEvent, nullptr)) act();
    }
};

// Takes the step objects separated by commas, without the enclosing array. ASSERT_TRUE returns
// from this helper only: a refused script marks the test as failed, but the test's remaining lines
// still run.
void Script(const std::string& steps) {
    ASSERT_TRUE(InputSystem::Get().SetScriptText("{ \"steps\": [" + steps + "] }"));
}

// Makes a child whose rectangle is r, measured from the parent's lower-left corner with y going
// up. With both anchors and the pivot at zero, anchoredPosition is the element's own lower-left
// corner and sizeDelta its full size: {100, 400, 200, 50} covers x 100 to 300 and y 400 to 450.
template <class T>
T* Element(TestWorld& w, Component* parent, const char* name, Rect r) {
    GameObject* go = w.Make(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.position();
    rt->sizeDelta = r.size();
    return go->AddComponent<T>();
}

// A module that points with the mouse while the cursor is locked for mouse look, as the
// game's first-person module does: it unlocks around the three pointer steps.
class CrosshairModule : public PointerKeyboardInputModule {
protected:
    // Unlocked for as long as it lives.
    struct Unlock {
        UiInput& in;
        // Reads the reference declared just above it. Members initialise in declaration order, so
        // these two must stay in this order.
        bool saved = in.cursorLocked;
        explicit Unlock(UiInput& i) : in(i) { in.cursorLocked = false; }
        // Puts back the value found rather than true, so a cursor that was already free stays
        // free.
        ~Unlock() { in.cursorLocked = saved; }
    };
    // The guard lives until the base call has returned, so the lock looks open only during this
    // step; code outside the three overrides still sees the real state.
    PointerEventData& GetMousePointerEventData(int id) override {
        Unlock u(input());
        return PointerKeyboardInputModule::GetMousePointerEventData(id);
    }
    void ProcessMove(PointerEventData& e) override {
        Unlock u(input());
        PointerKeyboardInputModule::ProcessMove(e);
    }
    void ProcessDrag(PointerEventData& e) override {
        Unlock u(input());
        PointerKeyboardInputModule::ProcessDrag(e);
    }
};

}  // namespace

TEST(GuiEvents, KeyCodesMouseButtonsAndShiftReachTheHandlers) {
    TestWorld w;
    auto* capture = w.MakeWith<KeyCapture>("Controls");
    auto* off = w.MakeWith<KeyCapture>("Disabled");
    off->SetEnabled(false);
    // Shift is down in frames 1 and 2 and comes up in 3. W and the mouse button go down in 2 and
    // up in 3, and Escape goes down in 4 and up in 5, which is why five frames are stepped. The
    // pointer move adds no event of its own.
    Script(R"({ "frame": 1, "hold": "LeftShift", "frames": 2 },
              { "frame": 2, "press": "W" },
              { "frame": 2, "mouse": { "position": [10, 20] } },
              { "frame": 2, "hold": "mouse/forward", "frames": 1 },
              { "frame": 4, "press": "Escape" })");
    w.Step(5);

    // A key event carries button 0 and a mouse event key code 0, so both fields are checked on
    // every row.
    struct Expect {
        GuiEventType type;
        int keyCode, button;
        bool shift;
    };
    // The first row is frame 1, the next two frame 2, the next three frame 3, and Escape takes
    // frames 4 and 5. Shift is one state for the whole frame: W's release already reports it as up
    // although Shift's own release is listed after it.
    const Expect expected[] = {
        {GuiEventType::KeyDown, 304, 0, true},   // LeftShift
        {GuiEventType::KeyDown, 119, 0, true},   // W with Shift held
        {GuiEventType::MouseDown, 0, 4, true},   // a mouse button above 2
        {GuiEventType::KeyUp, 119, 0, false},  // Shift came up in the same frame
        {GuiEventType::KeyUp, 304, 0, false},
        {GuiEventType::MouseUp, 0, 4, false},
        {GuiEventType::KeyDown, 27, 0, false},   // Escape
        {GuiEventType::KeyUp, 27, 0, false},
    };
    // Must stop the test on a mismatch, since the loop below indexes the captured events by the
    // expected count.
    ASSERT_EQ(capture->events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const GuiEvent& e = capture->events[i];
        EXPECT_EQ(e.type, expected[i].type) << i;
        EXPECT_EQ(e.keyCode, expected[i].keyCode) << i;
        EXPECT_EQ(e.button, expected[i].button) << i;
        EXPECT_EQ(e.shift, expected[i].shift) << i;
        EXPECT_EQ(e.isKey(), expected[i].type == GuiEventType::KeyDown || expected[i].type == GuiEventType::KeyUp);
    }
    EXPECT_EQ(capture->repaints, 5);  // one pass a frame, events or not
    EXPECT_TRUE(off->events.empty());
}

// The pass meets handlers in the order their objects were made, then in component order,
// whenever they were added; enabling counts from the next handler on, while one added, or
// on an object switched on, during the pass waits a frame; a deferred destroy still hears
// the frame out, an immediate one stops at once.
TEST(GuiEvents, HandlersHearInObjectOrderAndChangesMadeDuringThePassAsAScanWould) {
    TestWorld w;
    // One key press is fed every frame, so each frame sends the handlers two rounds, first the key
    // and then the repaint. That shows whether a change made during the key round already counts
    // in the repaint round.
    w.engine().GetModule<UiModule>().feed = [](UiInput& in) {
        GuiEvent key;
        key.type = GuiEventType::KeyDown;
        key.keyCode = 97;
        in.guiEvents.push_back(key);
    };
    heard.clear();
    auto add = [](GameObject* go, const char* id) {
        auto* l = go->AddComponent<Listener>();
        l->id = id;
        return l;
    };
    GameObject* first = w.Make("First");
    Listener* a = add(first, "a");
    Listener* b = add(w.Make("Enabled later"), "b");
    b->SetEnabled(false);
    GameObject* switchedOn = w.Make("Switched on");
    add(switchedOn, "c");
    switchedOn->SetActive(false);
    // These two are held by Ref because their objects are destroyed during the test; a raw pointer
    // would be left dangling.
    Ref<Listener> d = add(w.Make("Destroyed"), "d");
    Ref<Listener> e = add(w.Make("Destroyed at once"), "e");
    add(first, "a2");  // made after the rest, heard right after a
    // Runs inside a's first key event, before any later handler has had its turn. The captures by
    // reference hold because the action runs within the Step call below, while this function's
    // locals are still alive.
    a->duringFirstEvent = [&, b, switchedOn, first] {
        b->SetEnabled(true);
        switchedOn->SetActive(true);
        Destroy(d->gameObject());
        DestroyImmediate(e.get());
        add(first, "a3");
    };

    w.Step(1);
    // b is enabled before its turn and hears the same key. c and a3 are missing even from the
    // repaint round, d hears both rounds, and e never appears because it was destroyed before its
    // turn.
    const std::vector<std::string> firstFrame = {"a:key",   "a2:key",   "b:key",   "d:key",
                                                 "a:paint", "a2:paint", "b:paint", "d:paint"};
    EXPECT_EQ(heard, firstFrame);
    heard.clear();
    w.Step(1);
    // a3 was added last of all but sits on the first object, so it comes before b. c is now heard
    // and d is gone.
    const std::vector<std::string> secondFrame = {"a:key",   "a2:key",   "a3:key",   "b:key",   "c:key",
                                                  "a:paint", "a2:paint", "a3:paint", "b:paint", "c:paint"};
    EXPECT_EQ(heard, secondFrame);
    // The deferred destroy has been carried out by now, and the Ref reads as null.
    EXPECT_FALSE(d);
}

// The two halves depend on each other: the click leaves Resume selected, and the gamepad's step
// down starts from that selection to reach Quit, which lies 100 units lower.
TEST(DeviceInput, MouseClicksAndGamepadNavigationReachWidgets) {
    TestWorld w;
    GameObject* es = w.Make("EventSystem");
    auto* system = es->AddComponent<EventSystem>();
    es->AddComponent<GamepadTouchInputModule>();
    auto* canvas = w.Make("Pause")->AddComponent<Canvas>();
    auto* resume = Element<Button>(w, canvas, "Resume", {100, 400, 200, 50});
    Element<Image>(w, resume, "Background", {0, 0, 200, 50});
    auto* quit = Element<Button>(w, canvas, "Quit", {100, 300, 200, 50});
    Element<Image>(w, quit, "Background", {0, 0, 200, 50});
    int resumed = 0, quits = 0;
    resume->AddListener([&] { ++resumed; });
    quit->AddListener([&] { ++quits; });

    Script(R"({ "frame": 1, "mouse": { "position": [150, 420] } },
              { "frame": 2, "hold": "mouse/left", "frames": 1 },
              { "frame": 4, "connect": "gamepad" },
              { "frame": 5, "hold": "gamepad/dpadDown", "frames": 1 },
              { "frame": 7, "press": "gamepad/south" })");
    // Ends on frame 3, where the left button comes up, because the click counts on release.
    w.Step(3);
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(system->currentSelectedGameObject(), resume->gameObject());  // a click selects
    // Covers frames 4 to 9: the pad connects, the d-pad moves the selection in 5, and the south
    // button submits Quit in 7.
    w.Step(6);
    EXPECT_EQ(system->currentSelectedGameObject(), quit->gameObject());
    EXPECT_EQ(quits, 1);
}

TEST(DeviceInput, AnOpenDropdownListCoversEveryCanvas) {
    TestWorld w;
    GameObject* es = w.Make("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<PointerKeyboardInputModule>();
    auto* options = w.Make("Options")->AddComponent<Canvas>();
    auto* dd = Element<Dropdown>(w, options, "Resolution", {100, 500, 200, 30});
    Element<Image>(w, dd, "Background", {0, 0, 200, 30});
    dd->options = {"640x480", "1280x720", "1920x1080"};
    std::vector<int> chosen;
    dd->AddListener([&](int v) { chosen.push_back(v); });
    auto* hud = w.Make("HUD")->AddComponent<Canvas>();
    // Puts the HUD in front of the Options canvas, so by canvas order alone its button would take
    // the click meant for the list.
    hud->sortingOrder = 10;
    auto* under = Element<Button>(w, hud, "Under", {100, 400, 200, 100});
    Element<Image>(w, under, "Background", {0, 0, 200, 100});
    int underClicks = 0;
    under->AddListener([&] { ++underClicks; });

    // Four clicks, each a move, a press one frame later and a release one frame after that. Each
    // therefore ends on a multiple of three, matching the Step(3) calls below. The second lands at
    // y 425, which is inside both the open list and the HUD's button at y 400 to 500.
    Script(R"({ "frame": 1, "mouse": { "position": [150, 510] } },
              { "frame": 2, "hold": "mouse/left", "frames": 1 },
              { "frame": 4, "mouse": { "position": [150, 425] } },
              { "frame": 5, "hold": "mouse/left", "frames": 1 },
              { "frame": 7, "mouse": { "position": [150, 510] } },
              { "frame": 8, "hold": "mouse/left", "frames": 1 },
              { "frame": 10, "mouse": { "position": [900, 100] } },
              { "frame": 11, "hold": "mouse/left", "frames": 1 })");
    w.Step(3);
    // The later clicks mean something else if the list is not open, so the test stops here.
    ASSERT_TRUE(dd->expanded());
    w.Step(3);  // the third item lies over the HUD's button: the list takes the click
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_EQ(underClicks, 0);
    w.Step(3);
    EXPECT_TRUE(dd->expanded());
    w.Step(3);  // a click outside closes it and chooses nothing
    EXPECT_FALSE(dd->expanded());
    EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST(RectLayout, AnchorsPivotScaleAndTheScaler) {
    TestWorld w;
    auto* canvas = w.Make("Menu")->AddComponent<Canvas>();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 360};
    // Set before the step, which works out the scale: 1280 / 640 and 720 / 360 both give 2,
    // leaving a canvas of 640 by 360 units.
    w.engine().GetModule<UiModule>().screenSize = {1280, 720};
    w.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->CanvasRect(), Rect(0, 0, 640, 360));

    GameObject* panelObj = w.Make("Panel");
    panelObj->transform()->SetParent(canvas->transform(), false);
    auto* panel = panelObj->AddComponent<RectTransform>();
    panel->anchorMin = {0.5f, 0};
    panel->anchorMax = {1, 1};  // the right half, full height
    // With stretched anchors the size is the anchored span plus this delta: 320 - 20 = 300 wide
    // and 360 - 20 = 340 high. The centre pivot shares the loss between the sides, so the panel
    // starts at 320 + 10 = 330 and 0 + 10 = 10.
    panel->sizeDelta = {-20, -20};
    GameObject* iconObj = w.Make("Icon");
    iconObj->transform()->SetParent(panelObj->transform(), false);
    auto* icon = iconObj->AddComponent<RectTransform>();
    icon->anchorMin = icon->anchorMax = {1, 1};
    icon->pivot = {1, 1};
    // The icon's top-right corner sits 5 units in from the panel's, at (625, 345); taking off its
    // 40 by 20 size gives the origin (585, 325).
    icon->anchoredPosition = {-5, -5};
    icon->sizeDelta = {40, 20};

    struct Case {
        Vector3 panelScale;
        Rect panelRect, iconRect;
    };
    // In the second case the panel shrinks about its centre at x 480, to 405 up to 555. The icon's
    // offset and width halve with it: its right edge is 555 - 2.5 = 552.5 and its left edge 532.5.
    const Case cases[] = {
        {{1, 1, 1}, {330, 10, 300, 340}, {585, 325, 40, 20}},
        // Unfolding from a sliver, as the HUD's open effect does: about the centre pivot.
        {{0.5f, 1, 1}, {405, 10, 150, 340}, {532.5f, 325, 20, 20}},
    };
    // No frame is stepped between the change and the check: CanvasRect has to answer from the
    // transforms as they are now.
    for (const auto& c : cases) {
        panelObj->transform()->SetLocalScale(c.panelScale);
        EXPECT_EQ(panel->CanvasRect(), c.panelRect);
        EXPECT_EQ(icon->CanvasRect(), c.iconRect);
    }
    // The transform's depth hides an element behind a camera-facing canvas.
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    iconObj->transform()->SetLocalPosition({0, 0, -9999});
    float z = 0;
    // The depth comes back through the pointer, and BehindView judges that number, not the
    // element.
    icon->CanvasRect(&z);
    EXPECT_TRUE(canvas->BehindView(z));
    EXPECT_FALSE(canvas->BehindView(45));
}

TEST(DeviceInput, ALockedCursorPointsAtTheCentreOfTheScreen) {
    struct Case {
        const char* what;
        bool crosshairModule, locked;
        int centreClicks, cornerClicks;
    };
    // The mouse is at the corner button in every case. Only the module and the lock decide whether
    // the click lands there, at the centre or nowhere.
    const Case cases[] = {
        {"free cursor", false, false, 0, 1},
        {"locked, standard module: points at nothing", false, true, 0, 0},
        {"locked, unlocking module: the centre, not where mouse look left the mouse", true, true, 1, 0},
    };
    for (const auto& c : cases) {
        TestWorld w;
        GameObject* es = w.Make("EventSystem");
        es->AddComponent<EventSystem>();
        if (c.crosshairModule) es->AddComponent<CrosshairModule>();
        else es->AddComponent<PointerKeyboardInputModule>();
        auto* canvas = w.Make("Shop")->AddComponent<Canvas>();
        // Taken from the module rather than written out, so the middle button surrounds the centre
        // at whatever size the screen has.
        const Vector2 centre = w.engine().GetModule<UiModule>().screenSize * 0.5f;
        auto* middle = Element<Button>(w, canvas, "Buy", {centre.x - 50, centre.y - 25, 100, 50});
        Element<Image>(w, middle, "Background", {0, 0, 100, 50});
        auto* corner = Element<Button>(w, canvas, "Back", {100, 100, 100, 50});
        Element<Image>(w, corner, "Background", {0, 0, 100, 50});
        int centreClicks = 0, cornerClicks = 0;
        middle->AddListener([&] { ++centreClicks; });
        corner->AddListener([&] { ++cornerClicks; });
        Screen::SetCursorLockState(c.locked ? CursorLockMode::Locked : CursorLockMode::None);
        Script(R"({ "frame": 1, "mouse": { "position": [120, 120] } },
                  { "frame": 2, "hold": "mouse/left", "frames": 1 })");
        w.Step(4);
        // The lock is set through Screen and not through the world, so it is released by hand
        // before the next case makes a new world.
        Screen::SetCursorLockState(CursorLockMode::None);
        EXPECT_EQ(centreClicks, c.centreClicks) << c.what;
        EXPECT_EQ(cornerClicks, c.cornerClicks) << c.what;
    }
}

TEST(RectLayout, ACanvasMovedUnderAnotherLaysOutInsideItAndBackOnTheScreen) {
    TestWorld w;
    auto* outer = w.Make("HUD")->AddComponent<Canvas>();
    auto* inner = w.Make("GunCanvas")->AddComponent<Canvas>();
    // The canvas has a RectTransform without the test adding one. Its anchors are set while it is
    // still a root and have no effect until it gets a parent.
    auto* rt = inner->GetComponent<RectTransform>();
    rt->anchorMin = {0.5f, 0};
    rt->anchorMax = {1, 1};  // the right half of whatever holds it
    rt->sizeDelta = {0, 0};
    w.Step();
    const Vector2 screen = w.engine().GetModule<UiModule>().screenSize;
    EXPECT_EQ(rt->CanvasRect(), Rect(0, 0, screen.x, screen.y));  // a root canvas covers the screen

    inner->transform()->SetParent(outer->transform(), false);
    w.Step();
    // The anchors start at half the outer canvas's width and run to its far edge, so both x and
    // width are half the screen.
    EXPECT_EQ(rt->CanvasRect(), Rect(screen.x / 2, 0, screen.x / 2, screen.y));
    inner->transform()->SetParent(nullptr, false);
    w.Step();
    // Back at the root, the same anchors are ignored again and the canvas fills the screen.
    EXPECT_EQ(rt->CanvasRect(), Rect(0, 0, screen.x, screen.y));
}

TEST(RectLayout, AWorldPanelSeenThroughALowResolutionTargetIsHitWhereItShows) {
    TestWorld w;
    // The camera stands 5 units in front of the panel, which is 2 by 2 about the origin, so the
    // panel's centre shows at the middle of the view.
    GameObject* camGo = w.Make("Main Camera", {0, 0, -5});
    camGo->SetTag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    GameObject* panel = w.Make("Panel");
    panel->AddComponent<RectTransform>()->sizeDelta = {2, 2};
    panel->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    w.Step();
    const Vector2 middle{640, 360};  // of the 1280 by 720 screen, where the panel's centre shows
    // The same screen point must hit the same spot both times. On the 160 by 90 target the middle
    // is pixel (80, 45), so a screen position used there unscaled would fall far outside the
    // picture.
    for (bool lowResolution : {false, true}) {
        SCOPED_TRACE(lowResolution ? "through a 160 by 90 target" : "straight to the screen");
        cam->targetTexture = lowResolution ? std::make_shared<RenderTexture>(160, 90) : nullptr;
        Vector2 hit;
        // The hit is in the canvas's own coordinates, where the panel's centre is (0, 0).
        ASSERT_TRUE(panel->GetComponent<Canvas>()->ScreenToCanvasPoint(middle, hit));
        EXPECT_NEAR(hit.x, 0, 1e-3f);
        EXPECT_NEAR(hit.y, 0, 1e-3f);
    }
}
