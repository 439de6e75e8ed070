/*
 * Finds, loads and draws images from cartridge archives, along with the text and creature pictures
 * built on them. Sprite_LoadFile brings a file into the heap and turns its headers to host order
 * once; Sprite_Get then hands out pointers into that block, which are good only while the file
 * stays loaded. The sprite drawers cut an image into strips that fit texture memory and append a
 * load and a rectangle for each. Text relies on the shared gSpriteFont: SpriteText_SelectFont must
 * run first, since it picks the font and queues its texture. Creature pictures go into a caller's
 * buffer, and the UI preloaders walk a command script to load the files it names.
 */
#include "sprite.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/archive.h"
#include "kernel/assets.h"
#include "data/creature.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "kernel/rom.h"
#include "graphics/graphics_hooks.h"

namespace {

// Cartridge data is big-endian. Building the value byte by byte gives the same result on any host
// and needs no alignment of p.
uint32_t Be32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
uint16_t Be16(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return uint16_t((b[0] << 8) | b[1]);
}
void PutBe32(void* p, uint32_t v) {
    auto* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}

// Works in place, so it must run once per header: on a little-endian host a second call would turn
// the fields back.
void SwapHeader(SpriteImage* h) {
    h->width = Be16(&h->width);
    h->height = Be16(&h->height);
    h->extra = Be16(&h->extra);
}

// Pixel bytes by texel size: 0 is 4 bits, 1 is 8, 2 is 16 and 3 is 32. A 32 by 32 image takes 512,
// 1024, 2048 or 4096 bytes. An unknown size counts as no pixels. The header must already be in
// host order.
uint32_t PixelBytes(const SpriteImage* h) {
    uint32_t texels = uint32_t(h->width) * h->height;
    switch (h->size) {
        case 0: return texels / 2;
        case 1: return texels;
        case 2: return texels * 2;
        case 3: return texels * 4;
        default: return 0;
    }
}

// Bytes an image needs after its pixels begin: the pixels and, colour-indexed, the palette.
uint64_t ImageExtent(const SpriteImage* h) {
    uint64_t bytes = PixelBytes(h);
    if (h->format == 2) {
        // The palette starts 8 bytes after the pixels and holds 16 or 256 two-byte colours. A 32
        // by 32 image of size 1 thus needs 1024 + 8 + 512 = 1544 bytes. Sprite_GetPalette relies
        // on the same gap.
        bytes += 8 + (h->size == 0 ? 16 : 256) * 2;
    }
    return bytes;
}

// Whether image i's offset puts its header after the offset table and its pixels (and palette)
// inside the block of held bytes. The header is read in host order.
bool ImageFits(const uint8_t* file, uint32_t held, uint32_t count, uint32_t offset) {
    uint64_t table_end = 4 + uint64_t(count) * 4;
    // An offset points at the pixels and the header sits in the 8 bytes before them. With two
    // images the table ends at 12, so the lowest offset accepted is 20. This test must come before
    // the header is read, or the read could leave the block.
    if (offset < table_end + 8 || offset > held) {
        return false;
    }
    const auto* h = reinterpret_cast<const SpriteImage*>(file + offset - 8);
    return offset + ImageExtent(h) <= held;
}

// Prepares a freshly loaded file in place: a big-endian count, that many offset words, then the
// images. A block too short for its own table is left as it came, and Sprite_Get refuses it by the
// same test.
void ConvertFile(uint8_t* file, uint32_t held) {
    if (held < 4) {
        return;
    }
    uint32_t count = Be32(file);
    if (count == 0 || 4 + uint64_t(count) * 4 > held) {
        return;
    }
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* word = file + 4 + 4 * i;
        // The upper 12 bits of the word are dropped: 0x80300040 becomes 0x00000040. The result is
        // stored big-endian again because Sprite_Get reads the table with Be32.
        uint32_t offset = Be32(word) & 0x000FFFFFu;
        PutBe32(word, offset);
        uint64_t table_end = 4 + uint64_t(count) * 4;
        if (offset < table_end + 8 || offset > held) {
            // Zero marks a rejected image. It always lies below the end of the table, so ImageFits
            // fails and Sprite_Get returns null, while the file's other images stay usable.
            PutBe32(word, 0);
            continue;
        }
        auto* h = reinterpret_cast<SpriteImage*>(file + offset - 8);
        // The size check needs host-order fields, so the swap is done on a copy. The header in the
        // block changes only once the image has passed.
        SpriteImage host = *h;
        SwapHeader(&host);
        if (offset + ImageExtent(&host) > held) {
            PutBe32(word, 0);
            continue;
        }
        *h = host;
    }
}

int BytesPerTexel(int size) {
    return size == 1 ? 1 : size == 2 ? 2 : size == 3 ? 4 : 0;
}

// Queues a load of some rows as a texture of their own, so texture coordinates start again at 0
// for each strip. For 4-bit images first_row times width must be even, or the strip would start in
// the middle of a byte; the drawers ensure it by stepping an even number of rows.
void LoadStrip(SpriteImage* image, int32_t first_row, int32_t rows) {
    auto* pixels = reinterpret_cast<uint8_t*>(image) + 8;
    int bpt = BytesPerTexel(image->size);
    size_t skip = bpt != 0 ? size_t(first_row) * image->width * bpt : size_t(first_row) * image->width / 2;
    Gfx_LoadTextureBlock(pixels + skip, image->format, image->size, image->width, rows, 1, 0, 2, 2, 0, 0, 0, 0);
}

// Without an open display list the command is dropped.
void Emit(uint32_t w0, uint64_t w1) {
    if (gGfxWritePos != nullptr) {
        Gfx_Append(&gGfxWritePos, w0, w1);
    }
}

// Loads the palette into the upper half of texture memory, through tile 7. The count field holds
// the number of colours less one: 15 for 4-bit images, 255 for the rest. The syncs keep the load
// from overlapping work still using the tile or the memory, so the order matters.
void LoadPalette(SpriteImage* image) {
    Emit(0xFD100000u, reinterpret_cast<uint64_t>(Sprite_GetPalette(image)));
    Emit(0xE8000000u, 0);
    Emit(0xF5000100u, 0x07000000u);
    Emit(0xE6000000u, 0);
    Emit(0xF0000000u, image->size == 0 ? 0x0703C000u : 0x073FC000u);
    Emit(0xE7000000u, 0);
}

// The last match wins: in "ABA", 'A' gives 2. Codes from 0x80 up, characters not in the order and
// a null order all give -1.
int32_t LastIndex(const char* order, int32_t c) {
    if (order == nullptr || c < 0 || c >= 0x80) {
        return -1;
    }
    int32_t found = -1;
    for (int32_t i = 0; order[i] != 0; i++) {
        if (uint8_t(order[i]) == uint32_t(c)) {
            found = i;
        }
    }
    return found;
}

const char* FontOrder(int32_t font) {
    return font == 0 ? static_cast<const char*>(gSpriteFontOrders[0].text) : nullptr;
}

int32_t FontCell(int32_t font) {
    return font == 0 ? gSpriteFontCellWidths[0] : 0;
}

// Draws from the texture already loaded and loads none itself, so another texture load after
// SpriteText_SelectFont would change what appears here.
void DrawGlyphs(int32_t x, int32_t y, const char* text) {
    int32_t cell = FontCell(gSpriteFont.font);
    const char* order = FontOrder(gSpriteFont.font);
    int32_t height = gSpriteFont.image != nullptr ? gSpriteFont.image->height : 0;
    for (const char* p = text; *p != 0; p++) {
        int32_t g = LastIndex(order, uint8_t(*p));
        if (g >= 0) {
            // The glyphs lie side by side in one image, and texture coordinates count 32nds of a
            // texel. Glyph 3 in a font 8 wide starts at 3 * 8 * 32 = 768, which is texel 24.
            Gfx_TexRect(x, y, cell, height, int32_t(uint16_t(g * cell * 32)), 0, 1024, 1024, 0);
        }
        // Characters without a glyph still advance, which keeps the drawn text in step with
        // TextWidth.
        x += cell + gSpriteFont.spacing;
    }
}

// Spacing goes between characters and not after the last: five characters of 8 with spacing 1 give
// 45 - 1 = 44. The zero case keeps an empty text from measuring minus the spacing.
int32_t TextWidth(int32_t cell, int32_t spacing, int32_t k) {
    int32_t step = k * (cell + spacing);
    return step == 0 ? 0 : step - spacing;
}

// Reads a picture of the given archive slot's entry into the buffer: at most one picture's bytes
// whatever size the cartridge gives the entry, and a short entry leaves the rest of the picture
// transparent black.
void* ReadPicture(void* buffer, int slot, int32_t entry) {
    RomArchive* a = archive_common_slot(slot);
    if (a == nullptr || entry < 0 || uint32_t(entry) >= a->count || buffer == nullptr) {
        return nullptr;
    }
    const RomArchiveEntry& e = a->entries[entry];
    uint32_t start = a->base + e.offset;
    uint32_t size = e.size < kCreaturePictureBytes ? e.size : kCreaturePictureBytes;
    if (!Rom_Read(buffer, start, start + size, 0)) {
        return nullptr;
    }
    std::memset(static_cast<uint8_t*>(buffer) + size, 0, kCreaturePictureBytes - size);
    return buffer;
}

// All three archives must be there, even though a single picture comes from just one of them.
bool PicturesOpen() {
    return archive_common_slot(kSlotPictures) != nullptr && archive_common_slot(kSlotAltPictures) != nullptr &&
           archive_common_slot(kSlotFormPictures) != nullptr;
}

}  // namespace

int32_t Sprite_LoadFile(uint16_t n) {
    RomArchive* a = archive_common_slot(kSlotSprites);
    if (a == nullptr) {
        return 0;
    }
    // A file already in memory must not reach ConvertFile again, or its headers would be swapped
    // twice.
    if (Archive_PeekLoaded(a, n) != nullptr) {
        return 1;
    }
    if (n >= a->count) {
        return 0;
    }
    auto* block = static_cast<uint8_t*>(Archive_GetEntry(a, n));
    if (block == nullptr) {
        return 0;
    }
    // Ties the block to its archive entry: when the heap runs the callback, Archive_OnEntryFreed
    // gets the address of the entry's handle.
    Heap_SetBlockCallback(block, reinterpret_cast<uint64_t>(&a->entries[n].handle), Archive_OnEntryFreed);
    ConvertFile(block, Heap_GetBlockSize(block));
    return 1;
}

int32_t Sprite_UnloadFile(int32_t n) {
    return Archive_FreeLoaded(archive_common_slot(kSlotSprites), n);
}

// Checks the table and the image against the block's size on each call. The pointer belongs to the
// loaded file and must not be freed by the caller.
SpriteImage* Sprite_Get(int32_t f, int32_t i) {
    auto* file = static_cast<uint8_t*>(Archive_PeekLoaded(archive_common_slot(kSlotSprites), f));
    if (file == nullptr || i < 0) {
        return nullptr;
    }
    uint32_t held = Heap_GetBlockSize(file);
    if (held < 4) {
        return nullptr;
    }
    uint32_t count = Be32(file);
    if (uint32_t(i) >= count || 4 + uint64_t(count) * 4 > held) {
        return nullptr;
    }
    uint32_t offset = Be32(file + 4 + 4 * i);
    if (!ImageFits(file, held, count, offset)) {
        return nullptr;
    }
    return reinterpret_cast<SpriteImage*>(file + offset - 8);
}

int32_t Sprite_GetWidth(const SpriteImage* image) {
    return image != nullptr ? image->width : 0;
}
int32_t Sprite_GetHeight(const SpriteImage* image) {
    return image != nullptr ? image->height : 0;
}
int32_t Sprite_GetFormat(const SpriteImage* image) {
    return image != nullptr ? image->format : -1;
}
// The failure value is -1 because 0 is a real size, 4 bits per texel.
int32_t Sprite_GetPixelSize(const SpriteImage* image) {
    return image != nullptr ? image->size : -1;
}
void* Sprite_GetPixels(SpriteImage* image) {
    return image != nullptr ? reinterpret_cast<uint8_t*>(image) + 8 : nullptr;
}
uint32_t Sprite_GetPixelBytes(const SpriteImage* image) {
    return image != nullptr ? PixelBytes(image) : 0;
}
void* Sprite_GetPalette(SpriteImage* image) {
    if (image == nullptr || image->format != 2) {
        return nullptr;
    }
    // Skips the 8-byte header, the pixels and the 8 bytes between pixels and palette.
    return reinterpret_cast<uint8_t*>(image) + 16 + PixelBytes(image);
}

// cx and cy cut columns and rows off the image's far end. A cut larger than the image is ignored
// and the full extent drawn. Returns 0, with nothing queued, when the image is null or two of its
// rows don't fit one load.
int32_t Sprite_DrawEx(int32_t x, int32_t y, int32_t cx, int32_t cy, SpriteImage* image, int32_t alignment,
                      int32_t flags, uint32_t cycle) {
    if (image == nullptr) {
        return 0;
    }
    int32_t per_load;
    // Texels that fill the 4096 bytes of texture memory at each size.
    switch (image->size) {
        case 1: per_load = 4096; break;
        case 2: per_load = 2048; break;
        case 3: per_load = 1024; break;
        default: per_load = 8192; break;
    }
    bool indexed = image->format == 2;
    if (indexed) {
        // The palette takes the upper half of texture memory, leaving half for pixels.
        per_load /= 2;
    }
    int32_t width = image->width;
    // Rounded down to even so that a strip of 4-bit texels ends on a whole byte even at odd
    // widths. A 16-bit image 97 wide fits 2048 / 97 = 21 rows, so strips are 20 high.
    int32_t rows_per_load = width > 0 ? (per_load / width) & ~1 : 0;
    if (rows_per_load > 0x3FFE) {
        rows_per_load = 0x3FFE;
    }
    if (rows_per_load < 2) {
        return 0;
    }
    if (indexed) {
        LoadPalette(image);
    }
    // x is the left edge for alignment 0, the centre for 1 and the right edge for 2. The full
    // width counts here, not the width left after cx.
    if (alignment == 2) {
        x -= width;
    } else if (alignment == 1) {
        x -= width / 2;
    }
    int32_t rows = image->height - cy;
    if (rows < 0) {
        rows = image->height;
    }
    int32_t drawn = width - cx;
    if (drawn < 0) {
        drawn = width;
    }
    for (int32_t w = 0; w < rows; w += rows_per_load) {
        int32_t b = rows - w < rows_per_load ? rows - w : rows_per_load;
        LoadStrip(image, w, b);
        int32_t top, t, dtdy;
        if (flags & kSpriteFlipY) {
            // Flipped images stack their strips from the bottom up, and each strip is read from
            // its last row backwards.
            top = y + rows - w - b - 1;
            t = (b - 1) * 32;
            // Steps are in 1024ths of a texel per pixel, and 0xFC00 is -1024 in 16 bits: one texel
            // back per pixel.
            dtdy = 0xFC00;
        } else {
            top = y + w;
            t = 0;
            dtdy = 1024;
        }
        bool flip_x = (flags & kSpriteFlipX) != 0;
        Gfx_TexRect(x, top, drawn, b, flip_x ? (width - 1) * 32 : 0, t, flip_x ? 0xFC00 : 1024, dtdy, cycle);
        if (flags & kSpriteMirrorCopy) {
            // Draws the strip just loaded a second time, to the right and in the opposite
            // horizontal direction, which gives a symmetrical picture from half the image.
            Gfx_TexRect(x + width, top, width, b, flip_x ? 0 : (width - 1) * 32, t, flip_x ? 1024 : 0xFC00, dtdy, cycle);
        }
    }
    return 1;
}

// Splits into strips as Sprite_DrawEx does, but x is always the left edge and kSpriteFlipX is the
// only flag looked at. Written as a negated comparison, the scale test refuses NaN as well as zero
// and negative values.
int32_t Sprite_DrawScaled(int32_t x, int32_t y, SpriteImage* image, float scale, uint16_t flags, uint32_t cycle) {
    if (image == nullptr || !(scale > 0.0f)) {
        return 0;
    }
    const bool indexed = image->format == 2;
    int32_t per_load = image->size == 1 ? 4096 : image->size == 2 ? 2048 : image->size == 3 ? 1024 : 8192;
    if (indexed) {
        per_load /= 2;
    }
    const int32_t width = image->width;
    int32_t rows_per_load = width > 0 ? (per_load / width) & ~1 : 0;
    rows_per_load = rows_per_load > 0x3FFE ? 0x3FFE : rows_per_load;
    if (rows_per_load < 2) {
        return 0;
    }
    if (indexed) {
        LoadPalette(image);
    }
    auto scaled = [scale](int32_t n) { return int32_t(float(n) * scale + 0.5f); };
    // The texture step is the inverse of the scale: 512 at double size, 2048 at half size.
    const int32_t step = int32_t(1024.0f / scale + 0.5f);
    const bool flip_x = (flags & kSpriteFlipX) != 0;
    for (int32_t w = 0; w < image->height; w += rows_per_load) {
        const int32_t b = image->height - w < rows_per_load ? image->height - w : rows_per_load;
        // Both edges are rounded from the image's top, so neighbouring strips share an edge and
        // leave no gap. At scale 0.33, strips of 20 rows have edges at 0, 7 and 13; rounding each
        // height alone would give 7 and 7 and drift.
        const int32_t top = y + scaled(w), bottom = y + scaled(w + b);
        // At small scales a strip can round to no height, and then its load is skipped too.
        if (bottom <= top) {
            continue;
        }
        LoadStrip(image, w, b);
        Gfx_TexRect(x, top, scaled(width), bottom - top, flip_x ? (width - 1) * 32 : 0, 0, flip_x ? -step : step, step,
                    cycle);
    }
    return 1;
}

int32_t Sprite_DrawFlags(int32_t x, int32_t y, SpriteImage* image, int32_t alignment, uint16_t flags, uint32_t cycle) {
    return Sprite_DrawEx(x, y, 0, 0, image, alignment, flags, cycle);
}

int32_t Sprite_Draw(int32_t x, int32_t y, SpriteImage* image, int32_t alignment, uint32_t cycle) {
    return Sprite_DrawEx(x, y, 0, 0, image, alignment, 0, cycle);
}

int32_t Sprite_DrawClipped(int32_t x, int32_t y, int32_t cx, int32_t cy, SpriteImage* image, int32_t alignment,
                           uint32_t cycle) {
    return Sprite_DrawEx(x, y, cx, cy, image, alignment, 0, cycle);
}

// Queues the whole image as one load, with no strips and no palette, so it suits images that fit
// texture memory at once.
int32_t Sprite_LoadTexture(SpriteImage* image) {
    if (image == nullptr) {
        return 0;
    }
    LoadStrip(image, 0, image->height);
    return 1;
}

int32_t Sprite_LoadTextureEx(SpriteImage* image, int32_t tmem, int32_t tile) {
    if (image == nullptr) {
        return 0;
    }
    Gfx_LoadTextureBlockTmem(Sprite_GetPixels(image), tmem, tile, image->format, image->size, image->width,
                             image->height, 1, 0, 2, 2, 0, 0, 0, 0);
    return 1;
}

void* Sprite_GetPicture(int32_t number) {
    return Archive_GetRomt13File(number);
}

// A given buffer must hold kRomImageBytes, since that much is read whatever the image's size. With
// a null buffer a block is allocated, and on success it is the caller's to free.
void* Sprite_ReadFromRom(void* buffer, int32_t n, int32_t i) {
    int32_t handled = 0;
    void* result = GraphicsHooks_SpriteOverride(buffer, n, 0, &handled);
    if (handled) {
        return result;
    }
    RomArchive* a = archive_common_slot(kSlotArchive15);
    if (a == nullptr) {
        return buffer;
    }
    auto* image = static_cast<uint8_t*>(buffer != nullptr ? buffer : Heap_Alloc(kRomImageBytes, 0));
    // Frees only a block allocated here; a caller's buffer is left to the caller.
    auto fail = [&]() -> void* {
        if (buffer == nullptr && image != nullptr) {
            Heap_Free(image);
        }
        return nullptr;
    };
    if (image == nullptr || n < 0 || uint32_t(n) >= a->count) {
        return fail();
    }
    auto* head = static_cast<uint8_t*>(Heap_Alloc(16, 1));
    if (head == nullptr) {
        return fail();
    }
    uint32_t start = a->base + a->entries[n].offset;
    bool ok = Rom_Read(head, start, start + 16, 0);
    uint32_t count = Be32(head);
    // The 16 bytes read hold the count and three offset words, so images past index 2 cannot be
    // located.
    if (!ok || i < 0 || uint32_t(i) >= count || i > 2) {
        Heap_Free(head);
        return fail();
    }
    // Only the low 20 bits of an offset word are the offset, as in the sprite files.
    uint32_t from = start + (Be32(head + 4 + 4 * i) & 0x000FFFFFu) - 8;
    Heap_Free(head);
    if (!Rom_Read(image, from, from + kRomImageBytes, 0)) {
        return fail();
    }
    // Only the header is turned to host order; pixels stay as they are on the cartridge.
    SwapHeader(reinterpret_cast<SpriteImage*>(image));
    return image;
}

// Sprite text.

int32_t SpriteText_SelectFont(int32_t f, int32_t i) {
    SpriteImage* image = Archive_GetCommon() != nullptr ? Sprite_Get(f, i) : nullptr;
    if (image == nullptr) {
        gSpriteFont.image = nullptr;
        return 0;
    }
    gSpriteFont.image = image;
    // An image that is no known font sets the index to -1, which makes SpriteText_PrintF and
    // SpriteText_DrawString return without drawing.
    gSpriteFont.font = int16_t(SpriteText_GetFontIndex(f, i));
    if (gSpriteFont.font != 0) {
        return 0;
    }
    Sprite_LoadTexture(image);
    return 1;
}

void SpriteText_SetSpacing(int16_t pixels) {
    gSpriteFont.spacing = pixels;
}

void SpriteText_PrintF(int32_t x, int32_t y, int32_t alignment, const char* format, ...) {
    if (gSpriteFont.font < 0) {
        return;
    }
    char text[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 1) {
        return;
    }
    // vsnprintf returns the length the full text would have had. Clamping it makes the width, and
    // so the alignment, match the 255 characters that are drawn.
    if (n > 255) {
        n = 255;
    }
    text[n] = 0;
    int32_t width = TextWidth(FontCell(gSpriteFont.font), gSpriteFont.spacing, n);
    if (alignment == 1) {
        x -= width / 2;
    } else if (alignment == 2) {
        x -= width;
    }
    DrawGlyphs(x, y, text);
}

int32_t SpriteText_MeasureString(int32_t font, int32_t spacing, const char* text) {
    return TextWidth(FontCell(font), spacing, int32_t(std::strlen(text)));
}

void SpriteText_DrawString(int32_t x, int32_t y, const char* text) {
    if (gSpriteFont.font < 0) {
        return;
    }
    DrawGlyphs(x, y, text);
}

int32_t SpriteText_FindGlyph(int32_t font, int32_t c) {
    return LastIndex(FontOrder(font), c);
}

int32_t SpriteText_GetFontIndex(int32_t file, int32_t image) {
    return file == 239 && image == 0 ? 0 : -1;
}

// Creature pictures.

void* Picture_LoadCreature(void* buffer, int32_t s, int32_t alternate, int32_t form) {
    // Pictures are numbered from 1 and entries from 0, hence s - 1 below. Number 235 has an
    // archive of its own, indexed by form, and ignores alternate.
    if (s < 1 || s > 279 || Archive_GetCommon() == nullptr || !PicturesOpen()) {
        return nullptr;
    }
    if (s == 235) {
        return ReadPicture(buffer, kSlotFormPictures, form);
    }
    return ReadPicture(buffer, alternate != 0 ? kSlotAltPictures : kSlotPictures, s - 1);
}

// Without a record this gives the plain picture of s. With one, the record's display species
// replaces s, and its hue shift recolours the picture after reading.
void* Picture_LoadForCreature(void* buffer, int32_t s, const void* record) {
    if (Archive_GetCommon() == nullptr) {
        return nullptr;
    }
    if (record == nullptr) {
        if (s < 1 || s > 279 || !PicturesOpen()) {
            return nullptr;
        }
        return s == 235 ? ReadPicture(buffer, kSlotFormPictures, 0) : ReadPicture(buffer, kSlotPictures, s - 1);
    }
    int32_t shift = Model_GetHueShift(static_cast<const CreatureRecord*>(record));
    s = Creature_GetDisplaySpecies(record);
    int32_t form = 0;
    if (s == 235) {
        form = Pattern_FromValue(Be16(static_cast<const uint8_t*>(record) + 22));
    }
    bool alternate = false;
    // Kind 2 replaces the hue shift with the species' own; kind 1 drops the shift and takes a
    // picture from the alternate archive; any other kind keeps the record's shift.
    if (GraphicsHooks_HueIsShiny(record)) {
        int32_t kind = ModelDb_GetAltColorKind(s);
        if (kind == 2) {
            shift = ModelDb_GetAltColorId(s);
        } else if (kind == 1) {
            shift = 0;
            alternate = true;
        }
    }
    // The range is checked only here because s was replaced by the record's species above.
    if (s < 1 || s > 279 || !PicturesOpen()) {
        return nullptr;
    }
    void* read = s == 235   ? ReadPicture(buffer, kSlotFormPictures, form)
                 : alternate ? ReadPicture(buffer, kSlotAltPictures, s - 1)
                             : ReadPicture(buffer, kSlotPictures, s - 1);
    if (read != nullptr && shift != 0) {
        // 1600 is the pixel count of a 40 by 40 picture.
        Picture_Recolor(read, 1600, shift);
    }
    return read;
}

// Changes the pixels in place; count is in pixels, not bytes. Each is read and written back
// big-endian, the order the buffer had from the cartridge.
void Picture_Recolor(void* pixels, int32_t count, int32_t shift) {
    auto* p = static_cast<uint8_t*>(pixels);
    for (int32_t i = 0; i < count; i++) {
        uint16_t c = Color_ShiftHue16(Be16(p + 2 * i), shift);
        p[2 * i] = uint8_t(c >> 8);
        p[2 * i + 1] = uint8_t(c);
    }
}

void Picture_Draw(int32_t x, int32_t y, void* pixels, int32_t alignment, uint32_t cycle) {
    if (pixels == nullptr) {
        return;
    }
    if (alignment == 2) {
        x -= 40;
    } else if (alignment == 1) {
        x -= 20;
    }
    Gfx_DrawImageRGBA16(x, y, 40, 40, pixels, 40, cycle);
}

// UI scripts.

int32_t Archive_PreloadUiText(const void* command, uint32_t* font_mask) {
    // The font's bit is added to the mask even when the message file fails to load. Bits only
    // accumulate here; Archive_PreloadUiScript clears the mask first.
    const auto* c = static_cast<const uint8_t*>(command);
    uint32_t bit = Ui_FontBitFromNumber(int32_t(Be32(c + 16)));
    int32_t ok = Msg_LoadFile(Be16(c + 32));
    if (font_mask != nullptr) {
        *font_mask |= bit;
    }
    return ok;
}

int32_t Archive_PreloadUiWindow(const void* command) {
    const auto* c = static_cast<const uint8_t*>(command);
    // Byte 21 chooses the source: zero means a sprite file numbered at byte 16, anything else a
    // file numbered at byte 18.
    if (c[21] == 0) {
        return Sprite_LoadFile(Be16(c + 16));
    }
    return Archive_GetRomt13File(Be16(c + 18)) != nullptr ? 1 : 0;
}

int32_t Archive_PreloadUiSprite(const void* command) {
    const auto* c = static_cast<const uint8_t*>(command);
    int32_t ok = 1;
    // A failure doesn't end the loop, so the remaining files still get loaded and only the result
    // tells of it.
    for (int at : {24, 28, 32, 36}) {
        if (!Sprite_LoadFile(Be16(c + at))) {
            ok = 0;
        }
    }
    return ok;
}

// Walks the commands by their lengths until a code of 0. Codes other than the three below need no
// files and count as loaded, so an empty script returns 1. One failed command makes the result 0
// but the walk goes on.
int32_t Archive_PreloadUiScript(const void* script, uint32_t* font_mask) {
    if (font_mask != nullptr) {
        *font_mask = 0;
    }
    int32_t ok = 1;
    const auto* c = static_cast<const uint8_t*>(script);
    for (uint32_t code; (code = Ui_GetCommandCode(c)) != 0;) {
        uint32_t length = Ui_GetCommandLength(c);
        int32_t loaded = 1;
        if (code == 0x0013) {
            loaded = Archive_PreloadUiText(c, font_mask);
        } else if (code == 0x0012) {
            loaded = Archive_PreloadUiWindow(c);
        } else if (code == 0x0011) {
            loaded = Archive_PreloadUiSprite(c);
        }
        if (!loaded) {
            ok = 0;
        }
        if (length == 0) {
            break;  // a command without a length would hold the walk in place
        }
        c += length;
    }
    return ok;
}

int32_t Archive_PreloadUiScriptAssets(const void* script, uint32_t* font_mask) {
    return Archive_PreloadUiScript(script, font_mask);
}
