// Fuzz entry of the flash save model's reader: each input is one element of an image
// (FlashElementInput.h), read into its part of the save document as the editor and the launcher
// read it; what the decoders write survives the document's JSON text.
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
    // One blank image for every input, blank again after each.
    static Bytes image(kSaveImageSize, 0xFF);
    fuzz::PutElement(image, data, size);
    const Json element = FlashElementDocument(image, fuzz::ElementOf(data));
    fuzz::ClearElement(image, data);
    if (Json::parse(element.dump()) != element) {
        std::abort();
    }
    return 0;
}
