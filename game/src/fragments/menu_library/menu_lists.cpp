// The menu library's per-frame rectangle lists, with which a screen redraws only what changed (a
// frame: MenuLib_SwapRectLists, MenuLib_AddRect for each element, MenuLib_DiffRectLists, then draw
// what MenuLib_IsRectMarked answers; a change is drawn in two frames, one per frame buffer; a full
// list drops later keys with one "[menu]" line a frame), the redraw of a background rectangle
// (clamped to 640 x 480, in strips that fit texture memory), the flag sets, the float remainder and
// the eight easing curves the library's data names (reached through the data's table as
// MenuLib_EaseCurve, Menu_EaseA, Menu_EaseB and MenuLib_Ease0 to MenuLib_Ease4). The data's curve
// pointers are console addresses resolved with lift_find_code; one without host code is linear,
// with one "[menu] no easing routine at 0x%08x" line. The curves' own console addresses are not
// known: the map names them without one, and the tests' overlay (tests/map/) places them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "host/address/image_bytes.h"

using namespace MenuCommands;

namespace {

MenuRect* Find(MenuRect* list, int32_t count, uint32_t key) {
    for (int32_t i = 0; i < count; i++) {
        if (list[i].key == key) {
            return &list[i];
        }
    }
    return nullptr;
}

bool Overlap(const MenuRect& a, const MenuRect& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

bool SameBounds(const MenuRect& a, const MenuRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

using Curve = float (*)(float);

// Console curve addresses already reported as having no host routine.
std::set<uint32_t> g_reported_curves;

float Apply(uint32_t address, float t) {
    const auto curve = reinterpret_cast<Curve>(lift_find_code(address));
    if (curve == nullptr) {
        if (g_reported_curves.insert(address).second) {
            std::fprintf(stderr, "[menu] no easing routine at 0x%08x\n", address);
        }
        return MenuLib_CurveLinear(t);
    }
    return curve(t);
}

float Clamp01(float t) {
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

constexpr float kHalfPi = 1.5707964f;

}  // namespace

MenuRectList* MenuLib_CreateRectLists(void* arena, int32_t, int32_t n) {
    if (n < 0) {
        return nullptr;
    }
    const int32_t capacity = 4 * n + 1;
    const uint32_t bytes = uint32_t(sizeof(MenuRectList) + 2 * capacity * sizeof(MenuRect));
    void* block = arena != nullptr ? Heap_ArenaAlloc(static_cast<HeapArena*>(arena), int32_t(bytes), 16)
                                   : Heap_Alloc(bytes, 0);
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, bytes);
    auto* lists = static_cast<MenuRectList*>(block);
    auto* entries = reinterpret_cast<MenuRect*>(lists + 1);
    lists->lists[0] = entries;
    lists->lists[1] = entries + capacity;
    lists->capacity = capacity;
    return lists;
}

void MenuLib_SwapRectLists(MenuRectList* lists) {
    lists->current ^= 1;
    lists->counts[lists->current] = 0;
    lists->full_reported = 0;
}

void MenuLib_AddRect(MenuRectList* lists, uint32_t key, int32_t changed, int32_t x, int32_t y, int32_t width,
                     int32_t height) {
    const int32_t c = lists->current;
    int32_t& count = lists->counts[c];
    if (count >= lists->capacity) {
        if (lists->full_reported == 0) {
            lists->full_reported = 1;
            std::fprintf(stderr, "[menu] rectangle list full: key 0x%08x and later ones dropped\n", key);
        }
        return;
    }
    const MenuRect* last = Find(lists->lists[c ^ 1], lists->counts[c ^ 1], key);
    lists->lists[c][count++] = {key,
                                int16_t(changed != 0 ? 1 : 0),
                                int16_t(x),
                                int16_t(y),
                                int16_t(width),
                                int16_t(height),
                                int16_t(last != nullptr && last->mark != 0 ? 1 : 0)};
}

void MenuLib_MarkRect(MenuRectList* lists, uint32_t key, int32_t on) {
    MenuRect* r = Find(lists->lists[lists->current], lists->counts[lists->current], key);
    if (r != nullptr) {
        r->mark = int16_t(on != 0 ? 1 : 0);
    }
}

int32_t MenuLib_IsRectMarked(const MenuRectList* lists, uint32_t key) {
    const MenuRect* r = Find(lists->lists[lists->current], lists->counts[lists->current], key);
    if (r == nullptr) {
        return 1;
    }
    if (r->width <= 0 || r->height <= 0) {
        return 0;
    }
    return r->mark != 0 || r->carried != 0 ? 1 : 0;
}

void MenuLib_DiffRectLists(MenuRectList* lists) {
    const int32_t c = lists->current;
    MenuRect* now = lists->lists[c];
    MenuRect* before = lists->lists[c ^ 1];
    const int32_t n = lists->counts[c];
    const int32_t m = lists->counts[c ^ 1];
    // New, moved or resized elements change; so does the area an element left or vacated.
    for (int32_t i = 0; i < n; i++) {
        const MenuRect* last = Find(before, m, now[i].key);
        if (last == nullptr || !SameBounds(*last, now[i])) {
            now[i].mark = 1;
        }
    }
    for (int32_t j = 0; j < m; j++) {
        const MenuRect* still = Find(now, n, before[j].key);
        if (still != nullptr && SameBounds(*still, before[j]) && still->mark == 0) {
            continue;
        }
        for (int32_t i = 0; i < n; i++) {
            if (Overlap(before[j], now[i])) {
                now[i].mark = 1;
            }
        }
    }
    // What lies over or under a changed element is drawn again with it.
    for (bool grew = true; grew;) {
        grew = false;
        for (int32_t i = 0; i < n; i++) {
            if (now[i].mark == 0) {
                continue;
            }
            for (int32_t k = 0; k < n; k++) {
                if (now[k].mark == 0 && Overlap(now[i], now[k])) {
                    now[k].mark = 1;
                    grew = true;
                }
            }
        }
    }
}

void MenuLib_DrawBackgroundRect(const uint16_t* picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t left = std::max(x, 0);
    const int32_t top = std::max(y, 0);
    const int32_t right = std::min(x + width, kMenuScreenWidth);
    const int32_t bottom = std::min(y + height, kMenuScreenHeight);
    if (picture == nullptr || right <= left || bottom <= top) {
        return;
    }
    // Strips of rows that fit the 4 KB texture memory.
    const int32_t line_bytes = ((right - left) * 2 + 7) & ~7;
    const int32_t rows = std::max(1, 4096 / line_bytes);
    BeginTextures();
    RenderMode(kRenderFills);
    for (int32_t row = top; row < bottom; row += rows) {
        const int32_t last = std::min(row + rows, bottom);
        Gfx_LoadTextureTile(picture, 0, 2, kMenuScreenWidth, kMenuScreenHeight, left, row, right - 1, last - 1, 0, 2,
                            2, 0, 0, 0, 0);
        RawTexRect(0xE4000000, left, row, right, last, left * 32, row * 32, 1024, 1024);
    }
    EndTextures();
}

void MenuLib_SetAllFlags(uint32_t* block, int32_t on) {
    for (int32_t i = 0; i < 8; i++) {
        block[i] = on != 0 ? 0xFFFFFFFFu : 0u;
    }
}

float MenuLib_FloatRemainder(float value, float divisor) {
    if (divisor == 0.0f) {
        return 0.0f;
    }
    return value - float(int32_t(value / divisor)) * divisor;
}

float MenuLib_CurveLinear(float t) {
    return Clamp01(t);
}

float MenuLib_CurveSine(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : std::sin(t * kHalfPi);
}

float MenuLib_CurveCosine(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kHalfPi);
}

float MenuLib_CurveSmooth(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : 0.5f - 0.5f * std::cos(t * 2.0f * kHalfPi);
}

float MenuLib_CurveSquare(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : t * t;
}

float MenuLib_CurveSquareRoot(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : std::sqrt(t);
}

float MenuLib_CurveCube(float t) {
    return t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : t * t * t;
}

float MenuLib_CurveCentredCube(float t) {
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    const float u = 2.0f * t - 1.0f;
    return 0.5f + 0.5f * u * u * u;
}

float MenuLib_EaseCurve(float t) {
    return Apply(gMenuEaseTable[0], t);
}

float Menu_EaseA(float t) {
    return Apply(gMenuEaseX, t);
}

float Menu_EaseB(float t) {
    return Apply(gMenuEaseCurves[0], t);
}

float MenuLib_Ease0(float t) {
    return Apply(gMenuEaseCurves[0], t);
}

float MenuLib_Ease1(float t) {
    return Apply(gMenuEaseCurves[1], t);
}

float MenuLib_Ease2(float t) {
    return Apply(gMenuEaseCurves[2], t);
}

float MenuLib_Ease3(float t) {
    return Apply(gMenuEaseCurves[3], t);
}

float MenuLib_Ease4(float t) {
    return Apply(gMenuEaseCurves[4], t);
}
