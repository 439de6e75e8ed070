#pragma once

// Files for the save editor's tests and its picture tool: flash images laid out and sealed by the
// game's own save format, Game Boy battery saves of both generations written by the save model,
// cartridge headers, and a few rows of synthetic game data.

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/save_format/save_format.h"
#include "port/save/FlashModel.h"
#include "port/save/GameData.h"
#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "port/save/SaveText.h"
#include "testing/FlashImages.h"

namespace EditorTesting {

using brevast_save::Bytes;
using brevast_save::Json;

inline uint8_t* ElementIn(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    SaveElement e{};
    if (!Save_FindElement(type, box, index, &e)) {
        throw std::out_of_range("no such element");
    }
    return image.data() + Save_ImageOffset(e, copy);
}

inline uint32_t ElementSize(int32_t type) {
    return Save_GetBlockLayout(type)->size;
}

// Every element reset to the game's defaults and sealed in both copies, as after its first start.
inline Bytes ResetImage() {
    return Testing::ResetFlashImage();
}

struct ElementRef {
    int32_t type, box, index;
};

// Writes one copy's bytes through `patch` and seals it again.
inline void PatchBoth(Bytes& image, ElementRef e, const std::function<void(uint8_t*)>& patch) {
    for (int copy = 0; copy < 2; copy++) {
        uint8_t* p = ElementIn(image, e.type, e.box, e.index, copy);
        patch(p);
        Save_SealBytes(p, ElementSize(e.type), 1);
    }
}

// A reset image with commentary off, a saved run of one creature and one item in the first item
// list.
inline Bytes PagesImage() {
    Bytes image = ResetImage();
    PatchBoth(image, {20, 0, 0}, [](uint8_t* p) { p[kSaveSettingsOptions + kSaveOptionsFlags] = 0; });
    PatchBoth(image, {21, 0, 0}, [](uint8_t* p) {
        Save_Write16(p + kSavePartyHeader, 3);
        Save_Write16(p + kSavePartyCount, 1);
        p[kSavePartyMembers] = 25;  // species
        p[kSavePartyMembers + 2] = 1;    // a move
        p[kSavePartyMembers + 29] = 50;  // level
    });
    PatchBoth(image, {18, 0, 0}, [](uint8_t* p) {
        p[1] = 1;
        const uint32_t first = Save_GetBlockLayout(18)->first_entry;
        p[first] = 5;
        p[first + 1] = 3;
    });
    return image;
}

// Breaks the sum of one copy of an element.
inline void Damage(Bytes& image, int32_t type, int32_t box, int32_t index, int copy) {
    uint8_t* p = ElementIn(image, type, box, index, copy);
    p[ElementSize(type) - 1] ^= 0x5A;
}

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    return brevast_save::ReadFileBytes(path.string());
}

// A first-generation battery save with a trainer's name and one creature in the party, checksums
// right.
inline Bytes Gen1SaveBytes(const std::string& trainer) {
    Bytes b(brevast_save::kGbSaveSize, 0);
    const Bytes name = brevast_save::EncodeGbText(trainer, 11, 0);
    std::copy(name.begin(), name.end(), b.begin() + 0x2598);
    const Json party = {{{"species", 25}, {"level", 10}, {"moves", {1}}, {"nickname", "DOT"}, {"ot_name", trainer}}};
    const Bytes list = brevast_save::EncodeMonList(brevast_save::kGen1PartyLayout,
                                                   Bytes(brevast_save::kGen1PartyLayout.total, 0), party);
    std::copy(list.begin(), list.end(), b.begin() + 0x2F2C);
    brevast_save::Gen1Save save(b);
    save.FixChecksums({0, 1});
    return save.bytes();
}

// A second-generation battery save (Hemlar/Dovrin layout) with a trainer's name, its check bytes and
// its checksums right.
inline Bytes Gen2SaveBytes(const std::string& trainer = "MIRA") {
    Bytes bytes(brevast_save::kGbSaveSize, 0);
    bytes[0x2008] = 99;
    bytes[0x2D6B] = 0x7F;
    brevast_save::Gen2Save blank(bytes, false);
    blank.FixChecksums();
    const Json doc = brevast_save::DecodeGen2Save(blank);
    Json named = doc;
    named["trainer"]["name"] = trainer;
    return brevast_save::Gen2Save(blank.bytes, false).ApplyEdit(doc, named).bytes;
}

// A cartridge image whose header title names an edition (empty: none).
inline Bytes CartridgeBytes(const std::string& title) {
    Bytes b(0x150, 0);
    std::copy(title.begin(), title.end(), b.begin() + 0x134);
    b[0x14A] = 1;  // not the Japanese release
    return b;
}

// Synthetic game data: species 1, 25, 151 and 251 named, three moves, five items.
inline std::shared_ptr<const brevast_save::GameData> SyntheticGameData() {
    brevast_save::GameData d = brevast_save::GameData::Empty();
    d.species_names[1] = "GRUMMELT";
    d.species[1].level1_moves = {1, 2, 0, 0};
    d.species[1].type1 = 22;  // Grass
    d.species[1].type2 = 3;   // Poison
    d.species_names[25] = "NUMMET";
    d.species[25].type1 = d.species[25].type2 = 23;  // Electric
    d.species_names[151] = "LASTONE";
    d.species_names[251] = "FINALIS";
    d.move_names[1] = "TAP";
    d.moves[1] = {40, 0, 35};
    d.move_names[2] = "CHOP";
    d.moves[2] = {50, 1, 25};
    d.move_names[3] = "BUZZ";
    d.moves[3] = {0, 23, 20};
    for (const auto& [number, name] : {std::pair{1, "ORB"}, std::pair{4, "BALL"}, std::pair{40, "TONIC"},
                                       std::pair{200, "KEYCARD"}, std::pair{201, "DISC"}}) {
        d.item_names[size_t(number)] = name;
    }
    return std::make_shared<const brevast_save::GameData>(std::move(d));
}

}  // namespace EditorTesting
