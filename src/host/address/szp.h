// The PERS-SZP container of the game's compressed images and files, and its compressed stream.
// One bounded decoder serves the lift (compressed images) and the game's file loaders: every read
// stays inside the input it is given and every write inside the output. Malformed data (a
// back-reference before the start of the output, a stream that runs past its input, a patch
// outside the output) stops the decoding; what is not written stays as the caller left it (zero),
// and one "[lift]" line goes to standard error.
//
// Container (big-endian words): "PERS-SZP", stream offset, decompressed size, total size,
// patch count, then {4 bytes, offset} patches. Stream: 4 bytes unread, length, back-reference
// offset, literal offset, control words from 16.
#pragma once

#include <cstddef>
#include <cstdint>

struct SzpHeader {
    uint32_t stream_offset;
    uint32_t decompressed_size;
    uint32_t total_size;
    uint32_t patch_count;
};

// True when at least 24 bytes are there and the first 8 read "PERS-SZP"; fills the header words
// (read big-endian).
bool szp_read_header(const uint8_t* in, size_t in_size, SzpHeader* header);

enum class SzpStatus {
    Ok,
    BadHeader,        // fewer than 24 bytes or no magic
    StreamOutside,    // the stream, a control word, a back-reference or a literal lies past the input
    BackReference,    // a back-reference reaches before the start of the output
    PatchOutside,     // a patch entry, or the place it writes, lies outside its buffer
};

// Decodes a compressed stream of stream_size readable bytes into out: at most out_length bytes
// (the caller's decompressed length, clamped to out_size). Returns the status; *produced gets the
// bytes written in order.
SzpStatus szp_decode_stream(const uint8_t* stream, size_t stream_size, uint8_t* out, size_t out_size,
                            size_t out_length, size_t* produced);

// Decodes a whole container of in_size bytes into out (out_size bytes, normally the total size):
// the output length is the smaller of the stream's length and the container's decompressed size
// (never past out_size); the rest of out is zeroed; then the patches are written. After a failure
// everything from where decoding stopped is zero, no patch is written, and one "[lift]" line
// names the fault.
SzpStatus szp_decompress(const uint8_t* in, size_t in_size, uint8_t* out, size_t out_size);

const char* szp_status_text(SzpStatus status);
