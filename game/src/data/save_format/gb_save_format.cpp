/*
 * Picks the layout of a handheld save and checks or renews its checksums. Callers take a layout
 * from GbSave_LayoutFor, test it for null and pass it on; the other functions use its offsets
 * unchecked. A changed main block needs GbSave_Seal afterwards, a changed first-generation box
 * bank GbSave_SealBoxBank.
 */
#include "gb_save_format.h"

#include <cstring>

namespace {

uint32_t Sum(const uint8_t* save, uint32_t from, uint32_t to) {
    uint32_t sum = 0;
    for (uint32_t i = from; i <= to; i++) {
        sum += save[i];
    }
    return sum;
}

uint8_t Complement(const uint8_t* bytes, uint32_t size) {
    // Sum includes its last index, hence size - 1; the size must be at least 1.
    return uint8_t(~Sum(bytes, 0, size - 1));
}

}  // namespace

const GbSaveLayout* GbSave_LayoutFor(GbEdition edition, GbRegion region) {
    switch (edition) {
        case GbEdition::None:
        case GbEdition::Tamber:
        case GbEdition::Lintor:
        case GbEdition::Voskel:
        case GbEdition::Parsel:
            return region == GbRegion::Japan ? &kGbSaveFirstJapan : &kGbSaveFirst;
        case GbEdition::Hemlar:
        case GbEdition::Dovrin:
            return region == GbRegion::Other ? &kGbSaveSecond : nullptr;
        case GbEdition::Quessel:
            return region == GbRegion::Other ? &kGbSaveQuessel : nullptr;
    }
    return nullptr;
}

bool GbSave_SumMatches(const GbSaveLayout& l, const uint8_t* save) {
    const uint32_t sum = Sum(save, l.sum_start, l.sum_end);
    if (!l.second) {
        // A sum of 0x1234 is stored as 0xCB, the complement of its low byte 0x34.
        return save[l.checksum] == uint8_t(~sum);
    }
    return uint16_t(save[l.checksum] | save[l.checksum + 1] << 8) == uint16_t(sum);
}

bool GbSave_CheckPasses(const GbSaveLayout& l, const uint8_t* save) {
    if (l.second && (save[l.check_a] != 99 || save[l.check_b] != 0x7F)) {
        return false;
    }
    return GbSave_SumMatches(l, save);
}

void GbSave_Seal(const GbSaveLayout& l, uint8_t* save) {
    const uint32_t sum = Sum(save, l.sum_start, l.sum_end);
    if (!l.second) {
        save[l.checksum] = uint8_t(~sum);
        return;
    }
    save[l.checksum] = uint8_t(sum);
    save[l.checksum + 1] = uint8_t(sum >> 8);
    if (save[l.backup_a] != 99 || save[l.backup_b] != 0x7F) {
        return;
    }
    for (int i = 0; i < l.piece_count; i++) {
        const GbSavePiece& p = l.pieces[i];
        std::memmove(save + p.at, save + p.from, p.to - p.from + 1);
    }
    // The pieces together cover exactly the summed bytes, so the main sum holds for the copy too.
    save[l.backup_checksum] = uint8_t(sum);
    save[l.backup_checksum + 1] = uint8_t(sum >> 8);
}

uint32_t GbSave_BoxAt(const GbSaveLayout& l, uint32_t box) {
    // In kGbSaveFirst, box 8 is the third box of the second bank: 0x6000 + 2 * 0x462 = 0x68C4.
    return l.box_banks[box / l.boxes_per_bank] + box % l.boxes_per_bank * l.box_size;
}

void GbSave_SealBoxBank(const GbSaveLayout& l, uint8_t* save, uint32_t bank) {
    uint8_t* base = save + l.box_banks[bank];
    const uint32_t span = l.boxes_per_bank * l.box_size;
    for (uint32_t k = 0; k < l.boxes_per_bank; k++) {
        // For bank 0 of kGbSaveFirst these go to 0x5A4D through 0x5A52, behind the whole bank's
        // checksum at 0x5A4C and outside the summed bytes.
        base[span + 1 + k] = Complement(base + k * l.box_size, l.box_size);
    }
    base[span] = Complement(base, span);
}
