/*
 * Converts fixed-length stretches of save bytes to JSON values and back, with structures and
 * arrays built out of smaller codecs. Decode and Encode handle a whole value, while Patch walks
 * the old and new documents side by side and descends until it reaches what changed. There the
 * base Patch encodes first and copies afterwards, and a failure becomes an error carrying the key
 * path gathered on the way down. The bytes handed to Patch must still hold the old value, because
 * whatever compares equal is left untouched. Codecs keep no state between calls.
 */
#include "host/save/SaveCodecs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/save/SaveText.h"

namespace brevast_save {

// Needs an exception in flight, since a bare throw without one ends the program. The innermost
// codec adds the path first: once a message contains "boxes/1/box_name", an outer call with
// "boxes/1" finds its own path inside it and passes the error on unchanged.
void RethrowNamingMember(const std::string& path, const Json& value) {
    try {
        throw;
    } catch (const Error& e) {
        const std::string what = e.what();
        if (path.empty() || what.find(path) != std::string::npos) {
            throw;
        }
        throw Error(path + ": " + what);
    } catch (const Json::type_error&) {
        throw Error(path + ": a value of the wrong kind (" + value.type_name() + ")");
    } catch (const Json::out_of_range&) {
        throw Error(path + ": a member it needs is missing");
    } catch (const std::exception&) {
        // This handler has to stay last, because the JSON exceptions derive from std::exception
        // too and would lose their more exact wording here.
        throw Error(path + ": the value cannot be read");
    }
}

void Codec::Patch(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const {
    if (before != now) {
        // The value is encoded into a separate buffer, so a refused one leaves the target bytes as
        // they were.
        Bytes encoded;
        try {
            encoded = Encode(now);
        } catch (...) {
            RethrowNamingMember(path, now);
        }
        // Copies the codec's full length without looking at the buffer's size, so an Encode
        // override must return at least that many bytes.
        std::memcpy(bytes, encoded.data(), length);
    }
}

namespace {

class Int final : public Codec {
  public:
    Int(size_t length, bool is_signed, ByteOrder order) : Codec(length), is_signed_(is_signed), order_(order) {}
    Json Decode(const uint8_t* bytes) const override {
        uint64_t value = 0;
        for (size_t i = 0; i < length; i++) {
            // Bytes are taken from the most significant down, so little-endian reads from the far
            // end: 34 12 gives 0x12 first, then 0x1234.
            const size_t at = order_ == ByteOrder::Big ? i : length - 1 - i;
            value = value << 8 | bytes[at];
        }
        const unsigned bits = unsigned(8 * length);
        // With the top bit set, two to the power of bits is subtracted, so the single byte 0xFE
        // becomes 254 - 256 = -2. The shifts here and in Encode need bits to stay below 64.
        if (is_signed_ && (value >> (bits - 1) & 1) != 0) {
            return Json(int64_t(value) - (int64_t(1) << bits));
        }
        return Json(int64_t(value));
    }
    Bytes Encode(const Json& value) const override {
        const int64_t v = value.is_string() ? ParseInt(value.get<std::string>(), 0) : ToInt(value);
        const unsigned bits = unsigned(8 * length);
        // One signed byte allows -128 to 127, one unsigned byte 0 to 255. Without this check the
        // high bits would be cut off silently below.
        const int64_t low = is_signed_ ? -(int64_t(1) << (bits - 1)) : 0;
        const int64_t high = is_signed_ ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
        if (v < low || v > high) {
            throw Error("argument out of range");
        }
        Bytes bytes(length);
        for (size_t i = 0; i < length; i++) {
            // Here i counts from the least significant byte, which is why big-endian fills the
            // buffer from its end. The cast to unsigned keeps the two's complement pattern, so -2
            // in one byte is stored as 0xFE.
            const uint8_t b = uint8_t(uint64_t(v) >> (8 * i));
            bytes[order_ == ByteOrder::Big ? length - 1 - i : i] = b;
        }
        return bytes;
    }

  private:
    bool is_signed_;
    ByteOrder order_;
};

class Raw final : public Codec {
  public:
    using Codec::Codec;
    Json Decode(const uint8_t* bytes) const override { return RawText(bytes, length); }
    Bytes Encode(const Json& value) const override {
        return ParseRaw(value.get<std::string>(), int64_t(length));
    }
};

class ByteArray final : public Codec {
  public:
    using Codec::Codec;
    Json Decode(const uint8_t* bytes) const override {
        Json array = Json::array();
        for (size_t i = 0; i < length; i++) {
            array.push_back(bytes[i]);
        }
        return array;
    }
    Bytes Encode(const Json& value) const override {
        // A list of the wrong size is refused rather than padded or cut, because the result must
        // fill the field exactly.
        if (ListSize(value) != length) {
            throw Error("expected " + std::to_string(length) + " values");
        }
        Bytes bytes;
        for (const Json& e : ListEntries(value)) {
            const int64_t v = ToInt(e);
            if (v < 0 || v > 255) {
                throw Error("byte must be in range(0, 256)");
            }
            bytes.push_back(uint8_t(v));
        }
        return bytes;
    }
};

// A name field whose JSON form is a plain string when that string alone can restore the bytes, and
// an object with the raw bytes beside the text when it cannot. One byte is kept back for the
// terminator when max_codes is 0.
class Text final : public Codec {
  public:
    Text(size_t length, TextEncoding encoding, size_t max_codes)
        : Codec(length), encoding_(encoding), max_codes_(max_codes == 0 ? length - 1 : max_codes) {}
    Json Decode(const uint8_t* bytes) const override {
        const std::string text = DecodeText(bytes);
        // For a five-byte handheld field 80 50 81 00 00 the text is "A", which encodes to 80 50 00
        // 00 00. The leftover 81 would be lost, so the object form is returned.
        if (TextKeepsBytes(bytes, text)) {
            return text;
        }
        return Json{{"text", text}, {"raw", ToHex(bytes, length)}};
    }
    Bytes Encode(const Json& value) const override {
        if (value.is_object()) {
            Bytes raw = FromHex(value.at("raw").get<std::string>());
            if (raw.size() != length) {
                throw Error("raw field must be " + std::to_string(length) + " bytes, got " + std::to_string(raw.size()));
            }
            const auto text = value.find("text");
            // The raw bytes win while the text still matches what they decode to, or is absent,
            // which keeps leftovers behind the terminator. Once the text was edited, the field is
            // built from the text and those leftovers go.
            if (text == value.end() || *text == Json(DecodeText(raw.data()))) {
                return raw;
            }
            return EncodeText(text->get<std::string>());
        }
        return EncodeText(value.get<std::string>());
    }

  private:
    std::string DecodeText(const uint8_t* bytes) const {
        return encoding_ == TextEncoding::Handheld ? DecodeGbText(bytes, length) : DecodeLatin1Text(bytes, length);
    }
    // Whether the text alone encodes to the field's bytes (a handheld name's codes are encoded
    // again without going through the text).
    bool TextKeepsBytes(const uint8_t* bytes, const std::string& text) const {
        Bytes again;
        if (encoding_ == TextEncoding::Handheld) {
            // The limit is the code count plus the terminator, and the rest is filled with zeros,
            // just as EncodeText does. The two must stay in step, or a name could be shown as
            // plain text that does not restore its bytes.
            if (!GbTextEncodedAgain(bytes, length, max_codes_ + 1, 0, &again)) {
                return false;
            }
            again.resize(length, 0);
        } else {
            try {
                // A field with no 0x00 in it ends up here with an Error, because its text plus a
                // terminator is one byte too long. It then reads in the object form.
                again = EncodeText(text);
            } catch (const Error&) {
                return false;
            }
        }
        return std::equal(again.begin(), again.end(), bytes);
    }
    Bytes EncodeText(const std::string& text) const {
        if (encoding_ == TextEncoding::Latin1) {
            return EncodeLatin1Text(text, length);
        }
        // The terminator always stays: at most max_codes codes before it.
        Bytes codes = EncodeGbText(text, max_codes_ + 1, 0);
        codes.resize(length, 0);
        return codes;
    }
    TextEncoding encoding_;
    size_t max_codes_;
};

class ReadOnlyCodec final : public Codec {
  public:
    // The base class is initialized before the member, so the length is read while inner still
    // owns its codec.
    explicit ReadOnlyCodec(CodecPtr inner) : Codec(inner->length), inner_(std::move(inner)) {}
    Json Decode(const uint8_t* bytes) const override { return inner_->Decode(bytes); }
    Bytes Encode(const Json& value) const override { return inner_->Encode(value); }
    // Refuses a change instead of writing it. Encode still passes through, so a structure that is
    // encoded whole can fill this field's bytes.
    void Patch(uint8_t*, const Json& before, const Json& now, const std::string& path) const override {
        if (before != now) {
            throw Error(path + " is read-only");
        }
    }

  private:
    CodecPtr inner_;
};

std::string GapName(size_t offset) {
    char name[24];
    // Offset 26 gives "_raw_001A". The buffer has room for the prefix, 16 hex digits and the
    // closing null.
    std::snprintf(name, sizeof name, "_raw_%04zX", offset);
    return name;
}

// Lays named fields over a block and keeps track of the gaps between them, so that bytes without a
// field survive a round trip. Gaps are named by their offset, which makes the name part of the
// document format: adding or moving a field changes it.
class Struct final : public Codec {
  public:
    Struct(size_t length, std::vector<Field> fields, bool null_when_zero)
        : Codec(length), fields_(std::move(fields)), null_when_zero_(null_when_zero) {
        // The gap search below needs ascending offsets. Stable sorting keeps the given order for
        // fields at the same offset, so the later one is written last in Encode.
        std::stable_sort(fields_.begin(), fields_.end(),
                         [](const Field& a, const Field& b) { return a.offset < b.offset; });
        // The cursor marks the end of the previous field. Two-byte fields at 0 and 4 in a block of
        // 8 give the gaps 2-3 and 6-7.
        size_t cursor = 0;
        for (const Field& f : fields_) {
            if (f.offset > cursor) {
                gaps_.push_back({cursor, f.offset - cursor});
            }
            cursor = f.offset + f.codec->length;
        }
        if (cursor < length) {
            gaps_.push_back({cursor, length - cursor});
        }
    }
    Json Decode(const uint8_t* bytes) const override {
        if (null_when_zero_ && std::all_of(bytes, bytes + length, [](uint8_t b) { return b == 0; })) {
            return nullptr;
        }
        Json object = Json::object();
        for (const Field& f : fields_) {
            object[f.name] = f.codec->Decode(bytes + f.offset);
        }
        for (const Gap& g : gaps_) {
            // A gap of zeros is left out of the document. Encode starts from zeros and Patch reads
            // the bytes themselves, so neither needs the member.
            if (std::any_of(bytes + g.offset, bytes + g.offset + g.size, [](uint8_t b) { return b != 0; })) {
                object[GapName(g.offset)] = RawText(bytes + g.offset, g.size);
            }
        }
        return object;
    }
    Bytes Encode(const Json& value) const override {
        Bytes bytes(length, 0);
        // A null from an empty structure becomes zeros again here, as does whatever else is not an
        // object. Members missing from an object also stay zero, unlike in Patch, where they keep
        // their bytes.
        if (!value.is_object()) {
            return bytes;
        }
        for (const Field& f : fields_) {
            if (const auto it = value.find(f.name); it != value.end()) {
                const Bytes encoded = f.codec->Encode(*it);
                std::memcpy(bytes.data() + f.offset, encoded.data(), f.codec->length);
            }
        }
        for (const Gap& g : gaps_) {
            if (const auto it = value.find(GapName(g.offset)); it != value.end()) {
                const Bytes raw = ParseRaw(it->get<std::string>(), int64_t(g.size));
                std::memcpy(bytes.data() + g.offset, raw.data(), g.size);
            }
        }
        return bytes;
    }
    void Patch(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const override {
        if (before == now) {
            return;
        }
        // Covers a structure going from null to filled or back: there are no members to compare,
        // so the block is encoded whole.
        if (!before.is_object() || !now.is_object()) {
            Codec::Patch(bytes, before, now, path);
            return;
        }
        // Names are checked before this structure writes anything, so a misspelled member is
        // reported instead of being ignored.
        for (const auto& [key, value] : now.items()) {
            if (!Knows(key)) {
                throw Error("unknown member " + path + "/" + key);
            }
        }
        const Json none;
        for (const Field& f : fields_) {
            const auto old_it = before.find(f.name);
            const auto new_it = now.find(f.name);
            // A member the old document lacks counts as null, so whatever else the new one holds
            // there is seen as a change and written.
            const Json& old_value = old_it == before.end() ? none : *old_it;
            if (new_it == now.end()) {
                continue;  // an absent member keeps its bytes
            }
            f.codec->Patch(bytes + f.offset, old_value, *new_it, path + "/" + f.name);
        }
        for (const Gap& g : gaps_) {
            const std::string name = GapName(g.offset);
            const auto old_it = before.find(name);
            const auto new_it = now.find(name);
            // A missing gap member usually means zeros that Decode left out, so the old value is
            // taken from the bytes. Deleting a gap member from the document does not clear it,
            // since an absent one is skipped below.
            const Json old_value = old_it == before.end() ? Json(RawText(bytes + g.offset, g.size)) : *old_it;
            if (new_it != now.end() && *new_it != old_value) {
                Bytes raw;
                try {
                    raw = ParseRaw(new_it->get<std::string>(), int64_t(g.size));
                } catch (...) {
                    RethrowNamingMember(path + "/" + name, *new_it);
                }
                std::memcpy(bytes + g.offset, raw.data(), g.size);
            }
        }
    }

  private:
    struct Gap {
        size_t offset;
        size_t size;
    };
    bool Knows(const std::string& key) const {
        for (const Field& f : fields_) {
            if (f.name == key) {
                return true;
            }
        }
        for (const Gap& g : gaps_) {
            if (GapName(g.offset) == key) {
                return true;
            }
        }
        return false;
    }
    std::vector<Field> fields_;
    bool null_when_zero_;
    std::vector<Gap> gaps_;
};

class Array final : public Codec {
  public:
    // The base class reads the element's length before the pointer is moved into the member.
    Array(CodecPtr element, size_t count) : Codec(element->length * count), element_(std::move(element)), count_(count) {}
    Json Decode(const uint8_t* bytes) const override {
        Json array = Json::array();
        for (size_t i = 0; i < count_; i++) {
            array.push_back(element_->Decode(bytes + i * element_->length));
        }
        return array;
    }
    Bytes Encode(const Json& value) const override {
        const size_t n = ListSize(value);
        if (n != count_) {
            throw Error("expected " + std::to_string(count_) + " entries, got " + std::to_string(n));
        }
        Bytes bytes;
        for (const Json& e : ListEntries(value)) {
            const Bytes encoded = element_->Encode(e);
            bytes.insert(bytes.end(), encoded.begin(), encoded.begin() + ptrdiff_t(element_->length));
        }
        return bytes;
    }
    void Patch(uint8_t* bytes, const Json& before, const Json& now, const std::string& path) const override {
        if (before == now) {
            return;
        }
        // Elements can be paired by index while both lists have the same size. Otherwise the base
        // Patch encodes the new list, and Encode's count check reports a wrong number of entries.
        if (!before.is_array() || !now.is_array() || before.size() != now.size()) {
            Codec::Patch(bytes, before, now, path);
            return;
        }
        // Bounded by the list as well as by count_, so two equally short lists are not indexed
        // past their end.
        for (size_t i = 0; i < count_ && i < now.size(); i++) {
            element_->Patch(bytes + i * element_->length, before[i], now[i], path + "/" + std::to_string(i));
        }
    }

  private:
    CodecPtr element_;
    size_t count_;
};

}  // namespace

// These factories are the way to the classes above, which are local to this code. They hand out
// shared pointers to const objects, so one codec can serve several fields.
CodecPtr IntCodec(size_t length, bool is_signed, ByteOrder order) {
    return std::make_shared<Int>(length, is_signed, order);
}
CodecPtr RawCodec(size_t length) {
    return std::make_shared<Raw>(length);
}
CodecPtr BytesCodec(size_t length) {
    return std::make_shared<ByteArray>(length);
}
CodecPtr TextCodec(size_t length, TextEncoding encoding, size_t max_codes) {
    return std::make_shared<Text>(length, encoding, max_codes);
}
CodecPtr ReadOnly(CodecPtr inner) {
    return std::make_shared<ReadOnlyCodec>(std::move(inner));
}
CodecPtr StructCodec(size_t length, std::vector<Field> fields, bool null_when_zero) {
    return std::make_shared<Struct>(length, std::move(fields), null_when_zero);
}
CodecPtr ArrayCodec(CodecPtr element, size_t count) {
    return std::make_shared<Array>(std::move(element), count);
}

}  // namespace brevast_save
