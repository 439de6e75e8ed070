/*
 * Turns a type, box and index into a place in the save image, and sums, checks, seals and resets
 * the bytes of one element. A constant table holds element 0 of each type, Find works out the
 * other elements from it, and CheckOrder strings all 88 into one constant array that the bank
 * queries read. The static asserts tie these together, so a row that overlaps another or moves an
 * element 0 stops the build. To write an element, change its flag byte and contents first and seal
 * it last, because the sum covers both.
 */
#include "save_format.h"

#include <array>
#include <cstring>

namespace {

// Rows run in type order without gaps, because Layout indexes by type - 16: type 22 is row 6.
constexpr SaveBlockLayout kLayouts[] = {
    // type bank offset size count capacity first entry footer count-byte
    {16, 0, 0, 384, 60, 6, 16, 60, 378, true},
    {17, 1, 7680, 1240, 14, 20, 32, 60, 1234, true},
    {18, 3, 512, 524, 2, 250, 16, 2, 518, true},
    {19, 3, 1560, 84, 1, 45, 2, 1, 78, false},
    {20, 3, 416, 96, 1, 0, 0, 0, 90, false},
    {21, 3, 0, 416, 1, 0, 0, 0, 410, false},
    {22, 1, 8920, 2358, 1, 50, 2, 47, 2352, true},
    {23, 1, 11278, 1418, 1, 30, 2, 47, 1412, false},
    {24, 3, 1644, 592, 1, 8, 4, 72, 586, true},
    {25, 3, 2236, 6928, 1, 6, 8, 1152, 6922, true},
    {26, 3, 9164, 1168, 1, 1, 8, 1152, 1162, true},
    {27, 3, 10332, 3024, 1, 8, 4, 376, 3018, true},
    {28, 3, 13356, 1008, 1, 50, 2, 20, 1002, false},
    {29, 3, 14364, 1608, 1, 100, 2, 16, 1602, false},
    {30, 3, 15972, 80, 1, 70, 4, 1, 74, false},
};

constexpr const SaveBlockLayout* Layout(int32_t type) {
    return type >= int32_t(kSaveFirstType) && type <= int32_t(kSaveLastType) ? &kLayouts[type - kSaveFirstType]
                                                                               : nullptr;
}

constexpr bool Find(int32_t type, int32_t box, int32_t index, SaveElement* out) {
    const SaveBlockLayout* l = Layout(type);
    if (l == nullptr) {
        return false;
    }
    SaveElement e{uint8_t(type), 0, 0, l->bank, l->offset, l->size};
    if (type == 16) {
        if (box < 0 || box >= int32_t(kSaveTeamBoxes) || index < 0 || index >= int32_t(kSaveSlotsPerTeamBox)) {
            return false;
        }
        e.box = uint8_t(box);
        e.index = uint8_t(index);
        // Four team boxes of 3,840 bytes fill most of a bank, so boxes 4 and 5 start again at
        // offset 0 of bank 1. Box 5 slot 9 lies at 3840 + 9 * 384 = 7296 and ends at 7680, where
        // creature box 0 begins.
        e.bank = box < 4 ? 0 : 1;
        e.offset = uint16_t((box % 4) * kSaveSlotsPerTeamBox * kSaveTeamSlotSize + index * kSaveTeamSlotSize);
    } else if (type == 17) {
        if (index < 0 || index >= int32_t(kSaveBoxes)) {
            return false;
        }
        e.index = uint8_t(index);
        // Box 0 keeps the table's place in bank 1; the other thirteen fill bank 2 from offset 0,
        // so box 13 lies at 12 * 1240 = 14880.
        if (index > 0) {
            e.bank = 2;
            e.offset = uint16_t((index - 1) * kSaveBoxSize);
        }
    } else if (type == 18) {
        if (index < 0 || index >= int32_t(l->count)) {
            return false;
        }
        e.index = uint8_t(index);
        // The lists lie back to back: list 1 is at 512 + 524 = 1036.
        e.offset = uint16_t(l->offset + index * l->size);
    }
    *out = e;
    return true;
}

// Meant for arguments known to be valid: a failed lookup is not reported but gives an all-zero
// element.
constexpr SaveElement Element(int32_t type, int32_t box, int32_t index) {
    SaveElement e{};
    Find(type, box, index, &e);
    return e;
}

constexpr std::array<SaveElement, kSaveElementCount> CheckOrder() {
    std::array<SaveElement, kSaveElementCount> a{};
    uint32_t n = 0;
    for (int32_t box = 0; box < 6; box++) {
        for (int32_t slot = 0; slot < 10; slot++) {
            a[n++] = Element(16, box, slot);
        }
        // These three follow the last team slot to keep bank 1 in one run: 20 slots and these make
        // entries 40 to 62.
        if (box == 5) {
            a[n++] = Element(17, 0, 0);
            a[n++] = Element(22, 0, 0);
            a[n++] = Element(23, 0, 0);
        }
    }
    for (int32_t b = 1; b < 14; b++) {
        a[n++] = Element(17, 0, b);
    }
    // This is checking order, not address order: type 20 at offset 416 comes before type 21 at
    // offset 0.
    for (int32_t type : {20, 21, 19, 24, 25, 26, 27, 28, 29, 30}) {
        a[n++] = Element(type, 0, 0);
    }
    a[n++] = Element(18, 0, 0);
    a[n++] = Element(18, 0, 1);
    return a;
}

constexpr std::array<SaveElement, kSaveElementCount> kCheckOrder = CheckOrder();
// First element of each bank in the check order, and the end.
constexpr uint32_t kBankFirst[5] = {0, 40, 63, 76, kSaveElementCount};

constexpr uint32_t ImageOffset(const SaveElement& e, int32_t copy) {
    return (copy != 0 ? kSaveBackupOffset : 0) + e.bank * kSaveBankSize + e.offset;
}

// Takes the highest end in the bank, not the last entry's, since bank 3 is not in address order:
// type 18 comes last there, but type 30 ends highest, at 15972 + 80 = 16052.
constexpr uint32_t TailStart(uint32_t bank) {
    uint32_t end = 0;
    for (const SaveElement& e : kCheckOrder) {
        if (e.bank == bank && uint32_t(e.offset + e.size) > end) {
            end = e.offset + e.size;
        }
    }
    return end;
}

constexpr bool BanksAreContiguous() {
    for (uint32_t bank = 0; bank < 4; bank++) {
        for (uint32_t n = kBankFirst[bank]; n < kBankFirst[bank + 1]; n++) {
            if (kCheckOrder[n].bank != bank) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool NoElementsOverlap() {
    for (uint32_t i = 0; i < kSaveElementCount; i++) {
        for (uint32_t j = i + 1; j < kSaveElementCount; j++) {
            const SaveElement& a = kCheckOrder[i];
            const SaveElement& b = kCheckOrder[j];
            // Ends are exclusive, so touching elements pass: type 20 ends at 416 + 96 = 512, where
            // type 18 begins.
            if (a.bank == b.bank && a.offset < b.offset + b.size && b.offset < a.offset + a.size) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool ListsFitBeforeTheirFooters() {
    for (const SaveBlockLayout& l : kLayouts) {
        // A list may run right up to the footer: type 22 reaches 2 + 50 * 47 = 2352, its footer
        // offset.
        if (l.footer != l.size - kSaveFooterSize || l.first_entry + l.capacity * l.entry_size > l.footer) {
            return false;
        }
    }
    return true;
}

// Image offsets of element 0 of every type (box 4 and box 1 for the second banks of 16 and 17).
static_assert(ImageOffset(Element(16, 0, 0), 0) == 0x00000 && ImageOffset(Element(16, 4, 0), 0) == 0x04000);
static_assert(ImageOffset(Element(17, 0, 0), 0) == 0x05E00 && ImageOffset(Element(17, 0, 1), 0) == 0x08000);
static_assert(ImageOffset(Element(18, 0, 0), 0) == 0x0C200);
static_assert(ImageOffset(Element(19, 0, 0), 0) == 0x0C618);
static_assert(ImageOffset(Element(20, 0, 0), 0) == 0x0C1A0);
static_assert(ImageOffset(Element(21, 0, 0), 0) == 0x0C000);
static_assert(ImageOffset(Element(22, 0, 0), 0) == 0x062D8);
static_assert(ImageOffset(Element(23, 0, 0), 0) == 0x06C0E);
static_assert(ImageOffset(Element(24, 0, 0), 0) == 0x0C66C);
static_assert(ImageOffset(Element(25, 0, 0), 0) == 0x0C8BC);
static_assert(ImageOffset(Element(26, 0, 0), 0) == 0x0E3CC);
static_assert(ImageOffset(Element(27, 0, 0), 0) == 0x0E85C);
static_assert(ImageOffset(Element(28, 0, 0), 0) == 0x0F42C);
static_assert(ImageOffset(Element(29, 0, 0), 0) == 0x0F81C);
static_assert(ImageOffset(Element(30, 0, 0), 0) == 0x0FE64);
static_assert(ImageOffset(Element(21, 0, 0), 1) == 0x1C000);
static_assert(TailStart(0) == 15360 && TailStart(1) == 12696 && TailStart(2) == 16120 && TailStart(3) == 16052);
static_assert(BanksAreContiguous() && NoElementsOverlap() && ListsFitBeforeTheirFooters());

}  // namespace

const SaveBlockLayout* Save_GetBlockLayout(int32_t type) {
    return Layout(type);
}

bool Save_FindElement(int32_t type, int32_t box, int32_t index, SaveElement* out) {
    return Find(type, box, index, out);
}

uint32_t Save_ImageOffset(const SaveElement& element, int32_t copy) {
    return ImageOffset(element, copy);
}

const SaveElement& Save_ElementInCheckOrder(uint32_t n) {
    // An n past the end gives entry 0, so the reference is always to a real element.
    return kCheckOrder[n < kSaveElementCount ? n : 0];
}

void Save_BankElements(uint32_t bank, uint32_t* first, uint32_t* count) {
    // A bank above 3 becomes 4, which gives first 88 and count 0, so a loop over the range does
    // nothing.
    const uint32_t b = bank < 4 ? bank : 4;
    *first = kBankFirst[b];
    *count = b < 4 ? kBankFirst[b + 1] - kBankFirst[b] : 0;
}

uint32_t Save_BankTailStart(uint32_t bank) {
    return bank < 4 ? TailStart(bank) : 0;
}

uint16_t Save_SumBlockBytes(const uint8_t* bytes, uint32_t size) {
    // size is unsigned, so without this size - 2 would wrap for 0 or 1 and the loop would run far
    // past the bytes.
    if (size < 3) {
        return 0;
    }
    uint16_t sum = 0;  // wraps at 65,536 as it goes, which the compiler vectorises best
    for (uint32_t i = 0; i < size - 2; i++) {
        sum = uint16_t(sum + bytes[i]);
    }
    return sum;
}

bool Save_IsBlockValid(const uint8_t* bytes, uint32_t size) {
    // At least one byte must precede the footer; this also keeps size - 6 from wrapping.
    if (size < kSaveFooterSize + 1) {
        return false;
    }
    return Save_Read32(bytes + size - 6) == kSaveMarkerValid &&
           Save_Read16(bytes + size - 2) == Save_SumBlockBytes(bytes, size);
}

void Save_SealBytes(uint8_t* bytes, uint32_t size, int32_t valid) {
    if (size < kSaveFooterSize + 1) {
        return;
    }
    Save_Write32(bytes + size - 6, valid != 0 ? kSaveMarkerValid : kSaveMarkerPending);
    // Summed after the marker is written, because the sum covers the marker's four bytes.
    const uint16_t sum = Save_SumBlockBytes(bytes, size);
    // Inverting the low byte always changes the sum, so a pending element fails on both marker and
    // sum: 0x0163 is stored as 0x019C.
    Save_Write16(bytes + size - 2, valid != 0 ? sum : uint16_t(sum ^ 0x00FF));
}

// Leaves the footer zero, so the element is not valid until Save_SealBytes runs. The buffer must
// hold the type's full size, and box_name_codes, when given, must have 16 readable bytes.
void Save_WriteDefaultBytes(uint8_t* element, int32_t type, const uint8_t* box_name_codes) {
    const SaveBlockLayout* l = Layout(type);
    if (l == nullptr) {
        return;
    }
    std::memset(element, 0, l->size);
    element[0] = kSaveFlagDirty | (type == 16 || type == 18 ? 0 : kSaveFlagUsed);
    switch (type) {
        // The end code is not zero, so clearing alone would not leave an empty name.
        case 16:
        case 18: element[kSaveHeaderName] = kSaveNameEnd; break;
        case 17:
            element[kSaveHeaderName] = kSaveNameEnd;
            if (box_name_codes != nullptr) {
                std::memcpy(element + kSaveBoxName, box_name_codes, kSaveBoxNameSize);
            } else {
                element[kSaveBoxName] = kSaveNameEnd;
            }
            break;
        case 19:
            element[kSaveAcademyTriple] = 25;
            element[kSaveAcademyTriple + 1] = 15;
            element[kSaveAcademyTriple + 2] = 5;
            break;
        case 20:
            element[kSaveSettingsOptions + kSaveOptionsFlags] |= 0x01;
            Save_Write32(element + kSaveSettingsOptions + kSaveOptionsFlagWord, 0x1F800000u);  // bits 23-28
            break;
        case 21: Save_Write16(element + kSavePartyHeader, 0xFFFF); break;
        case 27:
            for (uint32_t k = 0; k < l->capacity; k++) {
                // The name starts the entry here; in types 28 and 29 it starts 8 and 4 bytes in,
                // so type 28's first is at 2 + 8 = 10.
                element[l->first_entry + k * l->entry_size] = kSaveNameEnd;
            }
            break;
        case 28:
            for (uint32_t k = 0; k < l->capacity; k++) {
                element[l->first_entry + k * l->entry_size + 8] = kSaveNameEnd;
            }
            break;
        case 29:
            for (uint32_t k = 0; k < l->capacity; k++) {
                element[l->first_entry + k * l->entry_size + 4] = kSaveNameEnd;
            }
            break;
        default: break;
    }
}
