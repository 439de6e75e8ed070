// Fuzz entry of the companion file of a Game Boy save ("<save>.norvane"): each input is parsed as
// the file, as it is and with its checksum made right. A file may be refused; one that is taken
// writes as a file that parses to the same sections and writes as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gbcart/companion.h"
#include "host/enhancements/EnhFiles.h"

namespace {

bool Same(const GbCartCompanion& a, const GbCartCompanion& b) {
    if (a.has_extra != b.has_extra || (a.has_extra && std::memcmp(a.extra, b.extra, sizeof a.extra) != 0) ||
        a.has_clock != b.has_clock || a.others.size() != b.others.size() || a.has_pair != b.has_pair) {
        return false;
    }
    if (a.has_pair && (a.pair.before_size != b.pair.before_size || a.pair.before_crc != b.pair.before_crc ||
                       a.pair.after_size != b.pair.after_size || a.pair.after_crc != b.pair.after_crc ||
                       a.pair.previous != b.pair.previous)) {
        return false;
    }
    if (a.has_clock && (a.clock.base != b.clock.base || a.clock.day != b.clock.day || a.clock.hour != b.clock.hour ||
                        a.clock.minute != b.clock.minute || a.clock.second != b.clock.second)) {
        return false;
    }
    for (size_t i = 0; i < a.others.size(); i++) {
        if (a.others[i].tag != b.others[i].tag || a.others[i].bytes != b.others[i].bytes) {
            return false;
        }
    }
    return true;
}

void Parse(const std::vector<uint8_t>& input) {
    GbCartCompanion companion;
    if (!GbCart_ParseCompanion(input.data(), input.size(), &companion)) {
        return;
    }
    const std::vector<uint8_t> written = GbCart_CompanionBytes(companion);
    GbCartCompanion again;
    if (!GbCart_ParseCompanion(written.data(), written.size(), &again) || !Same(companion, again) ||
        GbCart_CompanionBytes(again) != written) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    Parse(bytes);
    if (bytes.size() >= 4) {
        enh_store32(&bytes[bytes.size() - 4], enh_crc32(bytes.data(), bytes.size() - 4));
        Parse(bytes);
    }
    return 0;
}
