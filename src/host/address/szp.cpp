/*
 * Unpacks a compressed container into a caller's buffer in three steps: decode the stream, zero
 * the rest, then write the patches over the result. The stream decoder can also be called alone;
 * it reports how far it got, and the container decoder relies on that count to know where zeroing
 * starts. Offsets read from the input are checked against its size before use.
 */
#include "host/address/szp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool szp_read_header(const uint8_t* in, size_t in_size, SzpHeader* header) {
    // The 24 bytes are the 8-byte magic and four 4-byte words. On failure the header is left
    // unwritten.
    if (in == nullptr || in_size < 24 || std::memcmp(in, "PERS-SZP", 8) != 0) {
        return false;
    }
    header->stream_offset = be32(in + 8);
    header->decompressed_size = be32(in + 12);
    header->total_size = be32(in + 16);
    header->patch_count = be32(in + 20);
    return true;
}

SzpStatus szp_decode_stream(const uint8_t* stream, size_t stream_size, uint8_t* out, size_t out_size,
                            size_t out_length, size_t* produced) {
    *produced = 0;
    if (stream_size < 16) {
        return SzpStatus::StreamOutside;
    }
    const size_t length = std::min(out_length, out_size);
    // Three cursors advance independently through the stream: control words from byte 16, two-byte
    // back-references, and literals, which also supply the long copy counts.
    size_t back = be32(stream + 8);
    size_t literal = be32(stream + 12);
    size_t control = 16;
    uint32_t bits = 0;
    int bits_left = 0;
    size_t pos = 0;
    while (pos < length) {
        if (bits_left == 0) {
            // Testing for past the end first keeps the unsigned subtraction from wrapping.
            if (control > stream_size || stream_size - control < 4) {
                *produced = pos;
                return SzpStatus::StreamOutside;
            }
            bits = be32(stream + control);
            control += 4;
            bits_left = 32;
        }
        // Bits are used from the top down: 1 copies one literal byte, 0 takes a back-reference.
        const bool is_literal = (bits & 0x80000000u) != 0;
        bits <<= 1;
        --bits_left;
        if (is_literal) {
            if (literal >= stream_size) {
                *produced = pos;
                return SzpStatus::StreamOutside;
            }
            out[pos++] = stream[literal++];
            continue;
        }
        if (back > stream_size || stream_size - back < 2) {
            *produced = pos;
            return SzpStatus::StreamOutside;
        }
        const uint8_t b0 = stream[back], b1 = stream[back + 1];
        back += 2;
        // The low 12 bits plus 1 give a distance of 1 to 4096. Bytes 0x30 0x04 mean distance 5 and
        // count 3 + 2 = 5.
        const size_t distance = ((size_t(b0 & 0x0F) << 8) | b1) + 1;
        size_t count;
        if ((b0 >> 4) != 0) {
            // A nonzero high nibble gives 3 to 17 bytes; a zero one takes an extra literal byte
            // and gives 18 to 273.
            count = size_t(b0 >> 4) + 2;
        } else {
            if (literal >= stream_size) {
                *produced = pos;
                return SzpStatus::StreamOutside;
            }
            count = size_t(stream[literal++]) + 18;
        }
        if (distance > pos) {
            *produced = pos;
            return SzpStatus::BackReference;
        }
        // The last copy may be longer than the room left, so it is cut at the output length.
        count = std::min(count, length - pos);
        // memcpy needs separate regions. Bytes 0x50 0x00 mean distance 1 and count 7, which must
        // repeat the previous byte seven times and so takes the loop.
        if (distance >= count) {
            std::memcpy(out + pos, out + pos - distance, count);
            pos += count;
        } else {
            // One byte at a time: the copy overlaps its own output.
            for (size_t i = 0; i < count; ++i, ++pos) {
                out[pos] = out[pos - distance];
            }
        }
    }
    *produced = pos;
    return SzpStatus::Ok;
}

SzpStatus szp_decompress(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size) {
    SzpHeader h{};
    // This return comes before out is touched and before the message below.
    if (!szp_read_header(in, in_size, &h)) {
        return SzpStatus::BadHeader;
    }
    SzpStatus status = SzpStatus::Ok;
    size_t produced = 0;
    if (h.stream_offset > in_size || in_size - h.stream_offset < 16) {
        status = SzpStatus::StreamOutside;
    } else {
        const uint8_t* stream = in + h.stream_offset;
        const size_t stream_size = in_size - h.stream_offset;
        const size_t length = std::min<size_t>(be32(stream + 4), h.decompressed_size);
        status = szp_decode_stream(stream, stream_size, out, out_size, length, &produced);
    }
    // Everything past what was decoded reads as zero, also after a failure.
    if (produced < out_size) {
        std::memset(out + produced, 0, out_size - produced);
    }
    if (status == SzpStatus::Ok) {
        // Patches follow the zero fill, so one that lands in the zeroed tail survives. A bad entry
        // ends the loop, with the entries before it already written.
        for (uint32_t i = 0; i < h.patch_count; ++i) {
            // Computed in 64 bits so a large patch count cannot wrap; entry 2 lies at 24 + 16 =
            // 40, its four data bytes first and its target offset at 44.
            const uint64_t entry = 24 + uint64_t(i) * 8;
            if (entry + 8 > in_size) {
                status = SzpStatus::PatchOutside;
                break;
            }
            const uint32_t offset = be32(in + entry + 4);
            if (uint64_t(offset) + 4 > out_size) {
                status = SzpStatus::PatchOutside;
                break;
            }
            // The four bytes are copied as they stand, without a byte swap.
            std::memcpy(out + offset, in + entry, 4);
        }
    }
    if (status != SzpStatus::Ok) {
        std::fprintf(stderr, "[lift] compressed data stops early: %s\n", szp_status_text(status));
    }
    return status;
}

const char* szp_status_text(SzpStatus status) {
    switch (status) {
        case SzpStatus::Ok: return "ok";
        case SzpStatus::BadHeader: return "no PERS-SZP header";
        case SzpStatus::StreamOutside: return "the stream runs past its input";
        case SzpStatus::BackReference: return "a back-reference reaches before the output";
        case SzpStatus::PatchOutside: return "a patch lies outside the buffer";
    }
    return "?";
}
