// Fuzz entry of the colour-choice files ("<save>.hue", "<save>.shiny"): each input is read as a
// choice file, as it is and with its checksum made right. A file may be refused, leaving the store
// empty; one that is taken writes as a file that reads back as the same choices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzFiles.h"
#include "host/enhancements/HueChoices.h"

namespace {

void Read(const std::vector<uint8_t>& input) {
    HueChoiceStore store;
    store.Set(1, 1);
    if (store.ReadFileBytes(input.data(), input.size()) != 0) {
        if (store.Size() != 0) {
            std::abort();
        }
        return;
    }
    if (store.Dirty()) {
        std::abort();
    }
    const std::vector<uint8_t> written = store.FileBytes();
    HueChoiceStore again;
    if (again.ReadFileBytes(written.data(), written.size()) != 0 || again.Size() != store.Size() ||
        again.FileBytes() != written) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Read(std::vector<uint8_t>(data, data + size));
    Read(FuzzFiles::WithCrc(data, size));
    return 0;
}
