// The save files' codec against files laid out by hand: the three records read and write
// byte for byte, and damaged or hostile streams are refused without reading past the data.
#include <gtest/gtest.h>
#include <functional>
#include "SaveBytes.h"
#include "progress/SaveRecords.h"

using namespace saves_test;
using game::GameProgressData;
using game::GameProgressMoneyAndGear;
using game::RankData;

// Each hand-built file is decoded, its fields are checked, and the record is encoded again and
// compared with the same bytes. The field checks catch a value read into the wrong place, while
// the byte comparison also covers what is not checked by name, such as majorAssists in the rank
// file.
TEST(SaveCodec, TheThreeRecordsReadAndWriteByteForByte) {
    std::string error;
    GameProgressData progress;
    ASSERT_TRUE(game::saves::Decode(ProgressFile(6, 2).data, progress, error)) << error;
    EXPECT_EQ(progress.levelNum, 6);
    EXPECT_EQ(progress.difficulty, 2);
    EXPECT_EQ(game::saves::Encode(progress), ProgressFile(6, 2).data);

    GameProgressMoneyAndGear general;
    ASSERT_TRUE(game::saves::Decode(GeneralFile().data, general, error)) << error;
    EXPECT_EQ(general.money, 1234);
    EXPECT_TRUE(general.introSeen);
    EXPECT_FALSE(general.tutorialBeat);
    // GeneralFile sets gear entries 0 and 17, which are rev0 and arm2. Checking arm1, entry 16, as
    // zero shows that the values are not shifted by one.
    EXPECT_EQ(*general.Gear("rev0"), 1);
    EXPECT_EQ(*general.Gear("arm2"), 1);
    EXPECT_EQ(*general.Gear("arm1"), 0);
    EXPECT_EQ(*general.secretMissions, (std::vector<int32_t>{0, 1, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(game::saves::Encode(general), GeneralFile().data);

    RankData rank;
    ASSERT_TRUE(game::saves::Decode(RankFile().data, rank, error)) << error;
    EXPECT_EQ(*rank.ranks, (std::vector<int32_t>{-1, -1, 12, 4, -1, -1}));
    EXPECT_EQ(rank.secretsAmount, 3);
    EXPECT_EQ(*rank.secretsFound, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(rank.challenge);
    EXPECT_EQ(rank.levelNumber, 3);
    EXPECT_EQ(game::saves::Encode(rank), RankFile().data);
}

// A null array must stay distinct from an empty one: it decodes to an optional without a value,
// and encoding puts the one-byte null record back where a reference would stand.
TEST(SaveCodec, AMissingArrayReadsAsMissingAndWritesAsNull) {
    Bytes b = RankStart();
    // The six member values in declared order: ranks null (10), secretsAmount 0, secretsFound
    // null, challenge 0, levelNumber 4, majorAssists null, then the end record.
    b.u8(10).i32(0).u8(10).u8(0).i32(4).u8(10).end();
    RankData rank;
    std::string error;
    ASSERT_TRUE(game::saves::Decode(b.data, rank, error)) << error;
    EXPECT_FALSE(rank.ranks.has_value());
    EXPECT_FALSE(rank.secretsFound.has_value());
    EXPECT_EQ(rank.levelNumber, 4);
    EXPECT_EQ(game::saves::Encode(rank), b.data);
}

TEST(SaveCodec, EveryShortenedFileIsRefused) {
    for (const Bytes& file : {ProgressFile(6, 2), GeneralFile(), RankFile()}) {
        // The cut runs from an empty stream up to one byte short. The longest cut lacks just the
        // end record (11), so a decoder that stops once it has its members would fail here.
        for (size_t n = 0; n < file.data.size(); ++n) {
            std::vector<uint8_t> cut(file.data.begin(), file.data.begin() + static_cast<long>(n));
            RankData rank;
            GameProgressMoneyAndGear general;
            GameProgressData progress;
            std::string error;
            EXPECT_FALSE(game::saves::Decode(cut, rank, error) || game::saves::Decode(cut, general, error) ||
                         game::saves::Decode(cut, progress, error))
                << n << " of " << file.data.size() << " bytes read";
        }
    }
}

TEST(SaveCodec, DamagedAndHostileStreamsAreRefusedWithAReason) {
    // Starts from a valid header and class description, so a case built with it is refused for its
    // member values or the array records after them, not for its opening.
    auto rankWith = [](const std::function<void(Bytes&)>& tail) {
        Bytes b = RankStart();
        tail(b);
        return b;
    };
    // Takes the file by value, so the change is made to a copy.
    auto withByte = [](Bytes b, size_t at, uint8_t v) {
        b.data[at] = v;
        return b;
    };
    Bytes huge = ProgressFile(1, 2);
    huge.data.resize(70 * 1024, 0);
    Bytes trailing = ProgressFile(1, 2);
    trailing.u8(0);
    // The header is written out by hand because str() can only write a one-byte length. The five
    // length bytes carry seven bits each, lowest first: four times 0x7f and then 0x0f give
    // 0xffffffff, which is 4294967295 unsigned or -1 as a signed 32-bit number.
    Bytes longName;
    longName.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x0f);
    Bytes endlessLength;
    endlessLength.u8(0).i32(1).i32(-1).i32(1).i32(0).u8(12).i32(2);
    // 0x80 adds no value but says another length byte follows. Eight of them exceed the five that
    // a 32-bit length can need, and the data then stops without a closing byte.
    for (int i = 0; i < 8; ++i) endlessLength.u8(0x80);
    Bytes otherClass;
    otherClass.start().klass("System.Diagnostics.Process", {{"levelNum", kInt}, {"difficulty", kInt}}).i32(1).i32(2).end();
    Bytes stringMember;
    stringMember.start().klass("GameProgressData", {{"levelNum", {1, 0}}, {"difficulty", kInt}});
    Bytes renamed;
    renamed.start().klass("GameProgressData", {{"levelNum", kInt}, {"difficultz", kInt}}).i32(1).i32(2).end();

    // The two patched offsets follow from the layout. Byte 9 comes after the type byte and two
    // four-byte ids, so it is the low byte of the major version. Counting back from the end of the
    // general file, the end record takes 1 byte, the mission array 50, its reference 5 and the 19
    // gear values 76, together 132, so 133 from the end is tutorialBeat. Both offsets must be
    // recounted if the builders change.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"larger than any save file", huge},
        {"bytes after the end record", trailing},
        {"a text length past the limit", longName},
        {"a text length that never ends", endlessLength},
        {"a class no save file holds", otherClass},
        {"a member of another kind", stringMember},
        {"a member of another name", renamed},
        {"a stream version 2.0", withByte(ProgressFile(1, 2), 9, 2)},
        {"a flag that is neither 0 nor 1", withByte(GeneralFile(), GeneralFile().data.size() - 133, 7)},
        {"an array longer than any record uses",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).u8(15).i32(3).i32(0x7fffffff).u8(8).end(); })},
        {"a negative array length",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).u8(15).i32(3).i32(-5).u8(8).end(); })},
        {"an array of the wrong type",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).boolArray(3, {1}).end(); })},
        {"a reference the file never resolves",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).end(); })},
        {"an array nobody refers to",
         rankWith([](Bytes& b) { b.u8(10).i32(0).u8(10).u8(0).i32(3).u8(10).intArray(7, {1}).end(); })},
        {"the same array twice",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).intArray(3, {1}).intArray(3, {1}).end(); })},
        {"two members sharing one array",
         rankWith([](Bytes& b) { b.ref(3).i32(0).ref(3).u8(0).i32(3).u8(10).intArray(3, {1}).end(); })},
        {"a reference to the record itself",
         rankWith([](Bytes& b) { b.ref(1).i32(0).u8(10).u8(0).i32(3).u8(10).end(); })},
        {"an object record where an array belongs",
         rankWith([](Bytes& b) { b.ref(3).i32(0).u8(10).u8(0).i32(3).u8(10).u8(4).i32(3).end(); })},
        {"a member value that is neither a reference nor null",
         rankWith([](Bytes& b) { b.u8(6).i32(3).str("x").i32(0).u8(10).u8(0).i32(3).u8(10).end(); })},
    };
    for (const Case& c : cases) {
        RankData rank;
        GameProgressMoneyAndGear general;
        GameProgressData progress;
        // One text per decoder, so that a refusal without a reason is not hidden by another
        // decoder's message. The || chain moves on after each refusal, so all three are filled
        // when nothing is read.
        std::string e1, e2, e3;
        bool read = game::saves::Decode(c.file.data, rank, e1) || game::saves::Decode(c.file.data, general, e2) ||
                    game::saves::Decode(c.file.data, progress, e3);
        EXPECT_FALSE(read) << c.what;
        EXPECT_FALSE(e1.empty() || e2.empty() || e3.empty()) << c.what;
    }
}

// The class asked for does not contain "RankData" in its name, so finding that text shows the
// error names the class in the file.
TEST(SaveCodec, ARecordOfAnotherOfTheThreeClassesIsNamedAsWhatItIs) {
    GameProgressMoneyAndGear general;
    std::string error;
    EXPECT_FALSE(game::saves::Decode(RankFile().data, general, error));
    EXPECT_NE(error.find("RankData"), std::string::npos) << error;
}
