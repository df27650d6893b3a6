// The save records' member lists in stream order, and their trips through the save codec.
#include "progress/SaveRecords.h"

#include <algorithm>
#include "engine/platform/Files.h"
#include "progress/SaveCodec.h"

namespace game {

using savecodec::ClassSpec;
using savecodec::MemberKind;
using savecodec::MemberSpec;
using savecodec::Value;

// The place in kGearCodes is the place in gear: "sho1" is entry 5, so the result points at
// gear[5]. The pointer leads into this record, so writing through it changes the record, and it
// must not outlive it.
int32_t* GameProgressMoneyAndGear::Gear(std::string_view code) {
    auto it = std::find(kGearCodes.begin(), kGearCodes.end(), code);
    return it == kGearCodes.end() ? nullptr : &gear[static_cast<size_t>(it - kGearCodes.begin())];
}

namespace {

// These names and their order are part of the file format: savecodec::Read compares each one, so
// renaming, moving or adding a member makes existing files fail to read.
constexpr MemberSpec kProgressMembers[] = {{"levelNum", MemberKind::Int32}, {"difficulty", MemberKind::Int32}};
constexpr ClassSpec kProgressClass{"GameProgressData", kProgressMembers};

// The gear members must stay in the order of kGearCodes and secretMissions must stay last, because
// Decode and Encode pair them by position and not by name.
constexpr MemberSpec kGeneralMembers[] = {
    {"money", MemberKind::Int32},          {"introSeen", MemberKind::Boolean}, {"tutorialBeat", MemberKind::Boolean},
    {"rev0", MemberKind::Int32},           {"rev1", MemberKind::Int32},        {"rev2", MemberKind::Int32},
    {"rev3", MemberKind::Int32},           {"sho0", MemberKind::Int32},        {"sho1", MemberKind::Int32},
    {"sho2", MemberKind::Int32},           {"sho3", MemberKind::Int32},        {"nai0", MemberKind::Int32},
    {"nai1", MemberKind::Int32},           {"nai2", MemberKind::Int32},        {"nai3", MemberKind::Int32},
    {"rai0", MemberKind::Int32},           {"rai1", MemberKind::Int32},        {"rai2", MemberKind::Int32},
    {"rai3", MemberKind::Int32},           {"arm1", MemberKind::Int32},        {"arm2", MemberKind::Int32},
    {"arm3", MemberKind::Int32},           {"secretMissions", MemberKind::Int32Array}};
constexpr ClassSpec kGeneralClass{"GameProgressMoneyAndGear", kGeneralMembers};
// The three members money, introSeen and tutorialBeat come before the gear, so gear[0] is member 3
// and gear[18] is member 21.
constexpr size_t kFirstGearMember = 3;

// The RankData versions of Decode and Encode use these positions directly, 0 for ranks to 5 for
// majorAssists, so a change of order has to be made in all three places.
constexpr MemberSpec kRankMembers[] = {
    {"ranks", MemberKind::Int32Array},         {"secretsAmount", MemberKind::Int32},
    {"secretsFound", MemberKind::BooleanArray}, {"challenge", MemberKind::Boolean},
    {"levelNumber", MemberKind::Int32},         {"majorAssists", MemberKind::BooleanArray}};
constexpr ClassSpec kRankClass{"RankData", kRankMembers};

// A save file of any of the three classes reads; the caller then says which it wanted, so
// a rank record found where the general file belongs is named as what it is.
constexpr const ClassSpec* kSaveClasses[] = {&kProgressClass, &kGeneralClass, &kRankClass};

Value Scalar(int32_t v) {
    Value out;
    out.scalar = v;
    return out;
}
// A missing list becomes a null and an empty list an array of length 0, so the two remain distinct
// after a write and a read.
template <class T>
Value Array(const std::optional<std::vector<T>>& items) {
    Value out;
    if (!items) out.isNull = true;
    else
        for (T item : *items) out.items.push_back(static_cast<int32_t>(item));
    return out;
}
std::optional<std::vector<int32_t>> Ints(const Value& v) {
    if (v.isNull) return std::nullopt;
    return v.items;
}
std::optional<std::vector<bool>> Flags(const Value& v) {
    if (v.isNull) return std::nullopt;
    return std::vector<bool>(v.items.begin(), v.items.end());
}

// The codec accepts any of the three classes, and the address comparison then picks out the wanted
// one; it works because kSaveClasses holds the addresses of the same constants the callers pass as
// want.
bool DecodeAs(std::span<const uint8_t> bytes, const ClassSpec& want, std::vector<Value>& values, std::string& error) {
    savecodec::Record record;
    if (!savecodec::Read(bytes, kSaveClasses, record, error)) return false;
    if (record.spec != &want) {
        error = "a " + std::string(record.spec->name) + " record where a " + std::string(want.name) + " belongs";
        return false;
    }
    values = std::move(record.values);
    return true;
}

template <class T>
saves::ReadResult ReadFile(const std::string& path, T& out, std::string& error) {
    // Asked first so that a file that was never written is reported as Missing, apart from one
    // that is there but cannot be read.
    if (!engine::Files::Exists(path)) return saves::ReadResult::Missing;
    std::vector<uint8_t> bytes;
    if (!engine::Files::ReadBytes(path, bytes, &error)) return saves::ReadResult::Failed;
    return saves::Decode(bytes, out, error) ? saves::ReadResult::Read : saves::ReadResult::Failed;
}

}  // namespace

namespace saves {

// The fixed indexes are in range because a successful read yields exactly one value per member.
// The output is not touched until then, so a failed decode leaves it as it was; the other two
// overloads work the same way.
bool Decode(std::span<const uint8_t> bytes, GameProgressData& out, std::string& error) {
    std::vector<Value> v;
    if (!DecodeAs(bytes, kProgressClass, v, error)) return false;
    out.levelNum = v[0].scalar;
    out.difficulty = v[1].scalar;
    return true;
}

bool Decode(std::span<const uint8_t> bytes, GameProgressMoneyAndGear& out, std::string& error) {
    std::vector<Value> v;
    if (!DecodeAs(bytes, kGeneralClass, v, error)) return false;
    out.money = v[0].scalar;
    out.introSeen = v[1].scalar != 0;
    out.tutorialBeat = v[2].scalar != 0;
    for (size_t g = 0; g < out.gear.size(); ++g) out.gear[g] = v[kFirstGearMember + g].scalar;
    out.secretMissions = Ints(v.back());
    return true;
}

bool Decode(std::span<const uint8_t> bytes, RankData& out, std::string& error) {
    std::vector<Value> v;
    if (!DecodeAs(bytes, kRankClass, v, error)) return false;
    out.ranks = Ints(v[0]);
    out.secretsAmount = v[1].scalar;
    out.secretsFound = Flags(v[2]);
    out.challenge = v[3].scalar != 0;
    out.levelNumber = v[4].scalar;
    out.majorAssists = Flags(v[5]);
    return true;
}

ReadResult Read(const std::string& path, GameProgressData& out, std::string& error) { return ReadFile(path, out, error); }
ReadResult Read(const std::string& path, GameProgressMoneyAndGear& out, std::string& error) {
    return ReadFile(path, out, error);
}
ReadResult Read(const std::string& path, RankData& out, std::string& error) { return ReadFile(path, out, error); }

std::vector<uint8_t> Encode(const GameProgressData& r) {
    return savecodec::Write(kProgressClass, {Scalar(r.levelNum), Scalar(r.difficulty)});
}

// Values must be pushed in the order of kGeneralMembers: 3 leading ones, 19 gear entries and the
// secret missions make the 23 that the codec indexes.
std::vector<uint8_t> Encode(const GameProgressMoneyAndGear& r) {
    std::vector<Value> v = {Scalar(r.money), Scalar(r.introSeen), Scalar(r.tutorialBeat)};
    for (int32_t owned : r.gear) v.push_back(Scalar(owned));
    v.push_back(Array(r.secretMissions));
    return savecodec::Write(kGeneralClass, v);
}

std::vector<uint8_t> Encode(const RankData& r) {
    return savecodec::Write(kRankClass, {Array(r.ranks), Scalar(r.secretsAmount), Array(r.secretsFound),
                                         Scalar(r.challenge), Scalar(r.levelNumber), Array(r.majorAssists)});
}

template <class T>
bool Write(const std::string& path, const T& record, std::string& error) {
    // The type of the record selects the Encode overload. The view passed on below points into
    // this local buffer, which lives until the call returns.
    std::vector<uint8_t> bytes = Encode(record);
    return engine::Files::WriteAtomic(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error);
}
// The template's body is in this source file, so other files can link only to the types
// instantiated here; a new record type needs its own Encode and a line in this list.
template bool Write(const std::string&, const GameProgressData&, std::string&);
template bool Write(const std::string&, const GameProgressMoneyAndGear&, std::string&);
template bool Write(const std::string&, const RankData&, std::string&);

}  // namespace saves
}  // namespace game
