// Widgets keep their state and fire their events headless: values set by code notify,
// options are replaced at run time, data-bound handlers receive the new value; pointer
// events reach the element under the pointer, front canvas first.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A page component of the kind options menus bind widget events to.
class OptionsPage : public Behaviour {
public:
    // Starts at -1, a value outside the range of the widgets bound here, so a handler that never
    // ran can be told from one that delivered 0.
    float volume = -1;
    int resolution = -1;
    bool fullScreen = false;
    // Shared by the three handlers. It exposes a repeated notification that carries the same
    // value, which the value fields alone would hide.
    int calls = 0;
    void MusicVolume(float v) { volume = v; ++calls; }
    void ResolutionChange(int i) { resolution = i; ++calls; }
    void SetFullScreen(bool on) { fullScreen = on; ++calls; }
    // Handlers are published under string names, and Bind refers to them by those strings.
    // Renaming one here without changing the Bind calls still compiles but leaves the two out of
    // step.
    static void Describe(Schema<OptionsPage>& s) {
        s.op("MusicVolume", &OptionsPage::MusicVolume)
            .op("ResolutionChange", &OptionsPage::ResolutionChange)
            .op("SetFullScreen", &OptionsPage::SetFullScreen);
    }
};
ENGINE_REGISTER(OptionsPage);

// Builds a list with one call: the target, the name of the operation and empty arguments. The name
// has to be one the target's Describe publishes.
CallbackList Bind(Component* target, const char* op) {
    CallbackList l;
    l.calls.push_back({Ref<Object>(target), op, {}});
    return l;
}

// A higher order is nearer the front: at a point covered by orders 0 and 5, the canvas with 5 gets
// the pointer.
Canvas* MakeCanvas(TestWorld& w, const char* name, int order) {
    auto* c = w.Make(name)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
}

// Places an element by its lower left corner, measured from that of its parent, with y pointing
// up. Position {100, 100} and size {400, 300} cover x 100 to 500 and y 100 to 400. T is added
// last, so it joins an object that already has its rectangle.
template <class T>
T* MakeElement(TestWorld& w, Component* parent, const char* name, Vector2 pos, Vector2 size) {
    GameObject* go = w.Make(name);
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors on the same point, sizeDelta is the plain size. Were they apart, the
    // distance between them would be added to it.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go->AddComponent<T>();
}

}  // namespace

TEST(Widgets, SliderSetByCodeFiresItsHandlersWithTheClampedValue) {
    TestWorld w;
    auto* page = w.MakeWith<OptionsPage>("Options");
    auto* slider = w.MakeWith<Slider>("MusicSlider");
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    // Two kinds of listener are attached, one bound by name and one from code, and both must hear
    // the same changes.
    slider->onValueChanged = Bind(page, "MusicVolume");
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });

    struct Step { float set; float value; bool fires; };
    // Halves round to the even neighbour: 42.5 gives 42 and 43.5 gives 44. 250 clamps to 100 and
    // -3 to 0. The second 60 and the -8 end on the value already held, so they must stay silent.
    const Step steps[] = {{60, 60, true}, {60, 60, false}, {42.5f, 42, true}, {43.5f, 44, true},
                          {250, 100, true}, {-3, 0, true}, {-8, 0, false}};
    int expectCalls = 0;
    for (const auto& s : steps) {
        slider->SetValue(s.set);
        EXPECT_EQ(slider->value(), s.value) << s.set;
        if (s.fires) ++expectCalls;
        // Compared inside the loop, so a missing or extra notification is reported at the step
        // that caused it.
        EXPECT_EQ(page->calls, expectCalls) << s.set;
    }
    EXPECT_EQ(page->volume, 0);
    // Five entries for the five steps marked as firing, holding the rounded and clamped values and
    // not the ones passed in.
    EXPECT_EQ(heard, (std::vector<float>{60, 42, 44, 100, 0}));

    slider->SetValueWithoutNotify(30);  // restoring a stored value does not re-store it
    EXPECT_EQ(page->calls, expectCalls);
    // 30 on a range of 0 to 100 is 0.3, which shows that the silent set did change the value.
    EXPECT_EQ(slider->normalizedValue(), 0.3f);
}

TEST(Widgets, SliderFillFollowsTheValue) {
    TestWorld w;
    Canvas* canvas = MakeCanvas(w, "HUD", 0);
    auto* slider = MakeElement<Slider>(w, canvas, "Health", {0, 0}, {200, 20});
    // The fill is created with no size of its own, so the width and height measured below can only
    // come from the slider.
    auto* fill = MakeElement<Image>(w, slider, "Fill", {0, 0}, {0, 0});
    slider->fillRect = fill->rectTransform();
    slider->maxValue = 100;
    slider->SetValue(25);
    Rect r = fill->rectTransform()->CanvasRect();
    // 25 of 100 is a quarter, and a quarter of the bar's 200 units is 50. The height is the full
    // 20 of the bar.
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.height, 20);
}

TEST(Widgets, ToggleAndDropdownNotifyOnChangeOnly) {
    TestWorld w;
    auto* page = w.MakeWith<OptionsPage>("Options");
    auto* toggle = w.MakeWith<Toggle>("FullScreen");
    // Forces a known off state before the handler is bound, so the first SetIsOn(true) is a real
    // change whatever state a new toggle has.
    toggle->SetIsOnWithoutNotify(false);
    toggle->onValueChanged = Bind(page, "SetFullScreen");
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    EXPECT_TRUE(page->fullScreen);
    // The second SetIsOn(true) changes nothing and must not add a call.
    EXPECT_EQ(page->calls, 1);

    auto* caption = w.MakeWith<Text>("Caption");
    auto* dd = w.MakeWith<Dropdown>("Resolution");
    dd->captionText = caption;
    dd->onValueChanged = Bind(page, "ResolutionChange");
    // The value is still 0, so adding options has to bring the first one into the caption without
    // any call to SetValue.
    dd->AddOptions({"640x480", "1280x720"});
    EXPECT_EQ(caption->text, "640x480");
    dd->SetValue(1);
    EXPECT_EQ(page->resolution, 1);
    EXPECT_EQ(caption->text, "1280x720");

    // Options replaced at run time: the list and caption follow, the value stays in range.
    dd->ClearOptions();
    // The value was 1 before the clear. With no options left it falls back to 0 and the caption
    // goes blank.
    EXPECT_EQ(dd->value(), 0);
    EXPECT_EQ(caption->text, "");
    dd->AddOptions({"800x600", "1024x768", "1920x1080"});
    EXPECT_EQ(caption->text, "800x600");
    // Index 7 is past the end of three options, so it clamps to 2. The handler hears the clamped
    // index, not 7.
    dd->SetValue(7);
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(page->resolution, 2);
    EXPECT_EQ(caption->text, "1920x1080");
}

TEST(Widgets, ButtonClicksOnlyWhileInteractable) {
    TestWorld w;
    auto* b = w.MakeWith<Button>("Resume");
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    b->Press();
    // The listener stays attached. Only the flag changes between the two presses, so the second
    // one is stopped by the widget itself.
    b->interactable = false;
    b->Press();
    EXPECT_EQ(clicks, 1);
}

namespace {
// The UI's input, written by the test itself: the devices would overwrite it every frame.
UiInput& HandFedInput(TestWorld& w) {
    UiModule& ui = w.engine().GetModule<UiModule>();
    // An empty feed leaves the input as the test wrote it. The returned reference points into the
    // world's UiModule, so it must not be used after the world is gone.
    ui.feed = [](UiInput&) {};
    return ui.input;
}

// Counts what each element hears.
class Probe : public Behaviour, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler,
              public PointerEnterHandler, public PointerExitHandler {
public:
    // Keeps events in arrival order, so the tests can check the sequence as well as which events
    // came.
    std::vector<std::string> heard;
    int lastPointer = 0;
    std::vector<int> clickCounts;  // at each press
    void OnPointerDown(PointerEventData& e) override {
        heard.push_back("down");
        lastPointer = e.pointerId;
        clickCounts.push_back(e.clickCount);
    }
    void OnPointerUp(PointerEventData&) override { heard.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { heard.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { heard.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { heard.push_back("exit"); }
};

struct PointerScene {
    TestWorld w;
    // Initialised from w, so it has to stay declared after it: members are built in declaration
    // order.
    UiInput& in = HandFedInput(w);
    Probe* back = nullptr;   // a big panel on the menu canvas
    Probe* front = nullptr;  // a small button on the HUD canvas in front
    Probe* child = nullptr;  // text inside the back panel, no handlers of its own
    PointerScene() {
        GameObject* es = w.Make("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<PointerKeyboardInputModule>();
        Canvas* menu = MakeCanvas(w, "Menu", 0);
        Canvas* hud = MakeCanvas(w, "HUD", 5);
        // The panel covers x 100 to 500 and y 100 to 400, the label 110 to 160 by 110 to 130, and
        // the button 150 to 200 on both axes. So {160, 160} is on button and panel, {115, 115} on
        // label and panel, and {400, 300} on the panel alone.
        auto* panel = MakeElement<Image>(w, menu, "Panel", {100, 100}, {400, 300});
        back = panel->gameObject()->AddComponent<Probe>();
        auto* label = MakeElement<Image>(w, panel, "Label", {10, 10}, {50, 20});
        child = label->gameObject()->AddComponent<Probe>();
        child->SetEnabled(false);  // events bubble past a disabled handler
        auto* button = MakeElement<Image>(w, hud, "Button", {150, 150}, {50, 50});
        front = button->gameObject()->AddComponent<Probe>();
        w.Step();
    }
    void MoveTo(Vector2 p) {
        in.mousePosition = p;
        w.Step();
    }
    // A click takes two frames, press then release, at one position. The down and up flags are not
    // cleared here, yet the tests expect one event from each, so a flag must count for a single
    // step.
    void Click(Vector2 p) {
        in.mousePosition = p;
        in.mouseDown[0] = in.mouseHeld[0] = true;
        w.Step();
        in.mouseHeld[0] = false;
        in.mouseUp[0] = true;
        w.Step();
    }
};
}  // namespace

TEST(PointerEvents, RoutedByRectangleAndSortingOrder) {
    PointerScene s;
    s.Click({160, 160});  // both canvases cover this point: the HUD (order 5) is in front
    EXPECT_EQ(s.front->heard, (std::vector<std::string>{"enter", "down", "up", "click"}));
    // A press of mouse button 0 arrives with pointer id -1, which keeps it apart from touches,
    // whose own ids are used as they are.
    EXPECT_EQ(s.front->lastPointer, -1);
    // The panel lies under the same point but hears nothing, not even an enter: the front element
    // takes the pointer entirely.
    EXPECT_TRUE(s.back->heard.empty());

    s.MoveTo({400, 300});  // off the button, onto the panel only
    EXPECT_EQ(s.front->heard.back(), "exit");
    EXPECT_EQ(s.back->heard, (std::vector<std::string>{"enter"}));

    // Drops the earlier enter. The pointer stays within the panel when it moves onto the label, so
    // no second enter is expected.
    s.back->heard.clear();
    s.Click({115, 115});  // the label has no enabled handler: its panel takes the events
    EXPECT_EQ(s.back->heard, (std::vector<std::string>{"down", "up", "click"}));

    s.MoveTo({900, 700});  // off everything
    EXPECT_EQ(s.back->heard.back(), "exit");
}

TEST(PointerEvents, QuickPressesOnTheSameThingCountUp) {
    PointerScene s;
    s.Click({160, 160});
    s.Click({160, 160});   // again at once: a double click
    s.Click({400, 300});   // something else starts over
    s.Click({160, 160});
    s.w.Step(30);          // half a second later: a fresh single click
    s.Click({160, 160});
    // The presses on the button give 1, then 2 for the quick repeat. The panel press in between
    // brings the next back to 1 instead of 3, and the pause does the same for the last.
    EXPECT_EQ(s.front->clickCounts, (std::vector<int>{1, 2, 1, 1}));
    EXPECT_EQ(s.back->clickCounts, (std::vector<int>{1}));
}

TEST(PointerEvents, ReleaseElsewhereIsNoClick) {
    PointerScene s;
    // Written out by hand because Click holds one position, and here the pointer has to move
    // between press and release.
    s.in.mousePosition = {160, 160};
    s.in.mouseDown[0] = s.in.mouseHeld[0] = true;
    s.w.Step();
    s.in.mousePosition = {400, 300};
    s.w.Step();
    s.in.mouseHeld[0] = false;
    s.in.mouseUp[0] = true;
    s.w.Step();
    // The release goes to the element that was pressed, although the pointer has already left it,
    // and no click follows.
    EXPECT_EQ(s.front->heard, (std::vector<std::string>{"enter", "down", "exit", "up"}));
}

TEST(PointerEvents, TouchesAreSeparatePointersAndModulesSwap) {
    PointerScene s;
    GameObject* esObject = GameObject::Find("EventSystem");
    auto* touch = esObject->AddComponent<GamepadTouchInputModule>();
    esObject->GetComponent<PointerKeyboardInputModule>()->SetEnabled(false);  // the hand-over
    // With the mouse marked absent, the two touches are the only pointers in play.
    s.in.mousePresent = false;
    s.in.touches = {{3, {160, 160}, UiTouch::Phase::Began}, {7, {400, 300}, UiTouch::Phase::Began}};
    s.w.Step();
    EXPECT_EQ(s.front->heard, (std::vector<std::string>{"enter", "down"}));
    EXPECT_EQ(s.front->lastPointer, 3);
    EXPECT_EQ(s.back->heard, (std::vector<std::string>{"enter", "down"}));
    EXPECT_EQ(s.back->lastPointer, 7);
    s.in.touches = {{3, {160, 160}, UiTouch::Phase::Ended}, {7, {400, 300}, UiTouch::Phase::Stationary}};
    s.w.Step();
    // A finger that lifts is no longer over anything, so the touch ends with an exit. After a
    // mouse click the pointer stays where it is and no exit comes.
    EXPECT_EQ(s.front->heard, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    // Pointer 7 has heard only its enter and down: the end of pointer 3 must not release it.
    EXPECT_EQ(s.back->heard.size(), 2u);  // still held
    EXPECT_EQ(EventSystem::current()->currentInputModule(), touch);
}

TEST(Navigation, GamepadMovesSelectionAndSubmitsTheSelectedWidget) {
    TestWorld w;
    UiInput& in = HandFedInput(w);
    GameObject* esObject = w.Make("EventSystem");
    auto* es = esObject->AddComponent<EventSystem>();
    esObject->AddComponent<GamepadTouchInputModule>();
    Canvas* canvas = MakeCanvas(w, "Menu", 0);
    // The widgets stand in a column at y 300, 200 and 100, so a move of {0, -1} goes from Continue
    // to Quit to Volume.
    auto* top = MakeElement<Button>(w, canvas, "Continue", {100, 300}, {200, 40});
    auto* bottom = MakeElement<Button>(w, canvas, "Quit", {100, 200}, {200, 40});
    auto* volume = MakeElement<Slider>(w, canvas, "Volume", {100, 100}, {200, 40});
    volume->maxValue = 10;
    volume->wholeNumbers = true;
    // Has to be set before the first step, which is when the selection is expected to appear.
    es->firstSelectedGameObject = top->gameObject();
    int quits = 0;
    bottom->AddListener([&] { ++quits; });
    w.Step();
    EXPECT_EQ(es->currentSelectedGameObject(), top->gameObject());

    in.gamepadMove = {0, -1};
    w.Step();
    EXPECT_EQ(es->currentSelectedGameObject(), bottom->gameObject());
    // The stick has now been held for 11 frames without a repeat, and after the next 25 it must
    // have repeated. The delay therefore has to lie between 11 and 36 frames.
    w.Step(10);  // held, but the repeat delay has not passed
    EXPECT_EQ(es->currentSelectedGameObject(), bottom->gameObject());
    w.Step(25);  // held past the delay: the move repeats, on to the slider
    EXPECT_EQ(es->currentSelectedGameObject(), volume->gameObject());
    // A new direction acts on the next frame and does not wait for the repeat delay.
    in.gamepadMove = {1, 0};
    w.Step();
    EXPECT_EQ(volume->value(), 1);  // along a slider, a move steps its value
    in.gamepadMove = {0, 1};
    w.Step();
    EXPECT_EQ(es->currentSelectedGameObject(), bottom->gameObject());
    // The stick is centred first, so the submit acts on Quit and no move shifts the selection in
    // the same frame.
    in.gamepadMove = {};
    in.gamepadSubmit = true;
    w.Step();
    EXPECT_EQ(quits, 1);
}

TEST(PointerEvents, AWidgetOnANestedCanvasReadsThePointerAtItsRootsScale) {
    TestWorld w;
    UiInput& in = HandFedInput(w);
    GameObject* es = w.Make("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<PointerKeyboardInputModule>();
    Canvas* root = MakeCanvas(w, "Pause", 0);
    auto* scaler = root->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // A reference of half the screen size gives a scale of 2, so an element at 100 units is drawn
    // at pixel 200.
    scaler->referenceResolution = w.engine().GetModule<UiModule>().screenSize * 0.5f;  // two pixels a unit
    auto* page = MakeElement<Canvas>(w, root, "Options", {0, 0}, {0, 0});
    page->GetComponent<RectTransform>()->Stretch();
    auto* volume = MakeElement<Slider>(w, page, "Volume", {100, 100}, {200, 20});
    volume->gameObject()->AddComponent<Image>();
    w.Step();
    // Pixel {300, 220} is unit {150, 110}, and (150 - 100) / 200 is 0.25. Read without the root's
    // scale, x would be 300 and the slider would end up full.
    in.mousePosition = {2 * 150, 2 * 110};  // a quarter along the bar
    in.mouseDown[0] = in.mouseHeld[0] = true;
    w.Step();
    EXPECT_NEAR(volume->value(), 0.25f, 1e-4f);
}
