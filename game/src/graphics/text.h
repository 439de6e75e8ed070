// The text printer every screen prints through: the character map from the cartridge (character
// codes to glyph numbers), six font slots loaded from the font archive, the current printer with
// its font and colour stacks, and the layout that turns a text with markup tags into glyph loads
// and texture rectangles at gGfxWritePos (or only measures it). The system's own glyphs stand in
// for characters the game's font lacks. Colours are emitted only when they change, and a glyph's
// texture only when it differs from the last one loaded.
//
// The character map and the fonts are read from the cartridge where lang_rom_font_offset says;
// measuring runs on a scratch copy of the printer.
//
// Without a current printer the drawing and font calls do nothing and measuring answers 0.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "kernel/archive.h"
#include "graphics/sprite.h"
#include "vev/utils/PrintfFormat.h"

struct TextColor {
    uint8_t r, g, b, a;
};

struct TextPrinter {
    uint32_t loaded_texture;
    TextColor color1[4];
    TextColor color2[4];
    uint8_t fonts[4];
    int8_t letter_spacing;
    int8_t line_spacing;
    uint8_t flags;  // bit 0 two-texture mode, bit 1 pattern loaded, bit 2 clipped rectangles
    uint8_t font_depth;
    uint8_t color1_depth;
    uint8_t color2_depth;
    uint8_t default_font;
    uint8_t inline_image_count;
};
static_assert(sizeof(TextPrinter) == 48);

constexpr uint8_t kTextDualTexture = 1;
constexpr uint8_t kTextPatternLoaded = 2;
constexpr uint8_t kTextClipped = 4;

struct FontSlot {
    int16_t width;
    int16_t height;
    uint8_t* entry;   // the font's archive entry (its width table); null: empty
    uint8_t* pixels;  // entry + glyph count: glyph 0's texels
};

struct TextInlineMark {
    int16_t x;
    int16_t y;
    uint16_t flags;  // bit 0 call the entry's callback, bit 1 draw the image
    TextInlineMark* next;
};

struct TextInlineImage;
using TextInlineCallback = void (*)(TextInlineImage* entry, TextInlineMark* mark);
struct TextInlineImage {
    TextInlineMark* head;
    SpriteImage* image;
    TextInlineCallback callback;
    uint32_t value;
};

// The character map's header as the file holds it; the single-byte flag is 0xFF until a file
// was read.
struct TextCharMapHeader {
    uint8_t single_byte;
    uint8_t extra_count;
    uint16_t glyph_count;
};

// The longest formatted text; longer ones are cut.
constexpr int32_t kTextFormatMax = 511;

TextCharMapHeader* Text_LoadCharMaps();
TextPrinter* Text_CreatePrinter(int32_t font_bits, int32_t side);
void Text_FreePrinter();
TextPrinter* Text_GetPrinter();
void Text_LoadFonts(int32_t font_bits);
void Text_LoadFontSlot(int32_t bit, int32_t cell_width, int32_t cell_height);
RomArchive* Text_OpenFontArchive();
void* Text_LoadFontEntry(RomArchive* archive, int32_t bit);
void Text_OnPrinterFreed(void* data, uint64_t user);
void Text_OnFontFreed(void* data, uint64_t slot);
const FontSlot* Text_GetFontSlot(int32_t slot);
int32_t Text_FontSlotIndex(int32_t bits);

void Text_Begin();
void Text_End();
void Text_UseSingleTexture();
void Text_UseDualTexture();
TextPrinter* Text_SetClippedDraw();
TextPrinter* Text_SetDirectDraw();
void Text_SetFont(int32_t font_bits, int32_t letter_spacing);
TextPrinter* Text_SelectFont(int32_t mode, int32_t font_bits);
void Text_PopFont();
int32_t Text_SetLetterSpacing(int32_t n);
void Text_SetLineSpacing(int32_t n);
void Text_SetColor(int32_t r, int32_t g, int32_t b, int32_t a);
void Text_PushColor(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
void Text_PopColor();
void Text_SetColor2(int32_t r, int32_t g, int32_t b, int32_t a);
void Text_PushColor2(int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
void Text_PopColor2();
void Text_ResetColor2();
void Text_CallAuxList();
void text_set_alpha(int32_t alpha);
void Text_SetStyleFlags(uint16_t bits);
void Text_ClearStyleFlags(uint16_t bits);

int32_t Text_Layout(TextPrinter* printer, int32_t x, int32_t y, const char* text, int32_t draw);
int32_t Text_DrawAligned(int32_t x, int32_t y, int32_t mode, const char* text);
void Text_DrawFormat(int32_t x, int32_t y, const char* format, ...) VEV_PRINTF_FORMAT(3, 4);
void Text_DrawAlignedFormat(int32_t x, int32_t y, int32_t mode, const char* format, ...) VEV_PRINTF_FORMAT(4, 5);
void Text_DrawAlignedFormatV(int32_t x, int32_t y, int32_t mode, const char* format, va_list args);
int32_t Text_DrawChar(int32_t x, int32_t y, uint32_t code);
int32_t Text_DrawGlyph(TextPrinter* printer, int32_t x, int32_t top, uint32_t code, int32_t draw);
int32_t Text_MeasureString(int32_t font_bits, int32_t letter_spacing, const char* text);
int32_t Text_MeasureFormat(int32_t font_bits, int32_t letter_spacing, const char* format, ...) VEV_PRINTF_FORMAT(3, 4);
int32_t Text_GetFontHeight(int32_t font_bits);
int32_t Text_GetFontHeightOn(const TextPrinter* printer, int32_t font_bits);
int32_t Text_CountLines(const char* text);
int32_t Text_GetGlyphIndex(uint32_t code);
int32_t Text_GetNarrowGlyphIndex(uint32_t code);
int32_t Text_GetWideGlyphIndex(uint32_t code);
int32_t Text_GetGlyphAdvance(int32_t slot, uint32_t code);

void Text_ClearInlineImages(TextInlineImage* table, int32_t count);
int32_t Text_SetInlineImageTable(TextInlineImage* table, int32_t count);
int32_t Text_SetInlineImage(int32_t index, SpriteImage* image, TextInlineCallback callback, uint32_t value);


// On a caller's printer (no printer check).
int32_t Text_SelectFontOn(TextPrinter* printer, int32_t mode, int32_t bits);
int32_t Text_SelectLoadedFontOn(TextPrinter* printer, int32_t mode, int32_t bits);
int32_t Text_PopFontOn(TextPrinter* printer);
int32_t Text_SetColorOn(TextPrinter* printer, int32_t mode, const TextColor* color);
int32_t Text_SetColor2On(TextPrinter* printer, int32_t mode, const TextColor* color);
int32_t Text_PushColorOn(TextPrinter* printer, int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
int32_t Text_PushColor2On(TextPrinter* printer, int32_t mode, int32_t r, int32_t g, int32_t b, int32_t a);
void Text_PopColorOn(TextPrinter* printer);
void Text_PopColor2On(TextPrinter* printer);
void Text_SetLineSpacingOn(TextPrinter* printer, int32_t n);
void Text_SetLetterSpacingOn(TextPrinter* printer, int32_t n);

// The markup tags (text_tags.cpp). Text_ParseTag applies the tag after a '<' and returns the
// position after its '>' (or at the terminator); `cursor` may be null (scanning).
const char* Text_ParseTag(TextPrinter* printer, const char* text, int32_t* cursor, int32_t centre_y, int32_t draw);
int32_t Text_ParseTagName(const char* word);
int32_t Text_ParseTagMode(const char* word);
// The longest field kept (longer ones are cut); `out` holds kTextFieldMax + 1 bytes.
constexpr int32_t kTextFieldMax = 15;
const char* Text_NextField(char* out, const char* text);
int32_t Text_IsFieldSeparator(int32_t c);
int32_t Text_ParseNumber(const char* field);
int32_t Text_FontBitForSize(int32_t size);
void Text_ScanTags(int32_t* face_first, int32_t* face_second, const char* text);
void Text_ScanEventTags(uint8_t* kind, uint8_t* value, uint8_t* index, const char* text);
// The two-byte mode of the character map (the tags skip a code's second byte).
bool Text_IsTwoByte();
TextInlineImage* Text_GetInlineImages();
// The scan results the tags set: the face pair (-1 once taken) and the event triple.
struct TextScanState {
    int16_t face_first;
    int16_t face_second;
    int16_t event_kind;
    int16_t event_value;
    int16_t event_index;
};
TextScanState* Text_GetScanState();
