// The level's rank rules: category letters from their four limits, the final rank from
// their sum less the restarts, and what the results panel is handed at the level's end.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "FlowWorld.h"
#include "player/AssistController.h"
#include "engine/ui/Text.h"
#include "progress/FinalRank.h"

using namespace game;

namespace {

// The rank functions hand out letters together with their colour markup, so the tests compare the
// whole string.
const std::string D = "<color=#0094FF>D</color>", C = "<color=#4CFF00>C</color>", B = "<color=#FFD800>B</color>",
                  A = "<color=#FF6A00>A</color>", S = "<color=#FF0000>S</color>";

// Joins the statistics to a results panel below the tagged player. The tests set the counters
// directly and read the letters back from the panel's texts.
struct Ranks : flow_test::FlowWorld {
    FinalRank* results = nullptr;

    void SetUp() override {
        MakeRoomManager();
        engine::GameObject* player = world.Make("Player");
        player->SetTag(tag::Player);
        engine::GameObject* panel = world.Make("Results");
        panel->transform()->SetParent(player->transform(), false);
        results = panel->AddComponent<FinalRank>();
        // The letters the statistics fill, and an item that keeps the panel's reveal going.
        results->timeRank = Letter(panel, "Time Rank");
        results->killsRank = Letter(panel, "Kills Rank");
        results->styleRank = Letter(panel, "Style Rank");
        results->totalRank = Letter(panel, "Total Rank");
        results->toAppear = {engine::Ref<engine::GameObject>(world.Make("First Item")),
                             engine::Ref<engine::GameObject>(world.Make("Second Item"))};
        // Hidden at first, so an active item later proves that the reveal has begun.
        for (auto& item : results->toAppear) item->SetActive(false);
        // The limits run from the one that earns a C to the one that earns an S; missing the first
        // leaves a D. Times fall while kills and style rise. EveryCategoryAt and the case tables
        // depend on these numbers.
        stats->timeRanks = {120, 90, 60, 45};
        stats->killRanks = {5, 10, 15, 20};
        stats->styleRanks = {1000, 2000, 3000, 4000};
        world.Step();
    }
    engine::Text* Letter(engine::GameObject* panel, const char* name) {
        engine::GameObject* go = world.Make(name);
        go->transform()->SetParent(panel->transform(), false);
        return go->AddComponent<engine::Text>();
    }
    // An unset text reads as empty, so a missing letter fails the comparison instead of crashing
    // the test.
    static std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text : ""; }
    // A run that earns rank r (0 D .. 4 S) in every category.
    void EveryCategoryAt(int r) {
        // Rank 0 misses the first limit, by one for kills and style; the others sit exactly on a
        // limit, which counts as reached. The rank indexes the arrays directly, so it must stay
        // within 0 to 4.
        const float times[] = {200, 120, 90, 60, 45};
        const int kills[] = {4, 5, 10, 15, 20};
        const int style[] = {999, 1000, 2000, 3000, 4000};
        stats->seconds = times[r];
        stats->kills = kills[r];
        stats->stylePoints = style[r];
    }
};

TEST_F(Ranks, ACategoryLetterComesFromTheFirstLimitNotPassed) {
    enum Category { Time, Kills, Style };
    struct Case { Category category; float value; std::string letter; int added; };
    // The added score is the number of limits reached: 14 kills reach 5 and 10 but not 15, which
    // gives a B and 2. A time of 90.5 misses the limit of 90, so fractions of a second count.
    const Case cases[] = {
        {Time, 130, D, 0},   {Time, 120, C, 1},   {Time, 90.5f, C, 1},  {Time, 60, A, 3},   {Time, 44, S, 4},
        {Kills, 4, D, 0},    {Kills, 5, C, 1},    {Kills, 14, B, 2},    {Kills, 15, A, 3},  {Kills, 99, S, 4},
        {Style, 0, D, 0},    {Style, 2000, B, 2}, {Style, 3999, A, 3},  {Style, 4000, S, 4},
    };
    const char* const names[] = {"s", "kills", "style"};
    for (const Case& c : cases) {
        // GetRanks adds to the running score, so it is cleared to see one category's share alone.
        stats->rankScore = 0;
        // The order has to match the Category enum, which indexes both this array and the names.
        const std::vector<int>* limits[] = {&stats->timeRanks, &stats->killRanks, &stats->styleRanks};
        // Time is the one category where less is better.
        EXPECT_EQ(stats->GetRanks(*limits[c.category], c.value, c.category == Time), c.letter)
            << c.value << " " << names[c.category];
        EXPECT_EQ(stats->rankScore, c.added) << c.value << " " << names[c.category];
    }
}

TEST_F(Ranks, TheFinalRankIsTheSumOverThreeLessRestartsWithPOnlyForAPerfectRun) {
    struct Case { const char* what; int sum; int restarts; bool major; std::string letter; int code; };
    // The sum less the restarts is divided by three and rounded: 7 gives 2.33 and a B, 10 gives
    // 3.33 and an A, 2 gives 0.67 and a C. With 12 and one restart, 11 / 3 still rounds to 4. A
    // negative result, as from 3 less 7, ends at D. Major assists rule out the P and drop the
    // colour from the letter.
    const Case cases[] = {
        {"all S", 12, 0, false, "<color=#FFFFFF>P</color>", 12},
        {"all S and a restart", 12, 1, false, S, 4},
        {"more restarts than ranks", 3, 7, false, D, 0},
        {"a sum of 1", 1, 0, false, D, 0},
        {"a sum of 2", 2, 0, false, C, 1},
        {"a sum of 7", 7, 0, false, B, 2},
        {"a sum of 10", 10, 0, false, A, 3},
        {"all S with major assists", 12, 0, true, "S", 4},
        {"B with major assists", 6, 0, true, "B", 2},
    };
    for (const Case& c : cases) {
        // GetFinalRank takes the sum from rankScore and overwrites it with the rank's code, so it
        // must be set again for each case.
        stats->rankScore = c.sum;
        stats->restarts = c.restarts;
        stats->majorUsed = c.major;
        stats->GetFinalRank();
        EXPECT_EQ(TextOf(results->totalRank), c.letter) << c.what;
        EXPECT_EQ(stats->rankScore, c.code) << c.what;
    }
}

TEST_F(Ranks, TheResultsAreSentOnceWithEveryCategoryAndTheSecretsLeft) {
    EveryCategoryAt(3);
    stats->restarts = 1;
    stats->maxSecrets = 2;
    engine::GameObject* orb = world.Make("Secret");
    // The second slot is empty from the start. Both slots must still reach the panel, as the size
    // check on levelSecrets shows.
    stats->secretObjects = {engine::Ref<engine::GameObject>(orb), engine::Ref<engine::GameObject>()};
    stats->SecretFound(orb);
    EXPECT_FALSE(stats->secretObjects[0]) << "a found secret's slot empties";

    stats->SendInfo();
    EXPECT_TRUE(results->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(results->timeRank), A);
    EXPECT_EQ(TextOf(results->killsRank), A);
    EXPECT_EQ(TextOf(results->styleRank), A);
    EXPECT_FALSE(results->noRestarts) << "a restart earns no bonus";
    EXPECT_EQ(TextOf(results->totalRank), A) << "three A make 9; a restart leaves 8, a third of which rounds to A";
    EXPECT_EQ(results->levelSecrets.size(), 2u);
    EXPECT_TRUE(results->toAppear[0]->activeSelf()) << "the panel began its reveal";

    // These values would earn a D everywhere, so a letter that is still A shows that the second
    // call did not rank the run again.
    EveryCategoryAt(0);
    stats->SendInfo();
    EXPECT_EQ(TextOf(results->timeRank), A) << "the second call changes nothing";
}

TEST_F(Ranks, MajorAssistsCountOnlyWhileTheClockRuns) {
    auto* assists = roomManager->AddComponent<AssistController>();
    // Sets the field directly, without going through MajorEnabled, so the statistics have to read
    // the state themselves when the clock starts.
    assists->majorEnabled = true;
    stats->MajorUsed();
    EXPECT_FALSE(stats->majorUsed) << "before the clock starts nothing is recorded";
    stats->StartTimer();
    EXPECT_TRUE(stats->majorUsed) << "assists already on count when the clock starts";

    // Cleared by hand because StartTimer has just set it; the last check could not otherwise tell
    // a new record from the old one.
    stats->majorUsed = false;
    stats->StopTimer();
    assists->MajorEnabled();
    EXPECT_FALSE(stats->majorUsed) << "switched on after the level's end they are not recorded";
}

}  // namespace
