// Sprites, sprite text and pictures. Sprite files (archive 1) are loaded whole on demand and
// their images drawn as strips of texture rectangles that fit TMEM; archive 15 images are read
// straight into a buffer; creature pictures (archives 4, 17, 18) are read straight from the
// cartridge and recoloured per creature. One sprite image doubles as a strip font. Drawing only
// appends commands through the screen layer's emitters. Game threads only, under the run token.
#pragma once

#include <cstdint>

#include "kernel/sprite_font.h"
#include "vev/utils/PrintfFormat.h"

struct SpriteImage {
    uint16_t width;
    uint16_t height;
    uint8_t format;  // the RDP format code; 2 colour-indexed
    uint8_t size;    // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    uint16_t extra;
};
static_assert(sizeof(SpriteImage) == 8);

constexpr uint32_t kSpriteCopyMode = 0x200000;
constexpr int32_t kSpriteFlipX = 0x1;
constexpr int32_t kSpriteFlipY = 0x2;
constexpr int32_t kSpriteMirrorCopy = 0x100;
constexpr uint32_t kRomImageBytes = 8200;

// 1 when loaded (now or before). A fresh file is converted once: offsets to 20 bits, headers to
// host order; an image whose header, pixels or palette would lie outside the file's block is left
// unconverted and its offset word cleared, so Sprite_Get answers null for it.
int32_t Sprite_LoadFile(uint16_t file);
int32_t Sprite_UnloadFile(int32_t file);
SpriteImage* Sprite_Get(int32_t file, int32_t image);
int32_t Sprite_GetWidth(const SpriteImage* image);
int32_t Sprite_GetHeight(const SpriteImage* image);
int32_t Sprite_GetFormat(const SpriteImage* image);
int32_t Sprite_GetPixelSize(const SpriteImage* image);
void* Sprite_GetPixels(SpriteImage* image);
uint32_t Sprite_GetPixelBytes(const SpriteImage* image);
void* Sprite_GetPalette(SpriteImage* image);
// Alignment 0 left, 1 centred, 2 right. An image too wide for two rows per texture load draws
// nothing and answers 0.
int32_t Sprite_DrawEx(int32_t x, int32_t y, int32_t clip_columns, int32_t clip_rows, SpriteImage* image,
                      int32_t alignment, int32_t flags, uint32_t cycle);
int32_t Sprite_DrawFlags(int32_t x, int32_t y, SpriteImage* image, int32_t alignment, uint16_t flags, uint32_t cycle);
// The image magnified by scale (above 0) with its top left at (x, y), in the same strips as
// Sprite_DrawEx; kSpriteFlipX mirrors it. 0 (nothing drawn) for a scale of 0 or below, or an
// image Sprite_DrawEx would not draw.
int32_t Sprite_DrawScaled(int32_t x, int32_t y, SpriteImage* image, float scale, uint16_t flags, uint32_t cycle);
int32_t Sprite_Draw(int32_t x, int32_t y, SpriteImage* image, int32_t alignment, uint32_t cycle);
int32_t Sprite_DrawClipped(int32_t x, int32_t y, int32_t clip_columns, int32_t clip_rows, SpriteImage* image,
                           int32_t alignment, uint32_t cycle);
int32_t Sprite_LoadTexture(SpriteImage* image);
int32_t Sprite_LoadTextureEx(SpriteImage* image, int32_t tmem, int32_t tile);
void* Sprite_ReadFromRom(void* buffer, int32_t file, int32_t image);
// A tiled picture: file n of archive 13 (loaded now when it is not yet), 16 x 16 tiles of 16-bit
// RGBA texels, 512 bytes each, row by row; null without a context, without archive 13 or when the
// file is not there.
void* Sprite_GetPicture(int32_t number);

int32_t SpriteText_SelectFont(int32_t file, int32_t image);
void SpriteText_SetSpacing(int16_t pixels);
void SpriteText_PrintF(int32_t x, int32_t y, int32_t alignment, const char* format, ...)
    VEV_PRINTF_FORMAT(4, 5);
int32_t SpriteText_MeasureString(int32_t font, int32_t spacing, const char* text);
void SpriteText_DrawString(int32_t x, int32_t y, const char* text);
int32_t SpriteText_FindGlyph(int32_t font, int32_t c);
int32_t SpriteText_GetFontIndex(int32_t file, int32_t image);

// A creature picture: 40 x 40 texels of 16-bit RGBA. The loaders fill exactly this many bytes of
// the caller's buffer.
constexpr uint32_t kCreaturePictureBytes = 40 * 40 * 2;
void* Picture_LoadCreature(void* buffer, int32_t species, int32_t alternate, int32_t form);
void* Picture_LoadForCreature(void* buffer, int32_t species, const void* record);
void Picture_Recolor(void* pixels, int32_t count, int32_t shift);
void Picture_Draw(int32_t x, int32_t y, void* pixels, int32_t alignment, uint32_t cycle);

int32_t Archive_PreloadUiScript(const void* script, uint32_t* font_mask);
int32_t Archive_PreloadUiScriptAssets(const void* script, uint32_t* font_mask);
int32_t Archive_PreloadUiSprite(const void* command);
int32_t Archive_PreloadUiWindow(const void* command);
int32_t Archive_PreloadUiText(const void* command, uint32_t* font_mask);

// The UI scripts' command number and byte length (0 for no command), and the font bit of a
// script's font number (graphics/ui.cpp).
uint32_t Ui_GetCommandCode(const void* command);
uint32_t Ui_GetCommandLength(const void* command);
uint32_t Ui_FontBitFromNumber(int32_t n);
