// The three records the save files hold, and their reading and writing through the save
// codec. The progress store (GameProgressSaver) and the rank record's readers use them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Level reached on one difficulty ("difficulty" + d + "progress.bepis").
struct GameProgressData {
    int32_t levelNum = 0;
    int32_t difficulty = 0;
};

// Money, owned gear, the first-run flags and the secret missions ("generalprogress.bepis").
struct GameProgressMoneyAndGear {
    static constexpr int kSecretMissionSlots = 10;  // entries a new record starts with
    static constexpr std::array<std::string_view, 19> kGearCodes = {
        "rev0", "rev1", "rev2", "rev3", "sho0", "sho1", "sho2", "sho3", "nai0", "nai1",
        "nai2", "nai3", "rai0", "rai1", "rai2", "rai3", "arm1", "arm2", "arm3"};

    int32_t money = 0;
    bool introSeen = false;
    bool tutorialBeat = false;
    std::array<int32_t, 19> gear{};  // by kGearCodes
    std::optional<std::vector<int32_t>> secretMissions = std::vector<int32_t>(kSecretMissionSlots, 0);

    // The owned flag of a gear code; null for any other text.
    int32_t* Gear(std::string_view code);
};

// One numbered level's ranks, secrets and challenge ("lvl" + n + "progress.bepis").
struct RankData {
    std::optional<std::vector<int32_t>> ranks;
    int32_t secretsAmount = 0;
    std::optional<std::vector<bool>> secretsFound;
    bool challenge = false;
    int32_t levelNumber = 0;
    std::optional<std::vector<bool>> majorAssists;
};

namespace saves {

enum class ReadResult { Read, Missing, Failed };

// Reads the record in the file at path; Failed, with the reason in error, when the file
// cannot be read or holds anything but one well-formed record of this class.
ReadResult Read(const std::string& path, GameProgressData& out, std::string& error);
ReadResult Read(const std::string& path, GameProgressMoneyAndGear& out, std::string& error);
ReadResult Read(const std::string& path, RankData& out, std::string& error);

// The same from a file's bytes already in memory: true when they hold one such record.
bool Decode(std::span<const uint8_t> bytes, GameProgressData& out, std::string& error);
bool Decode(std::span<const uint8_t> bytes, GameProgressMoneyAndGear& out, std::string& error);
bool Decode(std::span<const uint8_t> bytes, RankData& out, std::string& error);

// The file's bytes for a record.
std::vector<uint8_t> Encode(const GameProgressData& r);
std::vector<uint8_t> Encode(const GameProgressMoneyAndGear& r);
std::vector<uint8_t> Encode(const RankData& r);

// Replaces the file in one step (the old file stays whole until the new one is on disk),
// creating the folder when it is missing; false with the reason in error.
template <class T>
bool Write(const std::string& path, const T& record, std::string& error);

}  // namespace saves
}  // namespace game
