// Fuzz entry of a Game Boy cartridge image as the program reads it: the edition its header names
// (the Transfer Pak's card, the launcher's set-up check), the save editor's identification of both
// generations, and the second generation's palette table for the shiny colours, read from the
// image named by PORT_HDQ_SHINY_ROM. An image may name no edition and hold no table; reading it
// must not crash, palettes come only from an image of the second generation, and every colour
// recoloured with them stays a colour of its format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "host/enhancements/GbEditions.h"
#include "host/enhancements/HdqShiny.h"
#include "host/save/Gen1Save.h"
#include "host/save/Gen2Save.h"

namespace {

const std::string& ImagePath() {
    static const std::string path = [] {
        std::string made = (FuzzFiles::Scratch("gbrom") / "card.gbc").string();
        for (const char* name : {"PORT_GB_ROM", "PORT_GB_ROM2", "PORT_GB_ROM3", "PORT_GB_ROM4"}) {
            Vev::Platform::SetEnvironment(name, nullptr);
        }
        Vev::Platform::SetEnvironment("PORT_HDQ_SHINY_ROM", made.c_str());
        return made;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ImagePath();
    FuzzFiles::Write(path, data, size);

    const std::string word = gbcart_edition_from_rom_header(data, size);
    const Port::GbEdition edition = Port::GbEditionOfWord(word);
    if (!word.empty() && edition == Port::GbEdition::None) {
        std::abort();
    }
    const brevast_save::Json identity = brevast_save::IdentifyGbRom(path, "");
    if (!identity.at("title").is_string() || identity.at("lang") != "en") {
        std::abort();
    }
    brevast_save::Gen2RomEdition(path);

    enh_hdq_reset_for_tests();
    if (enh_hdq_load_palettes() && !Port::GbEditionIsSecondGeneration(edition)) {
        std::abort();
    }
    for (int32_t species = 0; species <= 252; species++) {
        for (const uint16_t color : {uint16_t(0xF801), uint16_t(0x07C1), uint16_t(0x003F), uint16_t(0x8421)}) {
            if ((enh_hdq_recolor16(color, species) & 1) != 1) {
                std::abort();
            }
        }
        for (const uint32_t color : {0xFF0000FFu, 0x00FF0080u, 0x0000FF01u, 0x7F7F7FFFu}) {
            if ((enh_hdq_recolor32(color, species) & 0xFF) != (color & 0xFF)) {
                std::abort();
            }
        }
    }
    return 0;
}
