// TMEM loads, tiles, palettes, the texture cache and the texture import.

#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::GfxList;

namespace {

constexpr uint32_t kRgba = 0, kCi = 2, kIa = 3, kI = 4;
constexpr uint32_t kSiz4 = 0, kSiz8 = 1, kSiz16 = 2;

// Console (big-endian) bytes of 16-bit values.
std::vector<uint8_t> Be16(const std::vector<uint16_t>& values) {
    std::vector<uint8_t> out;
    for (uint16_t v : values) {
        // Shifts put the high byte first whatever the host's own order: 0xF801 becomes F8, 01.
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Most tests here call the interpreter's setters and loads directly instead of running a list,
// then look at the TMEM slots and regions or at what the recording API was given to upload.
class TextureTest : public InterpreterTest {
  protected:
    void TearDown() override {
        // The registry is global and holds addresses of vectors that die with their test. Left in
        // place, an entry could match a later buffer at the same address and have its bytes
        // swapped.
        gfx_word_arrays_clear_for_tests();
        InterpreterTest::TearDown();
    }
    void Image(uint32_t fmt, uint32_t siz, uint32_t width, const void* address) {
        interp->SetTextureImage(fmt, siz, width, 0, RawTextureInfo{}, static_cast<const uint8_t*>(address));
    }
    // Tile 0 at tmem 0 describing a w x h texture; line in 64-bit words.
    void Tile(uint32_t fmt, uint32_t siz, uint32_t line, uint32_t w, uint32_t h, uint32_t cms = 2, uint32_t masks = 0,
              uint32_t tmem = 0, uint8_t tile = 0) {
        // The T axis is clamped (2) without a mask in all uses of this helper; callers choose the
        // S axis through cms and masks.
        interp->SetTile(tile, fmt, siz, line, tmem, 0, 2, 0, 0, cms, masks, 0);
        interp->SetTileSize(tile, 0, 0, static_cast<uint16_t>((w - 1) * 4), static_cast<uint16_t>((h - 1) * 4));
    }
    // Refers to an element of api.uploads instead of copying it, so read it before the list of
    // uploads changes again.
    struct RecordingUploadRef {
        const Testing::RecordingRenderingAPI::Upload& u;
        std::vector<uint8_t> Texel(uint32_t x, uint32_t y) const {
            const uint8_t* p = u.rgba.data() + (static_cast<size_t>(y) * u.width + x) * 4;
            return {p[0], p[1], p[2], p[3]};
        }
    };
    RecordingUploadRef LastUpload() { return {api.uploads.back()}; }
    size_t Regions() { return interp->textures.tmem_regions.size(); }
};

}  // namespace

// Both inputs are shorter than XXH64's 32-byte stripe, so they pin down the seed, tail and final
// mixing steps and not the striped rounds.
TEST(Xxh64, PublishedVectors) {
    EXPECT_EQ(gfx_xxh64("", 0, 0), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(gfx_xxh64("a", 1, 0), 0xD24EC4F1A98C6E5Bull);
}

// Wrapping (0) needs a mask to say where to wrap, so without one it is stored as clamp (2). Modes
// 1 and 3 are kept even with mask 0, and with mask 5 wrapping stays 0.
TEST_F(TextureTest, SetTileClampsOnlyWithoutMask) {
    struct Case {
        uint32_t cm, mask;
        uint8_t stored;
    } cases[] = {{0, 0, 2}, {1, 0, 1}, {0, 5, 0}, {3, 0, 3}};
    for (const Case& c : cases) {
        interp->SetTile(1, kRgba, kSiz16, 4, 256, 3, c.cm, c.mask, 0, c.cm, c.mask, 0);
        const TileDescriptor& t = rdp().tiles[1];
        EXPECT_EQ(t.cms, c.stored) << c.cm << " " << c.mask;
        EXPECT_EQ(t.cmt, c.stored);
        // A line of 4 is counted in 64-bit words, so 32 bytes. Tmem 256 is the start of the upper
        // half, which gives slot index 1.
        EXPECT_EQ(t.line_size_bytes, 32u);
        EXPECT_EQ(t.tmem_index, 1);
    }
}

TEST_F(TextureTest, LoadBlockOfRegisteredWordArrayKeepsConsoleOrder) {
    // A host-order array of 2048 16-bit texels the lift registered.
    std::vector<uint16_t> host(2048);
    for (size_t i = 0; i < host.size(); i++) host[i] = static_cast<uint16_t>(0x1200 + i);
    // The size is in bytes and the last argument is the element width. That width is what tells
    // the load to swap pairs: on a little-endian host 0x1200 lies in memory as 00 12, while TMEM
    // needs 12 00.
    gfx_register_word_array(host.data(), host.size() * 2, 2);
    GfxList list;
    list.SetTextureImage(kRgba, kSiz16, 1, reinterpret_cast<uintptr_t>(host.data()));
    // The last texel is inclusive: 2047 means 2048 texels of two bytes, 4096 in all, which is the
    // whole of TMEM.
    list.Op(G_LOADBLOCK, 0, 2047ull << 12);  // tile 0, lrs 2047, dxt 0
    list.End();
    Run(list);
    ASSERT_EQ(Regions(), 1u);
    const TmemRegion& r = interp->textures.tmem_regions.front();
    EXPECT_EQ(r.length, 4096u);
    EXPECT_TRUE(r.from_loadblock_dxt0);
    EXPECT_EQ(r.bytes[0], 0x12);
    EXPECT_EQ(r.bytes[1], 0x00);
    // The last texel is 0x1200 + 2047 = 0x19FF, so the region has to end in 19, FF.
    EXPECT_EQ(r.bytes[4094], static_cast<uint8_t>((0x1200 + 2047) >> 8));
    EXPECT_EQ(r.bytes[4095], static_cast<uint8_t>(0x1200 + 2047));
    // The slot points into the region's converted copy, not at the host array.
    EXPECT_EQ(rdp().loaded_texture[0].address, r.bytes.data());
    EXPECT_EQ(rdp().loaded_texture[0].size_bytes, 4096u);
}

TEST_F(TextureTest, LoadTileMakesPackedRegion) {
    std::vector<uint8_t> image(64 * 8 * 2);  // 64 x 8 RGBA16
    for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i);
    Image(kRgba, kSiz16, 64, image.data());
    interp->SetTile(0, kRgba, kSiz16, 4, 0, 0, 2, 0, 0, 2, 0, 0);
    // Corners are in quarter texels and inclusive: 4 to 19 is 16 texels, 2 to 5 is 4 rows. An
    // image row is 64 * 2 = 128 bytes, so the load starts at 2 * 128 + 8 = 264. It makes 4 rows of
    // 32 bytes, 128 in all.
    interp->LoadTile(0, 4 * 4, 2 * 4, 19 * 4, 5 * 4);  // 16 x 4 texels from (4, 2)
    const TmemSlot& s = rdp().loaded_texture[0];
    EXPECT_EQ(s.line_size_bytes, 32u);
    EXPECT_EQ(s.full_image_line_size_bytes, s.line_size_bytes);
    EXPECT_EQ(s.size_bytes, 128u);
    EXPECT_EQ(s.source_address, reinterpret_cast<uintptr_t>(image.data() + 2 * 128 + 8));
    ASSERT_EQ(Regions(), 1u);
    EXPECT_EQ(s.address[0], image[2 * 128 + 8]);
    // Packing is visible in the values: byte 32 must be image[392], which is 136. Had the load run
    // on along the first row it would be image[296], which is 40.
    EXPECT_EQ(s.address[32], image[3 * 128 + 8]);  // the next row follows at once
}

TEST_F(TextureTest, OverlappingLoadCarvesTwoRegions) {
    std::vector<uint8_t> a(4096, 0xAA), b(64, 0xBB);
    gfx_tmem_load(0, a.data(), 1024, 1024, 1);     // bytes 0-1023
    // The first argument counts 64-bit words, so 64 is byte 512. The new load lies inside the old
    // one and leaves a piece on either side: 0-511 and 576-1023.
    gfx_tmem_load(64, b.data(), 64, 64, 1);        // bytes 512-575
    ASSERT_EQ(Regions(), 3u);
    const TmemRegion* before = interp->FindTmemRegion(0);
    const TmemRegion* middle = interp->FindTmemRegion(520);
    const TmemRegion* after = interp->FindTmemRegion(600);
    ASSERT_TRUE(before && middle && after);
    EXPECT_EQ(before->length, 512u);
    EXPECT_EQ(middle->source, b.data());
    EXPECT_EQ(after->tmem_start, 576u);
    EXPECT_EQ(after->length, 448u);
    // The rear piece is a region of its own, so its source moves on with its start; keeping the
    // old source would describe the wrong texels.
    EXPECT_EQ(after->source, a.data() + 576);
    EXPECT_EQ(after->bytes[0], 0xAA);
}

TEST_F(TextureTest, ConsoleAddressLoadMakesNoRegionAndImportsNothing) {
    Testing::LogCapture capture;
    // The address belongs to the console's memory and cannot be read on the host. The load may
    // store it in the slot but must not follow it, and the import then has no bytes to convert.
    Image(kRgba, kSiz16, 32, reinterpret_cast<const void*>(0x80123450ull));
    Tile(kRgba, kSiz16, 8, 32, 32);
    interp->LoadBlock(0, 0, 0, 1023, 0);
    EXPECT_EQ(Regions(), 0u);
    EXPECT_EQ(rdp().loaded_texture[0].address, reinterpret_cast<const uint8_t*>(0x80123450ull));
    interp->ImportTexture(0, 0, false);
    EXPECT_TRUE(api.uploads.empty());
    EXPECT_EQ(capture.Count("both TMEM slots empty"), 1u);
}

TEST_F(TextureTest, TlutsFillBothHalves) {
    std::vector<uint8_t> pal(512);
    for (size_t i = 0; i < pal.size(); i++) pal[i] = static_cast<uint8_t>(i * 7);
    // An upper-half TMEM word stands for one colour of two bytes, and a palette half begins at 256
    // and at 384. So 320 is half 0 at (320 - 256) * 2 = 128, and 400 is half 1 at (400 - 384) * 2
    // = 32.
    struct Case {
        uint32_t tmem, high;
        int half;
        uint32_t at;
    } cases[] = {{320, 15, 0, 128}, {384, 15, 1, 0}, {400, 3, 1, 32}};
    for (const Case& c : cases) {
        Image(kRgba, kSiz16, 1, pal.data());
        interp->SetTile(7, 0, 0, 0, c.tmem, 0, 0, 0, 0, 0, 0, 0);
        interp->LoadTlut(7, c.high);
        EXPECT_EQ(rdp().palette[c.half], rdp().palette_copy[c.half]) << c.tmem;
        // The colour count is inclusive: 3 loads four colours, 8 bytes.
        EXPECT_EQ(std::memcmp(rdp().palette_copy[c.half] + c.at, pal.data(), (c.high + 1) * 2), 0) << c.tmem;
        EXPECT_EQ(rdp().palette_source[c.half], pal.data());
    }
    // 256 colours at 256 fill both copies; a TLUT in the lower half is used in place.
    interp->SetTile(7, 0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0);
    // 512 bytes span the two halves, 128 colours in each, so the second half continues from byte
    // 256 of the source.
    interp->LoadTlut(7, 255);
    EXPECT_EQ(rdp().palette_source[1], pal.data() + 256);
    EXPECT_EQ(rdp().palette_copy[1][0], pal[256]);
    interp->SetTile(7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    interp->LoadTlut(7, 15);
    EXPECT_EQ(rdp().palette[1], pal.data());
}

TEST_F(TextureTest, WordArraysFoundAfterSorting) {
    std::vector<uint32_t> second(16);
    std::vector<uint16_t> first(16);
    // Which vector lies higher is up to the allocator. The higher one is registered first, so
    // lookups work only if the registry is sorted by address and not left in the order of
    // registration.
    auto* late = reinterpret_cast<const uint8_t*>(std::max<const void*>(second.data(), first.data()));
    auto* early = reinterpret_cast<const uint8_t*>(std::min<const void*>(second.data(), first.data()));
    const uint32_t lateSize = late == reinterpret_cast<const uint8_t*>(second.data()) ? 4 : 2;
    gfx_register_word_array(late, lateSize == 4 ? 64 : 32, lateSize);
    // Widths 2 and 4 add up to 6, so 6 - lateSize is the width of the other array. The byte sizes
    // follow the same choice: sixteen 4-byte elements are 64, sixteen 2-byte ones 32.
    gfx_register_word_array(early, lateSize == 4 ? 32 : 64, 6 - lateSize);
    uintptr_t offset = 0;
    EXPECT_EQ(gfx_word_array_find(reinterpret_cast<uintptr_t>(late + 6), &offset), lateSize);
    EXPECT_EQ(offset, 6u);
    EXPECT_EQ(gfx_word_array_find(reinterpret_cast<uintptr_t>(early), &offset), 6 - lateSize);
    // One past the end when the higher array is the 64-byte one, and further out otherwise. An
    // array's end is exclusive, and 0 means not found.
    EXPECT_EQ(gfx_word_array_find(reinterpret_cast<uintptr_t>(late) + 64, &offset), 0u);
}

TEST_F(TextureTest, CacheEvictsLeastRecentlyUsedAndReusesItsId) {
    auto key = [](uint64_t n) {
        TextureCacheKey k;
        k.address = n;
        return k;
    };
    // Fills the cache to its limit of 1024 with misses, so the next new key has to evict.
    for (uint64_t i = 1; i <= 1024; i++) EXPECT_FALSE(interp->TextureCacheLookup(0, key(i)));
    const uint32_t firstId = interp->textures.texture_cache.at(key(1)).texture_id;
    const uint32_t secondId = interp->textures.texture_cache.at(key(2)).texture_id;
    EXPECT_TRUE(interp->TextureCacheLookup(1, key(1)));  // now the most recently used
    EXPECT_EQ(interp->rendering_state.current_entry[1], &interp->textures.texture_cache.at(key(1)));
    interp->TextureCacheLookup(1, key(2));               // unit 1's current entry is key 2
    interp->TextureCacheLookup(0, key(3));
    const uint32_t before = api.nextTexture;
    EXPECT_FALSE(interp->TextureCacheLookup(0, key(5000)));  // evicts key 4, the oldest untouched
    // The API has handed out no new texture, so the new entry must have taken over the id of the
    // evicted one.
    EXPECT_EQ(api.nextTexture, before);
    EXPECT_EQ(interp->textures.texture_cache.count(key(4)), 0u);
    EXPECT_EQ(interp->textures.texture_cache.at(key(1)).texture_id, firstId);
    EXPECT_EQ(interp->textures.texture_cache.size(), 1024u);

    // Eviction of a unit's current entry leaves the unit without one.
    for (uint64_t i = 6000; i < 6000 + 1021; i++) interp->TextureCacheLookup(0, key(i));
    EXPECT_EQ(interp->textures.texture_cache.count(key(2)), 1u);
    interp->TextureCacheLookup(0, key(9000));  // key 1 is the oldest now
    interp->TextureCacheLookup(0, key(9001));  // then key 2
    EXPECT_EQ(interp->textures.texture_cache.count(key(2)), 0u);
    // Unit 1 pointed at the evicted entry. The pointer has to be cleared, or it would name an
    // entry that now belongs to another key.
    EXPECT_EQ(interp->rendering_state.current_entry[1], nullptr);
    (void)secondId;
}

// Entries freed by an invalidation or an eviction take the next keys: every key still cached is
// found with the id it was given, and the freed ones are gone.
TEST_F(TextureTest, CacheEntriesReusedKeepTheirKeysAndIds) {
    auto key = [](uint64_t n) {
        TextureCacheKey k;
        k.address = n;
        k.content_hash = n * 31;
        return k;
    };
    std::map<uint64_t, uint32_t> ids;
    auto add = [&](uint64_t n) {
        EXPECT_FALSE(interp->TextureCacheLookup(0, key(n)));
        ids[n] = interp->textures.texture_cache.at(key(n)).texture_id;
    };
    for (uint64_t i = 1; i <= 1024; i++) add(i);
    const uint32_t tenth = ids[10], first = ids[1];
    // Frees one place without a new key, so 2000 fits into it and nothing is evicted. Only then is
    // the cache full again, and 3000 has to push out the oldest key.
    interp->TextureCacheInvalidate(10);
    ids.erase(10);
    add(2000);  // takes key 10's place and id
    add(3000);  // evicts key 1, the oldest
    ids.erase(1);
    EXPECT_EQ(ids[2000], tenth);
    EXPECT_EQ(ids[3000], first);
    EXPECT_EQ(interp->textures.texture_cache.count(key(1)) + interp->textures.texture_cache.count(key(10)), 0u);
    std::set<uint32_t> distinct;
    // These lookups hit for the 1024 surviving keys, so they change the order of use and unit 1's
    // entry but not the contents. Comparing pointers and ids catches an entry that was reused
    // while still reachable under its old key.
    for (const auto& [n, id] : ids) {
        EXPECT_TRUE(interp->TextureCacheLookup(1, key(n))) << n;
        EXPECT_EQ(interp->rendering_state.current_entry[1], &interp->textures.texture_cache.at(key(n))) << n;
        EXPECT_EQ(interp->textures.texture_cache.at(key(n)).texture_id, id) << n;
        distinct.insert(id);
    }
    // Distinct ids rule out one texture id being given to two live keys.
    EXPECT_EQ(distinct.size(), 1024u);
    EXPECT_EQ(interp->textures.texture_cache.size(), 1024u);
}

TEST_F(TextureTest, InvalidationByAddressAndWhole) {
    // One key is known by its address, the other by its content hash, so dropping the address must
    // leave the second in place.
    TextureCacheKey a, content;
    a.address = 0x123456789ull;
    content.content_hash = 7;
    interp->TextureCacheLookup(0, a);
    interp->TextureCacheLookup(1, content);
    interp->TextureCacheInvalidate(a.address);
    EXPECT_EQ(interp->textures.texture_cache.count(a), 0u);
    EXPECT_EQ(interp->textures.texture_cache.count(content), 1u);
    EXPECT_EQ(interp->rendering_state.current_entry[0], nullptr);
    // Invalidating puts the texture id on the free list for a later entry.
    const uint32_t freed = interp->textures.free_texture_ids.back();
    interp->TextureCacheClear();
    EXPECT_TRUE(interp->textures.texture_cache.empty());
    EXPECT_EQ(interp->rendering_state.current_entry[1], nullptr);
    // A miss after the clear shows that the entry is really gone, not just detached from its unit.
    EXPECT_FALSE(interp->TextureCacheLookup(0, content));
    EXPECT_NE(interp->textures.texture_cache.at(content).texture_id, 0u);
    EXPECT_TRUE(freed != 0);
}

TEST_F(TextureTest, FormatEdgeValues) {
    struct Case {
        uint32_t fmt, siz;
        // Worked rows: 0x0843 has 1 in each 5-bit channel, and 1 * 255 / 31 = 8. IA4 0xE is
        // intensity 7 with alpha bit 0; the step is 36, so it gives 252 and not 255. I4 0x1 is 1 *
        // 17 = 17, and intensity formats copy the value into alpha.
        std::vector<uint8_t> bytes;  // the first texels
        std::vector<uint8_t> first, second;
    } cases[] = {
        {kRgba, kSiz16, Be16({0x0001, 0xFFFE}), {0, 0, 0, 255}, {255, 255, 255, 0}},
        {kRgba, kSiz16, Be16({0x0843, 0x0000}), {8, 8, 8, 255}, {0, 0, 0, 0}},
        {kIa, kSiz4, {0xE1}, {252, 252, 252, 0}, {0, 0, 0, 255}},
        {kIa, kSiz8, {0xF0, 0x0F}, {255, 255, 255, 0}, {0, 0, 0, 255}},
        {kIa, kSiz16, {0x80, 0x40, 0x00, 0xFF}, {0x80, 0x80, 0x80, 0x40}, {0, 0, 0, 255}},
        {kI, kSiz4, {0xF1}, {255, 255, 255, 255}, {17, 17, 17, 17}},
        {kI, kSiz8, {0x7F, 0x01}, {0x7F, 0x7F, 0x7F, 0x7F}, {1, 1, 1, 1}},
        {kRgba, 3, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        // 128 bytes cover the largest row of the table, 16 x 2 texels of four bytes, so the load
        // stays inside the buffer.
        std::vector<uint8_t> texels(128, 0);
        std::memcpy(texels.data(), c.bytes.data(), c.bytes.size());
        // A 16 x 2 texture whatever the texel size; a TMEM line of 32-bit texels holds half of
        // each texel, so its line is that of 16-bit ones.
        const uint32_t lineWords = c.siz == 0 ? 1 : c.siz == 1 ? 2 : 4;
        // 4-bit texels load as 8-bit ones of half the width, as the console's macros do.
        const uint32_t loadWidth = c.siz == 0 ? 8 : 16;
        Image(c.fmt, c.siz == 0 ? kSiz8 : c.siz, loadWidth, texels.data());
        interp->SetTile(0, c.fmt, c.siz, lineWords, 0, 0, 2, 0, 0, 2, 0, 0);
        interp->SetTileSize(0, 0, 0, 15 * 4, 1 * 4);
        interp->LoadTile(0, 0, 0, (loadWidth - 1) * 4, 1 * 4);
        // Counting from here proves that this format made an upload of its own and was not
        // answered by a texture cached for an earlier row.
        const size_t before = api.uploads.size();
        interp->ImportTexture(0, 0, false);
        ASSERT_EQ(api.uploads.size(), before + 1) << c.fmt << "/" << c.siz;
        EXPECT_EQ(LastUpload().u.width, 16u) << c.fmt << "/" << c.siz;
        EXPECT_EQ(LastUpload().Texel(0, 0), c.first) << c.fmt << "/" << c.siz;
        EXPECT_EQ(LastUpload().Texel(1, 0), c.second) << c.fmt << "/" << c.siz;
    }
}

TEST_F(TextureTest, EveryRgba16ValueConverts) {
    // All 65,536 values in a 256 x 256 texture (a width the eight-at-a-time rows divide, and a
    // 253-texel-wide crop of it that they do not).
    std::vector<uint16_t> values(65536);
    // The multiplier is odd, so the products modulo 65536 are a permutation. Neighbouring texels
    // then differ widely, and a mix-up within a group of eight cannot hide behind similar values.
    for (uint32_t i = 0; i < 65536; i++) values[i] = static_cast<uint16_t>(i * 40503u);  // every value once
    const std::vector<uint8_t> texels = Be16(values);
    for (uint32_t width : {256u, 253u}) {
        Image(kRgba, kSiz16, 256, texels.data());
        // The line is in whole 64-bit words: 256 texels give 64, and 253 give 506 / 8 = 63.
        interp->SetTile(0, kRgba, kSiz16, width * 2 / 8, 0, 0, 2, 0, 0, 2, 0, 0);
        interp->LoadTile(0, 0, 0, (width - 1) * 4, 255 * 4);
        interp->SetTileSize(0, 0, 0, static_cast<uint16_t>((width - 1) * 4), 255 * 4);
        interp->ImportTexture(0, 0, false);
        ASSERT_FALSE(api.uploads.empty());
        const auto& u = api.uploads.back();
        ASSERT_EQ(u.width, width);
        ASSERT_EQ(u.height, 256u);
        size_t wrong = 0;
        for (uint32_t y = 0; y < 256; y++) {
            for (uint32_t x = 0; x < u.width; x++) {
                // The source stays 256 wide in both rounds while the upload is as wide as the
                // crop, so the two are indexed with different strides.
                const uint16_t c = values[y * 256 + x];
                const uint8_t* p = u.rgba.data() + (static_cast<size_t>(y) * u.width + x) * 4;
                // Mismatches are counted instead of asserted one by one, so a broken conversion
                // yields one failure and not tens of thousands. The expected channel is rounded
                // down: 16 * 255 / 31 = 131.
                wrong += p[0] != ((c >> 11) & 31) * 255 / 31 || p[1] != ((c >> 6) & 31) * 255 / 31 ||
                         p[2] != ((c >> 1) & 31) * 255 / 31 || p[3] != ((c & 1) ? 255 : 0);
            }
        }
        EXPECT_EQ(wrong, 0u) << width;
    }
}

TEST_F(TextureTest, Ci4WithoutTlutIsIntensityOfPaletteAndIndex) {
    // A tile load counts a 4-bit image's width in bytes (a game loads such an image as 8-bit at half
    // the width): the load below reads four rows of 16 bytes.
    std::vector<uint8_t> texels(64, 0x3A);
    Image(kCi, kSiz4, 16, texels.data());
    interp->SetTile(0, kCi, kSiz4, 1, 0, 5, 2, 0, 0, 2, 0, 0);
    interp->SetTileSize(0, 0, 0, 15 * 4, 3 * 4);
    interp->LoadTile(0, 0, 0, 15 * 4, 3 * 4);
    interp->ImportTexture(0, 0, false);
    ASSERT_EQ(api.uploads.size(), 1u);
    // Without a TLUT the byte is the palette number above the index: palette 5 with indexes 3 and
    // 0xA, the high digit first, gives 0x53 and 0x5A in the four channels.
    EXPECT_EQ(LastUpload().Texel(0, 0), (std::vector<uint8_t>{0x53, 0x53, 0x53, 0x53}));
    EXPECT_EQ(LastUpload().Texel(1, 0), (std::vector<uint8_t>{0x5A, 0x5A, 0x5A, 0x5A}));
}

TEST_F(TextureTest, Ci8ThroughTlut) {
    std::vector<uint8_t> pal = Be16(std::vector<uint16_t>(256, 0));
    // Palette entries are two big-endian bytes: 0xF801 is red and 0x07C1 green, both with the
    // alpha bit set.
    pal[2 * 3] = 0xF8; pal[2 * 3 + 1] = 0x01;        // entry 3: red
    pal[2 * 200] = 0x07; pal[2 * 200 + 1] = 0xC1;    // entry 200: green
    Image(kRgba, kSiz16, 1, pal.data());
    interp->SetTile(7, 0, 0, 0, 256, 0, 0, 0, 0, 0, 0, 0);
    interp->LoadTlut(7, 255);
    interp->SetOtherMode(2u << 14, 0);  // TLUT RGBA16
    std::vector<uint8_t> texels(64, 3);
    // Index 200 is past the first 128 colours and so comes from the second palette half; index 3
    // comes from the first. One import thus has to use both.
    texels[1] = 200;
    Image(kCi, kSiz8, 8, texels.data());
    interp->SetTile(0, kCi, kSiz8, 1, 0, 0, 2, 0, 0, 2, 0, 0);
    interp->SetTileSize(0, 0, 0, 7 * 4, 7 * 4);
    interp->LoadTile(0, 0, 0, 7 * 4, 7 * 4);
    interp->ImportTexture(0, 0, false);
    ASSERT_EQ(api.uploads.size(), 1u);
    EXPECT_EQ(LastUpload().Texel(0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(LastUpload().Texel(1, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(TextureTest, CroppingOfMaskedAndClampedLoads) {
    std::vector<uint8_t> image(64 * 32 * 2, 0xFF);
    // Both rows load 64 texels a line but show 32: the first because mask 5 repeats after 2^5 = 32
    // texels, the second because clamping stops at the tile size.
    struct Case {
        uint32_t cms, masks;
        uint32_t width;
    } cases[] = {{0, 5, 32}, {2, 0, 32}};
    for (const Case& c : cases) {
        api.uploads.clear();
        // Without this the second round could be served from the cache, and no upload would be
        // there to measure.
        interp->TextureCacheClear();
        Image(kRgba, kSiz16, 64, image.data());
        interp->SetTile(0, kRgba, kSiz16, 16, 0, 0, 2, 0, 0, c.cms, c.masks, 0);
        interp->LoadTile(0, 0, 0, 63 * 4, 31 * 4);
        interp->SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
        interp->ImportTexture(0, 0, false);
        ASSERT_EQ(api.uploads.size(), 1u);
        EXPECT_EQ(LastUpload().u.width, c.width) << c.cms;
        EXPECT_EQ(LastUpload().u.height, 32u);
    }
}

TEST_F(TextureTest, EqualTexelsAtTwoAddressesShareOneEntry) {
    std::vector<uint8_t> a = Be16(std::vector<uint16_t>(64, 0xF801)), b = a;
    // Same texels in two buffers, so the source address differs while the content is equal. The
    // second import must find the first one's entry and upload nothing.
    for (const auto* p : {&a, &b}) {
        Image(kRgba, kSiz16, 8, p->data());
        Tile(kRgba, kSiz16, 2, 8, 8);
        interp->LoadTile(0, 0, 0, 7 * 4, 7 * 4);
        interp->ImportTexture(0, 0, false);
    }
    EXPECT_EQ(api.uploads.size(), 1u);
    EXPECT_EQ(interp->textures.texture_cache.size(), 1u);
}

TEST_F(TextureTest, EmptySlotFallsBackToTheOther) {
    Testing::LogCapture capture;
    std::vector<uint8_t> texels = Be16(std::vector<uint16_t>(64, 0x07C1));
    Image(kRgba, kSiz16, 8, texels.data());
    Tile(kRgba, kSiz16, 2, 8, 8);
    interp->LoadTile(0, 0, 0, 7 * 4, 7 * 4);  // slot 0
    // Tmem 256 puts tile 1 in slot 1. The line after it clears that slot, so the texels loaded
    // into slot 0 are the ones the import can still use; 0x07C1 turning up as green proves it did.
    Tile(kRgba, kSiz16, 2, 8, 8, 2, 0, 256, 1);  // tile 1 uses the empty slot 1
    rdp().loaded_texture[1] = TmemSlot{};
    interp->ImportTexture(1, 1, false);
    EXPECT_EQ(capture.Count("TMEM slot 1 empty, falling back to slot 0"), 1u);
    ASSERT_EQ(api.uploads.size(), 1u);
    EXPECT_EQ(LastUpload().Texel(0, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(TextureTest, AlphaBleed) {
    // 3 x 1: opaque red, transparent, opaque blue; and a lone transparent texel keeps its colour.
    uint8_t t[] = {200, 0, 0, 255, 9, 9, 9, 0, 0, 0, 100, 255};
    // The middle texel takes the average of its two opaque neighbours, (200 + 0) / 2 = 100 and (0
    // + 100) / 2 = 50. Its alpha stays 0, so it remains invisible and just lends its colour to
    // filtering.
    gfx_alpha_bleed(t, 3, 1);
    EXPECT_EQ(t[4], 100);
    EXPECT_EQ(t[5], 0);
    EXPECT_EQ(t[6], 50);
    EXPECT_EQ(t[7], 0);
    uint8_t lone[] = {9, 8, 7, 0, 1, 1, 1, 0};
    // Neither texel has an opaque neighbour, so there is nothing to average and no division by a
    // count of zero.
    gfx_alpha_bleed(lone, 2, 1);
    EXPECT_EQ(lone[0], 9);
    // 4 x 3, the two inner texels transparent: each averages its opaque neighbours (the other
    // inner one does not count); an opaque texel keeps its colour.
    std::vector<uint8_t> grid(4 * 3 * 4);
    for (int i = 0; i < 12; i++) {
        // Red and blue grow with the index and green is constant, so an average tells which
        // neighbours went into it.
        grid[i * 4] = static_cast<uint8_t>(10 * i), grid[i * 4 + 1] = 7, grid[i * 4 + 2] = static_cast<uint8_t>(i), grid[i * 4 + 3] = 255;
    }
    grid[5 * 4 + 3] = grid[6 * 4 + 3] = 0;
    gfx_alpha_bleed(grid.data(), 4, 3);
    // Texel 5's opaque neighbours: 0, 1, 2, 4, 8, 9, 10; texel 6's: 1, 2, 3, 7, 9, 10, 11.
    EXPECT_EQ(grid[5 * 4], (0 + 10 + 20 + 40 + 80 + 90 + 100) / 7);
    EXPECT_EQ(grid[5 * 4 + 2], (0 + 1 + 2 + 4 + 8 + 9 + 10) / 7);
    // 430 / 7 = 61. Had texel 5's freshly bled 48 been counted as an eighth neighbour, the result
    // would be 478 / 8 = 59, so the order in which texels are treated must not matter.
    EXPECT_EQ(grid[6 * 4], (10 + 20 + 30 + 70 + 90 + 100 + 110) / 7);
    EXPECT_EQ(grid[6 * 4 + 1], 7);
    EXPECT_EQ(grid[6 * 4 + 3], 0);
    EXPECT_EQ(grid[4 * 4], 40);
}

TEST_F(TextureTest, ImportNeverReadsPastTheLoadedBytes) {
    // The tile claims 32 rows, the load covered 4: only the rows that exist are converted.
    std::vector<uint8_t> texels = Be16(std::vector<uint16_t>(8 * 4, 0xFFFF));
    Image(kRgba, kSiz16, 8, texels.data());
    interp->SetTile(0, kRgba, kSiz16, 2, 0, 0, 2, 0, 0, 2, 0, 0);
    interp->LoadTile(0, 0, 0, 7 * 4, 3 * 4);
    // Three sizes now disagree: the region holds 4 rows of 16 bytes, 64 in all, while slot and
    // tile both speak of 32 rows, 512 bytes. The region's length has to win, as reading on would
    // leave its bytes.
    rdp().loaded_texture[0].size_bytes = 8 * 32 * 2;  // a slot that claims more than its region
    interp->SetTileSize(0, 0, 0, 7 * 4, 31 * 4);
    interp->ImportTexture(0, 0, false);
    ASSERT_EQ(api.uploads.size(), 1u);
    EXPECT_LE(LastUpload().u.height, 4u);
}

TEST_F(TextureTest, TexDumpWritesTheLoadAndBoundsItsFileName) {
    std::vector<uint16_t> texels(2048, 0x1234);
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "norvane-texdump";
    // Leftovers of an earlier run would spoil the file count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto load = [&] {
        Image(kRgba, kSiz16, 1, texels.data());
        interp->SetTile(7, kRgba, kSiz16, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // Texels 0 to 2047 with dxt 0, the value the dump's setting names below. They make up the
        // 4096 bytes expected as the file's size.
        interp->LoadBlock(7, 0, 0, 2047, 0);
    };
    {
        // The two settings last for this block, so the second load further down sees just its own
        // folder.
        ScopedEnv folder("PORT_TEXDUMP", dir.string().c_str());
        ScopedEnv dxt("PORT_TEXDUMP_DXT", "0");
        load();
    }
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files++;
        EXPECT_EQ(entry.file_size(), 4096u) << entry.path();
        // Searching backwards from position 0 can match at the start alone, so this tests for the
        // prefix.
        EXPECT_EQ(entry.path().filename().string().rfind("tex_", 0), 0u) << entry.path();
    }
    EXPECT_EQ(files, 1u);
    // A folder name longer than any file name: nothing is written, nothing overruns.
    const std::string longFolder = (dir / std::string(5000, 'a')).string();
    {
        ScopedEnv folder("PORT_TEXDUMP", longFolder.c_str());
        ScopedEnv dxt("PORT_TEXDUMP_DXT", "0");
        load();
    }
    // Still the one file of the first load. A path cut to fit a buffer could end up as a file with
    // a shortened name in this folder, and the count would show it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}
