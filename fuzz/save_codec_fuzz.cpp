// Fuzzes the save files' reader: any bytes are read as each of the three records; what
// reads must write back to bytes that read as the same record, and write the same again.
// Seeds: one valid file of each record (fuzz/seeds/save_codec).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include "FuzzSupport.h"
#include "progress/SaveRecords.h"

namespace {
template <class T>
void RoundTrip(std::span<const uint8_t> bytes) {
    T first;
    std::string error;
    if (!game::saves::Decode(bytes, first, error)) {
        if (error.empty()) fuzz::Fail("a refused file without a reason");
        return;
    }
    const std::vector<uint8_t> written = game::saves::Encode(first);
    T again;
    if (!game::saves::Decode(written, again, error)) fuzz::Fail("a written record does not read back");
    if (game::saves::Encode(again) != written) fuzz::Fail("a record changed on the way round");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    RoundTrip<game::GameProgressData>(bytes);
    RoundTrip<game::GameProgressMoneyAndGear>(bytes);
    RoundTrip<game::RankData>(bytes);
    return 0;
}
