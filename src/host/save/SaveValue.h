#pragma once

// The save model's value layer: raw byte fields as hexadecimal or "fill:%02x*%zu" text, integers
// in the written forms a user may type, texts and key paths. Every failure is an Error with a
// fixed lower-case text; nothing keeps state.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace brevast_save {

using Json = nlohmann::json;
using Bytes = std::vector<uint8_t>;

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Two lower-case digits per byte.
std::string ToHex(const uint8_t* bytes, size_t size);
inline std::string ToHex(const Bytes& bytes) {
    return ToHex(bytes.data(), bytes.size());
}
// Pairs of hex digits, blanks (spaces only) allowed between pairs.
Bytes FromHex(const std::string& text);
// "fill:%02x*%zu" when every byte is equal, else hex; empty bytes give an empty text.
std::string RawText(const uint8_t* bytes, size_t size);
inline std::string RawText(const Bytes& bytes) {
    return RawText(bytes.data(), bytes.size());
}
// Reads RawText's forms. expected_size >= 0: the result must have that size. A fill count is
// checked before anything is allocated: above the expected size, or above kRawFillCap when any size
// is allowed, is refused.
constexpr int64_t kRawFillCap = 0x20000;
Bytes ParseRaw(const std::string& text, int64_t expected_size);

// The integer of a JSON value: numbers (floats truncated), booleans, integer texts in base 10.
int64_t ToInt(const Json& value);
// An integer text: blanks around, one sign, "0x" in base 16, "0x"/"0o"/"0b" in base 0 (else 10),
// underscores anywhere. 64-bit without overflow detection.
int64_t ParseInt(const std::string& text, int base);

std::string Strip(const std::string& text);
std::string UpperCase(const std::string& text);
std::vector<uint32_t> DecodeUtf8(const std::string& text);
std::string EncodeUtf8(uint32_t code_point);
bool Truthy(const Json& value);
// "a/3/b" for the key path ["a", 3, "b"].
std::string JoinPath(const Json& path);
// The entry count of a list value: 0 for null, the size of an array or object, 1 for a scalar.
size_t ListSize(const Json& list);
// Its entries: an array's elements, an object's values in key order, a lone scalar as itself.
std::vector<Json> ListEntries(const Json& list);
// A copy of the object's member, or the default when the value is no object or lacks it.
Json ValueOr(const Json& object, const std::string& key, const Json& fallback);

}  // namespace brevast_save
