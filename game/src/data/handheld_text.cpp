/*
 * Converts names between one-byte codes and text characters, and reads and writes big-endian
 * fields. Each text routine picks a table, by language or through gCharTable.text, and passes it
 * with a limit to DecodeCodes or EncodeText, which loop and write the terminator. A missing table
 * travels on as null and turns codes and characters into 0. The trainer token is handled before
 * any table is used.
 */
#include "data/handheld_text.h"

#include <cstdint>
#include <cstring>

#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/strings.h"
#include "kernel/assets.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "host/address/lift.h"

namespace {

constexpr uint32_t kTableSize = 256;
constexpr uint32_t kNameCodes = 10;
constexpr uint32_t kShortNameCodes = 8;

// Host pointers lie at or above 4 GiB; a lifted pointer below names no data.
constexpr uintptr_t kHostPointerFloor = uintptr_t(1) << 32;

// The resident tables: the first, second and third 256 bytes of RegionCharTables.
const uint8_t* LanguageTable(int32_t language) {
    switch (language) {
        case 1: return RegionCharTables;
        case 2:
        case 3: return RegionCharTables + kTableSize;
        case 4:
        case 5: return RegionCharTables + 2 * kTableSize;
        default: return nullptr;
    }
}

// The current table: a host pointer, and when it points into lifted data, 256 bytes of it
// (the language layer may name a table of its own); else null.
const uint8_t* CurrentTable() {
    // The verdict is kept with the pointer it belongs to, so the checks run again only when
    // gCharTable.text changes. A null pointer equals the initial value and stays unusable.
    static const void* checked = nullptr;
    static bool usable = false;
    const void* p = gCharTable.text;
    if (p != checked) {
        checked = p;
        // The floor is tested first, so the lift queries see only host pointers. Lifted data needs
        // all 256 bytes because code 0xFF reads table[255].
        usable = reinterpret_cast<uintptr_t>(p) >= kHostPointerFloor &&
                 (!lift_is_lifted(p) || lift_bytes_from(p) >= kTableSize);
    }
    return usable ? static_cast<const uint8_t*>(p) : nullptr;
}

const uint8_t* TableFor(int32_t language) {
    const uint8_t* t = LanguageTable(language);
    return t != nullptr ? t : CurrentTable();
}

uint8_t Decode(const uint8_t* table, uint8_t code) {
    return table != nullptr ? table[code] : 0;
}

uint8_t Encode(const uint8_t* table, uint8_t character) {
    if (table != nullptr) {
        // Scanning upwards makes the lowest code win when a character occurs twice, so decoding
        // and encoding again may give a different code. A character the table lacks also yields 0.
        for (uint32_t k = 0; k < kTableSize; k++) {
            if (table[k] == character) {
                return uint8_t(k);
            }
        }
    }
    return 0;
}

// Codes up to 0x50 or limit codes, through the table.
void DecodeCodes(char* text, const uint8_t* codes, uint32_t limit, const uint8_t* table) {
    uint32_t n = 0;
    // The limit is tested before the code is read, so a full field is never overrun. With limit 10
    // and no end code, text[0] to text[9] are filled and the zero goes to text[10].
    for (; n < limit && codes[n] != kHandheldEnd; n++) {
        text[n] = char(Decode(table, codes[n]));
    }
    text[n] = 0;
}

// Characters up to the zero byte or limit characters, then 0x50.
void EncodeText(uint8_t* codes, const char* text, uint32_t limit, const uint8_t* table) {
    uint32_t n = 0;
    for (; text != nullptr && n < limit && text[n] != 0; n++) {
        codes[n] = Encode(table, uint8_t(text[n]));
    }
    codes[n] = kHandheldEnd;
}

// With this limit only the terminator stops a loop, so the input must have one and the output must
// have room for it all.
constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

void CopyTrainerName(char* text, uint32_t limit) {
    const char* name = Text_FixedTrainerName();
    uint32_t n = 0;
    for (; n < limit && name[n] != 0; n++) {
        text[n] = name[n];
    }
    text[n] = 0;
}

}  // namespace

uint8_t Charset_DecodeChar(uint8_t code) {
    return Decode(CurrentTable(), code);
}

uint8_t Charset_DecodeCharForLanguage(uint8_t code, int32_t language) {
    return Decode(TableFor(language), code);
}

uint8_t Charset_EncodeChar(uint8_t character) {
    return Encode(CurrentTable(), character);
}

uint8_t Charset_EncodeCharForLanguage(uint8_t character, int32_t language) {
    return Encode(TableFor(language), character);
}

void Charset_SelectForLanguage() {
    if (const uint8_t* t = LanguageTable(Game_GetLanguage())) {
        gCharTable.text = const_cast<uint8_t*>(t);
    }
}

void Text_DecodeHandheld(char* text, const uint8_t* codes) {
    DecodeCodes(text, codes, kUnbounded, CurrentTable());
}

void Text_DecodeHandheldForLanguage(char* text, const uint8_t* codes, int32_t language) {
    DecodeCodes(text, codes, kUnbounded, TableFor(language));
}

void Text_DecodeHandheldTrainer(char* text, const uint8_t* codes) {
    // Only the first code is tested; a token further on goes through the table like any other
    // code.
    if (codes[0] == kHandheldTrainerToken) {
        CopyTrainerName(text, kUnbounded);
        return;
    }
    Text_DecodeHandheld(text, codes);
}

void Text_DecodeGbName(char* text, const uint8_t* codes) {
    if (codes[0] == kHandheldTrainerToken) {
        CopyTrainerName(text, kNameCodes);
        return;
    }
    DecodeCodes(text, codes, kNameCodes, CurrentTable());
}

void Text_DecodeHandheldName(char* text, const uint8_t* codes) {
    DecodeCodes(text, codes, kNameCodes, CurrentTable());
}

void Text_DecodeHandheldShortName(char* text, const uint8_t* codes) {
    DecodeCodes(text, codes, kShortNameCodes, CurrentTable());
}

void Text_DecodeHandheldField(char* text, const uint8_t* codes, uint32_t field) {
    DecodeCodes(text, codes, field, CurrentTable());
}

void Text_EncodeHandheld(uint8_t* codes, const char* text) {
    EncodeText(codes, text, kUnbounded, CurrentTable());
}

void Text_EncodeHandheldCopy(uint8_t* codes, const char* text) {
    char copy[11];
    // strncpy adds no zero when ten or more characters are copied, so the last byte is set by
    // hand. The copy is complete before the first code is written, so text may overlap codes.
    std::strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    EncodeText(codes, copy, kUnbounded, CurrentTable());
}

void Text_EncodeHandheldCopyLong(uint8_t* codes, const char* text) {
    char copy[32];
    std::strncpy(copy, text, sizeof copy - 1);
    copy[sizeof copy - 1] = 0;
    EncodeText(codes, copy, kUnbounded, CurrentTable());
}

void Text_EncodeHandheldName(uint8_t* codes, const char* text) {
    const char* fixed = Text_FixedTrainerName();
    // Without the test for an empty fixed name, an empty text would match it and be stored as the
    // token.
    if (fixed[0] != 0 && std::strcmp(text, fixed) == 0) {
        codes[0] = kHandheldTrainerToken;
        codes[1] = kHandheldEnd;
        return;
    }
    Text_EncodeHandheldCopy(codes, text);
}

void Text_EncodeHandheldField(uint8_t* codes, const char* text, uint32_t field) {
    // A field of 0 has no room even for the end code, and field - 1 would wrap to kUnbounded. A
    // field of 11 takes ten codes and the end code at index 10.
    if (field == 0) {
        return;
    }
    EncodeText(codes, text, field - 1, CurrentTable());
}

bool Text_IsValidHandheldName(const uint8_t*) {
    return true;
}

uint16_t Bytes_ReadBe16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

uint32_t Bytes_ReadBe24(const uint8_t* p) {
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void Bytes_WriteBe16(uint8_t* p, uint32_t value) {
    // Bits above the low 16 are dropped: 0x12345 is stored as 0x23 0x45.
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

void Bytes_WriteBe24(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 16);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value);
}

bool Bytes_Equal13(const uint8_t* a, const uint8_t* b) {
    // All 13 bytes count, so two names that differ only after their end codes compare as
    // different.
    return std::memcmp(a, b, 13) == 0;
}

char* Text_CopyString(char* destination, const char* text) {
    return Str_Copy(destination, text);
}

char* Species_CopyName(char* destination, int32_t species) {
    const char* name = Text_GetSpeciesName(species);
    return Text_CopyString(destination, name != nullptr ? name : "");
}

const char* Text_FixedTrainerName() {
    const char* name = Msg_Get(65, 2);
    return name != nullptr ? name : "";
}
