/*
 * Scans one table in file order for three lookups: title bytes to edition, edition to word and
 * word to edition. The region reading and the header function both start from the title lookup,
 * which they reach at offset 0x134 of the cartridge image.
 */
#include "port/enhancements/GbEditions.h"

#include <cstring>

namespace Port {

namespace {

struct EditionTag {
    const char* tag;
    GbEdition edition;
    const char* word;
};

constexpr EditionTag kTags[] = {
    {"VINTARI TAMBER", GbEdition::Tamber, "tamber"}, {"VINTARI LINTOR", GbEdition::Lintor, "lintor"},
    {"VINTARI VOSKEL", GbEdition::Voskel, "voskel"}, {"VINTARI PAR", GbEdition::Parsel, "parsel"},
    {"VINTARI_HML", GbEdition::Hemlar, "hemlar"},    {"VINTARI_DVR", GbEdition::Dovrin, "dovrin"},
    {"VX_QUESSEL", GbEdition::Quessel, "quessel"},
};

}  // namespace

GbEdition GbEditionOfTitle(const uint8_t* title) {
    for (const EditionTag& t : kTags) {
        // Compares just the tag's own length, so the title needs no terminator and whatever
        // follows the tag is ignored.
        if (std::memcmp(title, t.tag, std::strlen(t.tag)) == 0) {
            return t.edition;
        }
    }
    return GbEdition::None;
}

bool GbEditionIsSecondGeneration(GbEdition edition) {
    return edition == GbEdition::Hemlar || edition == GbEdition::Dovrin || edition == GbEdition::Quessel;
}

const char* GbEditionWord(GbEdition edition) {
    for (const EditionTag& t : kTags) {
        if (t.edition == edition) {
            return t.word;
        }
    }
    return "";
}

GbEdition GbEditionOfWord(const std::string& word) {
    for (const EditionTag& t : kTags) {
        if (word == t.word) {
            return t.edition;
        }
    }
    return GbEdition::None;
}

GbRegion GbRegionOfHeader(const uint8_t* header) {
    // The title decides which byte is read. The region letter at 0x142 is byte 14 of the title,
    // past the end of the longest second-generation tag (11 characters).
    if (GbEditionIsSecondGeneration(GbEditionOfTitle(header + 0x134))) {
        return header[0x142] == 'J' ? GbRegion::Japan : header[0x142] == 'K' ? GbRegion::Korea : GbRegion::Other;
    }
    return header[0x14A] == 0 ? GbRegion::Japan : GbRegion::Other;
}

}  // namespace Port

std::string gbcart_edition_from_rom_header(const uint8_t* image, size_t size) {
    // Tested before any read; 0x150 is 336 bytes.
    if (image == nullptr || size < 0x150) {
        return "";
    }
    return Port::GbEditionWord(Port::GbEditionOfTitle(image + 0x134));
}
