#pragma once

// The interpreter's textures: the copies of TMEM loads (`TmemRegion`), the cache of converted
// textures (`TextureCache`) with the ids it hands out, the masked textures registered by resource
// path, and the buffer conversions write into before an upload (Textures.cpp).

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Fast {

// A texture drawn with a mask and a blended replacement (G_REGBLENDEDTEX), by resource path.
struct BlendedTexture {
    const uint8_t* mask = nullptr;         // one byte per texel: non-zero where the mask is set
    const uint8_t* replacement = nullptr;  // texels in the texture's own format, or null
    size_t mask_size = 0;                  // bytes readable at `mask`, 0 when not known
    size_t replacement_size = 0;           // bytes readable at `replacement`, 0 when not known
};

// A run of TMEM bytes filled by one load: a copy of the loaded bytes in console byte order.
// Regions never overlap.
struct TmemRegion {
    uint32_t tmem_start = 0;  // byte address
    uint32_t length = 0;
    const uint8_t* source = nullptr;  // game address of the first byte, or null
    std::vector<uint8_t> bytes;
    bool from_loadblock_dxt0 = false;
    uint32_t arranged_line_size = 0;  // the import's rearrangement, 0 when as loaded
    bool arranged_wide = false;
};

// Key of a converted texture (equal when every field is equal).
struct TextureCacheKey {
    uint64_t address = 0;  // 0 for content-addressed host textures
    uint64_t palette_addresses[2] = {};
    uint8_t fmt = 0, siz = 0, palette = 0;
    uint32_t orig_size_bytes = 0;
    uint64_t content_hash = 0;
    uint64_t metadata_hash = 0;
    bool operator==(const TextureCacheKey& o) const {
        return address == o.address && palette_addresses[0] == o.palette_addresses[0] &&
               palette_addresses[1] == o.palette_addresses[1] && fmt == o.fmt && siz == o.siz &&
               palette == o.palette && orig_size_bytes == o.orig_size_bytes && content_hash == o.content_hash &&
               metadata_hash == o.metadata_hash;
    }
};
struct TextureCacheKeyHash {
    size_t operator()(const TextureCacheKey& k) const noexcept;
};
struct TextureCacheValue {
    uint32_t texture_id = 0;
    uint32_t width = 0, height = 0;
    bool opaque = false;  // every texel uploaded has alpha 255
};
constexpr size_t kTextureCacheCapacity = 1024;

// Converted textures by key, at most kTextureCacheCapacity of them, in least-recently-used order.
// Entries live in one pool allocated by `reserve`: an entry's value stays at its address while it
// is cached, and an entry removed leaves its place to the next one inserted, so neither a lookup
// nor an eviction allocates. Each key is hashed once per lookup; the entry keeps its hash.
class TextureCache {
public:
    static constexpr int32_t kNone = -1;

    void reserve();  // allocates the pool and the buckets (done by the first insertion otherwise)
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t count(const TextureCacheKey& key) const { return Find(key, TextureCacheKeyHash{}(key)) != kNone ? 1 : 0; }
    TextureCacheValue& at(const TextureCacheKey& key);  // throws std::out_of_range when absent

    // The entry of `key` (whose hash is `hash`), or kNone.
    int32_t Find(const TextureCacheKey& key, size_t hash) const;
    // Adds `key` (absent, the cache not full) as the most recently used entry.
    int32_t Insert(const TextureCacheKey& key, size_t hash, const TextureCacheValue& value);
    void Remove(int32_t entry);
    void MakeNewest(int32_t entry);
    void Clear();

    int32_t Oldest() const { return oldest_; }
    int32_t Newer(int32_t entry) const { return entries_[entry].newer; }
    const TextureCacheKey& Key(int32_t entry) const { return entries_[entry].key; }
    TextureCacheValue& Value(int32_t entry) { return entries_[entry].value; }

private:
    struct Entry {
        TextureCacheKey key;
        TextureCacheValue value;
        size_t hash = 0;
        int32_t next = kNone;                   // in the bucket's chain, or in the free chain
        int32_t older = kNone, newer = kNone;  // neighbours in the least-recently-used order
    };
    void Unlink(int32_t entry);  // from the order only
    void LinkNewest(int32_t entry);

    std::vector<Entry> entries_;
    std::vector<int32_t> buckets_;  // a power of two of them
    int32_t free_ = kNone;          // entries removed, chained through `next`
    int32_t oldest_ = kNone, newest_ = kNone;
    size_t count_ = 0;
};

struct TextureStore {
    // Texture cache: key -> texture.
    TextureCache texture_cache;
    std::vector<uint32_t> free_texture_ids;
    TextureCacheValue* filling_entry = nullptr;  // the entry an upload fills
    int32_t ci_raw_palette = -1;
    // Masked textures and their blended replacements (G_REGBLENDEDTEX), by resource path.
    std::unordered_map<std::string, BlendedTexture> blended_textures;

    // TMEM regions, newest first.
    std::list<TmemRegion> tmem_regions;
    // A few regions carved away, kept with their storage for the next loads.
    std::list<TmemRegion> spare_tmem_regions;
    // A palette of host-order words turned back into console order by G_LOADTLUT.
    uint32_t tlut_conversion[128] = {};

    std::unique_ptr<uint8_t[]> tex_upload_buffer;  // grows on demand up to S x S x 4
    size_t tex_upload_buffer_size = 0;
    size_t tex_upload_buffer_limit = 0;
    uint8_t* UploadBuffer(size_t bytes);  // null when above the limit
};

}  // namespace Fast
