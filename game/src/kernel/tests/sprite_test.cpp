#include "graphics/vectors.h"
#include "kernel_testing.h"

#include <algorithm>

#include "cart_builders.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "graphics/ui.h"
#include "data/model_table.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

constexpr uint32_t kSprites = 0x300000;
constexpr uint32_t kPictures = 0x480000;     // 279 pictures of 3,200 bytes each
constexpr uint32_t kAltPictures = 0x580000;
constexpr uint32_t kFormPictures = 0x680000;
constexpr uint32_t kImages = 0x370000;
constexpr uint32_t kTiledPictures = 0x6A0000;  // archive 13

// Sprite file 1: 0 a 16-bit 32 x 100, 1 a colour-indexed 8-bit 32 x 100, 2 a 16-bit 7 x 10,
// 3 a 16-bit 1,100 x 2 (too wide), 4 a 4-bit colour-indexed 16 x 4. File 2: images whose
// offset or pixels leave the file. File 239: the strip font (8 x 7 cells).
class SpriteTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        std::vector<std::vector<uint8_t>> files(240, SpriteFile({{2, 2, 0, 2}}));
        files[1] = SpriteFile({{32, 100, 0, 2}, {32, 100, 2, 1}, {7, 10, 0, 2}, {1100, 2, 0, 2}, {16, 4, 2, 0}},
                              &offsets);
        auto bad = SpriteFile({{4, 4, 0, 2}, {4, 4, 0, 2}, {4, 4, 0, 2}});
        PutBe32(bad, 4, 0x00000FF0);        // image 0 past the file
        PutBe16(bad, (Be32(bad, 12) & 0xFFFFF) - 8 + 2, 200);  // image 2's height runs its pixels past the file
        files[2] = bad;
        files[239] = SpriteFile({{80, 7, 0, 2}});
        RomTable tables{cart};
        tables.Put(1, kSprites, Archive(files));
        auto picture = [](uint8_t tag) { return std::vector<uint8_t>(3200, tag); };
        std::vector<std::vector<uint8_t>> normal(279, picture(0x11)), alt(279, picture(0x22)), forms(9, picture(0x33));
        normal[24] = picture(0x45);  // 0x4545: opaque
        normal[25] = std::vector<uint8_t>(5000, 0x66);  // larger than a picture
        normal[26] = std::vector<uint8_t>(100, 0x77);   // shorter than a picture
        tables.Put(4, kPictures, Archive(normal));
        tables.Put(17, kAltPictures, Archive(alt));
        tables.Put(18, kFormPictures, Archive(forms));
        std::vector<uint8_t> rom_image = SpriteFile({{64, 64, 0, 2}, {64, 64, 0, 2}, {64, 64, 0, 2}, {64, 64, 0, 2}});
        tables.Put(15, kImages, Archive({rom_image}));
        // Archive 13: file 3 two tiles, the first of 0xA1 bytes, the second of 0xB2.
        std::vector<uint8_t> tiles(1024, 0xA1);
        std::fill(tiles.begin() + 512, tiles.end(), 0xB2);
        tables.Put(13, kTiledPictures, Archive({{1, 2}, {3, 4}, {5, 6}, tiles}));
        ResidentWriter w{cart};
        w.Put16(0x80004D90, 8);
        w.PutText(0x80004DA0, "0123456789-0");
        cart.Load();
        InstallGameTables();
        // Rectangles are clipped to the colour image.
        TheFakes().ResetList();
        static GfxImage screen;
        Gfx_InitImage(&screen, 0, 2, 320, 240, TheFakes().list.data());
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        TheFakes().ResetList();
    }
    static uint32_t Be32(const std::vector<uint8_t>& v, size_t at) {
        return uint32_t(v[at]) << 24 | uint32_t(v[at + 1]) << 16 | uint32_t(v[at + 2]) << 8 | v[at + 3];
    }
    static void Open() {
        RomTable_Load();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetSprites | kAssetPictures | kAssetArchive15);
        Sprite_LoadFile(1);
    }
    FakeCart cart{0x700000};
    inline static std::vector<uint32_t> offsets;
};

std::vector<int64_t> Rect(int64_t x, int64_t y, int64_t w, int64_t h, int64_t s, int64_t t, int64_t dsdx, int64_t dtdy,
                          int64_t cycle = 0) {
    return {x, y, w, h, s, t, dsdx, dtdy, cycle};
}

// Headers are converted once, offsets lose their top bits; getters answer for null images.
TEST_F(SpriteTest, FilesAndImages) {
    static SpriteImage first, again;
    static const SpriteImage* bad[3];
    static const SpriteImage* outside;
    static void* pixels;
    static uint8_t* base;
    static uint32_t bytes4;
    static bool palette_null;
    static int32_t nulls[6];
    ASSERT_TRUE(BootAndRun([] {
        Open();
        base = static_cast<uint8_t*>(Archive_PeekLoaded(archive_common_slot(kSlotSprites), 1));
        first = *Sprite_Get(1, 0);
        Sprite_LoadFile(1);  // loaded: nothing converted again
        again = *Sprite_Get(1, 0);
        pixels = Sprite_GetPixels(Sprite_Get(1, 2));
        bytes4 = Sprite_GetPixelBytes(Sprite_Get(1, 4));
        palette_null = Sprite_GetPalette(Sprite_Get(1, 0)) == nullptr;
        Sprite_LoadFile(2);
        for (int i = 0; i < 3; i++) {
            bad[i] = Sprite_Get(2, i);
        }
        outside = Sprite_Get(1, 5);
        nulls[0] = Sprite_GetWidth(nullptr);
        nulls[1] = Sprite_GetHeight(nullptr);
        nulls[2] = Sprite_GetFormat(nullptr);
        nulls[3] = Sprite_GetPixelSize(nullptr);
        nulls[4] = int32_t(Sprite_GetPixelBytes(nullptr));
        nulls[5] = Sprite_DrawEx(0, 0, 0, 0, nullptr, 0, 0, 0);
    }));
    EXPECT_EQ(first.width, 32);
    EXPECT_EQ(first.height, 100);
    EXPECT_EQ(first.size, 2);
    EXPECT_EQ(first.extra, 0x1234);
    EXPECT_EQ(again.width, 32);
    EXPECT_EQ(again.extra, 0x1234);
    EXPECT_EQ(pixels, base + offsets[2]);
    EXPECT_EQ(bytes4, 32u);
    EXPECT_TRUE(palette_null);
    EXPECT_EQ(bad[0], nullptr);
    EXPECT_NE(bad[1], nullptr);
    EXPECT_EQ(bad[2], nullptr);
    EXPECT_EQ(outside, nullptr);
    EXPECT_EQ((std::vector<int32_t>(nulls, nulls + 6)), (std::vector<int32_t>{0, 0, -1, -1, 0, 0}));
}

// Strips that fit TMEM: 64 rows of a 32-wide 16-bit image, the same for 8-bit colour-indexed
// after the palette load into the upper half of TMEM.
TEST_F(SpriteTest, Strips) {
    static std::vector<GfxCall> direct, indexed;
    static std::vector<Gfx> palette;
    static uint8_t* base;
    static void* palette_at;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        base = static_cast<uint8_t*>(Archive_PeekLoaded(archive_common_slot(kSlotSprites), 1));
        Sprite_Draw(10, 20, Sprite_Get(1, 0), 0, 0);
        direct = TheFakes().Drawn();
        TheFakes().ResetList();
        Sprite_Draw(10, 20, Sprite_Get(1, 1), 0, kSpriteCopyMode);
        indexed = TheFakes().Drawn();
        palette.assign(TheFakes().list.data(), TheFakes().list.data() + std::min<size_t>(6, TheFakes().ListCount()));
        palette_at = Sprite_GetPalette(Sprite_Get(1, 1));
    }));
    ASSERT_EQ(direct.size(), 4u);
    EXPECT_EQ(direct[0].kind, "block");
    EXPECT_EQ(direct[0].pixels, base + offsets[0]);
    EXPECT_EQ(direct[0].args, (std::vector<int64_t>{0, 2, 32, 64, 1, 0, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(direct[1].args, Rect(10, 20, 32, 64, 0, 0, 1024, 1024));
    EXPECT_EQ(direct[2].pixels, base + offsets[0] + 64 * 32 * 2);
    EXPECT_EQ(direct[2].args[3], 36);
    EXPECT_EQ(direct[3].args, Rect(10, 84, 32, 36, 0, 0, 1024, 1024));
    ASSERT_EQ(indexed.size(), 4u);
    EXPECT_EQ(indexed[0].args[3], 64);
    EXPECT_EQ(indexed[2].pixels, base + offsets[1] + 64 * 32);
    // Copy mode: inclusive corners and the step times four.
    EXPECT_EQ(indexed[3].args, Rect(10, 84, 31, 35, 0, 0, 4096, 1024));
    ASSERT_EQ(palette.size(), 6u);
    EXPECT_EQ(palette_at, base + offsets[1] + 32 * 100 + 8);
    const uint64_t words[6][2] = {{0xFD100000u, uint64_t(reinterpret_cast<uintptr_t>(palette_at))},
                                  {0xE8000000u, 0}, {0xF5000100u, 0x07000000u}, {0xE6000000u, 0},
                                  {0xF0000000u, 0x073FC000u}, {0xE7000000u, 0}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(palette[i].w0, words[i][0]) << i;
        EXPECT_EQ(palette[i].w1, words[i][1]) << i;
    }
}

struct DrawCase {
    const char* what;
    int image, x, y, cx, cy, alignment, flags;
    std::vector<std::vector<int64_t>> rects;
};

// Placement: flips, the mirrored copy, alignment, clipping; a 4-bit palette is 16 colours; an
// image too wide for two rows per load draws nothing.
TEST_F(SpriteTest, Placement) {
    static const DrawCase cases[] = {
        {"flip y", 2, 5, 50, 0, 0, 0, kSpriteFlipY, {Rect(5, 49, 7, 10, 0, 9 * 32, 1024, 0xFC00)}},
        {"flip x", 2, 5, 50, 0, 0, 0, kSpriteFlipX, {Rect(5, 50, 7, 10, 6 * 32, 0, 0xFC00, 1024)}},
        {"mirror copy", 2, 5, 50, 0, 0, 0, kSpriteMirrorCopy,
         {Rect(5, 50, 7, 10, 0, 0, 1024, 1024), Rect(12, 50, 7, 10, 6 * 32, 0, 0xFC00, 1024)}},
        {"mirror copy flipped", 2, 5, 50, 2, 0, 0, kSpriteMirrorCopy | kSpriteFlipX,
         {Rect(5, 50, 5, 10, 6 * 32, 0, 0xFC00, 1024), Rect(12, 50, 7, 10, 0, 0, 1024, 1024)}},
        {"centred odd width", 2, 20, 0, 0, 0, 1, 0, {Rect(17, 0, 7, 10, 0, 0, 1024, 1024)}},
        {"right", 2, 20, 0, 0, 0, 2, 0, {Rect(13, 0, 7, 10, 0, 0, 1024, 1024)}},
        {"clip", 2, 0, 0, 3, 4, 0, 0, {Rect(0, 0, 4, 6, 0, 0, 1024, 1024)}},
        {"clip beyond", 2, 0, 0, 9, 11, 0, 0, {Rect(0, 0, 7, 10, 0, 0, 1024, 1024)}},
        {"clip all rows", 2, 0, 0, 0, 10, 0, 0, {}},
    };
    static std::vector<std::vector<std::vector<int64_t>>> seen;
    static int32_t wide, wide_calls, all_rows;
    static uint64_t tlut;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        for (const auto& c : cases) {
            TheFakes().ResetList();
            Sprite_DrawEx(c.x, c.y, c.cx, c.cy, Sprite_Get(1, c.image), c.alignment, c.flags, 0);
            std::vector<std::vector<int64_t>> rects;
            for (const auto& g : TheFakes().Drawn()) {
                if (g.kind == "rect") {
                    rects.push_back(g.args);
                }
            }
            seen.push_back(rects);
        }
        TheFakes().ResetList();
        TheFakes().ResetList();
        wide = Sprite_Draw(0, 0, Sprite_Get(1, 3), 0, 0);
        wide_calls = int32_t(TheFakes().ListCount());
        all_rows = Sprite_DrawClipped(0, 0, 0, 10, Sprite_Get(1, 2), 0, 0);
        TheFakes().ResetList();
        Sprite_Draw(0, 0, Sprite_Get(1, 4), 0, 0);
        tlut = TheFakes().list[4].w1;
    }));
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(seen[i], cases[i].rects) << cases[i].what;
    }
    EXPECT_EQ(wide, 0);
    EXPECT_EQ(wide_calls, 0);
    EXPECT_EQ(all_rows, 1);
    EXPECT_EQ(tlut, 0x0703C000u);
}

// The strip font: cells cut from the loaded texture, the last occurrence of a character in the
// order string, a gap for a missing one; alignment by the text's width.
TEST_F(SpriteTest, StripFont) {
    static int32_t selected, other, measured, empty, glyphs[4];
    static int16_t font_after_other;
    static std::vector<GfxCall> printed, printed_after_other, loads;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        Sprite_LoadFile(239);
        selected = SpriteText_SelectFont(239, 0);
        loads = TheFakes().Drawn();
        TheFakes().ResetList();
        SpriteText_SetSpacing(1);
        SpriteText_PrintF(100, 40, 2, "%d%c%d", 1, 'x', 0);
        printed = TheFakes().Drawn();
        measured = SpriteText_MeasureString(0, 1, "123");
        empty = SpriteText_MeasureString(0, 1, "");
        glyphs[0] = SpriteText_FindGlyph(0, '0');
        glyphs[1] = SpriteText_FindGlyph(0, 'x');
        glyphs[2] = SpriteText_FindGlyph(0, 0xB0);
        glyphs[3] = SpriteText_FindGlyph(1, '0');
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("TEST"));
        Open();
        Sprite_LoadFile(239);
        other = SpriteText_SelectFont(1, 0);
        font_after_other = SpriteText_State()->font;
        TheFakes().ResetList();
        SpriteText_PrintF(0, 0, 0, "12");
        printed_after_other = TheFakes().Drawn();
    }));
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].kind, "block");
    EXPECT_EQ(loads[0].args[2], 80);
    EXPECT_EQ(loads[0].args[3], 7);
    ASSERT_EQ(printed.size(), 2u);  // 'x' is not in the font
    EXPECT_EQ(printed[0].args, Rect(74, 40, 8, 7, 1 * 8 * 32, 0, 1024, 1024));
    EXPECT_EQ(printed[1].args, Rect(92, 40, 8, 7, 11 * 8 * 32, 0, 1024, 1024));
    EXPECT_EQ(measured, 26);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(glyphs[0], 11);
    EXPECT_EQ(glyphs[1], -1);
    EXPECT_EQ(glyphs[2], -1);
    EXPECT_EQ(glyphs[3], -1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(font_after_other, -1);
    EXPECT_TRUE(printed_after_other.empty());
}

// Archive 15 images into a buffer or a new block; image indexes above 2 fail and leave the
// caller's buffer alone.
TEST_F(SpriteTest, ReadFromRom) {
    static SpriteImage header;
    static uint8_t first_pixel;
    static void* index3;
    static void* own;
    static int32_t free_before, free_after;
    static uint8_t untouched;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        static uint8_t buffer[kRomImageBytes];
        std::memset(buffer, 0x5A, sizeof buffer);
        index3 = Sprite_ReadFromRom(buffer, 0, 3);
        untouched = buffer[0];
        void* r = Sprite_ReadFromRom(buffer, 0, 1);
        header = *static_cast<SpriteImage*>(r);
        first_pixel = buffer[8];
        free_before = Heap_GetFreeSize();
        own = Sprite_ReadFromRom(nullptr, 0, 7);
        free_after = Heap_GetFreeSize();
    }));
    EXPECT_EQ(index3, nullptr);
    EXPECT_EQ(untouched, 0x5A);
    EXPECT_EQ(header.width, 64);
    EXPECT_EQ(header.height, 64);
    EXPECT_EQ(first_pixel, 16);
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(free_after, free_before);
}

// A picture entry of any size fills exactly one picture of the buffer: a longer one is cut, a
// shorter one leaves the rest cleared.
TEST_F(SpriteTest, PictureEntriesOfTheWrongSize) {
    static uint8_t long_buffer[3200 + 64], short_buffer[3200 + 64];
    static void* loaded[2];
    ASSERT_TRUE(BootAndRun([] {
        Open();
        std::memset(long_buffer, 0xEE, sizeof long_buffer);
        std::memset(short_buffer, 0xEE, sizeof short_buffer);
        loaded[0] = Picture_LoadCreature(long_buffer, 26, 0, 0);
        loaded[1] = Picture_LoadForCreature(short_buffer, 27, nullptr);
    }));
    EXPECT_EQ(loaded[0], long_buffer);
    EXPECT_EQ(long_buffer[3199], 0x66);
    EXPECT_EQ(long_buffer[3200], 0xEE);
    EXPECT_EQ(loaded[1], short_buffer);
    EXPECT_EQ(short_buffer[99], 0x77);
    EXPECT_EQ(short_buffer[100], 0);
    EXPECT_EQ(short_buffer[3199], 0);
    EXPECT_EQ(short_buffer[3200], 0xEE);
}

// Pictures: the normal one, the alternate one for a shiny creature of kind 1 (not recoloured),
// the recoloured one for kind 2, the form picture of species 235.
TEST_F(SpriteTest, CreaturePictures) {
    constexpr int32_t kHalfTurn = 180 * 64 << 16;
    static uint8_t normal[3200], shiny1[3200], shiny2[3200], form[3200];
    static void* out_of_range;
    static std::vector<GfxCall> drawn;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        uint8_t record[88] = {25};  // a creature record: its species displays as itself
        Picture_LoadCreature(normal, 25, 0, 0);
        TheFakes().Script("hue_is_shiny", {1, 1});
        ModelDb_SetAltColorId(25, -1);  // kind 1: the alternate picture
        Picture_LoadForCreature(shiny1, 0, record);
        ModelDb_SetAltColorId(25, kHalfTurn);  // kind 2: the normal one recoloured
        Picture_LoadForCreature(shiny2, 0, record);
        record[0] = 235;
        record[23] = 12;  // form 12 mod 9 = 3
        Picture_LoadForCreature(form, 0, record);
        out_of_range = Picture_LoadCreature(normal, 280, 0, 0);
        Picture_Draw(50, 60, normal, 1, 0);
        drawn = TheFakes().Drawn();
    }));
    EXPECT_EQ(normal[0], 0x45);
    EXPECT_EQ(shiny1[0], 0x22);
    EXPECT_EQ(shiny1[1], 0x22);
    // Kind 2 recolours the normal picture by the variant's hue value.
    const uint16_t shifted = Color_ShiftHue16(0x4545, kHalfTurn);
    EXPECT_NE(shifted, 0x4545);
    EXPECT_EQ(shiny2[0], shifted >> 8);
    EXPECT_EQ(shiny2[1], shifted & 0xFF);
    EXPECT_EQ(form[0], 0x33);
    EXPECT_EQ(out_of_range, nullptr);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].pixels, normal);
    EXPECT_EQ(drawn[0].args, (std::vector<int64_t>{0, 2, 40, 40, 0, 0, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(drawn[1].args, Rect(30, 60, 40, 40, 0, 0, 1024, 1024));
}

// A tiled picture is file n of archive 13, loaded when it is first asked for and kept; none without
// the archive or for a file it lacks. A UI image with the tiled flag draws its tiles from it, row
// by row, each tile loaded and drawn stretched over its share of the node.
TEST_F(SpriteTest, TiledPictures) {
    static const uint8_t* picture;
    static bool same, preloaded;
    static void* missing;
    static void* without_archive;
    static std::vector<Gfx> list;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetSprites);
        without_archive = Sprite_GetPicture(3);
        Archive_ForgetCommon();
        Archive_OpenCommon(kAssetSprites | kAssetArchive13);
        picture = static_cast<const uint8_t*>(Sprite_GetPicture(3));
        same = Sprite_GetPicture(3) == picture;
        preloaded = Archive_PeekRomt13File(3) == picture;
        missing = Sprite_GetPicture(4);
        UiImageNode node{};
        Ui_InitImageNode(nullptr, &node, HeapTag("TILE"), 0, 0, 64, 16, 0, 3, 0, 1, 2, 1);
        TheFakes().ResetList();
        Ui_DrawTiledPicture(&node, 10, 20);
        list.assign(TheFakes().list.data(), gGfxWritePos);
    }));
    EXPECT_EQ(without_archive, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture[0], 0xA1);
    EXPECT_EQ(picture[511], 0xA1);
    EXPECT_EQ(picture[512], 0xB2);
    EXPECT_TRUE(same) << "loaded once";
    EXPECT_TRUE(preloaded);
    EXPECT_EQ(missing, nullptr);
    // The set-up call, then per tile its load (7 commands) and rectangle (3): two tiles stretched
    // to twice their width, 32 x 16 each, step 0.5 in s.
    ASSERT_EQ(list.size(), 1u + 2 * 10);
    EXPECT_EQ(list[1].w0, 0xFD100000u);
    EXPECT_EQ(list[1].w1, uint64_t(reinterpret_cast<uintptr_t>(picture)));
    EXPECT_EQ(list[11].w1, uint64_t(reinterpret_cast<uintptr_t>(picture + 512)));
    EXPECT_EQ(list[8].w0, 0xE4000000u | uint32_t(42) << 14 | uint32_t(36) << 2);
    EXPECT_EQ(list[10].w1, 0x02000400u);
    EXPECT_EQ(list[18].w1, uint64_t(uint32_t(42) << 14 | uint32_t(20) << 2));
}

// A UI script has the files it names loaded; a failed load makes the answer 0 but the walk goes
// on; the font bits gather in the mask.
TEST_F(SpriteTest, UiScriptPreload) {
    static int32_t ok, failed;
    static uint32_t mask;
    static bool loaded5, loaded7;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        std::vector<uint8_t> s;
        auto command = [&](uint16_t code, uint16_t length) {
            size_t at = s.size();
            PutBe16(s, at, code);
            PutBe16(s, at + 2, length);
            s.resize(at + length, 0);
            return at;
        };
        size_t text = command(0x0013, 36);
        PutBe32(s, text + 16, 3);
        size_t window = command(0x0012, 24);
        PutBe16(s, window + 16, 5);
        size_t sprite = command(0x0011, 52);
        for (int at : {24, 28, 32, 36}) {
            PutBe16(s, sprite + at, 7);
        }
        command(0x0000, 4);
        ok = Archive_PreloadUiScript(s.data(), &mask);
        loaded5 = Archive_PeekLoaded(archive_common_slot(kSlotSprites), 5) != nullptr;
        loaded7 = Archive_PeekLoaded(archive_common_slot(kSlotSprites), 7) != nullptr;
        PutBe16(s, sprite + 32, 900);  // no such file
        failed = Archive_PreloadUiScriptAssets(s.data(), nullptr);
    }));
    EXPECT_EQ(ok, 0);  // no message archive in this context: the text's file fails
    EXPECT_EQ(mask, 0x4u);
    EXPECT_TRUE(loaded5);
    EXPECT_TRUE(loaded7);
    EXPECT_EQ(failed, 0);
}

}  // namespace
