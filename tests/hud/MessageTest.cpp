// The message box of the sample level: composed texts with the bound key's name, a message
// shown once for 5 s and replaced by a later one, placed messages that play once, untimed
// messages that stay, and the once-only flag a level may and may not name.
#include <gtest/gtest.h>
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hud/HudLevel.h"
#include "progress/hud/HudMessage.h"
#include "progress/hud/HudOpenEffect.h"

namespace {

using engine::Prefs;
using hud_test::HudLevel;

// SetUp loads the level before a test body runs, so a setting stored in a body reaches only code
// that reads it later, such as the once-only flag looked up when a message plays.
struct MessageBox : HudLevel {
    game::HudMessageReceiver* box = nullptr;
    void SetUp() override {
        Load();
        engine::GameObject* go = engine::GameObject::FindWithTag(game::tag::MessageHud);
        ASSERT_TRUE(go);
        box = go->GetComponent<game::HudMessageReceiver>();
        ASSERT_TRUE(box && box->text && box->img);
    }
    // The box counts as shown only when both the text and its background image are enabled, so a
    // false result means at least one of them is off.
    bool Shown() const { return box->text->enabled() && box->img->enabled(); }
    game::HudMessage* Place(const std::string& message) {
        auto* m = world.MakeWith<game::HudMessage>("Placed Message");
        m->message = message;
        return m;
    }
    // The trigger callback is called by hand with the player's collider, so no physics or player
    // movement is needed to set a message off.
    void Enter(game::HudMessage* m) { m->OnTriggerEnter(*nm->GetComponent<engine::Collider>()); }
};

TEST_F(MessageBox, ATipNamesTheBoundKeyAndBreaksLinesAtDollars) {
    ASSERT_FALSE(Shown());
    // The middle argument is the name of an input, not a text. It is replaced by the name of the
    // key bound to it, and each dollar sign becomes a line break.
    game::HudMessager::SendHudMessage("PRESS ", "Fire1", " TO FIRE$AT WILL");
    world.Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(box->text->text, "PRESS Left Mouse Button TO FIRE\nAT WILL");
    // Key names: the mouse buttons by name, any other key by its own.
    EXPECT_EQ(game::ComposeHudText("", "Fire2", ""), "Right Mouse Button");
    EXPECT_EQ(game::ComposeHudText("", "Jump", ""), "Space");
    // With an empty input name only the first part is used and the last one is dropped, but dollar
    // signs still break lines.
    EXPECT_EQ(game::ComposeHudText("NO INPUT$HERE", "", "ignored"), "NO INPUT\nHERE");
}

TEST_F(MessageBox, TheLaterOfTwoMessagesShowsAndEachStaysFiveSecondsFromItsOwnDisplay) {
    game::HudMessager::SendHudMessage("FIRST");
    game::HudMessager::SendHudMessage("SECOND");
    world.Step();
    EXPECT_EQ(box->text->text, "SECOND");
    world.StepSeconds(4);
    game::HudMessager::SendHudMessage("THIRD");
    world.Step();
    EXPECT_EQ(box->text->text, "THIRD");
    // THIRD appeared about 4 s after SECOND, so this moment is about 8.5 s into SECOND's time. A
    // hide left over from SECOND would have closed the box at 5 s.
    world.StepSeconds(4.5f);
    EXPECT_TRUE(Shown()) << "the first hide was replaced";
    world.StepSeconds(1);
    EXPECT_FALSE(Shown());
    // A delayed message waits its delay.
    game::HudMessager::SendHudMessage("LATER", "", "", 2);
    // At 1.5 s the 2 s delay is still running, and at 2.5 s it is over.
    world.StepSeconds(1.5f);
    EXPECT_FALSE(Shown());
    world.StepSeconds(1);
    EXPECT_TRUE(Shown());
}

TEST_F(MessageBox, AnUntimedPlacedMessageStaysUntilALaterMessageEnds) {
    game::HudMessage* m = Place("STAYS");
    Enter(m);
    world.Step();
    EXPECT_EQ(box->text->text, "STAYS");
    world.StepSeconds(20);
    EXPECT_TRUE(Shown()) << "nothing hides an untimed message by itself";
    game::HudMessager::SendHudMessage("LATER");
    // LATER is timed, and its hide after 5 s closes the one shared box, so STAYS doesn't come
    // back.
    world.StepSeconds(5.5f);
    EXPECT_FALSE(Shown());
}

TEST_F(MessageBox, ATimedPlacedMessageHidesAfterFiveSecondsAndPlaysOnce) {
    game::HudMessage* m = Place("ONCE");
    m->timed = true;
    // The Ref turns false once the message is destroyed. The raw pointer must not be used after
    // that point.
    engine::Ref<game::HudMessage> gone(m);
    Enter(m);
    world.StepSeconds(4.5f);
    EXPECT_TRUE(Shown());
    world.StepSeconds(1);
    EXPECT_FALSE(Shown());
    world.Step();
    EXPECT_FALSE(gone) << "a spent one-time message takes itself away";
}

TEST_F(MessageBox, AOnceOnlyMessageWhoseFlagIsSetNeverShows) {
    Prefs::SetInt("tipSeenJump", 1);
    game::HudMessage* m = Place("SEEN");
    // keeval names the stored flag that remembers a message was seen. It is looked up when the
    // message is entered, so setting it after the level has loaded is early enough.
    m->keeval = "tipSeenJump";
    Enter(m);
    world.Step();
    EXPECT_FALSE(Shown());

    game::HudMessage* fresh = Place("NEW");
    // This flag was never stored, so the message plays and writes 1 under that name.
    fresh->keeval = "tipSeenSlide";
    Enter(fresh);
    world.Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Prefs::GetInt("tipSeenSlide", 0), 1) << "and is marked for every later run";
}

// A level's message may mark its own flag, never one of the game's settings.
TEST_F(MessageBox, AMessageNamingAGameSettingPlaysWithoutWritingIt) {
    for (const char* key : {"Diff", "KeyJump", "rev0", "arm1", "MaVo", "ROVUVEVEREVUROR_IZIRIRIR"}) {
        SCOPED_TRACE(key);
        game::HudMessage* m = Place("TAMPER");
        m->keeval = key;
        m->notOneTime = true;
        // Zero serves two ends: a flag that is set would keep the message from showing at all, and
        // a wrongly written 1 would stand out in the check below.
        Prefs::SetInt(key, 0);
        Enter(m);
        world.Step();
        EXPECT_EQ(box->text->text, "TAMPER");
        EXPECT_EQ(Prefs::GetInt(key, 12345), 0) << "the setting is left alone";
        box->Done();
    }
}

TEST(HudOpenEffect, APanelUnfoldsWidthFirstThenHeight) {
    testing_support::TestWorld world;
    engine::GameObject* panel = world.Make("Panel");
    panel->transform()->SetLocalScale({2, 1, 1});
    // The panel is off while the effect is added, so the unfolding begins with SetActive(true).
    // The scale is set before that, because the effect takes its target width of 2 from it.
    panel->SetActive(false);
    auto* effect = panel->AddComponent<game::HudOpenEffect>();
    panel->SetActive(true);
    world.Step();
    EXPECT_FLOAT_EQ(effect->originalWidth, 2);
    float width = panel->transform()->localScale().x;
    EXPECT_LT(width, 2);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().y, 0.05f) << "the height waits for the width";
    // The width lands exactly on the recorded value, so an exact comparison can end the wait. Only
    // then does the height grow from 0.05 to 1.
    world.StepUntil([&] { return panel->transform()->localScale().x == 2; }, 120);
    world.StepUntil([&] { return !effect->animating; }, 120);
    EXPECT_FLOAT_EQ(panel->transform()->localScale().y, 1);
}

}  // namespace
