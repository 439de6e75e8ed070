// What the order screen's files share: the redraw keys, the label colours and the textured quads
// its columns, balls and windows are drawn with. Internal to fragments/order_select/.
#pragma once

#include <cstdint>

struct MenuRectList;
struct OrderPlayer;
struct SpriteImage;

namespace OrderDetail {

// Redraw keys: four characters, the last one the side or the participant slot.
constexpr uint32_t Key(char a, char b, char c, int32_t n) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint32_t('0' + n);
}
constexpr uint32_t ColumnKey(int32_t side) {
    return Key('O', 'C', 'L', side);
}
constexpr uint32_t WindowKey(int32_t slot) {
    return Key('O', 'P', 'W', slot);
}
constexpr uint32_t SecondKey(int32_t slot) {
    return Key('O', 'P', 'X', slot);
}
constexpr uint32_t PlateKey(int32_t slot) {
    return Key('O', 'P', 'N', slot);
}
constexpr uint32_t PromptKey(int32_t slot) {
    return Key('O', 'P', 'P', slot);
}
constexpr uint32_t kScreenKey = Key('S', 'C', 'R', 0);
constexpr uint32_t kHelpKey = Key('H', 'L', 'P', 0);

// The RGB colour of a label (the menu library's participant colours; a default past 3).
const uint8_t* LabelColour(int32_t label);
// The image stretched over (x, y, w, h), tinted (r, g, b) with alpha a.
void SpriteQuad(SpriteImage* image, float x, float y, float w, float h, int32_t r, int32_t g, int32_t b, int32_t a);
// The image at its own size centred on (x, y), white with alpha a.
void SpriteCentred(SpriteImage* image, float x, float y, int32_t a);
// The image over (x, y, w, h) shaded from the top colour to the bottom one.
void GradientSpriteQuad(SpriteImage* image, float x, float y, float w, float h, const uint8_t* top,
                        const uint8_t* bottom);

// The participant's rectangles for redraw, marked when something it shows changed.
void RegisterPlayerRects(OrderPlayer* player, MenuRectList* lists);
// The help bar's scroll offset back to 0 (at the screen's start).
void ResetHelpBar();

}  // namespace OrderDetail
