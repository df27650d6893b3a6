// Files, folders and user paths, and the screen-control facade's link opening.
#include <gtest/gtest.h>

#include <cstdlib>
#include "support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

TEST(Files, AtomicWritesReplaceWholeFilesAndLeaveNothingBeside) {
    TempDir dir;
    std::string path = dir / "Saves/deep/generalprogress.bepis";
    // The length is given because the first byte is zero: built from the bare literal, the string
    // would be empty. The 11 bytes are three raw ones, a space, "binary" and a newline.
    const std::string bytes("\x00\x01\xff binary\n", 11);
    ASSERT_TRUE(Files::WriteAtomic(path, bytes));  // missing folders are made
    // The second text is shorter than the first, so bytes left over from the old file would show
    // up in the read below.
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    std::vector<uint8_t> read;
    ASSERT_TRUE(Files::ReadBytes(path, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "second");

    std::vector<DirEntry> entries;
    ASSERT_TRUE(Files::List(dir / "Saves/deep", entries));
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left
    EXPECT_EQ(entries[0].name, "generalprogress.bepis");
    EXPECT_EQ(entries[0].size, 6u);

    ASSERT_TRUE(Files::WriteAtomic(path, bytes));
    // The vector still holds the six bytes of "second"; ReadBytes must replace them, not append.
    ASSERT_TRUE(Files::ReadBytes(path, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
}

// The files are created as b, then a, so creation order would not pass. Three entries also show
// that the listing does not descend: sub is listed, sub/c.txt is not.
TEST(Files, ListingSortsByNameAndTellsFoldersApart) {
    TempDir dir;
    dir.Write("levels/b.brimlevel", "bb");
    dir.Write("levels/a.brimlevel", "a");
    dir.Write("levels/sub/c.txt", "c");
    std::vector<DirEntry> entries;
    ASSERT_TRUE(Files::List(dir / "levels", entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.brimlevel");
    EXPECT_EQ(entries[1].name, "b.brimlevel");
    EXPECT_EQ(entries[1].size, 2u);
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isDirectory);
}

// The error text is cleared before each call, so a message left from the previous failure cannot
// satisfy the next check.
TEST(Files, FailuresSayWhy) {
    TempDir dir;
    dir.Write("file", "x");
    std::vector<uint8_t> bytes;
    std::vector<DirEntry> entries;
    std::string error;
    EXPECT_FALSE(Files::ReadBytes(dir / "missing", bytes, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(Files::ReadBytes(dir.path(), bytes, &error));
    EXPECT_EQ(error, "it is a folder");
    error.clear();
    EXPECT_FALSE(Files::List(dir / "missing", entries, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(Files::WriteAtomic(dir / "file/inside", "x", &error));  // a file stands in the way
    EXPECT_FALSE(error.empty());
    // The failed write must not have replaced the file that blocked it with a folder.
    EXPECT_EQ(dir.Read("file"), "x");
}

TEST(Paths, TheUserFolderOverrideHoldsSettingsAndSaves) {
    TempDir dir;
    Paths::SetUserDir(dir.path());
    EXPECT_EQ(Paths::UserDataDir(), dir.path());
    EXPECT_EQ(Paths::SettingsFile(), dir / "settings.json");
    Paths::SetUserDir("");

    // Without it, the desktop's folders.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied because later setenv calls may invalidate the pointer getenv returned. The pointer
    // itself is afterwards only compared with null, which tells an unset variable from an empty
    // one.
    std::string saved = oldConfig ? oldConfig : "";
    const char* oldUser = std::getenv("GAME_USER_DIR");
    std::string savedUser = oldUser ? oldUser : "";
    // Removed so that a value inherited from the shell running the tests cannot affect the paths
    // checked below.
    unsetenv("GAME_USER_DIR");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(Paths::SettingsFile(), "/cfg/brimstone/settings.json");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
    // Searches for the ending only, since the home folder in front of it differs between machines.
    EXPECT_NE(Paths::ConfigDir().find(".config/brimstone"), std::string::npos);
    if (oldConfig) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // No else is needed: if the variable was unset at the start, the unsetenv above has already
    // left it that way.
    if (oldUser) setenv("GAME_USER_DIR", savedUser.c_str(), 1);
}

// One link and whether it should be opened; each becomes its own test through the parameterised
// suite.
struct LinkCase {
    const char* url;
    bool opens;
};

class WebLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(WebLinks, OnlyHttpAndHttpsLinksAreOpened) {
    auto headless = std::make_unique<HeadlessDisplay>();
    // The raw pointer is taken before ownership moves into Screen, and may be used only until
    // SetDisplay is called again at the end.
    HeadlessDisplay* display = headless.get();
    Screen::SetDisplay(std::move(headless));
    LogCapture log;
    EXPECT_EQ(Screen::OpenURL(GetParam().url), GetParam().opens);
    // The return value alone is not enough: a refused link must never have reached the display.
    EXPECT_EQ(display->openedLinks().size(), GetParam().opens ? 1u : 0u);
    if (!GetParam().opens) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http and https"));
    }
    Screen::SetDisplay(nullptr);
}

// The scheme is matched without regard to case. Refused are other schemes, links with no host,
// links containing a space or newline, and text where the link is not at the very start.
INSTANTIATE_TEST_SUITE_P(Cases, WebLinks,
                         ::testing::Values(LinkCase{"https://discord.gg/example", true},
                                           LinkCase{"HTTP://example.com/a?b=c&d=e", true},
                                           LinkCase{"file:///etc/passwd", false},
                                           LinkCase{"javascript:alert(1)", false},
                                           LinkCase{"https://", false},
                                           LinkCase{"https:///path", false},
                                           LinkCase{"https://example.com/a b", false},
                                           LinkCase{"https://example.com/\n--flag", false},
                                           LinkCase{"--help https://example.com", false},
                                           LinkCase{"", false}));

TEST(Screen, HeadlessDisplayKeepsWhatWasAskedFor) {
    Screen::SetDisplay(nullptr);
    Screen::SetResolution(1280, 720, false, 75);
    EXPECT_EQ(Screen::currentResolution(), (Resolution{1280, 720, 75}));
    EXPECT_FALSE(Screen::fullScreen());
    // A width of zero rejects the whole request, so the width stays 1280 from the call before.
    Screen::SetResolution(0, 720, true);  // refused
    EXPECT_EQ(Screen::width(), 1280);
    Screen::SetTargetFrameRate(0);
    // A cap of 0 is stored as -1, the value that stands for no cap.
    EXPECT_EQ(Screen::targetFrameRate(), -1);
    Screen::SetCursorLockState(CursorLockMode::Locked);
    EXPECT_EQ(Screen::cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Screen::resolutions().empty());
    Screen::SetDisplay(nullptr);
    // Screen state is shared by the whole process, so the lock is released for the tests that
    // follow.
    Screen::SetCursorLockState(CursorLockMode::None);
}

// A period of 0 means no waiting. Vertical sync gives 0 even with a cap of 30; without it the cap
// wins over the fallback, so 144 beats 60, and the fallback counts only when the cap is -1.
TEST(FramePacer, TheFrameCapHoldsTheLoopUnlessVerticalSyncDoes) {
    struct Case {
        int cap;
        bool vsync;
        int fallback;
        double period;
    };
    for (Case c : {Case{30, false, 0, 1.0 / 30}, Case{30, true, 0, 0}, Case{-1, false, 0, 0},
                   Case{-1, false, 60, 1.0 / 60}, Case{144, false, 60, 1.0 / 144}}) {
        Screen::SetTargetFrameRate(c.cap);
        EXPECT_DOUBLE_EQ(FramePacer::PeriodSeconds(c.vsync, c.fallback), c.period) << c.cap << " " << c.vsync;
    }
    Screen::SetTargetFrameRate(-1);
}

TEST(FramePacer, KeepsTheCadenceAndNeverBurstsAfterAStall) {
    using namespace std::chrono_literals;
    using Clock = FramePacer::Clock;
    // Next takes the current time as an argument and returns when the frame should start, so the
    // test needs no real clock and never sleeps.
    FramePacer pacer;
    const Clock::time_point t0{};
    const double period = 0.010;
    EXPECT_EQ(pacer.Next(t0 + 1ms, period), t0 + 1ms);  // the first frame does not wait
    EXPECT_EQ(pacer.Next(t0 + 3ms, period), t0 + 11ms);  // a quick frame waits out the period
    // The frame was due at 21 ms and it is already 24, so the returned time has passed. The
    // following one is counted from 21, not 24, which gives 31 and keeps the delay from adding up.
    EXPECT_EQ(pacer.Next(t0 + 24ms, period), t0 + 21ms);  // a late one: the next starts at once...
    EXPECT_EQ(pacer.Next(t0 + 25ms, period), t0 + 31ms);  // ...and the cadence holds
    // Stalled for many frames: start afresh from now rather than run the missed frames.
    EXPECT_EQ(pacer.Next(t0 + 500ms, period), t0 + 500ms);
    // The new cadence counts from the restart: 500 + 10 = 510 ms.
    EXPECT_EQ(pacer.Next(t0 + 501ms, period), t0 + 510ms);
    // No cap: never waits, and a cap set later starts afresh.
    EXPECT_EQ(pacer.Next(t0 + 900ms, 0), t0 + 900ms);
    EXPECT_EQ(pacer.Next(t0 + 901ms, period), t0 + 901ms);
}

}  // namespace

namespace {
// Records that the quit callback arrived.
class QuitListener : public Behaviour {
public:
    bool told = false;
    void OnApplicationQuit() override { told = true; }
};

TEST(Screen, QuitTellsEveryBehaviourAndStopsTheLoop) {
    testing_support::TestWorld world;
    auto* listener = world.MakeWith<QuitListener>();
    Screen::Quit();
    // Checked straight after Quit without stepping the world, so the behaviours must be told
    // during the call itself, not on a later frame.
    EXPECT_TRUE(listener->told);
    EXPECT_TRUE(world.engine().quitRequested);
}
}  // namespace
