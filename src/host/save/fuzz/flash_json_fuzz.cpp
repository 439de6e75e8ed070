// Fuzz entry of the flash save document's import: each input is read as a JSON document and
// imported. A document may be refused (every refusal is an exception the editor shows); one that
// imports gives an image the self-check lets through, whose own document imports to it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "host/save/FlashModel.h"

using namespace brevast_save;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) {
        return 0;
    }
    Bytes image;
    try {
        const FlashModel model = FlashModel::Import(document);
        if (!model.SelfCheck().empty()) {
            std::abort();
        }
        image = model.Image();
    } catch (const std::exception&) {
        return 0;
    }
    if (FlashModel::Import(FlashModel::FromImage(image).Export()).Image() != image) {
        std::abort();
    }
    return 0;
}
