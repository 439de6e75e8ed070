// Fuzz entry of the first-generation Game Boy save: each input is read as a battery save (one of
// another size is refused; the input then stands for the save's start, the rest zeros). Any save
// decodes to a document whose JSON text reads back as the same document; writing the document back
// unchanged keeps every byte but the main checksum, which comes back right, and an edit of the
// trainer's id changes that id and nothing the document shows besides it and the checksum's verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "host/save/Gen1Save.h"

using namespace brevast_save;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, data + size);
    try {
        Gen1Save{bytes};
    } catch (const Error&) {
        if (size == kGbSaveSize) {
            std::abort();
        }
        bytes.resize(kGbSaveSize, 0);
    }
    const Json document = DecodeGen1Save(Gen1Save(bytes));
    if (Json::parse(document.dump()) != document) {
        std::abort();
    }
    constexpr size_t kMainChecksum = 0x3523;
    Bytes unchanged = EncodeGen1Save(bytes, document, document);
    if (!Gen1Save(unchanged).ChecksumValid()) {
        std::abort();
    }
    unchanged[kMainChecksum] = bytes[kMainChecksum];
    if (unchanged != bytes) {
        std::abort();
    }
    Json edited = document;
    edited["trainer"]["id"] = (document["trainer"]["id"].get<int>() + 1) & 0xFFFF;
    Json decoded = DecodeGen1Save(Gen1Save(EncodeGen1Save(bytes, document, edited)));
    decoded["valid"] = edited["valid"];
    if (decoded != edited) {
        std::abort();
    }
    return 0;
}
