// Hostile settings files: every float survives a write and a read bit for bit, values
// outside their option's range are clamped when read (one warning per key), and a file
// holding the largest float is not thrown away.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

int WarningsAbout(const LogCapture& log, const std::string& key) {
    int n = 0;
    for (const auto& e : log.entries()) n += e.level == LogLevel::Warning && e.text.find("\"" + key + "\"") != std::string::npos;
    return n;
}

TEST(HostileSettings, EveryFloatRoundTripsExactly) {
    using L = std::numeric_limits<float>;
    std::vector<float> values = {L::max(), -L::max(), L::min(), -L::min(), L::denorm_min(), -L::denorm_min(),
                                 std::nextafter(L::max(), 0.0f), std::nextafter(L::min(), 0.0f), 0.0f, -0.0f,
                                 1.0f / 3, 50.1f, 16777217.0f, L::infinity(), -L::infinity(), L::quiet_NaN()};
    // And a spread over every exponent: seeded bit patterns.
    std::mt19937 rng(7);
    for (int i = 0; i < 4000; ++i) values.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));

    TempDir dir;
    LogCapture log;
    PrefsStore out;
    out.Open(dir / "settings.json");
    for (size_t i = 0; i < values.size(); ++i) out.SetFloat("f" + std::to_string(i), values[i]);
    ASSERT_TRUE(out.Flush());
    PrefsStore in;
    in.Open(dir / "settings.json");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the file was read as damaged";
    for (size_t i = 0; i < values.size(); ++i) {
        float back = in.GetFloat("f" + std::to_string(i), 12345.0f);
        if (std::isnan(values[i])) EXPECT_TRUE(std::isnan(back)) << i;
        else EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(values[i])) << values[i];
    }
}

TEST(HostileSettings, TheLargestFloatAsItsShortestTextIsReadNotSetAside) {
    TempDir dir;
    dir.Write("settings.json", R"({ "format": 1, "float": { "Big": 3.4028235e+38, "Small": -3.4028235e+38 },
                                    "int": { "Gear": 1 } })");
    PrefsStore s;
    s.Open(dir / "settings.json");
    EXPECT_EQ(s.GetFloat("Big"), std::numeric_limits<float>::max());
    EXPECT_EQ(s.GetFloat("Small"), -std::numeric_limits<float>::max());
    EXPECT_EQ(s.GetInt("Gear"), 1);
    EXPECT_FALSE(dir.Exists("settings.json.damaged"));
}

TEST(HostileSettings, ValuesOutsideTheirOptionAreClampedWhenReadWithOneWarningPerKey) {
    // The game's own options, as its library declares them.
    struct Case {
        const char* key;
        const char* json;  // as written in the file's section
        bool isFloat;
        double expected;   // NaN: the key is dropped and the reader's default applies
    };
    const Case cases[] = {
        {"FOV", "1e38", true, 160},
        {"GamSpe", "\"Infinity\"", true, 100},
        {"DamTak", "\"-Infinity\"", true, 0},
        {"MoSe", "\"NaN\"", true, NAN},
        {"Diff", "2147483647", false, 5},
        {"KeyW", "-1", false, 0},
        {"ColCom", "-2147483648", false, 0},
    };
    std::string ints = "\"Free\": -7", floats = "\"Plain\": 1.5";
    for (const Case& c : cases) (c.isFloat ? floats : ints) += std::string(", \"") + c.key + "\": " + c.json;
    TempDir dir;
    dir.Write("settings.json", "{ \"format\": 1, \"int\": { " + ints + " }, \"float\": { " + floats + " } }");
    LogCapture log;
    PrefsStore s;
    s.Open(dir / "settings.json");
    EXPECT_FALSE(dir.Exists("settings.json.damaged"));
    for (const Case& c : cases) {
        EXPECT_EQ(WarningsAbout(log, c.key), 1) << c.key;
        if (std::isnan(c.expected)) EXPECT_EQ(s.GetFloat(c.key, 42), 42) << c.key;
        else if (c.isFloat) EXPECT_EQ(s.GetFloat(c.key), static_cast<float>(c.expected)) << c.key;
        else EXPECT_EQ(s.GetInt(c.key), static_cast<int>(c.expected)) << c.key;
    }
    EXPECT_EQ(s.GetInt("Free"), -7) << "a key without a range is kept as it is";
    EXPECT_EQ(WarningsAbout(log, "Free"), 0);

    // The clamped values are what is written back.
    ASSERT_TRUE(s.Flush());
    LogCapture again;
    PrefsStore reread;
    reread.Open(dir / "settings.json");
    EXPECT_EQ(again.Count(LogLevel::Warning), 0);
    EXPECT_EQ(reread.GetFloat("FOV"), 160);
}

}  // namespace
