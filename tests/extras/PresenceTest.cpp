// Rich presence as the desktop client receives it: a local socket server in a runtime folder
// of the test's own records each frame; the menu, a level on each difficulty, style and rank
// changes (the style meter's own among them), the option, and no client at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "progress/DiscordController.h"
#include "progress/StatsManager.h"
#include "progress/hud/StyleHUD.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {
using nlohmann::json;

// One message on the socket: the opcode from its header and the parsed JSON that follows it.
struct Frame {
    uint32_t opcode;
    json body;
};

// Plays the desktop client: listens where it would, takes the game's connection, reads frames.
class FakeClient {
public:
    // The folder is put in the environment even when listen is false, so a test without a client
    // cannot reach a real one in the user's own runtime folder. Build this before the scene loads,
    // because the controller looks for its socket after that.
    explicit FakeClient(const std::string& dir, bool listen = true) {
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        if (!listen) return;
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = dir + "/discord-ipc-0";
        // addr starts zeroed and the copy stops one byte short of the array, so the path always
        // ends in a null.
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    }
    // Tests declare the client after its TempDir, so the sockets close before the folder object is
    // destroyed.
    ~FakeClient() {
        if (peer_ >= 0) ::close(peer_);
        if (listener_ >= 0) ::close(listener_);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Every frame that arrived since the last call.
    std::vector<Frame> Take() {
        // The connection is accepted here, not in the constructor, because the game connects only
        // later. The listener does not block, so accept gives -1 while nobody has called and the
        // next Take tries again. The accepted socket needs its own O_NONBLOCK, or the read below
        // would hang once the data runs out.
        if (peer_ < 0 && listener_ >= 0) {
            peer_ = ::accept(listener_, nullptr, nullptr);
            if (peer_ >= 0) ::fcntl(peer_, F_SETFL, O_NONBLOCK);
        }
        char buf[4096];
        // Reads until recv reports nothing more (-1) or a closed connection (0). The bytes are
        // added to what earlier calls left over, so a frame that arrives in two pieces is
        // completed by a later call.
        for (ssize_t n; peer_ >= 0 && (n = ::recv(peer_, buf, sizeof(buf), 0)) > 0;) bytes_.append(buf, static_cast<size_t>(n));
        std::vector<Frame> frames;
        // A frame is two 32-bit numbers in the machine's own byte order, opcode then body length,
        // followed by the body. With a 20-byte body the frame takes 28 bytes; if only 27 are here,
        // the loop stops and keeps them.
        while (bytes_.size() >= 8) {
            uint32_t op, len;
            std::memcpy(&op, bytes_.data(), 4);
            std::memcpy(&len, bytes_.data() + 4, 4);
            if (bytes_.size() < 8 + len) break;
            // A body that is not JSON makes parse throw, which fails the test.
            frames.push_back({op, json::parse(bytes_.substr(8, len))});
            bytes_.erase(0, 8 + len);
        }
        return frames;
    }
    bool connected() const { return peer_ >= 0; }

private:
    // -1 means no socket; 0 is a valid descriptor, which is why the checks use >= 0.
    int listener_ = -1, peer_ = -1;
    std::string bytes_;
};

// The tests depend on the list lengths: three ranks, so rank 5 has no icon, and five difficulties,
// so 9 and -1 have no name. The "missing" picture and text are what a scene without a
// LevelActivity shows.
const char* kController = R"({ "id": "dc", "name": "DiscordController", "components": [{ "type": "DiscordController",
    "discordClientId": "1234567890123", "missingLargeImage": "generic", "missingLargeText": "SOMEWHERE",
    "rankImages": ["d", "c", "b"], "rankTexts": ["Rank D", "Rank C", "Rank B"],
    "diffNames": ["EASIEST", "EASY", "NORMAL", "HARD", "HARDER"] }] })";

std::string SceneWith(const std::string& objects) { return R"({ "format": 1, "objects": [)" + objects + "] }"; }

// Added to a scene, this replaces the controller's generic picture and text with the level's own.
const char* kLevelActivity = R"({ "id": "la", "name": "Activity", "components": [{ "type": "LevelActivity",
    "LargeImage": "level01", "LargeText": "0-1: INTO THE FIRE" }] })";

// The activity of the last SET_ACTIVITY frame (null for a clear), failing when there is none.
json LastActivity(const std::vector<Frame>& frames) {
    // Searches from the back, so the newest update wins when several arrived. The opcode is tested
    // first because the handshake body has no "cmd", and looking up a missing key in a const json
    // is not allowed.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->opcode == 1 && it->body["cmd"] == "SET_ACTIVITY") return it->body["args"]["activity"];
    // ADD_FAILURE does not stop the test. The empty object lets the caller's lookups yield null,
    // so its comparisons fail instead of crashing.
    ADD_FAILURE() << "no activity was sent";
    return json::object();
}

// Counts by opcode alone, so the handshake (opcode 0) is left out and a clear is counted like any
// other update.
int Activities(const std::vector<Frame>& frames) {
    int n = 0;
    for (const Frame& f : frames) n += f.opcode == 1 ? 1 : 0;
    return n;
}
}  // namespace

TEST(Presence, TheMenuShakesHandsThenShowsTheMenuActivity) {
    testing_support::TempDir dir;
    FakeClient client(dir.path());
    testing_support::TestWorld w;
    ASSERT_NE(w.LoadScene(SceneWith(kController), "Main Menu"), nullptr);
    w.Step();
    std::vector<Frame> frames = client.Take();
    // The handshake has to come first and the activity after it; the indexes below rely on both
    // being there.
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].opcode, 0u);
    EXPECT_EQ(frames[0].body, json::parse(R"({"v": 1, "client_id": "1234567890123"})"));
    EXPECT_EQ(frames[1].body["args"]["pid"], static_cast<int>(::getpid()));
    json a = LastActivity(frames);
    EXPECT_EQ(a["state"], "In Main Menu");
    EXPECT_EQ(a["assets"]["large_image"], "generic");
    EXPECT_EQ(a["assets"]["large_text"], "SOMEWHERE");
    EXPECT_FALSE(a["assets"].contains("small_image"));
    EXPECT_EQ(a["instance"], true);
    // The bound is far above any count since program start, so the start time has to come from the
    // wall clock.
    EXPECT_GT(a["timestamps"]["start"].get<int64_t>(), 1700000000);
    EXPECT_FALSE(a["timestamps"].contains("end"));
}

TEST(Presence, ALevelShowsItsPictureAndTheDifficultyByName) {
    struct Row {
        int diff;
        const char* state;
    };
    // A stored difficulty past the names (an edited settings file) must not read past the list.
    for (Row row : {Row{0, "DIFFICULTY: EASIEST"}, Row{1, "DIFFICULTY: EASY"}, Row{2, "DIFFICULTY: NORMAL"},
                    Row{3, "DIFFICULTY: HARD"}, Row{4, "DIFFICULTY: HARDER"}, Row{9, "DIFFICULTY: ?"},
                    Row{-1, "DIFFICULTY: ?"}}) {
        testing_support::TempDir dir;
        FakeClient client(dir.path());
        testing_support::TestWorld w;
        engine::LogCapture log;
        // The preference has to be set before the load and step that produce the activity checked
        // below.
        engine::Prefs::SetInt("Diff", row.diff);
        ASSERT_NE(w.LoadScene(SceneWith(std::string(kController) + "," + kLevelActivity), "Level 0-1"), nullptr);
        w.Step();
        json a = LastActivity(client.Take());
        EXPECT_EQ(a["state"], row.state) << row.diff;
        EXPECT_EQ(a["assets"]["large_image"], "level01");
        EXPECT_EQ(a["assets"]["large_text"], "0-1: INTO THE FIRE");
        // Checks both directions at once: the error must appear for 9 and -1 and must be absent
        // for 0 to 4.
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "no difficulty name"), row.diff < 0 || row.diff > 4) << row.diff;
    }
}

TEST(Presence, StyleAndRankChangesSendOneUpdateEachAndASceneLoadKeepsTheLastTotal) {
    testing_support::TempDir dir;
    FakeClient client(dir.path());
    testing_support::TestWorld w;
    ASSERT_NE(w.LoadScene(SceneWith(kController), "Level 0-1"), nullptr);
    w.Step();
    // Drops the handshake and the first activity, so the counts below cover only what each call
    // sends.
    client.Take();

    game::DiscordController::UpdateStyle(150);
    game::DiscordController::UpdateStyle(150);  // the same total sends nothing
    std::vector<Frame> frames = client.Take();
    ASSERT_EQ(Activities(frames), 1);
    EXPECT_EQ(LastActivity(frames)["details"], "STYLE: 150");

    // The rank is an index into the controller's lists: 2 picks the third entries, "b" and "Rank
    // B". An update carries the whole activity, so the style total must still be in it.
    game::DiscordController::UpdateRank(2);
    frames = client.Take();
    ASSERT_EQ(Activities(frames), 1);
    EXPECT_EQ(LastActivity(frames)["assets"]["small_image"], "b");
    EXPECT_EQ(LastActivity(frames)["assets"]["small_text"], "Rank B");
    EXPECT_EQ(LastActivity(frames)["details"], "STYLE: 150");

    engine::LogCapture log;
    game::DiscordController::UpdateRank(5);  // no icon for that rank
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Discord Controller is missing rank names/icons!"));
    // A rank outside the lists is reported and sends nothing, so the client keeps showing the
    // previous rank.
    EXPECT_EQ(Activities(client.Take()), 0);

    // The next level starts without details; its first total shows unless it equals the last.
    ASSERT_NE(w.LoadScene(SceneWith(""), "Level 0-2"), nullptr);
    // This scene holds no controller of its own, yet an activity arrives: the one from the first
    // scene outlives the load.
    w.Step();
    frames = client.Take();
    ASSERT_EQ(Activities(frames), 1);
    EXPECT_FALSE(LastActivity(frames).contains("details"));
    // The load cleared the details but not the remembered total, so 150 still counts as a repeat
    // and is not sent.
    game::DiscordController::UpdateStyle(150);
    EXPECT_EQ(Activities(client.Take()), 0);
    // Waves use the same details line as the style total.
    game::DiscordController::UpdateWave(3);
    EXPECT_EQ(LastActivity(client.Take())["details"], "WAVE: 3");
}

TEST(Presence, TheStyleMetersRankChangesReachItWhileItsObjectIsActive) {
    for (bool active : {true, false}) {
        testing_support::TempDir dir;
        FakeClient client(dir.path());
        testing_support::TestWorld w;
        ASSERT_NE(w.LoadScene(SceneWith(kController), "Level 0-1"), nullptr);
        auto* meter = w.MakeWith<game::StyleHUD>("Style");
        w.Make("Panel")->transform()->SetParent(meter->transform(), false);
        w.Step();
        client.Take();
        // Only the controller's object is switched off. The meter goes on working, so its rank
        // must still rise to 1 in both rounds.
        if (!active) game::DiscordController::Instance->gameObject()->SetActive(false);
        meter->AddPoints(200, "");  // over the first rank's meter
        w.Step(2);
        ASSERT_EQ(meter->currentRank, 1);
        std::vector<Frame> frames = client.Take();
        if (active) {
            // Rank 1 is the second entry, "Rank C", and the points must cause exactly one update,
            // not one per step.
            ASSERT_EQ(Activities(frames), 1);
            EXPECT_EQ(LastActivity(frames)["assets"]["small_text"], "Rank C");
        } else {
            EXPECT_EQ(Activities(frames), 0) << "a switched-off presence hears nothing";
        }
    }
}

TEST(Presence, TheOptionSwitchesItAndNoClientIsNoError) {
    {
        testing_support::TempDir dir;
        FakeClient client(dir.path());
        testing_support::TestWorld w;
        // Set before the load, so the controller starts with presence already off.
        engine::Prefs::SetInt("DisImp", 0);
        ASSERT_NE(w.LoadScene(SceneWith(kController), "Level 0-1"), nullptr);
        w.Step();
        game::DiscordController::UpdateStyle(10);
        // The controller itself exists; only its connection object is missing, and calling
        // UpdateStyle in that state must be harmless.
        EXPECT_EQ(game::DiscordController::Instance->discord, nullptr);  // no client made
        EXPECT_TRUE(client.Take().empty());

        game::DiscordController::Enable();  // the options toggle
        w.Step();
        EXPECT_NE(game::DiscordController::Instance->discord, nullptr);
        // The connection made after the toggle has to send a full activity at once, without
        // waiting for a style or rank change.
        EXPECT_EQ(LastActivity(client.Take())["state"], "DIFFICULTY: EASIEST");
        game::DiscordController::Disable();
        // No step is made after Disable, so the clear has to be sent within the call itself.
        std::vector<Frame> frames = client.Take();
        ASSERT_EQ(Activities(frames), 1);
        // A clear is an ordinary activity message whose activity is null, so it still counts as
        // one.
        EXPECT_TRUE(frames.back().body["args"]["activity"].is_null());  // cleared
        game::DiscordController::UpdateStyle(20);
        EXPECT_TRUE(client.Take().empty());
    }
    {
        testing_support::TempDir dir;
        FakeClient nobody(dir.path(), false);
        testing_support::TestWorld w;
        engine::LogCapture log;
        ASSERT_NE(w.LoadScene(SceneWith(kController), "Level 0-1"), nullptr);
        // Several frames pass with no socket in the folder, so a message logged on any of them
        // would be caught below.
        w.Step(3);
        game::DiscordController::UpdateStyle(10);
        game::DiscordController::UpdateRank(1);
        w.Step();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

TEST(Presence, TheLevelsStatisticsReportTheStyleTotalEveryFrameUnlessEndless) {
    testing_support::TempDir dir;
    FakeClient client(dir.path());
    for (bool endless : {false, true}) {
        testing_support::TestWorld w;
        const std::string manager = std::string(R"({ "id": "rm", "name": "Room Manager", "tag": "RoomManager",
            "components": [{ "type": "StatsManager", "endlessMode": )") + (endless ? "true" : "false") + "}] }";
        ASSERT_NE(w.LoadScene(SceneWith(std::string(kController) + "," + manager), "Level 0-1"), nullptr);
        w.Step();
        auto* stats = engine::FindObjectOfType<game::StatsManager>();
        ASSERT_NE(stats, nullptr);
        client.Take();
        // Nothing here calls UpdateStyle; the new total has to reach the controller through the
        // statistics object during the next step.
        stats->stylePoints = 320;
        w.Step();
        std::vector<Frame> frames = client.Take();
        if (endless) {
            EXPECT_EQ(Activities(frames), 0);
        } else {
            ASSERT_EQ(Activities(frames), 1);
            EXPECT_EQ(LastActivity(frames)["details"], "STYLE: 320");
        }
        w.Step(3);  // the same total sends nothing more
        EXPECT_EQ(Activities(client.Take()), 0);
    }
}
