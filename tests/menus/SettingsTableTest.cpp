// The settings table: every key reads its default from a fresh store and from a store that
// holds a value of the wrong kind under it, each key is in the table once, and an option's
// range clamps what a settings file holds. The three per-object settings components close it.
#include <gtest/gtest.h>
#include <fstream>
#include <set>
#include <string>
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "menus/Keevals.h"
#include "menus/Settings.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

using engine::Prefs;
namespace settings = game::settings;

TEST(SettingsTable, EveryKeyReadsItsDefaultWhenMissingOrOfTheWrongKind) {
    testing_support::TestWorld world;
    for (const settings::IntSetting* s : settings::AllInts()) {
        SCOPED_TRACE(s->key);
        // Each setting starts from an empty store, so nothing written for the one before can hide
        // a wrong default.
        Prefs::DeleteAll();
        EXPECT_EQ(s->Get(), s->defaultValue);
        // A key can have two defaults, because some readers fall back to a different value than
        // the rest.
        EXPECT_EQ(s->GetOther(), s->otherDefault);
        // A float under an int key must be ignored, not cut down to 12.
        Prefs::SetFloat(s->key, 12.5f);
        EXPECT_EQ(s->Get(), s->defaultValue);
        // The text would parse as a number, yet the default must come back: the stored kind
        // decides, not the content.
        Prefs::SetString(s->key, "7");
        EXPECT_EQ(s->Get(), s->defaultValue);
        // One above the default can't be mistaken for a fallback, and it replaces the string
        // stored just before. As reads are clamped, an int setting whose default is its upper
        // limit would fail here.
        s->Set(s->defaultValue + 1);
        EXPECT_EQ(s->Get(), s->defaultValue + 1);
    }
    for (const settings::FloatSetting* s : settings::AllFloats()) {
        SCOPED_TRACE(s->key);
        Prefs::DeleteAll();
        EXPECT_FLOAT_EQ(s->Get(), s->defaultValue);
        // An int is not widened for a float setting either; it counts as the wrong kind.
        Prefs::SetInt(s->key, 3);
        EXPECT_FLOAT_EQ(s->Get(), s->defaultValue);
        Prefs::SetString(s->key, "3");
        EXPECT_FLOAT_EQ(s->Get(), s->defaultValue);
    }
    for (const settings::StringSetting* s : settings::AllStrings()) {
        SCOPED_TRACE(s->key);
        Prefs::DeleteAll();
        EXPECT_EQ(s->Get(), s->defaultValue);
        Prefs::SetInt(s->key, 1);
        EXPECT_EQ(s->Get(), s->defaultValue);
    }
}

TEST(SettingsTable, EachKeyIsSpelledOnceAndReadersThatDisagreeKeepTheirOwnDefaults) {
    std::set<std::string> keys;
    // The insert reports false for a key already present. One set serves all three kinds, so an
    // int and a float setting that share a key are caught too.
    for (const auto* s : settings::AllInts()) EXPECT_TRUE(keys.insert(s->key).second) << s->key;
    for (const auto* s : settings::AllFloats()) EXPECT_TRUE(keys.insert(s->key).second) << s->key;
    for (const auto* s : settings::AllStrings()) EXPECT_TRUE(keys.insert(s->key).second) << s->key;
    // The sizes are fixed here, so adding or removing a binding or a piece of gear means changing
    // these numbers as well.
    EXPECT_EQ(settings::Bindings().size(), 13u);
    EXPECT_EQ(settings::WeaponGear().size(), 16u);
    // The graphics page starts pixelization at 3, the camera reads 1; enemies read difficulty
    // 2, the level-name finder and the statistics panels 0.
    testing_support::TestWorld world;
    EXPECT_EQ(settings::Pixelization.Get(), 3);
    EXPECT_EQ(settings::Pixelization.GetOther(), 1);
    EXPECT_EQ(settings::Difficulty.Get(), 2);
    EXPECT_EQ(settings::Difficulty.GetOther(), 0);
    EXPECT_EQ(settings::BindingFor("Jump")->setting.Get(), 32);
    // An unknown action gives null, so a caller with a name that may not exist has to check before
    // it follows the pointer, as the line above does not.
    EXPECT_EQ(settings::BindingFor("Nothing"), nullptr);
    EXPECT_FALSE(settings::GearEquipped("arm1"));
    settings::SetGearEquipped("arm1", true);
    EXPECT_TRUE(settings::GearEquipped("arm1"));
}

TEST(SettingsTable, ASettingsFileOutsideAnOptionsRangeIsClampedWhenRead) {
    testing_support::TestWorld world;
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/settings.json";
    // Two values lie above their range and two below: Diff 40 reads as 5 and FOV 1e30 as 160,
    // while KeyJump -5 reads as 0 and GamSpe 0 as 10.
    std::ofstream(path) << R"({"format": 1, "int": {"Diff": 40, "KeyJump": -5}, "float": {"FOV": 1e30, "GamSpe": 0}, "string": {}})";
    Prefs::Open(path);
    EXPECT_EQ(settings::Difficulty.Get(), 5);
    EXPECT_EQ(settings::BindingFor("Jump")->setting.Get(), 0);
    EXPECT_FLOAT_EQ(settings::FieldOfView.Get(), 160);
    EXPECT_FLOAT_EQ(settings::GameSpeed.Get(), 10);
    // The store is shared by the whole process, so it is taken off the temporary file before the
    // folder goes away and other tests run.
    Prefs::OpenInMemory();
}

TEST(Keevals, SetKeevalStoresItsNumberAndSliderGetKeevalShowsTheStoredValue) {
    testing_support::TestWorld world;
    auto* set = world.MakeWith<game::SetKeeval>("Set");
    set->keeval = "LevStaTut";
    set->intValue = 1;
    // The fields are filled in after the component is made, and the number is written during this
    // step.
    world.Step();
    EXPECT_EQ(Prefs::GetInt("LevStaTut", 0), 1);

    Prefs::SetFloat("SiEnDi", 40);
    struct Row {
        bool isFloat;
        const char* key;
        float expected;
    };
    // Two keys are stored and two are not. With both defaults set on every reader, isFloat picks
    // the one that applies: Missing shows 7 and Gone shows 3.
    for (const Row r : {Row{true, "SiEnDi", 40}, Row{true, "Missing", 7}, Row{false, "LevStaTut", 1}, Row{false, "Gone", 3}}) {
        engine::GameObject* go = engine::GameObject::Create("Slider Holder");
        auto* slider = go->AddComponent<engine::Slider>();
        // The range is widened before the reader sets the slider, so that 40 fits in it.
        slider->SetMaxValue(100);
        // The holder is inactive while the reader is added and filled in, so the reader first runs
        // with its key and defaults in place. Activating it is enough to set the slider; no step
        // follows.
        go->SetActive(false);
        auto* reader = go->AddComponent<game::SliderGetKeeval>();
        reader->isFloat = r.isFloat;
        reader->keeval = r.key;
        reader->defaultFloat = 7;
        reader->defaultInt = 3;
        go->SetActive(true);
        EXPECT_FLOAT_EQ(slider->value(), r.expected) << r.key;
    }
}

TEST(Keevals, ClearKeevalsWipesOnStartAndSetStringTakesTheSecondPiece) {
    testing_support::TestWorld world;
    Prefs::SetInt("KeyJump", 9);
    Prefs::SetInt("sho1", 1);
    auto* clear = world.MakeWith<game::ClearKeevals>("Clear");
    world.Step();
    EXPECT_TRUE(Prefs::store().values().empty());

    // Text without a separator has no second piece, so nothing is stored.
    clear->SetString("no separator");
    EXPECT_TRUE(Prefs::store().values().empty());
    // The text is split at each bar: the second piece becomes the folder, and the third is
    // dropped. The count of 1 below shows that no other key was written.
    clear->SetString("ROVUVEVEREVUROR_IZIRIRIR|/levels|ignored");
    EXPECT_EQ(settings::CustomLevelFolder.Get(), "/levels");
    EXPECT_EQ(Prefs::store().values().size(), 1u);
}

}  // namespace
