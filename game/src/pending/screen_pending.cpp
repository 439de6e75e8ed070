#include "pending/pending.h"

void Meter_StartFrame() {}
void Meter_Tick() {}
void Meter_Mark() {}
void Meter_Cpu(int) {}
int32_t Image_Width(const void*) {
    return 320;
}
void Gfx_LoadTextureBlock(const void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                          int32_t, int32_t, int32_t, int32_t) {}
void Gfx_LoadTextureBlockTmem(const void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                              int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void Gfx_TexRect(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void Gfx_DrawImageRGBA16(int32_t, int32_t, int32_t, int32_t, const void*, int32_t, uint32_t) {}
uint16_t Color_ShiftHue16(uint16_t color, int32_t) {
    return color;
}
void Text_LoadCharMaps() {}
void Meter_DrawText() {}
void Meter_Draw(int32_t) {}
void Meter_DrawHeap() {}
