#pragma once

// What a Transfer Pak card shows of its cartridge: the name line from the header, the trainer from
// the battery save, the edition's names and colour, and the edition picture, kept in a cache of
// eight images (by path, size and write time) for the process's life. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/launcher/GameBoyCart.h"

namespace Port {

struct CardText {
    std::string edition;  // the edition word, empty when unknown
    std::string name;     // "Vintari Tamber (Japan)", "Not a Game Boy ROM", ...
    std::string trainer;
    std::string id;       // "%05d"
    bool editable = false;  // a known edition with a full header, neither Japanese nor Korean
};
// From the image's first 0x150 bytes and the whole save.
CardText CartridgeCardText(const std::string& romPath, const std::vector<uint8_t>& header,
                           const std::vector<uint8_t>& save);
// "Vintari Tamber", or the German release's name.
const char* EditionDisplayName(const std::string& word, bool german);
// The cartridge colour of an edition word; 0x7B8089 for any other.
uint32_t EditionColour(const std::string& word);
// A trainer name in the cartridge's text: at most 11 bytes, ended by 0x00 or 0x50.
std::string DecodeTrainerName(const uint8_t* bytes, size_t size);

// The picture of the image at the path (extracted on first sight and when the file changed).
const EditionPicture* CardPicture(const std::string& romPath);

// Tests: the extractor used in place of ExtractEditionPicture (empty: the real one), and an empty
// cache.
using PictureExtractor = std::function<void(const std::vector<uint8_t>& image, EditionPicture& picture, bool shiny)>;
void launcher_set_picture_extractor(PictureExtractor extractor);
void launcher_card_cache_reset_for_tests();

}  // namespace Port
