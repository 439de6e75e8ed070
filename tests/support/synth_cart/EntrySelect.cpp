// The entry select's background picture, rental row and message files (file 13's labels "T" and
// the entry's number).
#include <string>
#include <vector>

#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr int kMessages = 2;
constexpr int kBackgrounds = 8;
constexpr int kRentals = 11;

}  // namespace

void EntrySelectArea(Cart& cart) {
    // The background: 640 x 480 texels of 16-bit RGBA in kEntrySelectBackgroundRgb.
    Bytes background(size_t(640) * 480 * 2);
    const Rgb c = kEntrySelectBackgroundRgb;
    const uint16_t texel = uint16_t((c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | 1);
    for (size_t i = 0; i < background.size(); i += 2) {
        background[i] = uint8_t(texel >> 8);
        background[i + 1] = uint8_t(texel);
    }
    cart.SetArchiveFile(kBackgrounds, uint32_t(kEntrySelectBackgroundFile), std::move(background));
    // Rental row 0: the species kEntrySelectRentalSpecies and on at level 50, in 24-byte members.
    Bytes row(4 + 24 * size_t(kEntrySelectRentalCount), 0);
    row[0] = uint8_t(kEntrySelectRentalCount);
    for (int n = 0; n < kEntrySelectRentalCount; n++) {
        row[4 + 24 * size_t(n)] = 50;
        row[4 + 24 * size_t(n) + 1] = uint8_t(kEntrySelectRentalSpecies + n);
        row[4 + 24 * size_t(n) + 4] = 33;  // a move
    }
    cart.SetArchiveFile(kRentals, 0, std::move(row));
    for (uint32_t f : {7u, 13u, 15u, 23u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 120; e++) {
            // File 13's labels are short, as the game's are ("T3"), so that a line's label and
            // value stand apart.
            texts.push_back(f == 13 ? std::string("T").append(std::to_string(e)) : MessageText(f, e));
        }
        cart.SetArchiveFile(kMessages, f, MessageFile(texts));
    }
}

}  // namespace SynthCart
