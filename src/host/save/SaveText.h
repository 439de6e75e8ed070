#pragma once

// Names in the saves: the handheld character set (0x50 ends a name, 0x5D is the player's name,
// codes without a character read as "<%02X>") and the game's own Latin-1 texts (0x00 ends, four
// special codes). Decoding never fails; encoding takes the escapes back, so every byte survives.

#include <cstdint>
#include <string>
#include <vector>

#include "host/save/SaveValue.h"

namespace brevast_save {

// A text member: the string itself, or an object's "text" string; else empty.
std::string TextOf(const Json& value);
std::string DecodeGbText(const uint8_t* bytes, size_t count);
// Exactly field_size bytes: the codes, 0x50, then padding.
Bytes EncodeGbText(const std::string& text, size_t field_size, uint8_t padding);
// What EncodeGbText(DecodeGbText(bytes, count), field_size, padding) gives, made from the codes
// without the text between (the readers' check of whether a name's text alone keeps its bytes):
// each code up to the first 0x50 as its character encodes (the first code of that character; an
// escape and the player's name as themselves), 0x50, then padding. False where the encoding
// refuses: the codes and the 0x50 need more than field_size bytes.
bool GbTextEncodedAgain(const uint8_t* bytes, size_t count, size_t field_size, uint8_t padding, Bytes* out);
bool GbTextFits(const std::string& text, size_t field_size, std::string* message);
std::string DecodeLatin1Text(const uint8_t* bytes, size_t count);
Bytes EncodeLatin1Text(const std::string& text, size_t field_size);
// Code points, and "<...>" runs as one token each.
std::vector<std::string> SplitText(const std::string& text);
std::string SubstituteChar(const std::string& token);
uint8_t ParseByteEscape(const std::string& token);
std::string Repr(const std::string& text);

}  // namespace brevast_save
