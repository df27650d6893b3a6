// Save files assembled byte by byte from the stream format's published record layout, so
// the codec is checked against the format and not only against its own writer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace saves_test {

class Bytes {
public:
    Bytes& u8(uint8_t b) {
        data.push_back(b);
        return *this;
    }
    Bytes& i32(int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    // Texts shorter than 128 bytes carry their length in one byte.
    Bytes& str(std::string_view s) {
        data.push_back(static_cast<uint8_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    // Header (type 0): root id 1, header id -1, version 1.0; library (type 12) with id 2.
    Bytes& start(std::string_view library = "Brimstone, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null") {
        u8(0).i32(1).i32(-1).i32(1).i32(0);
        return u8(12).i32(2).str(library);
    }
    // Class with members and types (type 5), object id 1: names, binary types (0 primitive,
    // 7 primitive array), primitive types (1 boolean, 8 int32), library id.
    Bytes& klass(std::string_view name, const std::vector<std::pair<std::string_view, std::pair<uint8_t, uint8_t>>>& members) {
        u8(5).i32(1).str(name).i32(static_cast<int32_t>(members.size()));
        for (auto& m : members) str(m.first);
        for (auto& m : members) u8(m.second.first);
        for (auto& m : members) u8(m.second.second);
        return i32(2);
    }
    Bytes& ref(int32_t id) { return u8(9).i32(id); }
    Bytes& intArray(int32_t id, const std::vector<int32_t>& items) {
        u8(15).i32(id).i32(static_cast<int32_t>(items.size())).u8(8);
        for (int32_t v : items) i32(v);
        return *this;
    }
    Bytes& boolArray(int32_t id, const std::vector<uint8_t>& items) {
        u8(15).i32(id).i32(static_cast<int32_t>(items.size())).u8(1);
        for (uint8_t v : items) u8(v);
        return *this;
    }
    Bytes& end() { return u8(11); }

    std::string text() const { return std::string(data.begin(), data.end()); }
    std::vector<uint8_t> data;
};

inline constexpr std::pair<uint8_t, uint8_t> kInt{0, 8}, kBool{0, 1}, kInts{7, 8}, kBools{7, 1};

inline Bytes ProgressFile(int32_t levelNum, int32_t difficulty) {
    Bytes b;
    b.start().klass("GameProgressData", {{"levelNum", kInt}, {"difficulty", kInt}}).i32(levelNum).i32(difficulty).end();
    return b;
}

// money 1234, intro seen, tutorial not beaten, rev0 and arm2 owned, missions 0,1,2,0...
inline Bytes GeneralFile() {
    std::vector<std::pair<std::string_view, std::pair<uint8_t, uint8_t>>> members = {
        {"money", kInt}, {"introSeen", kBool}, {"tutorialBeat", kBool}};
    for (const char* g : {"rev0", "rev1", "rev2", "rev3", "sho0", "sho1", "sho2", "sho3", "nai0", "nai1", "nai2",
                          "nai3", "rai0", "rai1", "rai2", "rai3", "arm1", "arm2", "arm3"})
        members.push_back({g, kInt});
    members.push_back({"secretMissions", kInts});
    Bytes b;
    b.start().klass("GameProgressMoneyAndGear", members).i32(1234).u8(1).u8(0);
    for (int g = 0; g < 19; ++g) b.i32(g == 0 || g == 17 ? 1 : 0);
    b.ref(3).intArray(3, {0, 1, 2, 0, 0, 0, 0, 0, 0, 0}).end();
    return b;
}

// Level 3: ranks by difficulty, 3 secrets (the second found), challenge done, no assists.
// The start of a rank record, up to its member values.
inline Bytes RankStart() {
    Bytes b;
    b.start().klass("RankData", {{"ranks", kInts},
                                 {"secretsAmount", kInt},
                                 {"secretsFound", kBools},
                                 {"challenge", kBool},
                                 {"levelNumber", kInt},
                                 {"majorAssists", kBools}});
    return b;
}

inline Bytes RankFile(int32_t levelNumber = 3) {
    Bytes b = RankStart();
    b.ref(3)
        .i32(3)
        .ref(4)
        .u8(1)
        .i32(levelNumber)
        .ref(5)
        .intArray(3, {-1, -1, 12, 4, -1, -1})
        .boolArray(4, {0, 1, 0})
        .boolArray(5, {0, 0, 0, 0, 0, 0})
        .end();
    return b;
}

}  // namespace saves_test
