// The save files' stream reader and writer. Every file comes from outside the game (a
// player's folder, a copy from another device), so the reader trusts no count, length or id.
#include "progress/SaveCodec.h"

#include <algorithm>

namespace game::savecodec {

namespace {

// Record kinds of the stream that a flat record uses.
enum RecordType : uint8_t {
    kHeader = 0,
    kClassWithMembersAndTypes = 5,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kArraySinglePrimitive = 15,
};
// The class record describes a member in two bytes: BinaryType says lone value or array,
// PrimitiveType says what the value or each array entry is.
enum BinaryType : uint8_t { kPrimitive = 0, kPrimitiveArray = 7 };
enum PrimitiveType : uint8_t { kBoolean = 1, kInt32 = 8 };

// The ids this writer gives, as the common writer of the format does: the record object
// first, its library next, then each array in member order.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
// Only arrays that are present take an id, counting up from here, so a null array leaves no gap in
// the numbering.
constexpr int32_t kFirstArrayId = 3;

bool IsArray(MemberKind k) { return k == MemberKind::Int32Array || k == MemberKind::BooleanArray; }
// An array carries the code of its entries, which lets one function serve the member's type byte
// in the class record and the type byte in the array's own record.
uint8_t PrimitiveOf(MemberKind k) {
    return (k == MemberKind::Boolean || k == MemberKind::BooleanArray) ? kBoolean : kInt32;
}

class Writer {
public:
    void Byte(uint8_t b) { out.push_back(b); }
    // Shifting the unsigned value puts the low byte first whatever the host's byte order; -1 goes
    // out as four bytes of 0xFF.
    void Int(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    // Length first, seven bits a byte with the high bit saying more follows.
    void String(std::string_view s) {
        // A size of 200 gives 0xC8 then 0x01: the low seven bits 0x48 with the high bit set, then
        // the remaining 1. The loop tests at its end so that an empty text still writes its single
        // 0 byte.
        auto n = static_cast<uint32_t>(s.size());
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            Byte(n ? (b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

// A cursor over bytes it does not own, so the buffer must outlive it. Each read checks what is
// left before it moves pos_, which therefore never passes the end; the size checks that subtract
// pos_ rely on this, as the unsigned difference would otherwise wrap to a huge number.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : data_(bytes) {}

    bool Byte(uint8_t& b) {
        if (pos_ >= data_.size()) return Fail("the file ends early");
        b = data_[pos_++];
        return true;
    }
    bool Int(int32_t& v) {
        if (data_.size() - pos_ < 4) return Fail("the file ends early");
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    // The flag takes one byte in the stream but lands in an int32, because Value keeps flags and
    // numbers in the same fields.
    bool Bool(int32_t& v) {
        uint8_t b = 0;
        if (!Byte(b)) return false;
        if (b > 1) return Fail("a flag is neither 0 nor 1");
        v = b;
        return true;
    }
    bool String(std::string& s) {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Five bytes carry 35 bits; a length needs at most 31.
            if (shift > 28) return Fail("a text length runs on");
            uint8_t b = 0;
            if (!Byte(b)) return false;
            n |= static_cast<uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        // The fixed limit comes first and bounds the copy; the next check compares with the bytes
        // left instead of adding n to pos_.
        if (n > static_cast<uint32_t>(kMaxStringBytes)) return Fail("a text is longer than any record uses");
        if (n > data_.size() - pos_) return Fail("the file ends early");
        s.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Expect(uint8_t want, const char* what) {
        uint8_t b = 0;
        if (!Byte(b)) return false;
        return b == want || Fail(what);
    }
    // Keeps the first reason only, so a later, vaguer failure cannot cover the real cause. The
    // false it returns lets callers report and leave in one statement.
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }
    bool atEnd() const { return pos_ == data_.size(); }

    std::string error;

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// The root id is handed back, not judged here: it can be compared only once the class record has
// stated its own id. The header id is read just to step over it.
bool ReadHeader(Reader& in, int32_t& rootId) {
    int32_t headerId = 0, major = 0, minor = 0;
    if (!in.Expect(kHeader, "not a save file (no stream header)")) return false;
    if (!in.Int(rootId) || !in.Int(headerId) || !in.Int(major) || !in.Int(minor)) return false;
    if (major != 1 || minor != 0) return in.Fail("a stream version other than 1.0");
    return true;
}

// The id is what counts later, since ReadClass needs the record to name this same library; the
// name is read to move past it.
bool ReadLibrary(Reader& in, int32_t& libraryId) {
    std::string name;
    if (!in.Expect(kBinaryLibrary, "no library record after the header")) return false;
    if (!in.Int(libraryId) || !in.String(name)) return false;
    if (libraryId == 0) return in.Fail("a library with id 0");
    return true;
}

// The class record: its name picks the accepted class, and every member name and type
// must be that class's, in its order.
bool ReadClass(Reader& in, std::span<const ClassSpec* const> accepted, int32_t libraryId, int32_t& objectId,
               const ClassSpec*& spec) {
    if (!in.Expect(kClassWithMembersAndTypes, "no record class after the library")) return false;
    std::string name;
    int32_t count = 0;
    if (!in.Int(objectId) || !in.String(name) || !in.Int(count)) return false;
    auto it = std::find_if(accepted.begin(), accepted.end(), [&](const ClassSpec* c) { return c->name == name; });
    if (it == accepted.end()) return in.Fail("a record of class \"" + name + "\", which no save file holds");
    spec = *it;
    // With the count held to the spec's own, the loops below run over the spec's members and a
    // number from the file never drives them.
    if (count != static_cast<int32_t>(spec->members.size()))
        return in.Fail("class \"" + name + "\" with " + std::to_string(count) + " members");
    for (const MemberSpec& m : spec->members) {
        std::string memberName;
        if (!in.String(memberName)) return false;
        if (memberName != m.name) return in.Fail("member \"" + memberName + "\" where \"" + std::string(m.name) + "\" belongs");
    }
    // The stream holds all the kind bytes first and all the type bytes after them, so these two
    // loops cannot be merged: the general record has 23 kinds followed by 23 types.
    for (const MemberSpec& m : spec->members)
        if (!in.Expect(IsArray(m.kind) ? kPrimitiveArray : kPrimitive, "a member of the wrong kind")) return false;
    for (const MemberSpec& m : spec->members)
        if (!in.Expect(PrimitiveOf(m.kind), "a member of the wrong type")) return false;
    int32_t classLibrary = 0;
    if (!in.Int(classLibrary)) return false;
    if (classLibrary != libraryId) return in.Fail("the record names a library the file does not hold");
    // Record, library and arrays share one set of ids, and 0 is kept free because Read uses it to
    // mean that a member waits for no array.
    if (objectId == 0 || objectId == libraryId) return in.Fail("the record's id is 0 or taken");
    return true;
}

bool ReadArray(Reader& in, MemberKind kind, Value& v) {
    int32_t length = 0;
    if (!in.Int(length)) return false;
    // Checked before the allocation below, so a file that claims two billion entries is refused
    // without the memory being asked for.
    if (length < 0 || length > kMaxArrayLength) return in.Fail("an array of " + std::to_string(length) + " entries");
    if (!in.Expect(PrimitiveOf(kind), "an array of the wrong type")) return false;
    v.items.assign(static_cast<size_t>(length), 0);
    for (int32_t& item : v.items)
        if (!(kind == MemberKind::BooleanArray ? in.Bool(item) : in.Int(item))) return false;
    return true;
}

}  // namespace

// Works through the stream in its fixed order: header, library, class, member values, arrays, end.
// The flag ok stops the later stages after a failure and in.error holds the reason. The output is
// emptied at the start and filled only after the last check, so a failed read never hands back
// half a record.
bool Read(std::span<const uint8_t> bytes, std::span<const ClassSpec* const> accepted, Record& out, std::string& error) {
    out = Record{};
    if (bytes.size() > kMaxFileBytes) {
        error = "the file is larger than any save file (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    Reader in(bytes);
    int32_t rootId = 0, libraryId = 0, objectId = 0;
    const ClassSpec* spec = nullptr;
    // The order matters beyond the layout: ReadClass compares against the libraryId that
    // ReadLibrary has just set, and spec is non-null only when all three succeed.
    bool ok = ReadHeader(in, rootId) && ReadLibrary(in, libraryId) && ReadClass(in, accepted, libraryId, objectId, spec);
    if (ok && rootId != objectId) ok = in.Fail("the stream's root is not the record");

    // Inline values; each array is a reference to a record that follows.
    std::vector<Value> values;
    std::vector<int32_t> refs;  // per member: the array id it waits for, or 0
    if (ok) {
        values.resize(spec->members.size());
        refs.assign(spec->members.size(), 0);
        for (size_t m = 0; ok && m < spec->members.size(); ++m) {
            MemberKind kind = spec->members[m].kind;
            if (kind == MemberKind::Int32) ok = in.Int(values[m].scalar);
            else if (kind == MemberKind::Boolean) ok = in.Bool(values[m].scalar);
            else {
                uint8_t type = 0;
                // An array member takes one byte here when it is null, or five when present: the
                // reference mark and the id of a record further on.
                ok = in.Byte(type);
                if (ok && type == kObjectNull) values[m].isNull = true;
                else if (ok && type == kMemberReference) {
                    ok = in.Int(refs[m]);
                    // A reference to 0 would look like a member with nothing to wait for, and the
                    // other two ids already belong to something that is not an array.
                    if (ok && (refs[m] == 0 || refs[m] == objectId || refs[m] == libraryId))
                        ok = in.Fail("an array reference to id " + std::to_string(refs[m]));
                    // Only earlier members need comparing. Scalars and null arrays hold 0 there
                    // and cannot match, since this id was just found to be non-zero.
                    for (size_t e = 0; ok && e < m; ++e)
                        if (refs[e] == refs[m]) ok = in.Fail("two members share one array");
                } else if (ok)
                    ok = in.Fail("an array member that is neither a reference nor null");
            }
        }
    }
    // The arrays, each once, until the end record.
    while (ok) {
        // Each turn uses up at least this byte or leaves the loop, so the loop ends at the latest
        // when the data does.
        uint8_t type = 0;
        if (!in.Byte(type)) {
            ok = false;
            break;
        }
        if (type == kMessageEnd) break;
        if (type != kArraySinglePrimitive) {
            ok = in.Fail("a record of type " + std::to_string(type) + " where an array or the end belongs");
            break;
        }
        int32_t id = 0;
        if (!in.Int(id)) {
            ok = false;
            break;
        }
        auto at = std::find(refs.begin(), refs.end(), id);
        // The test for 0 cannot be left to the search: refs holds 0 for scalars, nulls and arrays
        // already read, so an id of 0 could find one of those and overwrite its value.
        if (id == 0 || at == refs.end()) {
            ok = in.Fail("an array with id " + std::to_string(id) + " that no member refers to");
            break;
        }
        // The position in refs is the member's index, so arrays are matched by id and may come in
        // another order than their members.
        auto m = static_cast<size_t>(at - refs.begin());
        ok = ReadArray(in, spec->members[m].kind, values[m]);
        *at = 0;  // resolved: the same id again is one array too many
    }
    // Every array read has set its entry back to 0, so whatever is still non-zero was promised and
    // never came.
    if (ok && std::any_of(refs.begin(), refs.end(), [](int32_t r) { return r != 0; }))
        ok = in.Fail("a member refers to an array the file does not hold");
    if (ok && !in.atEnd()) ok = in.Fail("bytes after the end of the record");
    if (!ok) {
        error = in.error;
        return false;
    }
    // The pointer is the very one from accepted, so a caller can tell which class was read by
    // comparing addresses, as DecodeAs does; the specs must outlive the record.
    out.spec = spec;
    out.values = std::move(values);
    return true;
}

// Goes over the members twice: first for scalars and array references, then for the arrays
// themselves. A rank record with all its arrays gives ranks id 3, secretsFound 4 and majorAssists
// 5; with secretsFound null, majorAssists gets 4.
std::vector<uint8_t> Write(const ClassSpec& spec, const std::vector<Value>& values) {
    Writer w;
    w.Byte(kHeader);
    // The header's root id must equal the id in the class record below, or Read refuses the file.
    w.Int(kRootId);
    w.Int(-1);  // no header object
    // Major version 1, then minor version 0, the one pair ReadHeader accepts.
    w.Int(1);
    w.Int(0);
    w.Byte(kBinaryLibrary);
    w.Int(kLibraryId);
    w.String(kLibraryName);
    w.Byte(kClassWithMembersAndTypes);
    w.Int(kRootId);
    w.String(spec.name);
    w.Int(static_cast<int32_t>(spec.members.size()));
    for (const MemberSpec& m : spec.members) w.String(m.name);
    for (const MemberSpec& m : spec.members) w.Byte(IsArray(m.kind) ? kPrimitiveArray : kPrimitive);
    for (const MemberSpec& m : spec.members) w.Byte(PrimitiveOf(m.kind));
    w.Int(kLibraryId);

    int32_t nextId = kFirstArrayId;
    for (size_t m = 0; m < spec.members.size(); ++m) {
        const Value& v = values[m];
        switch (spec.members[m].kind) {
            case MemberKind::Int32: w.Int(v.scalar); break;
            // A non-zero flag is brought to 1, because Reader::Bool rejects every byte other than
            // 0 and 1.
            case MemberKind::Boolean: w.Byte(v.scalar ? 1 : 0); break;
            default:
                if (v.isNull) w.Byte(kObjectNull);
                else {
                    w.Byte(kMemberReference);
                    w.Int(nextId++);
                }
        }
    }
    // Counting starts over and skips the same null arrays as the first pass, so each array record
    // gets the id its member's reference already carries. A change to one pass must be made in the
    // other.
    nextId = kFirstArrayId;
    for (size_t m = 0; m < spec.members.size(); ++m) {
        MemberKind kind = spec.members[m].kind;
        if (!IsArray(kind) || values[m].isNull) continue;
        w.Byte(kArraySinglePrimitive);
        w.Int(nextId++);
        w.Int(static_cast<int32_t>(values[m].items.size()));
        w.Byte(PrimitiveOf(kind));
        for (int32_t item : values[m].items) {
            if (kind == MemberKind::BooleanArray) w.Byte(item ? 1 : 0);
            else w.Int(item);
        }
    }
    w.Byte(kMessageEnd);
    // A member of a local object is not moved on return by itself; without the move the whole
    // buffer would be copied.
    return std::move(w.out);
}

}  // namespace game::savecodec
