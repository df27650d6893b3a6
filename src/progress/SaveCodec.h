// The save files' binary layout: the .NET binary object stream format, reduced to what one
// flat record needs (a class of 32-bit integers, booleans and arrays of either). The
// progress store's records (SaveRecords.h) describe themselves to it; it knows no game type.
//
// A file, all numbers 4-byte little-endian, texts a 7-bit-per-byte length then UTF-8:
//   0  header: root id (the record's id), header id (-1), version 1, 0
//   12 library: id, name
//   5  class with members and types: id, class name, member count, the member names, a
//      kind per member (0 primitive, 7 primitive array), a type per member (1 boolean,
//      8 int32), the library's id; then the values in member order: an int32 in 4 bytes,
//      a boolean in 1, an array as 9 and the id of its record, or 10 when it is missing
//   15 array of one primitive type, once per referenced array: id, length, type, items
//   11 end
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game::savecodec {

enum class MemberKind { Int32, Boolean, Int32Array, BooleanArray };

struct MemberSpec {
    std::string_view name;
    MemberKind kind;
};

// One record class: its name as the stream carries it and its members in stream order.
struct ClassSpec {
    std::string_view name;
    std::span<const MemberSpec> members;
};

// A member's value. Numbers and flags live in scalar (a flag as 0 or 1); arrays in items
// (flags as 0 or 1), or are missing (a null in the stream).
struct Value {
    int32_t scalar = 0;
    bool isNull = false;
    std::vector<int32_t> items;
};

struct Record {
    const ClassSpec* spec = nullptr;  // which of the accepted classes was read
    std::vector<Value> values;        // one per member of spec, in its order
};

// Every count a file may state is checked against these before anything is allocated:
// the real records are a few hundred bytes with arrays of at most a few dozen entries.
inline constexpr size_t kMaxFileBytes = 64 * 1024;
inline constexpr int32_t kMaxArrayLength = 4096;
inline constexpr int32_t kMaxStringBytes = 1024;

// The library the record classes belong to, named in every file this game writes.
inline constexpr std::string_view kLibraryName = "Brimstone, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Reads one stream holding one record of one of the accepted classes (by exact name, with
// exactly that class's members and types). False, with the reason, for anything else:
// a bad header, an unknown record type, a count or length past the data or the limits, an
// unresolved or doubled reference, bytes after the end.
bool Read(std::span<const uint8_t> bytes, std::span<const ClassSpec* const> accepted, Record& out,
          std::string& error);

// The stream for a record of spec; values hold one entry per member.
std::vector<uint8_t> Write(const ClassSpec& spec, const std::vector<Value>& values);

}  // namespace game::savecodec
