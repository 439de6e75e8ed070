// Fuzz entry of the flash save model's whole document (the input: FlashElementInput.h). The
// document of any image goes through its JSON text and back to the same bytes, an unchanged
// document imports as the image itself with nothing for the self-check to refuse, and a repair
// leaves only valid, equal copies behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FlashElementInput.h"
#include "host/save/FlashModel.h"

using namespace brevast_save;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const Bytes image = fuzz::ImageOf(data, size);
    const FlashModel model = FlashModel::FromImage(image);
    Json document = model.Export();
    const FlashModel again = FlashModel::Import(document);
    if (again.Image() != image || !again.SelfCheck().empty()) {
        std::abort();
    }
    // What the decoders wrote survives the document's text (the image's own text is plain digits).
    document.erase("image");
    if (Json::parse(document.dump()) != document) {
        std::abort();
    }
    FlashModel repaired = model;
    repaired.Repair();
    if (repaired.ValidElementCount() != model.ValidElementCount() || !repaired.SelfCheck().empty()) {
        std::abort();
    }
    return 0;
}
