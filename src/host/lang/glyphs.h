// Glyphs past the game font: Unifont's ".hex" bitmaps and TrueType fonts (stb_truetype) turned into
// N64 IA8 texels (intensity in the high four bits: how much of what covers the pixel is the glyph's
// body rather than its outline; alpha in the low four bits: how much of the pixel is covered), and
// the provider that picks a font and keeps every glyph it made.
#pragma once

#include <cstddef>
#include <cstdint>

struct PortGlyph {
    uint8_t* pixels = nullptr;  // pitch x height bytes, top row first
    int32_t pitch = 0;          // bytes per row: a multiple of 8, at least width
    int32_t width = 0;          // columns that hold the glyph box, outline included
    int32_t advance = 0;        // pen advance, at least 1
    int32_t height = 0;         // rows: the requested size
};

struct PortHexGlyph {
    uint32_t code_point;
    int32_t width;       // 8 or 16
    uint16_t rows[16];   // top row first; pixel x is bit (width - 1 - x)
};

struct PortHexFont {
    PortHexGlyph* entries = nullptr;  // sorted by code point
    int32_t count = 0;
};

struct PortTtfFont;

// Styles: 0 body only, 1 body with an outline, 2 body thickened right and down (Unifont; body only
// for TrueType), 3 style 0 with an outline added at output resolution.
PortHexFont* port_font_hex_parse(const char* bytes, size_t length);
bool port_font_hex_has_glyph(const PortHexFont* font, uint32_t code_point);
int32_t port_font_hex_count(const PortHexFont* font);
void port_font_hex_free(PortHexFont* font);
int port_font_hex_render(const PortHexFont* font, uint32_t code_point, int32_t size, int32_t style, PortGlyph* out);
int port_font_hex_compare(const void* a, const void* b);

// The font keeps its own copy of the bytes.
PortTtfFont* port_font_ttf_load(const uint8_t* bytes, size_t length);
bool port_font_ttf_has_glyph(const PortTtfFont* font, uint32_t code_point);
void port_font_ttf_free(PortTtfFont* font);
int port_font_ttf_render(const PortTtfFont* font, uint32_t code_point, int32_t size, int32_t style, PortGlyph* out);

int port_font_add_outline(PortGlyph* glyph);
void port_font_glyph_release(PortGlyph* glyph);

// The texels of a code point at a size (1 to 64) from the chosen font (PORT_TEXT_FONT, read once:
// "pop" the TrueType font for the run, anything else Unifont; unset: gPort.TextFont on every call,
// 1 the TrueType font), falling back to Unifont; null when neither has it. The bytes belong to the
// cache and stay until exit. Takes the provider's lock: callers on any thread.
const uint8_t* port_font_glyph(uint32_t code_point, int32_t size, int32_t* pitch, int32_t* width, int32_t* advance);
int32_t port_font_style_for_size(int32_t size, int32_t requested);
// One character of a NUL-terminated UTF-8 text; U+FFFD for a broken sequence, whose cursor stops
// on the first byte that does not belong; 0 at the end (the cursor stays).
int32_t port_utf8_decode_next(const char** cursor);

// Forgets the fonts, the caches and the font choice (tests only).
void port_font_reset_for_tests();
