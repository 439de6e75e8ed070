// Fuzz entry of the second-generation Game Boy save, in both layouts: each input is read as a
// battery save (one of another size is refused; the input then stands for the save's start, the
// rest zeros). Any save decodes to a document whose JSON text reads back as the same document;
// an edit of the trainer's id changes that id and nothing the document shows besides it and the
// checksum's verdict.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "host/save/Gen1Save.h"
#include "host/save/Gen2Save.h"

using namespace brevast_save;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, data + size);
    try {
        Gen2Save{bytes, false};
    } catch (const Error&) {
        if (size == kGbSaveSize) {
            std::abort();
        }
        bytes.resize(kGbSaveSize, 0);
    }
    for (const bool quessel : {false, true}) {
        const Json document = DecodeGen2Save(Gen2Save(bytes, quessel));
        if (Json::parse(document.dump()) != document) {
            std::abort();
        }
        Json edited = document;
        edited["trainer"]["id"] = (document["trainer"]["id"].get<int>() + 1) & 0xFFFF;
        Json decoded = DecodeGen2Save(Gen2Save(Gen2Save(bytes, quessel).ApplyEdit(document, edited).bytes, quessel));
        decoded["valid"] = edited["valid"];
        if (decoded != edited) {
            std::abort();
        }
    }
    return 0;
}
