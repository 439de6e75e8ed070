// The scenes' area: the windows of the move relearn scene (fragment57), the round clear scene
// (fragment58), the move relearn screen (fragment8, its widget table: Widgets.h) and the castle
// finale (fragment1) with the tables their code reads, and the sprite files they draw.
#include "synth_cart/Areas.h"
#include "synth_cart/Widgets.h"

#include <cstring>
#include <string>
#include <vector>

#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;

SpriteImage Flat(uint16_t width, uint16_t height, Rgb c) {
    SpriteImage s{width, height, 0, 2};
    const uint16_t texel = Rgba5551(c.r, c.g, c.b);
    for (size_t i = 0; i < size_t(width) * height; i++) {
        s.pixels.push_back(uint8_t(texel >> 8));
        s.pixels.push_back(uint8_t(texel));
    }
    return s;
}

// A 32x32 tile of the colour in stripes 8 texels wide, every other one at half brightness
// (vertical stripes or horizontal ones), so that the background's scrolling shows.
SpriteImage Stripes(Rgb c, bool vertical) {
    SpriteImage s{32, 32, 0, 2};
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            const bool dark = ((vertical ? x : y) / 8) % 2 == 1;
            const uint16_t texel = dark ? Rgba5551(uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2))
                                        : Rgba5551(c.r, c.g, c.b);
            s.pixels.push_back(uint8_t(texel >> 8));
            s.pixels.push_back(uint8_t(texel));
        }
    }
    return s;
}

// A camera track: every channel fixed (flag 1) at sample index k; the samples eye (0, 150, 900),
// target (0, 60, 0) and field of view 45 first.
void PutTrack(FragmentWindow& w, uint32_t descriptor, uint32_t eye_offset, uint32_t fov_offset, uint32_t samples) {
    const int16_t values[7] = {0, 150, 900, 0, 60, 0, 45};
    for (uint32_t k = 0; k < 6; k++) {
        w.Put32(descriptor + eye_offset + 8 * k, 1);
        w.Put32(descriptor + eye_offset + 8 * k + 4, k);
    }
    w.Put32(descriptor + fov_offset, 1);
    w.Put32(descriptor + fov_offset + 4, 6);
    for (uint32_t k = 0; k < 7; k++) {
        w.Put16(samples + 2 * k, uint16_t(values[k]));
    }
}

void PutLights(FragmentWindow& w, uint32_t at, uint32_t stride) {
    const uint8_t lights[2][4] = {{255, 255, 255, 255}, {160, 160, 160, 255}};
    for (uint32_t n = 0; n < 2; n++) {
        for (uint32_t c = 0; c < 4; c++) {
            w.Put8(at + stride * n + c, lights[n][c]);
        }
    }
}

FragmentWindow RelearnSceneWindow() {
    FragmentWindow w(kLinkAddress_fragment57, kRomEnd_fragment57 - kRomStart_fragment57 - 0x800);
    for (uint32_t phase = 0; phase < 3; phase++) {
        const uint32_t samples[3] = {0x83308760, 0x83308770, 0x83308A9C};
        PutTrack(w, 0x83308EA0 + 68 * phase, 0, 56, samples[phase]);
    }
    w.PutFloat(0x83308E30, 1.0f);
    for (uint32_t i = 0; i < 7; i++) {
        w.Put32(0x83308E38 + 4 * i, 11 + i);
        w.Put32(0x833090B0 + 4 * i, uint32_t(kScenesCaptionTop));
    }
    const int32_t fade[18] = {255, 255, 255, 120, 120, 160, 160, 160, 160, 80, 80, 120, 100, 100, 100, 40, 40, 60};
    for (uint32_t i = 0; i < 18; i++) {
        w.Put32(0x83308E54 + 4 * i, uint32_t(fade[i]));
    }
    w.PutFloat(0x83308F68 + 0xDC, 100.0f);
    w.PutFloat(0x83308F68 + 0xE0, 8000.0f);
    PutLights(w, 0x83308F68 + 0xE4, 20);
    for (uint32_t c = 0; c < 3; c++) {
        w.Put8(0x83308F68 + 0x10C + c, 100);
    }
    const int32_t box[4] = {20, 0, 280, 64};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(0x8330907C + 4 * i, uint32_t(box[i]));
    }
    w.Put32(0x833090D4, 0x1000);
    return w;
}

FragmentWindow RoundClearWindow() {
    FragmentWindow w(kLinkAddress_fragment58, kRomEnd_fragment58 - kRomStart_fragment58 - 0x800);
    PutTrack(w, 0x83403C80, 4, 60, 0x83403780);
    w.PutFloat(0x83403C78, 1.0f);
    w.Put32(0x83403C7C, 30);
    w.Put32(0x83403CC4 + 60, 255);  // the sprite alpha
    w.PutFloat(0x83403CC4 + 112, 100.0f);
    w.PutFloat(0x83403CC4 + 116, 8000.0f);
    PutLights(w, 0x83403CC4 + 120, 20);
    for (uint32_t c = 0; c < 3; c++) {
        w.Put8(0x83403CC4 + 160 + c, 100);
    }
    const int32_t entries[5] = {1, 2, 4, 5, 6};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(0x83403D68 + 4 * i, uint32_t(entries[i]));
    }
    w.PutFloat(0x83403D7C, 0.5f);
    w.PutFloat(0x83403D84, 50.0f);
    // Sprites 0 and 1 from the top corners, 2 from above, 3 from below, each with its copy mirrored
    // about the meeting point.
    const float table[16] = {16, 272, 144, 144, -40, -40, -100, 240, -1, -1, -1, -1, -1, -1, -1, -1};
    for (uint32_t i = 0; i < 16; i++) {
        w.PutFloat(0x83403D8C + 4 * i, table[i]);
    }
    const int32_t box[5] = {20, 0, 280, 60, 0};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(0x83403DCC + 4 * i, uint32_t(box[i]));
    }
    for (uint32_t i = 0; i < 3; i++) {
        w.Put32(0x83403E08 + 4 * i, uint32_t(kScenesCaptionTop));
    }
    w.PutFloat(0x83403F2C, float(kScenesMeetingPoint[0]));
    w.PutFloat(0x83403F30, float(kScenesMeetingPoint[1]));
    return w;
}

FragmentWindow CastleFinaleWindow() {
    FragmentWindow w(kLinkAddress_fragment1, kRomEnd_fragment1 - kRomStart_fragment1 - 0x800);
    const int32_t coords[3] = {-300, -200, 600};
    for (uint32_t i = 0; i < 3; i++) {
        w.Put32(0x83503AD4 + 4 * i, uint32_t(coords[i]));
    }
    const int32_t halves[12] = {100, 60, 0, 0, 0, 0, 20, 300, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(0x83503B00 + 4 * i, uint32_t(halves[i]));
    }
    w.Put32(0x83503B00 + 4 * 25, 1);  // the right half from below
    w.Put32(0x83503B00 + 4 * 30, 1);
    w.Put32(0x83503B00 + 4 * 31, 15);
    w.PutFloat(0x83503BE8, 1.0f);
    w.PutFloat(0x83503E40, 300.0f);
    const double step = 0.6;
    uint64_t bits;
    std::memcpy(&bits, &step, sizeof bits);
    w.Put32(0x83503E48, uint32_t(bits >> 32));
    w.Put32(0x83503E4C, uint32_t(bits));
    return w;
}

void Place(Cart& cart, const char* name, uint32_t start, uint32_t end, Bytes image) {
    if (cart.Has(name)) {
        cart.Replace(name, std::move(image));
    } else if (start < end) {
        cart.Place(start, std::move(image), name);
    }
}

}  // namespace

void ScenesArea(Cart& cart) {
    Place(cart, "fragment57", kRomStart_fragment57, kRomEnd_fragment57, RelearnSceneWindow().Image(0x4000));
    Place(cart, "fragment58", kRomStart_fragment58, kRomEnd_fragment58, RoundClearWindow().Image(0x1000));
    Place(cart, "fragment1", kRomStart_fragment1, kRomEnd_fragment1, CastleFinaleWindow().Image(0x800));
    Place(cart, "fragment8", kRomStart_fragment8, kRomEnd_fragment8, RelearnScreenWindow().Image(0x400));
    // The caption box's corners, the A prompt, the background's two tiles, the intro sprite and its
    // flash, the finale's pictures, its revealed picture and its text icon.
    cart.SetArchiveFile(kSprites, 78, SpriteFile({Flat(16, 64, {255, 255, 255})}));
    cart.SetArchiveFile(kSprites, 356, SpriteFile({Flat(16, 16, {255, 220, 0}), Flat(16, 16, {255, 220, 0}),
                                                   Flat(16, 16, {255, 220, 0})}));
    cart.SetArchiveFile(kSprites, 311, SpriteFile({Stripes(kScenesBackgroundTiles[0], false),
                                                   Stripes(kScenesBackgroundTiles[1], true)}));
    cart.SetArchiveFile(kSprites, 249, SpriteFile({Flat(32, 32, kScenesIntroSprite)}));
    cart.SetArchiveFile(kSprites, 248, SpriteFile({Flat(186, 106, {255, 255, 255})}));
    cart.SetArchiveFile(kSprites, 68, SpriteFile({Flat(136, 54, {200, 60, 60}), Flat(136, 54, {60, 200, 60}),
                                                  Flat(240, 48, {60, 60, 200}), Flat(176, 64, {200, 200, 60}),
                                                  Flat(64, 56, {200, 60, 200})}));
    cart.SetArchiveFile(kSprites, 310, SpriteFile({Flat(192, 110, {240, 240, 240})}));
    cart.SetArchiveFile(kSprites, 53, SpriteFile({Flat(16, 16, {255, 255, 255})}));
    for (uint16_t species : {1, 83, 207}) {
        cart.SetArchiveFile(6, species, ModelFile(species, Rgba5551(240, 240, 240)));
    }
}

}  // namespace SynthCart
