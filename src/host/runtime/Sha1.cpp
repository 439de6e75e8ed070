/*
 * Computes SHA-1 digests as lower-case hex, through libcrypto when it is built in and its context
 * starts, otherwise with the portable code here. The constructor makes that choice once: a
 * non-null ctx_ sends Update and FinishHex to libcrypto, while a null one leaves them working on
 * h_, buffer_, buffered_ and length_. Update may be called repeatedly with pieces of any size, and
 * FinishHex ends the calculation, since it feeds the padding into the same state. sha1_digest and
 * sha1_file wrap this sequence for memory and for files.
 */
#include "host/runtime/Sha1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/save/PortFile.h"

// PORT_SHA1_LIBCRYPTO (set by the build where the system has libcrypto, always on Linux): the
// digest is libcrypto's; without it, the implementation below.
#ifdef PORT_SHA1_LIBCRYPTO
#include <openssl/evp.h>
#endif

namespace Port {

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the rounds use 1, 5 and 30.
inline uint32_t rol(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

inline uint32_t load_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

Sha1::Sha1() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {
#ifdef PORT_SHA1_LIBCRYPTO
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // ctx_ is set only after the digest has been initialised, so a non-null ctx_ means a context
    // ready for use.
    if (ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1) {
        ctx_ = ctx;
    } else {
        EVP_MD_CTX_free(ctx);  // the portable code takes over
    }
#endif
}

Sha1::~Sha1() {
#ifdef PORT_SHA1_LIBCRYPTO
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_));
#endif
}

// Mixes exactly 64 bytes into h_. The words are assembled byte by byte, so p needs no alignment.
void Sha1::Block(const uint8_t* p) {
    // A 16-word rolling message schedule, and rounds written in groups of five with the roles of
    // the state words rotated by name instead of moving values, so the state stays in registers.
    uint32_t w[16];
    for (int t = 0; t < 16; ++t) {
        w[t] = load_be32(p + 4 * t);
    }
    uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];

// Modulo 16, t + 13, t + 8 and t + 2 are t - 3, t - 8 and t - 14. For t = 16 the slots 13, 8, 2
// and 0 are combined and slot 0 is overwritten, so each t must be evaluated once and in ascending
// order.
#define SHA1_W(t) (w[(t) & 15] = rol(w[((t) + 13) & 15] ^ w[((t) + 8) & 15] ^ w[((t) + 2) & 15] ^ w[(t) & 15], 1))
#define SHA1_F1(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define SHA1_F2(x, y, z) ((x) ^ (y) ^ (z))
#define SHA1_F3(x, y, z) (((x) & (y)) | ((x) & (z)) | ((y) & (z)))
#define SHA1_R(v, x, y, z, u, F, k, wt)          \
    do {                                         \
        u += rol(v, 5) + F(x, y, z) + (k) + (wt); \
        x = rol(x, 30);                          \
    } while (0)
// After each round the variable just summed takes the role of a, so the names shift by one place.
// Five rounds bring them back to the start, which lets these groups follow one another.
#define SHA1_FIVE(t, F, k, W)                     \
    do {                                          \
        SHA1_R(a, b, c, d, e, F, k, W((t) + 0)); \
        SHA1_R(e, a, b, c, d, F, k, W((t) + 1)); \
        SHA1_R(d, e, a, b, c, F, k, W((t) + 2)); \
        SHA1_R(c, d, e, a, b, F, k, W((t) + 3)); \
        SHA1_R(b, c, d, e, a, F, k, W((t) + 4)); \
    } while (0)
#define SHA1_W0(t) w[t]

    SHA1_FIVE(0, SHA1_F1, 0x5A827999u, SHA1_W0);
    SHA1_FIVE(5, SHA1_F1, 0x5A827999u, SHA1_W0);
    SHA1_FIVE(10, SHA1_F1, 0x5A827999u, SHA1_W0);
    // Round 15 still uses a loaded word while rounds 16 to 19 need the schedule, so this group is
    // written out.
    SHA1_R(a, b, c, d, e, SHA1_F1, 0x5A827999u, w[15]);
    SHA1_R(e, a, b, c, d, SHA1_F1, 0x5A827999u, SHA1_W(16));
    SHA1_R(d, e, a, b, c, SHA1_F1, 0x5A827999u, SHA1_W(17));
    SHA1_R(c, d, e, a, b, SHA1_F1, 0x5A827999u, SHA1_W(18));
    SHA1_R(b, c, d, e, a, SHA1_F1, 0x5A827999u, SHA1_W(19));
    SHA1_FIVE(20, SHA1_F2, 0x6ED9EBA1u, SHA1_W);
    SHA1_FIVE(25, SHA1_F2, 0x6ED9EBA1u, SHA1_W);
    SHA1_FIVE(30, SHA1_F2, 0x6ED9EBA1u, SHA1_W);
    SHA1_FIVE(35, SHA1_F2, 0x6ED9EBA1u, SHA1_W);
    SHA1_FIVE(40, SHA1_F3, 0x8F1BBCDCu, SHA1_W);
    SHA1_FIVE(45, SHA1_F3, 0x8F1BBCDCu, SHA1_W);
    SHA1_FIVE(50, SHA1_F3, 0x8F1BBCDCu, SHA1_W);
    SHA1_FIVE(55, SHA1_F3, 0x8F1BBCDCu, SHA1_W);
    SHA1_FIVE(60, SHA1_F2, 0xCA62C1D6u, SHA1_W);
    SHA1_FIVE(65, SHA1_F2, 0xCA62C1D6u, SHA1_W);
    SHA1_FIVE(70, SHA1_F2, 0xCA62C1D6u, SHA1_W);
    SHA1_FIVE(75, SHA1_F2, 0xCA62C1D6u, SHA1_W);

#undef SHA1_W0
#undef SHA1_FIVE
#undef SHA1_R
#undef SHA1_F3
#undef SHA1_F2
#undef SHA1_F1
#undef SHA1_W

    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
}

void Sha1::Update(const void* data, size_t size) {
#ifdef PORT_SHA1_LIBCRYPTO
    if (ctx_ != nullptr) {
        EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
        return;
    }
#endif
    const uint8_t* p = static_cast<const uint8_t*>(data);
    length_ += size;
    // Completes a partly filled block first. With 60 bytes buffered and 10 arriving, 4 complete
    // the block and 6 are buffered again below.
    if (buffered_ > 0) {
        const size_t take = std::min(size, sizeof buffer_ - buffered_);
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        size -= take;
        if (buffered_ < sizeof buffer_) {
            return;
        }
        Block(buffer_);
        buffered_ = 0;
    }
    // Whole blocks are hashed straight from the caller's memory; fewer than 64 bytes are left for
    // the buffer.
    for (; size >= 64; p += 64, size -= 64) {
        Block(p);
    }
    if (size > 0) {
        std::memcpy(buffer_, p, size);
        buffered_ = size;
    }
}

std::string Sha1::FinishHex() {
#ifdef PORT_SHA1_LIBCRYPTO
    if (ctx_ != nullptr) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest, &length);
        char out[2 * EVP_MAX_MD_SIZE + 1];
        for (unsigned int i = 0; i < length; ++i) {
            std::snprintf(out + 2 * i, 3, "%02x", digest[i]);
        }
        return std::string(out, 2 * length);
    }
#endif
    // Taken before the padding, because Update adds the padding bytes to length_ too.
    const uint64_t bits = length_ * 8;
    const uint8_t pad = 0x80;
    const uint8_t zero[64] = {};
    Update(&pad, 1);
    // Fills up to byte 56 of a block, leaving 8 for the length. A 3-byte message has 4 bytes
    // buffered after the 0x80, so 52 zeros follow; with 60 buffered, 60 zeros run into the next
    // block. The maximum is 63, within zero[64].
    const size_t fill = (buffered_ <= 56) ? 56 - buffered_ : 120 - buffered_;
    Update(zero, fill);
    uint8_t len_be[8];
    for (int i = 0; i < 8; ++i) {
        len_be[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    // These 8 bytes complete the last block, so Update runs Block and h_ holds the final state.
    Update(len_be, 8);
    char out[41];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(out + 8 * i, 9, "%08x", h_[i]);
    }
    return std::string(out, 40);
}

}  // namespace Port

std::string sha1_digest(const void* data, size_t size) {
    Port::Sha1 sha;
    sha.Update(data, size);
    return sha.FinishHex();
}

// Gives an empty string when the file cannot be opened or a read fails; an empty file still gives
// a 40-digit digest.
std::string sha1_file(const std::string& path) {
    std::FILE* f = port_fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return {};
    }
    constexpr size_t kChunk = 1048576;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kChunk]);
    Port::Sha1 sha;
    for (;;) {
        const size_t n = std::fread(buffer.get(), 1, kChunk, f);
        sha.Update(buffer.get(), n);
        // A short read means the end or an error. A file of an exact multiple of kChunk takes one
        // more pass that reads 0 bytes.
        if (n < kChunk) {
            break;
        }
    }
    // The error flag belongs to the stream, so it is read before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return failed ? std::string() : sha.FinishHex();
}
