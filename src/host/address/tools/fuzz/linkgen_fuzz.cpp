// Fuzz entry of the link-map generator's reader: each input is read as an image file and as a
// types file of a map. A broken map is refused with one error line naming the file; it must not
// crash the generator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LinkGen.h"

namespace {

void Check(std::string_view bytes, bool types, const std::string& file) {
    const std::string error = linkgen::check_map_file(bytes, types, file);
    if (!error.empty() && error.compare(0, file.size(), file) != 0) {
        std::abort();  // an error that does not name the file
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, false, "map/fuzz.json");
    Check(bytes, true, "map/types/fuzz.json");
    return 0;
}
