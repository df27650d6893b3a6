// The numeric conventions every system leans on: rounding, easing steps, random ranges,
// vector equality, rotation order and locale-free formatting.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "support/TempDir.h"

using namespace engine;

// Calls the maths, random and formatting functions directly, without a game world, and compares
// them with known results, often from small tables of cases. Most checks are independent, but two
// kinds touch state shared by the whole process. The random tests set the seed first so that their
// draws repeat, and the formatting test switches the C locale through CommaLocale, which puts the
// old one back when it goes out of scope.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case { float in; int out; };
    const Case cases[] = {{10.5f, 10}, {11.5f, 12}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7.0f, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
    // Floor and ceiling go by direction, not by cutting off the fraction: -0.5 lies between -1 and
    // 0.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MoveTowards, NeverOvershootsTheTarget) {
    struct Case { float from, to, step, expect; };
    // From 9 a step of 3 would reach 12 and is cut to 10; from 1 down to 0 a step of 4 is cut the
    // same way. A zero step stays put.
    const Case cases[] = {{0, 10, 3, 3}, {9, 10, 3, 10}, {10, 0, 4, 6}, {1, 0, 4, 0}, {5, 5, 1, 5}, {0, 1, 0, 0}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.step), c.expect);

    Vector3 p{0, 0, 0};
    const Vector3 target{3, 4, 0};
    // The target is 5 away, so steps of 1.3 arrive on the fourth; the remaining rounds check that
    // it stays there.
    for (int i = 0; i < 10; ++i) {
        Vector3 next = Vector3::MoveTowards(p, target, 1.3f);
        EXPECT_LE(Vector3::Distance(next, target), Vector3::Distance(p, target) + 1e-6f);
        p = next;
    }
    EXPECT_TRUE(p == target);
    // Angles take the short way across 360: from 350 to 10 is +20, not -340, so a step of 5 gives
    // 355.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}

TEST(RandomRanges, WholeNumbersExcludeTheTopRealsIncludeBoth) {
    Random::InitState(7);
    bool sawLow = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        // Bounds alone would pass a generator stuck on one value, so both ends, 0 and 2, must turn
        // up as well.
        sawLow |= v == 0;
        sawTop |= v == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawTop);
    // An empty whole-number range returns its lower bound, and 4 to 5 holds only 4 because the top
    // is excluded.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 5), 4);
    EXPECT_FLOAT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 200; ++i) EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-5f);
}

TEST(RandomRanges, TheSameSeedRepeatsTheSequence) {
    Random::InitState(99);
    int a[5];
    for (int& v : a) v = Random::Range(0, 1000);
    Random::InitState(99);
    for (int v : a) EXPECT_EQ(Random::Range(0, 1000), v);
}

TEST(VectorEquality, HoldsBelowOneHundredThousandth) {
    EXPECT_TRUE((Vector3{1, 2, 3} == Vector3{1, 2, 3.000009f}));
    EXPECT_FALSE((Vector3{1, 2, 3} == Vector3{1, 2, 3.00002f}));
    EXPECT_TRUE((Vector2{0, 0} == Vector2{0.000007f, 0}));
}

TEST(Rotations, EulerAppliesZThenXThenYInALeftHandedSpace) {
    // Yaw turns forward toward +x; positive pitch looks down.
    EXPECT_TRUE(Quaternion::Euler(0, 90, 0) * Vector3::forward() == Vector3::right());
    EXPECT_TRUE(Quaternion::Euler(90, 0, 0) * Vector3::forward() == Vector3::down());
    // The rightmost factor acts on a vector first, so this product rolls about z, then pitches
    // about x, then yaws about y.
    Quaternion zxy = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 45);
    EXPECT_TRUE(Quaternion::Euler(20, 30, 45) == zxy);

    const Vector3 angles[] = {{10, 20, 30}, {80, 200, 5}, {300, 45, 170}, {0, 359, 0}};
    for (Vector3 e : angles) {
        Quaternion q = Quaternion::Euler(e);
        // Different angle triples can describe one rotation, so the rotations are compared and not
        // the angles read back.
        EXPECT_TRUE(Quaternion::Euler(q.eulerAngles()) == q) << e.x << "," << e.y << "," << e.z;
    }
    Quaternion look = Quaternion::LookRotation({1, 0, 1});
    EXPECT_TRUE(look * Vector3::forward() == Vector3(1, 0, 1).normalized());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), look), 45.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up() == Vector3::right());
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-3f);
}

namespace {
// Puts the process in a comma-decimal locale while alive: an installed one, else one compiled
// into a scratch folder. active() is false where the machine can make none.
class CommaLocale {
public:
    CommaLocale() {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        // Kept as a copy, because later setlocale calls may overwrite the string the C library
        // returned.
        saved_ = previous ? previous : "C";
        if (const char* p = std::getenv("LOCPATH")) savedPath_ = p;
        // An installed locale is enough; only when there is none does the constructor compile one
        // and point LOCPATH at the scratch folder.
        if (Use()) return;
        std::string made = scratch_.path() + "/de_DE.UTF-8";
        if (std::system(("localedef -i de_DE -f UTF-8 " + made + " >/dev/null 2>&1").c_str()) == 0) {
            setenv("LOCPATH", scratch_.path().c_str(), 1);
            Use();
        }
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, saved_.c_str());
        // An empty savedPath_ stands for LOCPATH not having been set, so it is removed again
        // instead of being set to nothing.
        if (savedPath_.empty()) unsetenv("LOCPATH");
        else setenv("LOCPATH", savedPath_.c_str(), 1);
    }
    bool active() const { return active_; }

private:
    bool Use() {
        // setlocale returns null when the locale cannot be loaded, and then the decimal point is
        // not looked at. Comparing with a std::string compares the text, not the pointers.
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") && std::localeconv()->decimal_point == std::string(",");
        return active_;
    }
    // Members are destroyed after the destructor's body, so locale and LOCPATH are restored while
    // this folder object still exists.
    testing_support::TempDir scratch_;
    std::string saved_, savedPath_;
    bool active_ = false;
};
}  // namespace

TEST(Formatting, IsEnUsWhateverTheProcessLocale) {
    // The C library's own printing follows the locale; the game's numbers must not.
    CommaLocale comma;
    if (comma.active()) {
        char c[16];
        std::snprintf(c, sizeof c, "%.1f", 0.5);
        ASSERT_STREQ(c, "0,5") << "the comma locale is in force";
    }
    EXPECT_EQ(Format::Fixed(1234.5, 2), "1234.50");
    EXPECT_EQ(Format::GroupedFixed(1234567.891, 1), "1,234,567.9");
    EXPECT_EQ(Format::Grouped(-999999999), "-999,999,999");
    EXPECT_EQ(Format::Grouped(999), "999");
    EXPECT_EQ(Format::Fixed(0.125, 2), "0.12");  // the tie goes to the even digit
    EXPECT_EQ(Format::Fixed(0.375, 2), "0.38");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(Format::Fixed(-0.001, 1), "0.0");
    EXPECT_EQ(Format::Number(0.5), "0.5");
    float f = 0;
    EXPECT_TRUE(Format::ParseFloat("2.75", f));
    EXPECT_FLOAT_EQ(f, 2.75f);
    EXPECT_FALSE(Format::ParseFloat("2,75", f));
    // Skipping comes last so that the checks above run in either case; the skip only reports that
    // the comma locale was not tried.
    if (!comma.active()) GTEST_SKIP() << "checked under the C locale only: no comma-decimal locale here";
}

TEST(SmoothDamp, SettlesOnTheTargetAndSurvivesAPausedFrame) {
    float v = 0, x = 0;
    // 300 frames of 1/60 s make 5 seconds, many times the 0.3 s smoothing time.
    for (int i = 0; i < 300; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    EXPECT_NEAR(x, 10, 1e-3f);
    // At rest on the target with the clock stopped (time scale 0), then running again.
    float rest = 0;
    // Dividing by a zero time step could put NaN into the velocity, which is passed by reference
    // and would spoil the later calls that reuse it.
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5, 5, rest, 0.3f, 0.0f), 5);
    EXPECT_FALSE(std::isnan(rest));
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(5, 5, rest, 0.3f, 1.0f / 60.0f), 5);
    float moved = Mathf::SmoothDamp(5, 6, rest, 0.3f, 1.0f / 60.0f);
    EXPECT_GT(moved, 5);
    EXPECT_LT(moved, 6);
}
