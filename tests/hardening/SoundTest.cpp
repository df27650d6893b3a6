// Damaged Ogg Vorbis files: cut short or with bytes changed anywhere, each is refused with a
// reason naming it or read as a playable clip, and never read past its end (the sanitizers
// stop the test on any overrun, bad free or undefined behaviour).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

TEST(HostileSounds, ADamagedOggIsRefusedOrReadNeverOverrun) {
    std::string here = __FILE__;
    here = here.substr(0, here.find_last_of('/'));
    std::ifstream in(here + "/../audio/data/Pickup.ogg", std::ios::binary);
    const std::vector<uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 200u);
    std::vector<std::vector<uint8_t>> damaged;
    for (size_t cut = 4; cut < good.size(); cut += good.size() / 40) damaged.emplace_back(good.begin(), good.begin() + cut);
    std::mt19937 rng(3);
    for (int i = 0; i < 60; ++i) {
        std::vector<uint8_t> b = good;
        for (int k = 0; k < 4; ++k) b[4 + rng() % (b.size() - 4)] = static_cast<uint8_t>(rng());
        damaged.push_back(std::move(b));
    }
    for (const auto& bytes : damaged) {
        std::string error;
        auto clip = AudioClip::FromOgg(bytes, "damaged.ogg", &error);
        if (clip) {
            EXPECT_EQ(clip->channels(), 1);
            EXPECT_LE(clip->samples(), 22050 * 10) << "a short file read as a long sound";
        } else {
            EXPECT_NE(error.find("damaged.ogg"), std::string::npos) << error;
        }
    }
}

}  // namespace
