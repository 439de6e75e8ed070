// Names in the handheld games' one-byte character codes and the game's own text characters: three
// resident character tables (entry k is the text character of code k), the current one behind a
// resident pointer, decoding up to the end code 0x50 and encoding by the lowest code that holds a
// character; code 0x5D first in a name stands for the fixed trainer name (message file 65, entry
// 2). Also the big-endian field access of handheld saves and the species-name copy.
//
// Every decoded text ends with a zero byte, every encoded name with 0x50. The field routines stop
// at the field's end, so a name without its end code never runs past it. A current-table pointer
// that does not name lifted data reads as no table (every code decodes to 0, every character
// encodes as 0). Game threads only.
#pragma once

#include <cstdint>

constexpr uint8_t kHandheldEnd = 0x50;
constexpr uint8_t kHandheldTrainerToken = 0x5D;

uint8_t Charset_DecodeChar(uint8_t code);
uint8_t Charset_DecodeCharForLanguage(uint8_t code, int32_t language);
uint8_t Charset_EncodeChar(uint8_t character);
uint8_t Charset_EncodeCharForLanguage(uint8_t character, int32_t language);
// Makes the game language's table (1-5) the current one; other languages leave it.
void Charset_SelectForLanguage();

void Text_DecodeHandheld(char* text, const uint8_t* codes);
void Text_DecodeHandheldForLanguage(char* text, const uint8_t* codes, int32_t language);
void Text_DecodeHandheldTrainer(char* text, const uint8_t* codes);
void Text_DecodeGbName(char* text, const uint8_t* codes);
void Text_DecodeHandheldName(char* text, const uint8_t* codes);
void Text_DecodeHandheldShortName(char* text, const uint8_t* codes);
// At most field codes, up to 0x50 (text holds field + 1 bytes).
void Text_DecodeHandheldField(char* text, const uint8_t* codes, uint32_t field);

void Text_EncodeHandheld(uint8_t* codes, const char* text);
// Through an 11-byte (32-byte) working copy: at most 10 (31) characters are encoded.
void Text_EncodeHandheldCopy(uint8_t* codes, const char* text);
void Text_EncodeHandheldCopyLong(uint8_t* codes, const char* text);
// The fixed trainer name becomes 0x5D 0x50; any other text as Text_EncodeHandheldCopy.
void Text_EncodeHandheldName(uint8_t* codes, const char* text);
// At most field - 1 codes, then 0x50 (a null text: just 0x50).
void Text_EncodeHandheldField(uint8_t* codes, const char* text, uint32_t field);

// Always true: names read from cartridges are decoded as they are.
bool Text_IsValidHandheldName(const uint8_t* codes);

uint16_t Bytes_ReadBe16(const uint8_t* p);
uint32_t Bytes_ReadBe24(const uint8_t* p);
void Bytes_WriteBe16(uint8_t* p, uint32_t value);
void Bytes_WriteBe24(uint8_t* p, uint32_t value);
bool Bytes_Equal13(const uint8_t* a, const uint8_t* b);

char* Text_CopyString(char* destination, const char* text);
// The species' name text (empty when it has none); the destination.
char* Species_CopyName(char* destination, int32_t species);
// The fixed trainer name, or the empty text when message file 65 has none.
const char* Text_FixedTrainerName();
