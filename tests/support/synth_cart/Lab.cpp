// The lab's growth area ("lab-growth", over "species-tables"): evolution lists for a few species
// and the learnset of species 8, put into the species families; message file 69 (entry 19, the
// unknown move's name, 150 letters long); fragment38's window with the move list's formats and
// the arrow's frames. The PC's area ("lab-pc"): the resident second order table, reversed, and
// message file 37.
#include <cstring>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kMessageArchive = 2;
constexpr uint32_t kGrowthLists = 0x8009DE90;

uint32_t ResidentAt(uint32_t address) {
    return address - 0x80000400u + 0x1000u;
}

}  // namespace

void LabGrowthArea(Cart& cart) {
    if (!cart.Has("species families")) {
        throw Clash("lab-growth needs species-tables before it");
    }
    Bytes families = cart.Get("species families").bytes;
    Bytes lists;
    auto add = [&](int species, size_t field, std::vector<uint8_t> entries) {
        PutBe32(families, size_t(12 * (species - 1)) + field, kGrowthLists + uint32_t(lists.size()));
        lists.insert(lists.end(), entries.begin(), entries.end());
        while (lists.size() % 4 != 0) {
            lists.push_back(0);
        }
    };
    for (const auto& [species, entries] : kSynthEvolutions) {
        add(species, 4, entries);
    }
    add(8, 8, kSynthLearnset8);
    cart.Replace("species families", std::move(families));
    cart.Place(ResidentAt(kGrowthLists), std::move(lists), "lab-growth evolution lists and learnset");

    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 20; e++) {
        texts.push_back(MessageText(69, e));
    }
    texts[19] = std::string(150, 'N');
    cart.SetArchiveFile(kMessageArchive, 69, MessageFile(texts));

    FragmentWindow w(kLinkAddress_fragment38, 0x4190);
    const char* formats[4] = {"%s %s", "%s %d", "%s %d", "%d"};
    for (uint32_t i = 0; i < 4; i++) {
        w.PutText(0x88904170 + 8 * i, formats[i]);
    }
    for (uint32_t i = 0; i < 12; i++) {
        w.Put8(0x88903E48 + i, uint8_t(kSynthArrowFrames[i]));
    }
    Bytes image = w.Image(0xB00);
    if (image.size() > kRomEnd_fragment38 - kRomStart_fragment38) {
        throw Clash("fragment38 does not fit its range");
    }
    if (cart.Has("fragment38")) {
        cart.Replace("fragment38", std::move(image));
    } else {
        cart.Place(kRomStart_fragment38, std::move(image), "fragment38");
    }
}

void LabPcArea(Cart& cart) {
    Bytes at(251), position(250);
    for (int p = 1; p <= 251; p++) {
        at[size_t(p - 1)] = uint8_t(252 - p);
    }
    for (int id = 1; id <= 250; id++) {
        position[size_t(id - 1)] = uint8_t(252 - id);
    }
    cart.Place(ResidentAt(0x8009FA80), std::move(at), "second order table (positions)");
    cart.Place(ResidentAt(0x8009FD74), std::move(position), "second order table (places of ids)");
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 140; e++) {
        texts.push_back(MessageText(37, e));
    }
    cart.SetArchiveFile(kMessageArchive, 37, MessageFile(texts));
    // The mail screen's texts.
    texts.clear();
    for (uint32_t e = 0; e < 30; e++) {
        texts.push_back(MessageText(35, e));
    }
    cart.SetArchiveFile(kMessageArchive, 35, MessageFile(texts));
}

void LabExchangeArea(Cart& cart) {
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 20; e++) {
        texts.push_back(MessageText(52, e));
    }
    cart.SetArchiveFile(kMessageArchive, 52, MessageFile(texts));
}

}  // namespace SynthCart
