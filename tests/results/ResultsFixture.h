// A results panel built in code the way the levels lay it out: a bobbing parent, the panel
// with its FinalRank, and each count, letter and line as its own text, the letters in boxes
// whose second child flashes. Tests hand it numbers as the statistics manager does.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "engine/audio/AudioSource.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/RankLetters.h"
#include "progress/SaveRecords.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace results_test {

inline std::string Letter(int r) { return std::string(game::rank::kLetters[static_cast<size_t>(r)]); }

class ResultsFixture : public ::testing::Test {
protected:
    ResultsFixture() {
        engine::Paths::SetUserDir(user.path());
        engine::GameObject* bob = world.Make("Results");
        panel = world.Make("Results Panel");
        panel->transform()->SetParent(bob->transform(), false);
        fr = panel->AddComponent<game::FinalRank>();
        fr->dontWobble = true;
        fr->time = AddText("Time", true);
        fr->timeRank = AddLetter("Time Rank");
        fr->kills = AddText("Kills", true);
        fr->killsRank = AddLetter("Kills Rank");
        fr->style = AddText("Style", true);
        fr->styleRank = AddLetter("Style Rank");
        fr->secrets = AddText("Secrets", true);
        fr->extraInfo = AddText("Extra");
        fr->totalRank = AddLetter("Total Rank");
        fr->pointsText = Text("Points", panel);
        panel->SetActive(false);
    }
    ~ResultsFixture() override { engine::Paths::SetUserDir(""); }

    engine::Text* Text(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* go = world.Make(name);
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<engine::Text>();
    }
    // A revealed item: its text, optionally with the looping sound of a count.
    engine::Text* AddText(const std::string& name, bool sound = false) {
        engine::Text* t = Text(name, panel);
        if (sound) t->gameObject()->AddComponent<engine::AudioSource>();
        fr->toAppear.push_back(t->gameObject());
        return t;
    }
    // A letter inside its box, with the flash panel as the box's second child.
    engine::Text* AddLetter(const std::string& name) {
        engine::GameObject* box = world.Make(name + " Box");
        box->transform()->SetParent(panel->transform(), false);
        engine::Text* t = Text(name, box);
        engine::GameObject* flash = world.Make(name + " Flash");
        flash->transform()->SetParent(box->transform(), false);
        flash->AddComponent<engine::Image>()->color = {1, 1, 1, 0};
        fr->toAppear.push_back(t->gameObject());
        return t;
    }
    // Hands over numbers as the statistics manager does and starts the reveal.
    void Send(float seconds, int kills, int style, int restarts, bool tookDamage, const std::string& letter) {
        panel->SetActive(true);
        fr->SetTime(seconds, letter);
        fr->SetKills(kills, letter);
        fr->SetStyle(style, letter);
        fr->SetInfo(restarts, tookDamage, false);
        fr->SetRank(letter);
        fr->SetSecrets(0, static_cast<int>(fr->levelSecrets.size()));
        fr->Appear();
    }
    bool RunToComplete(int maxFrames = 60 * 60) {
        return world.StepUntil([&] { return fr->complete; }, maxFrames);
    }
    int Money() {
        game::GameProgressMoneyAndGear r;
        std::string error;
        if (game::saves::Read(game::GameProgressSaver::GeneralPath(), r, error) != game::saves::ReadResult::Read) return -1;
        return r.money;
    }

    testing_support::TestWorld world;
    testing_support::TempDir user;
    engine::GameObject* panel = nullptr;
    game::FinalRank* fr = nullptr;
};

}  // namespace results_test
