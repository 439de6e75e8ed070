// Fuzz entry of the flash save model: each input is read as a FlashRAM image (one of another size
// is refused; the fuzzer's input then stands for the image's start, the rest blank). The document
// of any image goes through its JSON text and back to the same bytes, an unchanged document
// imports as the image itself with nothing for the self-check to refuse, and a repair leaves only
// valid, equal copies behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "port/save/FlashModel.h"

using namespace brevast_save;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes image(data, data + size);
    try {
        CheckFlashImageSize(image);
    } catch (const Error&) {
        if (size == kSaveImageSize) {
            std::abort();
        }
        image.resize(kSaveImageSize, 0xFF);
    }
    const FlashModel model = FlashModel::FromImage(image);
    const Json document = model.Export();
    const FlashModel again = FlashModel::Import(Json::parse(document.dump()));
    if (again.Image() != image || !again.SelfCheck().empty()) {
        std::abort();
    }
    FlashModel repaired = model;
    repaired.Repair();
    if (repaired.ValidElementCount() != model.ValidElementCount() || !repaired.SelfCheck().empty()) {
        std::abort();
    }
    return 0;
}
