#pragma once

// Codecs of the save model: immutable objects of a fixed byte length that turn exactly that many
// bytes into a JSON value and back, losslessly (bytes no field shows travel as raw-field text).
//
//     auto word = brevast_save::IntCodec(2, false, brevast_save::ByteOrder::Little);
//     Json v = word->Decode(bytes);          // 0x1234 from 34 12
//     Bytes back = word->Encode(v);          // always exactly word->length bytes
//
// Patch writes only what differs between an old and a new value into bytes that already hold the
// old one; the composite codecs recurse, so an edited document touches the edited fields alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/save/SaveValue.h"

namespace brevast_save {

class Codec {
  public:
    explicit Codec(size_t length) : length(length) {}
    virtual ~Codec() = default;
    virtual Json Decode(const uint8_t* bytes) const = 0;
    virtual Bytes Encode(const Json& value) const = 0;
    // Writes `now` over `bytes` (which hold `before`) where the two differ; `path` names the value
    // in errors. The default re-encodes the whole value when it changed.
    virtual void Patch(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const;

    const size_t length;
};
using CodecPtr = std::shared_ptr<const Codec>;

// Inside a catch block: the error being handled, rethrown as one Error that names the member at
// `path` (a key path such as "boxes/1/box_name") and why; an Error that names it (or a member
// inside it) already is rethrown as it is. What the JSON library or the C++ library refused is said in the document's
// words, never in the library's text.
[[noreturn]] void RethrowNamingMember(const std::string& path, const Json& value);

enum class ByteOrder { Big, Little };
enum class TextEncoding { Handheld, Latin1 };

// Integers of 1, 2 or 4 bytes; an out-of-range value fails with "argument out of range".
CodecPtr IntCodec(size_t length, bool is_signed, ByteOrder order);
// Raw-field text of exactly `length` bytes.
CodecPtr RawCodec(size_t length);
// An array of `length` numbers 0-255.
CodecPtr BytesCodec(size_t length);
// A name of `length` bytes. Handheld names keep their 0x50 terminator and hold at most `max_codes`
// codes (0: length - 1); a stored field that does not re-encode to itself reads as {"text", "raw"}.
CodecPtr TextCodec(size_t length, TextEncoding encoding, size_t max_codes = 0);
// A read-only value: Decode as the inner codec; Patch refuses any change.
CodecPtr ReadOnly(CodecPtr inner);

struct Field {
    size_t offset;
    std::string name;
    CodecPtr codec;
};
// Named fields at fixed offsets; bytes no field covers appear as "_raw_%04zX" when not zero.
// null_when_zero: an all-zero structure decodes as null.
CodecPtr StructCodec(size_t length, std::vector<Field> fields, bool null_when_zero);
// `count` equal elements.
CodecPtr ArrayCodec(CodecPtr element, size_t count);

}  // namespace brevast_save
