/*
 * Draws and measures strings with the game's fonts or the host's system glyphs, by appending
 * commands at gGfxWritePos. Text_LoadCharMaps first fills the code-to-glyph tables, then
 * Text_CreatePrinter allocates the one current printer and loads its fonts, and Text_Begin and
 * Text_End bracket the drawing. Text_Layout is the core: it walks a string, hands tags to the tag
 * parser and passes each character on as a glyph, and measuring runs the same walk on a scratch
 * copy with drawing off. Printer, font slots, character tables and alpha are file-wide state, and
 * heap callbacks empty the printer pointer and the slots when their blocks are freed.
 */
#include "graphics/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "pending/pending.h"
#include "host/lang/glyphs.h"
#include "host/lang/lang.h"
#include "host/dl/dl.h"

namespace {

// Default ROM offsets, passed through lang_rom_font_offset before use. The character map ends
// where the font archive starts.
constexpr uint32_t kCharMapStart = 0x437670;
constexpr uint32_t kFontArchiveStart = 0x437750;
constexpr uint32_t kFontArchiveEnd = 0x446E30;

constexpr uint32_t kSetupList = 0x80094FB8;
constexpr uint32_t kClosingList = 0x80095000;
constexpr uint32_t kDualList = 0x80095018;
constexpr uint32_t kSingleList = 0x80095040;
constexpr uint32_t kColor2ResetList = 0x80095068;
constexpr uint32_t kAuxList = 0x80095098;
constexpr uint32_t kSpriteSetupList = 0x80094E38;

// Width and height of a glyph cell by slot number, where slot n belongs to font bit 1 << n.
constexpr int16_t kCellSizes[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
constexpr TextColor kWhite = {255, 255, 255, 255};

// The current printer, or null. Nearly every public call checks it, because the block can be freed
// through the heap at any time.
TextPrinter* g_printer;
// Until a map file is read, single_byte is non-zero, so text is taken as one byte per character.
TextCharMapHeader g_header = {0xFF, 0, 0};
uint8_t g_ascii[96];
uint8_t g_extended[128];
uint8_t g_kana[83];
// These point at the arrays above once a table has been copied, and stay null when the file has
// none; lookups in a null table give 0.
const uint8_t* g_ascii_table;
const uint8_t* g_extended_table;
const uint8_t* g_kana_table;
FontSlot g_slots[6];
RomArchive* g_archive;
// The caller's table, kept by pointer and not copied; its length is held in the printer as
// inline_image_count.
TextInlineImage* g_images;
uint16_t g_style;
uint8_t g_alpha = 255;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

bool Same(const TextColor& a, const TextColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TextColor Color(int32_t r, int32_t g, int32_t b, int32_t a) {
    return TextColor{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

// Packs a colour as RGBA and scales its alpha by the global one: 200 under a global 128 becomes
// 200 * 128 / 255 = 100. The stacks keep the unscaled value, so a later alpha change loses
// nothing.
uint32_t Word(const TextColor& c) {
    const uint32_t a = g_alpha == 255 ? c.a : uint32_t(c.a) * g_alpha / 255;
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | a;
}

// which 1: the first colour (environment), 2: the second (primitive).
void EmitColor(const TextPrinter* p, int which) {
    // The pipe sync lets primitives already under way finish before the colour register changes.
    Emit(0xE7000000, 0);
    if (which == 1) {
        Emit(0xFB000000, Word(p->color1[p->color1_depth]));
    } else {
        Emit(0xFA000000, Word(p->color2[p->color2_depth]));
    }
}

// Stores (mode 0) or pushes (mode 1) a colour onto one of the stacks; true when stored.
bool StoreColor(TextColor* stack, uint8_t* depth, int32_t mode, const TextColor& c) {
    if (mode == 1) {
        // The deepest index is 3, so a push at depth 3 is refused and the stack stays as it was.
        if (*depth > 2) {
            return false;
        }
        stack[++*depth] = c;
        return true;
    }
    if (mode == 0) {
        stack[*depth] = c;
        return true;
    }
    return false;
}

uint8_t CurrentFont(const TextPrinter* p) {
    return p->fonts[p->font_depth];
}

// The font for line heights and system glyphs: the printer's, else the current printer's.
uint8_t LineFont(const TextPrinter* p) {
    const uint8_t f = CurrentFont(p);
    return f == 0 && g_printer != nullptr ? CurrentFont(g_printer) : f;
}

const FontSlot& SlotOf(int32_t bits) {
    return g_slots[Text_FontSlotIndex(bits)];
}

// An empty slot has height 0, which places text without its font directly on the line's top.
int32_t HeightOf(int32_t bits) {
    const FontSlot& s = SlotOf(bits);
    return s.entry != nullptr ? s.height : 0;
}

bool SingleByte() {
    return g_header.single_byte != 0;
}

uint32_t GlyphCount() {
    return g_header.glyph_count;
}

// A glyph number whose cell lies inside the font's block, else 0 (glyph 0 itself may not fit:
// then -1, and nothing is drawn).
int32_t CheckedGlyph(const FontSlot& s, int32_t g) {
    // A font block holds one advance byte per glyph, then the cells at one byte per texel. With
    // 200 glyphs of 16 x 16, glyph 3 needs 200 + 4 * 256 = 1224 bytes.
    const uint64_t block = Heap_GetBlockSize(s.entry);
    const uint64_t cell = uint64_t(s.width) * uint64_t(s.height);
    auto fits = [&](int32_t n) { return uint64_t(GlyphCount()) + (uint64_t(n) + 1) * cell <= block; };
    if (g < int32_t(GlyphCount()) && fits(g)) {
        return g;
    }
    return fits(0) && GlyphCount() > 0 ? 0 : -1;
}

uint32_t Low32(const void* p) {
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

// Loads the texels as 16-bit units and then describes them as an 8-bit tile. A glyph goes to tile
// 0 at the start of texture memory and the pattern to tile 1 at word 0x100, so both can be
// resident together.
void LoadTexels(const void* texels, int32_t w, int32_t h, bool pattern) {
    const uint32_t line = uint32_t((w + 7) / 8);
    // For a 16 x 16 cell this gives 128 units, so lrs is 127, and dxt is (2 + 2047) / 2 = 1024.
    // Widths under 8 take a fixed dxt, as w / 8 would be a division by zero.
    const int32_t texels_count = (w * h + 1) / 2;
    const uint32_t lrs = texels_count >= 4096 ? 0xFFF : uint32_t(texels_count - 1) & 0xFFF;
    const uint32_t dxt = (w >= 8 ? uint32_t((w / 8 + 2047) / (w / 8)) : 2048u) & 0xFFF;
    const uint32_t size = uint32_t((w - 1) & 0x3FF) << 14 | uint32_t((h - 1) & 0x3FF) << 2;
    Emit(pattern ? 0xFD900000 : 0xFD700000, uint64_t(reinterpret_cast<uintptr_t>(texels)));
    Emit(pattern ? 0xF5900100 : 0xF5700000, 0x07080200);
    Emit(0xE6000000, 0);
    Emit(0xF3000000, 0x07000000 | lrs << 12 | dxt);
    Emit(0xE7000000, 0);
    if (pattern) {
        Emit(0xF5880100 | (line & 0x1FF) << 9, 0x01080200);
        Emit(0xF2000000, 0x01000000 | size);
    } else {
        Emit(0xF5680000 | (line & 0x1FF) << 9, 0x00080200);
        Emit(0xF2000000, size);
    }
}

// Limits are inclusive. Callers skip only the drawing outside them and still advance the cursor,
// so the rest of the line keeps its place.
bool Drawable(int32_t x, int32_t top) {
    return x >= -639 && x <= 640 && top >= -479 && top <= 480;
}

// The two-texture pattern, once per mode or font change.
void LoadPatternIfNeeded(TextPrinter* p, const FontSlot& s) {
    if ((p->flags & 3) != kTextDualTexture || s.entry == nullptr) {
        return;
    }
    const uint64_t cell = uint64_t(s.width) * uint64_t(s.height);
    // The pattern is stored as one more cell after the last glyph, so the block must have room for
    // GlyphCount() + 1 cells; without it no pattern is loaded and the flag stays clear.
    if (uint64_t(GlyphCount()) + (uint64_t(GlyphCount()) + 1) * cell > Heap_GetBlockSize(s.entry)) {
        return;
    }
    p->flags |= kTextPatternLoaded;
    LoadTexels(s.pixels + GlyphCount() * cell, s.width, s.height, true);
}

// Remembers the last texels by the low 32 bits of their address, so the second l of "ll" costs no
// load. Text_Begin zeroes the memory, since other drawing may have replaced the texture in
// between.
void LoadGlyphIfNew(TextPrinter* p, const void* texels, int32_t w, int32_t h) {
    if (Low32(texels) != p->loaded_texture) {
        p->loaded_texture = Low32(texels);
        LoadTexels(texels, w, h, false);
    }
}

int32_t FormatText(char (&buffer)[kTextFormatMax + 1], const char* format, va_list args) {
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    // vsnprintf returns the length the full text would have had, so it is cut to what the buffer
    // really holds; an error counts as empty.
    return n < 0 ? 0 : std::min(n, kTextFormatMax);
}

// A measuring copy of the printer from the scratch heap; null without room or a printer.
TextPrinter* MeasuringCopy(int32_t font_bits, int32_t letter_spacing) {
    // Tags can change fonts, colours and spacing while a string is laid out, so measuring works on
    // a copy and leaves the live printer untouched.
    if (g_printer == nullptr) {
        return nullptr;
    }
    auto* copy = static_cast<TextPrinter*>(Heap_AllocScratch(sizeof(TextPrinter)));
    if (copy == nullptr) {
        return nullptr;
    }
    *copy = *g_printer;
    // Font bits of 0 keep the font now on top of the stack.
    if (font_bits != 0) {
        copy->fonts[copy->font_depth] = uint8_t(font_bits);
    }
    copy->letter_spacing = int8_t(SingleByte() ? 0 : letter_spacing);
    return copy;
}

int32_t Measure(int32_t font_bits, int32_t letter_spacing, const char* text) {
    TextPrinter* copy = MeasuringCopy(font_bits, letter_spacing);
    if (copy == nullptr) {
        return 0;
    }
    // Without a loaded game font the width is 0, even where system glyphs could have been used.
    const int32_t width = SlotOf(CurrentFont(copy)).entry != nullptr ? Text_Layout(copy, 0, 0, text, 0) : 0;
    Heap_FreeScratch(copy);
    return width;
}

// The system's glyph of a code point at the current font's height; false when there is none.
struct SystemGlyph {
    const uint8_t* texels;
    int32_t row, width, advance;
};
bool GetSystemGlyph(uint32_t code_point, int32_t size, SystemGlyph* out) {
    int32_t row = 0, width = 0, advance = 0;
    const uint8_t* texels = port_font_glyph(code_point, size, &row, &width, &advance);
    if (texels == nullptr) {
        return false;
    }
    *out = SystemGlyph{texels, row, width, advance};
    return true;
}

// Draws (when asked) a system glyph at the cursor and moves it on.
void DrawSystemGlyph(TextPrinter* p, uint32_t code_point, const SystemGlyph& g, int32_t* cursor, int32_t top,
                     int32_t height, int32_t draw) {
    // A space, or a glyph outside the drawable range, only moves the cursor.
    if (code_point != 0x20 && draw != 0 && Drawable(*cursor, top)) {
        LoadPatternIfNeeded(p, SlotOf(CurrentFont(p)));
        LoadGlyphIfNew(p, g.texels, g.row, height);
        if ((p->flags & kTextClipped) != 0) {
            // The step 1024 is 1.0 in the 5.10 fixed point of texture rectangles, one texel per
            // pixel.
            Gfx_TexRect(*cursor, top, g.width, height, 0, 0, 1024, 1024, 0);
        } else {
            Gfx_EmitDirectRect(*cursor, top, *cursor + g.width, top + height, 0);
        }
    }
    *cursor += g.advance + p->letter_spacing;
}

// Printable ASCII and the Latin-1 letters, plus a few signs. Bytes 0xA9 and 0xBE are let through
// because PortCodePoint turns them into the male and female signs.
bool IsPortGlyphByte(uint8_t c) {
    return (c >= 0x20 && c <= 0x7E) || c >= 0xC0 || c == 0xA1 || c == 0xAA || c == 0xBA || c == 0xBF || c == 0xA9 ||
           c == 0xBE;
}

uint32_t PortCodePoint(uint8_t c) {
    return c == 0xA9 ? 0x2642 : c == 0xBE ? 0x2640 : c;
}

}  // namespace

TextCharMapHeader* Text_LoadCharMaps() {
    // The file is needed only while the tables are copied into the static arrays, so nothing
    // refers to it after the region is popped.
    Heap_PushRegion(HeapTag("ANKP"));
    // From here on the calls that need a printer do nothing until Text_CreatePrinter makes a new
    // one.
    g_printer = nullptr;
    g_header.single_byte = 0xFF;
    const uint32_t start = lang_rom_font_offset(0, kCharMapStart);
    const uint32_t end = lang_rom_font_offset(1, kFontArchiveStart);
    const auto* file = static_cast<const uint8_t*>(Rom_LoadFile(start, end, 0, 0));
    if (file != nullptr) {
        // The smaller of the block and the ROM range bounds all reads below; a range whose end is
        // not past its start counts as 0.
        const uint32_t size = std::min<uint32_t>(Heap_GetBlockSize(file), end > start ? end - start : 0);
        // The file opens with two count bytes and a big-endian glyph count, followed by big-endian
        // table offsets at 4, 8 and 12.
        if (size >= 4) {
            g_header.single_byte = file[0];
            g_header.extra_count = file[1];
            g_header.glyph_count = uint16_t(file[2] << 8 | file[3]);
        }
        g_ascii_table = g_extended_table = g_kana_table = nullptr;
        auto copy = [&](int at, uint8_t* table, uint32_t length) -> const uint8_t* {
            if (size < uint32_t(at) + 4) {
                return nullptr;
            }
            const uint32_t offset = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 |
                                    uint32_t(file[at + 2]) << 8 | file[at + 3];
            // Only tables that lie wholly inside the file are taken.
            if (offset == 0 || offset > size || length > size - offset) {
                return nullptr;
            }
            std::memcpy(table, file + offset, length);
            return table;
        };
        g_ascii_table = copy(4, g_ascii, 96);
        // The array has 128 bytes, so at most 32 extra entries are taken after the basic 96; a
        // larger count falls back to 96 alone.
        g_extended_table = copy(8, g_extended, g_header.extra_count <= 32 ? 96u + g_header.extra_count : 96u);
        g_kana_table = copy(12, g_kana, 83);
    }
    Heap_PopRegion(HeapTag("ANKP"));
    return &g_header;
}

// The order matters: Text_LoadFonts needs the printer, emptied slots and an open archive, because
// Text_LoadFontSlot returns early if the printer or archive is missing or the slot is filled.
TextPrinter* Text_CreatePrinter(int32_t font_bits, int32_t side) {
    g_printer = static_cast<TextPrinter*>(
        Heap_AllocWithCallback(sizeof(TextPrinter), side, HeapTag("PRNT"), Text_OnPrinterFreed));
    if (g_printer == nullptr) {
        return nullptr;
    }
    std::memset(g_printer, 0, sizeof *g_printer);
    g_images = nullptr;
    // Clipped drawing is the default, and it is the one flag that Text_Begin keeps.
    g_printer->flags = kTextClipped;
    for (FontSlot& s : g_slots) {
        s = FontSlot{};
    }
    g_archive = Text_OpenFontArchive();
    Text_LoadFonts(font_bits);
    g_style = 0;
    return g_printer;
}

// The pointer is not cleared here; that is the job of Text_OnPrinterFreed, registered when the
// printer was allocated.
void Text_FreePrinter() {
    if (g_printer != nullptr) {
        Heap_Free(g_printer);
    }
}

TextPrinter* Text_GetPrinter() {
    return g_printer;
}

void Text_LoadFontSlot(int32_t bit, int32_t cell_width, int32_t cell_height) {
    const int32_t slot = Text_FontSlotIndex(bit);
    // A slot already filled is kept, so asking again for a loaded font neither reloads it nor
    // changes the default font.
    if (g_printer == nullptr || g_slots[slot].entry != nullptr || g_archive == nullptr) {
        return;
    }
    auto* entry = static_cast<uint8_t*>(Archive_GetEntry(g_archive, uint32_t(slot)));
    if (entry == nullptr) {
        return;
    }
    // The advance bytes come first, one per glyph, and the pixels follow directly after them.
    g_slots[slot] = FontSlot{int16_t(cell_width), int16_t(cell_height), entry, entry + GlyphCount()};
    Heap_SetBlockCallback(entry, uint64_t(slot), Text_OnFontFreed);
    // Each font newly loaded becomes the default for the next Text_Begin, so the last one loaded
    // wins.
    g_printer->default_font = uint8_t(bit);
}

void Text_LoadFonts(int32_t font_bits) {
    if (g_printer == nullptr) {
        return;
    }
    // Runs from high to low so that the lowest requested font ends up as the default: bits 6 load
    // slot 2, then slot 1, and leave default_font at 2.
    for (int32_t slot = 5; slot >= 0; slot--) {
        if ((font_bits & (1 << slot)) != 0) {
            Text_LoadFontSlot(1 << slot, kCellSizes[slot][0], kCellSizes[slot][1]);
        }
    }
}

RomArchive* Text_OpenFontArchive() {
    return Archive_Open(lang_rom_font_offset(1, kFontArchiveStart), lang_rom_font_offset(2, kFontArchiveEnd), 1, 1);
}

void* Text_LoadFontEntry(RomArchive* archive, int32_t bit) {
    return archive != nullptr ? Archive_GetEntry(archive, uint32_t(Text_FontSlotIndex(bit))) : nullptr;
}

void Text_OnPrinterFreed(void* data, uint64_t) {
    // The comparison keeps the release of an older printer from clearing a newer one.
    if (data == g_printer) {
        g_printer = nullptr;
    }
}

void Text_OnFontFreed(void*, uint64_t slot) {
    // The slot is emptied even without a printer: its entry is gone.
    if (slot < 6) {
        g_slots[slot] = FontSlot{};
    }
}

const FontSlot* Text_GetFontSlot(int32_t slot) {
    return slot >= 0 && slot < 6 ? &g_slots[slot] : nullptr;
}

// Expects a single bit. Zero and combinations go to slot 0, so 6 does not mean slots 1 and 2.
int32_t Text_FontSlotIndex(int32_t bits) {
    switch (bits) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        case 16: return 4;
        case 32: return 5;
        default: return 0;
    }
}

void Text_Begin() {
    TextPrinter* p = g_printer;
    if (p == nullptr) {
        return;
    }
    // Drops both texture flags, so each block of text starts in single-texture mode and must ask
    // for the pattern again.
    p->flags &= kTextClipped;
    p->line_spacing = 40;
    p->loaded_texture = 0;
    p->font_depth = 0;
    p->fonts[0] = p->default_font;
    p->color1_depth = 0;
    p->color2_depth = 0;
    p->color1[0] = kWhite;
    p->color2[0] = kWhite;
    if (g_images != nullptr) {
        for (int32_t i = 0; i < p->inline_image_count; i++) {
            g_images[i].head = nullptr;
        }
    }
    CallList(kSetupList);
}

// Inline images are drawn here, after all the glyphs, so that the sprite setup is needed once
// instead of at each image in the text. The closing list is called even without a printer.
void Text_End() {
    if (g_images != nullptr && g_printer != nullptr) {
        CallList(kSpriteSetupList);
        for (int32_t i = 0; i < g_printer->inline_image_count; i++) {
            TextInlineImage& entry = g_images[i];
            for (TextInlineMark* m = entry.head; m != nullptr;) {
                // The link is read first because the mark is freed before the loop moves on.
                TextInlineMark* next = m->next;
                // The callback runs before the sprite is drawn, so changes it makes to the mark's
                // position or the entry's image take effect at once.
                if ((m->flags & 1) != 0 && entry.callback != nullptr) {
                    entry.callback(&entry, m);
                }
                if ((m->flags & 2) != 0) {
                    Sprite_Draw(m->x, m->y, entry.image, 0, 0);
                }
                Heap_FreeScratch(m);
                m = next;
            }
            // The marks are freed, so the head must not go on pointing at them.
            entry.head = nullptr;
        }
    }
    CallList(kClosingList);
}

void Text_UseSingleTexture() {
    if (g_printer != nullptr) {
        g_printer->flags &= uint8_t(~(kTextDualTexture | kTextPatternLoaded));
        CallList(kSingleList);
    }
}

void Text_UseDualTexture() {
    if (g_printer != nullptr) {
        // Clearing the loaded flag makes the next drawn glyph load the pattern again.
        g_printer->flags = uint8_t((g_printer->flags | kTextDualTexture) & ~kTextPatternLoaded);
        CallList(kDualList);
    }
}

TextPrinter* Text_SetClippedDraw() {
    if (g_printer != nullptr) {
        g_printer->flags |= kTextClipped;
    }
    return g_printer;
}

TextPrinter* Text_SetDirectDraw() {
    if (g_printer != nullptr) {
        g_printer->flags &= uint8_t(~kTextClipped);
    }
    return g_printer;
}

void Text_SetFont(int32_t font_bits, int32_t letter_spacing) {
    TextPrinter* p = g_printer;
    if (p == nullptr) {
        return;
    }
    // A font that is not loaded leaves the current one in place, but the letter spacing below is
    // set either way.
    if (SlotOf(font_bits).entry != nullptr) {
        p->fonts[p->font_depth] = uint8_t(font_bits);
        // The pattern is stored in the font's own block, so a new font needs its own loaded.
        p->flags &= uint8_t(~kTextPatternLoaded);
    }
    // Extra letter spacing applies only to language 0; in the others it is forced to 0.
    p->letter_spacing = int8_t(Game_GetLanguage() != 0 ? 0 : letter_spacing);
}

TextPrinter* Text_SelectFont(int32_t mode, int32_t font_bits) {
    if (g_printer != nullptr && SlotOf(font_bits).entry != nullptr) {
        Text_SelectFontOn(g_printer, mode, font_bits);
    }
    return g_printer;
}

void Text_PopFont() {
    if (g_printer != nullptr) {
        Text_PopFontOn(g_printer);
    }
}

int32_t Text_SetLetterSpacing(int32_t n) {
    if (g_printer == nullptr) {
        return 0;
    }
    Text_SetLetterSpacingOn(g_printer, n);
    return 1;
}

void Text_SetLineSpacing(int32_t n) {
    if (g_printer != nullptr) {
        Text_SetLineSpacingOn(g_printer, n);
    }
}

// Mode 0 replaces the colour on top of the stack and leaves the depth alone.
void Text_SetColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    Text_PushColor(0, r, g, b, a);
}

void Text_PushColor(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
    if (g_printer != nullptr) {
        Text_PushColorOn(g_printer, mode, r, g, b, a);
    }
}

void Text_PopColor() {
    if (g_printer != nullptr) {
        Text_PopColorOn(g_printer);
    }
}

void Text_SetColor2(int32_t r, int32_t g, int32_t b, int32_t a) {
    Text_PushColor2(0, r, g, b, a);
}

void Text_PushColor2(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
    if (g_printer != nullptr) {
        Text_PushColor2On(g_printer, mode, r, g, b, a);
    }
}

void Text_PopColor2() {
    if (g_printer != nullptr) {
        Text_PopColor2On(g_printer);
    }
}

// Returns the printer's record to a single white entry; the display list is called even when there
// is no printer.
void Text_ResetColor2() {
    if (g_printer != nullptr) {
        g_printer->color2_depth = 0;
        g_printer->color2[0] = kWhite;
    }
    CallList(kColor2ResetList);
}

void Text_CallAuxList() {
    CallList(kAuxList);
}

void text_set_alpha(int32_t alpha) {
    // Only the low eight bits count, so 256 is the same as 0. An unchanged value emits nothing.
    if (uint8_t(alpha) == g_alpha) {
        return;
    }
    g_alpha = uint8_t(alpha);
    // Colours already sent carry the old alpha, so both are sent again. Without a printer the
    // value is just kept and scales the colours emitted later.
    if (TextPrinter* p = g_printer) {
        Emit(0xE7000000, 0);
        Emit(0xFB000000, Word(p->color1[p->color1_depth]));
        Emit(0xFA000000, Word(p->color2[p->color2_depth]));
    }
}

void Text_SetStyleFlags(uint16_t bits) {
    g_style |= bits;
}

void Text_ClearStyleFlags(uint16_t bits) {
    g_style &= uint16_t(~bits);
}

// Mode 1 pushes and mode 0 replaces the top. A push at depth 3 is refused with 0, and the pattern
// flag is cleared in every case.
int32_t Text_SelectFontOn(TextPrinter* p, int32_t mode, int32_t bits) {
    bool stored = false;
    if (mode == 1 && p->font_depth <= 2) {
        p->fonts[++p->font_depth] = uint8_t(bits);
        stored = true;
    } else if (mode == 0) {
        p->fonts[p->font_depth] = uint8_t(bits);
        stored = true;
    }
    p->flags &= uint8_t(~kTextPatternLoaded);
    return stored ? 1 : 0;
}

int32_t Text_SelectLoadedFontOn(TextPrinter* p, int32_t mode, int32_t bits) {
    return SlotOf(bits).entry != nullptr ? Text_SelectFontOn(p, mode, bits) : 0;
}

int32_t Text_PopFontOn(TextPrinter* p) {
    if (p->font_depth > 0) {
        p->font_depth--;
    }
    return p->font_depth;
}

// Changes the stack without emitting a command, unlike Text_PushColorOn, so the colour on screen
// stays until something sends it.
int32_t Text_SetColorOn(TextPrinter* p, int32_t mode, const TextColor* color) {
    return StoreColor(p->color1, &p->color1_depth, mode, *color) ? 1 : 0;
}

int32_t Text_SetColor2On(TextPrinter* p, int32_t mode, const TextColor* color) {
    return StoreColor(p->color2, &p->color2_depth, mode, *color) ? 1 : 0;
}

int32_t Text_PushColorOn(TextPrinter* p, int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
    const TextColor c = Color(r, g, b, a);
    // A colour equal to the top one is neither stored nor sent, even in push mode, and gives 0.
    // Such a push adds no level for a later pop to remove.
    if (Same(c, p->color1[p->color1_depth]) || !StoreColor(p->color1, &p->color1_depth, mode, c)) {
        return 0;
    }
    EmitColor(p, 1);
    return 1;
}

int32_t Text_PushColor2On(TextPrinter* p, int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a) {
    const TextColor c = Color(r, g, b, a);
    if (Same(c, p->color2[p->color2_depth]) || !StoreColor(p->color2, &p->color2_depth, mode, c)) {
        return 0;
    }
    EmitColor(p, 2);
    return 1;
}

// The bottom entry is never removed; a real pop sends the colour it uncovers.
void Text_PopColorOn(TextPrinter* p) {
    if (p->color1_depth > 0) {
        p->color1_depth--;
        EmitColor(p, 1);
    }
}

void Text_PopColor2On(TextPrinter* p) {
    if (p->color2_depth > 0) {
        p->color2_depth--;
        EmitColor(p, 2);
    }
}

void Text_SetLineSpacingOn(TextPrinter* p, int32_t n) {
    p->line_spacing = int8_t(n);
}

void Text_SetLetterSpacingOn(TextPrinter* p, int32_t n) {
    p->letter_spacing = int8_t(Game_GetLanguage() != 0 ? 0 : n);
}

// Only the low byte counts: 'A' (0x41) reads entry 0x21 of the ASCII table, 0x90 reads entry 0 of
// the extended one, and 0x80 to 0x8F give glyph 0.
int32_t Text_GetNarrowGlyphIndex(uint32_t code) {
    const uint32_t b = code & 0xFF;
    if (b >= 0x20 && b <= 0x7F) {
        return g_ascii_table != nullptr ? g_ascii_table[b - 0x20] : 0;
    }
    if (b >= 0x90) {
        return g_extended_table != nullptr ? g_extended_table[b - 0x90] : 0;
    }
    return 0;
}

int32_t Text_GetWideGlyphIndex(uint32_t code) {
    const uint32_t u = code & 0xFFFF;
    auto ascii = [](uint32_t i) { return g_ascii_table != nullptr ? int32_t(g_ascii_table[i]) : 0; };
    auto extended = [](uint32_t i) { return g_extended_table != nullptr ? int32_t(g_extended_table[i]) : 0; };
    auto kana = [](uint32_t i) { return g_kana_table != nullptr ? int32_t(g_kana_table[i]) : 0; };
    // These three single codes must be tested before the mask below, which would turn 0xA9 into
    // 0x29, a closing bracket. 0xE9 takes the glyph of a plain e.
    if (u == 0xA9) {
        return extended(0x49);
    }
    if (u == 0xBE) {
        return extended(0x4A);
    }
    if (u == 0xE9) {
        return ascii(0x45);
    }
    // Dropping the top bit of both bytes brings EUC-style codes to their JIS values: 0xA4A2
    // becomes 0x2422, which is kana entry 1 plus 175.
    const uint32_t m = u & 0x7F7F;
    if (m >= 0x20 && m <= 0x7F) {
        return ascii(m - 0x20);
    }
    if (m >= 0x2120 && m <= 0x217F) {
        return extended(m - 0x2120);
    }
    // Wide digits, capitals and small letters need no table: they map straight to glyphs 16 to 25,
    // 26 to 51 and 149 to 174.
    if (m >= 0x2330 && m <= 0x2339) {
        return int32_t(m - 0x2320);
    }
    if (m >= 0x2341 && m <= 0x235A) {
        return int32_t(m - 0x2327);
    }
    if (m >= 0x2361 && m <= 0x237A) {
        return int32_t(m - 0x22CC);
    }
    if (m >= 0x2421 && m <= 0x2473) {
        return kana(m - 0x2421) + 175;
    }
    if (m >= 0x2521 && m <= 0x2573) {
        return kana(m - 0x2521) + 69;
    }
    return m == 0x2574 ? 255 : 0;
}

int32_t Text_GetGlyphIndex(uint32_t code) {
    return SingleByte() ? Text_GetNarrowGlyphIndex(code) : Text_GetWideGlyphIndex(code);
}

int32_t Text_GetGlyphAdvance(int32_t slot, uint32_t code) {
    const FontSlot& s = g_slots[slot >= 0 && slot < 6 ? slot : 0];
    if (s.entry == nullptr) {
        return 0;
    }
    // With style bit 0 set in language 0, every character advances by the cell height, which gives
    // fixed-width text.
    if (Game_GetLanguage() == 0 && (g_style & 1) != 0) {
        return s.height;
    }
    const int32_t g = CheckedGlyph(s, Text_GetGlyphIndex(code));
    return g >= 0 ? s.entry[g] : 0;
}

// Returns the next x whether or not anything was drawn, so measuring and drawing move alike. Here
// top is the cell's upper edge, not a baseline.
int32_t Text_DrawGlyph(TextPrinter* p, int32_t x, int32_t top, uint32_t code, int32_t draw) {
    const int32_t slot = Text_FontSlotIndex(CurrentFont(p));
    FontSlot& s = g_slots[slot];
    const int32_t advance = Text_GetGlyphAdvance(slot, code);
    if (draw != 0 && s.entry != nullptr && Drawable(x, top)) {
        const int32_t g = CheckedGlyph(s, Text_GetGlyphIndex(code));
        if (g >= 0) {
            LoadPatternIfNeeded(p, s);
            LoadGlyphIfNew(p, s.pixels + uint32_t(g) * uint32_t(s.width * s.height), s.width, s.height);
            // With a single texture the clipped rectangle starts at 32, one texel in 10.5 fixed
            // point, and so skips the cell's first column; with two textures it starts at 0.
            const int32_t b = (p->flags & kTextDualTexture) != 0 ? 0 : 1;
            if ((p->flags & kTextClipped) != 0) {
                Gfx_TexRect(x, top, s.width - 1, s.height, 32 * b, 0, 1024, 1024, 0);
            } else {
                Gfx_EmitDirectRect(x, top, x + s.width - 1 + b, top + s.height, b);
            }
        }
    }
    return x + advance + p->letter_spacing;
}

// Returns the widest extent reached, never below 0. The printer is changed by the tags it meets,
// so fonts and colours set in the text outlast the call.
int32_t Text_Layout(TextPrinter* p, int32_t x, int32_t y, const char* text, int32_t draw) {
    if (p == nullptr || text == nullptr) {
        return 0;
    }
    const auto* s = reinterpret_cast<const uint8_t*>(text);
    int32_t cursor = x - 1;
    int32_t baseline = y + HeightOf(LineFont(p));
    int32_t width = 0;
    const bool single = SingleByte();
    while (*s != 0) {
        const uint8_t ch = *s;
        if (ch == '\n') {
            s++;
            cursor = x - 1;
            // A line moves down by the printer's spacing, not by the font height, so the two are
            // independent.
            y += p->line_spacing;
            baseline = y + HeightOf(LineFont(p));
        } else if (ch == '<') {
            const int32_t h = HeightOf(LineFont(p));
            // Tags get the vertical middle of the line: with a height of 16 that is 8 above the
            // baseline.
            const int32_t centre = h != 0 ? baseline - h / 2 : baseline;
            s = reinterpret_cast<const uint8_t*>(Text_ParseTag(p, reinterpret_cast<const char*>(s + 1), &cursor, centre, draw));
        } else {
            // Read again for each character because a tag may have changed the font. The baseline
            // stays, so mixed sizes share their lower edge: after a 24-high start, a 16-high glyph
            // begins 8 lower.
            const int32_t height = HeightOf(LineFont(p));
            const int32_t top = baseline - height;
            uint32_t code = ch;
            int used = 1;
            bool game_font = true;
            SystemGlyph glyph{};
            uint32_t code_point = 0;
            if (!single) {
                // The check on the second byte keeps a lone lead byte at the end from swallowing
                // the terminator.
                if (ch >= 0x80 && s[1] != 0) {
                    code = uint32_t(ch) << 8 | s[1];
                    used = 2;
                }
            } else if (ch >= 0x81 && ch <= 0x8F && s[1] >= 0x80) {
                used = 2;
                code_point = lang_wide_char_code_point(ch, s[1]);
                if (code_point == 0) {
                    code_point = '?';
                }
                // When the character has no system glyph, a system question mark is tried, and
                // code_point is changed with it so the drawing matches; failing that, the game
                // font's question mark is used.
                if (GetSystemGlyph(code_point, height, &glyph) || GetSystemGlyph(code_point = '?', height, &glyph)) {
                    game_font = false;
                } else {
                    code = '?';
                }
            } else if (lang_needs_port_glyphs() != 0 && IsPortGlyphByte(ch)) {
                code_point = PortCodePoint(ch);
                // A byte without a system glyph falls back to the game font with its original
                // code.
                game_font = !GetSystemGlyph(code_point, height, &glyph);
            }
            s += used;
            if (game_font) {
                const int32_t f = CurrentFont(p);
                const int32_t slot = Text_FontSlotIndex(f);
                const bool single_bit = f != 0 && (f & (f - 1)) == 0;
                // Game glyphs are set closer by 1 or 2 pixels: 2 from slot 1 up in single-byte
                // text and from slot 2 up in two-byte text. An advance of 10 with no spacing and k
                // = 2 moves the cursor by 8.
                const int32_t k = single_bit && (single ? slot >= 1 : slot >= 2) ? 2 : 1;
                cursor = Text_DrawGlyph(p, cursor, top, code, draw) - k;
            } else {
                DrawSystemGlyph(p, code_point, glyph, &cursor, top, height, draw);
            }
            // Spacing after the last character is no part of the measured width. Two glyphs with
            // advance 10, spacing 2 and k = 1 measure 11 + 11 - 2 = 20.
            if (draw == 0 && *s == 0) {
                cursor -= p->letter_spacing;
            }
        }
        width = std::max(width, cursor - (x - 1));
    }
    return width;
}

int32_t Text_DrawAligned(int32_t x, int32_t y, int32_t mode, const char* text) {
    if (g_printer == nullptr) {
        return 0;
    }
    // Modes 1 and 3 centre on x and modes 2 and 4 end at x; others start at x. A width of 61
    // centred on 160 starts at 130. The widest line sets one shift for the whole text.
    if (mode >= 1 && mode <= 4) {
        const int32_t w = Measure(0, g_printer->letter_spacing, text);
        x -= mode == 1 || mode == 3 ? w / 2 : w;
    }
    return Text_Layout(g_printer, x, y, text, 1);
}

void Text_DrawFormat(int32_t x, int32_t y, const char* format, ...) {
    if (format == nullptr || g_printer == nullptr) {
        return;
    }
    char text[kTextFormatMax + 1];
    va_list args;
    va_start(args, format);
    const int32_t n = FormatText(text, format, args);
    va_end(args);
    if (n > 0) {
        Text_Layout(g_printer, x, y, text, 1);
    }
}

void Text_DrawAlignedFormat(int32_t x, int32_t y, int32_t mode, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Text_DrawAlignedFormatV(x, y, mode, format, args);
    va_end(args);
}

void Text_DrawAlignedFormatV(int32_t x, int32_t y, int32_t mode, const char* format, va_list args) {
    if (format == nullptr || g_printer == nullptr) {
        return;
    }
    char text[kTextFormatMax + 1];
    if (FormatText(text, format, args) == 0) {
        return;
    }
    // Modes 3 and 4 align each line by its own width, so the text is cut at its newlines; modes 1
    // and 2 shift all lines together.
    const bool by_line = mode == 3 || mode == 4;
    for (char* piece = text; *piece != 0;) {
        char* end = by_line ? std::strchr(piece, '\n') : nullptr;
        if (end != nullptr) {
            *end = 0;
        }
        int32_t at = x;
        if (mode >= 1 && mode <= 4) {
            // Measured only after the previous piece is drawn, so the copy starts with any font or
            // spacing that piece's tags left behind.
            const int32_t w = Measure(0, g_printer->letter_spacing, piece);
            at -= mode == 1 || mode == 3 ? w / 2 : w;
        }
        Text_Layout(g_printer, at, y, piece, 1);
        if (end == nullptr) {
            break;
        }
        // Read after drawing, so a spacing changed within the line already applies. Empty lines
        // also move y, while a trailing newline ends the loop with nothing more drawn.
        y += g_printer->line_spacing;
        piece = end + 1;
    }
}

// Takes y as the top of the cell and returns the x for the next character, or x itself without a
// printer.
int32_t Text_DrawChar(int32_t x, int32_t y, uint32_t code) {
    return g_printer != nullptr ? Text_DrawGlyph(g_printer, x, y, code, 1) : x;
}

int32_t Text_MeasureString(int32_t font_bits, int32_t letter_spacing, const char* text) {
    return Measure(font_bits, letter_spacing, text);
}

int32_t Text_MeasureFormat(int32_t font_bits, int32_t letter_spacing, const char* format, ...) {
    if (format == nullptr) {
        return 0;
    }
    char text[kTextFormatMax + 1];
    va_list args;
    va_start(args, format);
    FormatText(text, format, args);
    va_end(args);
    return Measure(font_bits, letter_spacing, text);
}

int32_t Text_GetFontHeightOn(const TextPrinter* p, int32_t font_bits) {
    // Font bits of 0 mean the printer's current font; other values work without a printer.
    if (font_bits == 0) {
        if (p == nullptr) {
            return 0;
        }
        font_bits = CurrentFont(p);
    }
    return HeightOf(font_bits);
}

int32_t Text_GetFontHeight(int32_t font_bits) {
    return Text_GetFontHeightOn(g_printer, font_bits);
}

// Counts newlines plus one, so null and empty text both give 1.
int32_t Text_CountLines(const char* text) {
    int32_t n = 1;
    for (const char* p = text; p != nullptr && *p != 0; p++) {
        n += *p == '\n' ? 1 : 0;
    }
    return n;
}

void Text_ClearInlineImages(TextInlineImage* table, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        table[i] = TextInlineImage{};
    }
}

int32_t Text_SetInlineImageTable(TextInlineImage* table, int32_t count) {
    // The count is stored in a byte, hence the limit of 255. The table itself must outlive its use
    // by the printer.
    if (count < 1 || count > 255 || g_printer == nullptr) {
        return 0;
    }
    g_images = table;
    g_printer->inline_image_count = uint8_t(count);
    return 1;
}

int32_t Text_SetInlineImage(int32_t index, SpriteImage* image, TextInlineCallback callback, uint32_t value) {
    if (g_printer == nullptr || g_images == nullptr || index < 0 || index >= g_printer->inline_image_count) {
        return 0;
    }
    // The entry's list of marks is left alone, so marks already queued are handled by Text_End
    // with the new image and callback.
    g_images[index].image = image;
    g_images[index].callback = callback;
    g_images[index].value = value;
    return 1;
}


// False until a map file has been read, because the header starts out as single-byte.
bool Text_IsTwoByte() {
    return g_header.single_byte == 0;
}

// The tags' access to the inline-image table.
TextInlineImage* Text_GetInlineImages() {
    return g_images;
}
