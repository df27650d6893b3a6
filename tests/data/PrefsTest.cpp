// The settings store: each reader's default, wrong-kind reads, batched writes, a damaged
// file set aside, and a write killed halfway leaving the last good file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include "support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;

namespace {

TEST(Prefs, AMissingKeyGivesEachReaderItsOwnDefault) {
    PrefsStore s;
    s.OpenInMemory();
    EXPECT_EQ(s.GetInt("Pix", 3), 3);  // the graphics page
    EXPECT_EQ(s.GetInt("Pix", 1), 1);  // the camera
    EXPECT_EQ(s.GetInt("Pix"), 0);     // a reader that passes none
    EXPECT_EQ(s.GetFloat("MoSe", 50), 50);
    EXPECT_EQ(s.GetString("ROVUVEVEREVUROR_IZIRIRIR", "idk"), "idk");
    s.SetInt("Pix", 0);
    EXPECT_EQ(s.GetInt("Pix", 3), 0);
    EXPECT_EQ(s.GetInt("pix", 3), 3);  // keys are case-sensitive
}

TEST(Prefs, AKeyReadAsAnotherKindGivesTheReadersDefault) {
    PrefsStore s;
    s.OpenInMemory();
    s.SetInt("i", 7);
    s.SetFloat("f", 0.5f);
    s.SetString("s", "text");
    EXPECT_EQ(s.GetFloat("i", -1), -1);
    EXPECT_EQ(s.GetString("i", "d"), "d");
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "d"), "d");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1), -1);
    // Writing another kind replaces the value.
    s.SetFloat("i", 2.5f);
    EXPECT_EQ(s.GetInt("i", -1), -1);
    EXPECT_EQ(s.GetFloat("i", -1), 2.5f);
}

TEST(Prefs, ValuesSurviveTheFileExactly) {
    TempDir dir;
    std::string path = dir / "cfg/settings.json";
    {
        PrefsStore s;
        s.Open(path);
        s.SetInt("Diff", 5);
        s.SetInt("min", INT32_MIN);
        s.SetFloat("MoSe", 50.1f);
        s.SetFloat("tiny", 1e-38f);
        s.SetFloat("nan", std::nanf(""));
        s.SetFloat("inf", -INFINITY);
        s.SetString("ROVUVEVEREVUROR_IZIRIRIR", "/storage/levels \"mine\"");
        s.SetString("", "empty key");
        ASSERT_TRUE(s.Flush());
    }
    PrefsStore r;
    LogCapture log;
    r.Open(path);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(r.GetInt("Diff", 2), 5);
    EXPECT_EQ(r.GetInt("min", 0), INT32_MIN);
    EXPECT_EQ(r.GetFloat("MoSe", 0), 50.1f);
    EXPECT_EQ(r.GetFloat("tiny", 0), 1e-38f);
    EXPECT_TRUE(std::isnan(r.GetFloat("nan", 0)));
    EXPECT_EQ(r.GetFloat("inf", 0), -INFINITY);
    EXPECT_EQ(r.GetString("ROVUVEVEREVUROR_IZIRIRIR", "idk"), "/storage/levels \"mine\"");
    EXPECT_EQ(r.GetString("", "x"), "empty key");
    EXPECT_NE(dir.Read("cfg/settings.json").find("50.1"), std::string::npos);  // readable, not 50.0999...
}

TEST(Prefs, WritesAreBatchedAndFlushedOnRequest) {
    TempDir dir;
    std::string path = dir / "settings.json";
    PrefsStore s;
    s.Open(path);
    for (int frame = 0; frame < 600; ++frame) s.SetFloat("wind", frame * 0.1f);
    EXPECT_FALSE(dir.Exists("settings.json"));  // setting alone never writes
    s.FlushIfDue(10.0);
    EXPECT_TRUE(dir.Exists("settings.json"));
    EXPECT_FALSE(s.dirty());

    s.SetInt("Diff", 4);
    s.FlushIfDue(10.0 + PrefsStore::kFlushIntervalSeconds / 2);
    EXPECT_TRUE(s.dirty());  // too soon after the last write
    EXPECT_EQ(dir.Read("settings.json").find("Diff"), std::string::npos);
    s.FlushIfDue(10.0 + PrefsStore::kFlushIntervalSeconds);
    EXPECT_FALSE(s.dirty());
    EXPECT_NE(dir.Read("settings.json").find("Diff"), std::string::npos);

    // Rewriting a value that is already stored is no change.
    s.SetInt("Diff", 4);
    EXPECT_FALSE(s.dirty());
    // Quitting flushes whatever is left, whatever the interval.
    s.SetInt("Diff", 1);
    ASSERT_TRUE(s.Flush());
    PrefsStore r;
    r.Open(path);
    EXPECT_EQ(r.GetInt("Diff", 2), 1);
}

TEST(Prefs, DeleteAllClearsEveryKeyInTheFileToo) {
    TempDir dir;
    std::string path = dir / "settings.json";
    PrefsStore s;
    s.Open(path);
    s.SetInt("KeyJump", 32);
    s.SetInt("rev0", 1);
    s.Flush();
    s.DeleteAll();
    EXPECT_EQ(s.GetInt("KeyJump", 119), 119);
    s.Flush();
    PrefsStore r;
    r.Open(path);
    EXPECT_EQ(r.GetInt("rev0", 0), 0);
}

// The game writes some keys every frame: the file is rewritten once per flush interval,
// and what changed since the last write is saved when the engine stops.
TEST(Prefs, TheRunningGameWritesBatchedChangesAndTheRestWhenItStops) {
    TempDir dir;
    std::string path = dir / "settings.json";
    {
        testing_support::TestWorld world;
        Prefs::Open(path);
        world.engine().GetModule<PrefsAutosave>();
        int writes = 0;
        std::string last;
        for (int frame = 0; frame < 300; ++frame) {  // five seconds
            Prefs::SetInt("frame", frame);
            world.Step();
            std::string now = dir.Read("settings.json");
            if (now != last) ++writes;
            last = now;
        }
        EXPECT_EQ(writes, 3);
        Prefs::SetInt("Diff", 4);
    }
    PrefsStore r;
    r.Open(path);
    EXPECT_EQ(r.GetInt("frame", -1), 299);
    EXPECT_EQ(r.GetInt("Diff", 2), 4);
    Prefs::OpenInMemory();
}

class DamagedPrefs : public ::testing::TestWithParam<const char*> {};

TEST_P(DamagedPrefs, IsSetAsideWithAWarningAndDefaultsApply) {
    TempDir dir;
    std::string path = dir / "settings.json";
    dir.Write("settings.json", GetParam());
    dir.Write("settings.json.damaged", "an older damaged copy");
    LogCapture log;
    PrefsStore s;
    s.Open(path);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings.json is damaged"));
    EXPECT_EQ(s.GetInt("Diff", 2), 2);
    EXPECT_FALSE(dir.Exists("settings.json"));
    EXPECT_EQ(dir.Read("settings.json.damaged.1"), GetParam());  // kept for the player, earlier copy too
    EXPECT_EQ(dir.Read("settings.json.damaged"), "an older damaged copy");
    s.SetInt("Diff", 3);
    ASSERT_TRUE(s.Flush());
    PrefsStore r;
    r.Open(path);
    EXPECT_EQ(r.GetInt("Diff", 2), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPrefs,
                         ::testing::Values("{ \"format\": 1, \"int\": { \"Diff\": 4 ",       // cut short
                                           "",                                              // empty
                                           "\x13\xff garbage",                             // not text
                                           "[1, 2, 3]",                                     // not an object
                                           "{ \"format\": 2, \"int\": {} }",                // unknown format
                                           "{ \"format\": 1, \"int\": { \"Diff\": \"4\" } }",  // wrong kind
                                           "{ \"format\": 1, \"int\": { \"Diff\": 4294967296 } }",
                                           "{ \"format\": 1, \"int\": { \"Diff\": 18446744073709551615 } }",
                                           "{ \"format\": 1, \"float\": { \"MoSe\": 1e300 } }"));

// The writing process is killed halfway through the file: the file size limit stops the
// write partway and the kernel kills the process for it.
TEST(Prefs, AWriteKilledHalfwayLeavesTheLastGoodFile) {
    TempDir dir;
    std::string path = dir / "settings.json";
    {
        PrefsStore s;
        s.Open(path);
        s.SetInt("version", 1);
        s.SetString("blob", "small");
        ASSERT_TRUE(s.Flush());
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        PrefsStore s;
        s.Open(path);
        s.SetInt("version", 2);
        s.SetString("blob", std::string(1 << 20, 'x'));
        s.Flush();
        _exit(0);  // not reached: the write is stopped by the limit
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    LogCapture log;
    PrefsStore r;
    r.Open(path);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(r.GetInt("version", -1), 1);
    EXPECT_EQ(r.GetString("blob", ""), "small");
}

TEST(Prefs, AFolderThatCannotBeWrittenIsReportedOnceAndTheValuesStay) {
    TempDir dir;
    dir.Write("blocker", "a file where the settings folder should be");
    PrefsStore s;
    s.Open(dir / "blocker/settings.json");
    s.SetInt("Diff", 1);
    LogCapture log;
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.GetInt("Diff", 2), 1);
}

}  // namespace
