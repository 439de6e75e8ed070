// Fuzz entry of the trainer-memory file: each input is loaded as "<save>.memory", as it is and
// with its checksum made right. Loading may refuse a file; one it takes is written again, and what
// was written loads as the same records and writes as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzFiles.h"
#include "host/enhancements/TrainerMemory.h"

namespace {

bool SameRecords(const TrainerMemoryStore& a, const TrainerMemoryStore& b) {
    return a.records.size() == b.records.size() &&
           (a.records.empty() ||
            std::memcmp(a.records.data(), b.records.data(), a.records.size() * sizeof(TrainerMemoryRecord)) == 0);
}

std::vector<uint8_t> Read(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (enh_read_file(path.c_str(), bytes) != 0) {
        std::abort();
    }
    return bytes;
}

void Load(const std::vector<uint8_t>& input) {
    const auto& dir = FuzzFiles::Scratch("trainer-memory");
    const std::string path = (dir / "game.flash.memory").string();
    const std::string again = (dir / "again.memory").string();
    const std::string third = (dir / "third.memory").string();
    FuzzFiles::Write(path, input.data(), input.size());
    TrainerMemoryStore store;
    if (tm_load(&store, path.c_str()) != 0) {
        if (!store.records.empty()) {
            std::abort();
        }
        return;
    }
    TrainerMemoryStore copy;
    if (tm_save(&store, again.c_str()) != 0 || tm_load(&copy, again.c_str()) != 0 || !SameRecords(store, copy) ||
        tm_save(&copy, third.c_str()) != 0 || Read(again) != Read(third)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Load(std::vector<uint8_t>(data, data + size));
    Load(FuzzFiles::WithCrc(data, size));
    return 0;
}
