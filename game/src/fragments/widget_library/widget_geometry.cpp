// The widget library's geometry: the arctangent of the free cursor search, angles, vectors and
// rectangles.
#include <algorithm>
#include <cmath>

#include "fragments/widget_library/widget.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// atan z for |z| <= 1 by its continued fraction, 14 terms.
float AtanUnit(float z) {
    const float z2 = z * z;
    float f = 0.0f;
    // Works from the innermost term outward: each pass wraps the previous denominator, so n has to
    // run downwards. The pass for n = 1 leaves z2 / (3 + f), which the return line divides into z.
    for (int32_t n = 14; n >= 1; n--) {
        f = float(n * n) * z2 / (float(2 * n + 1) + f);
    }
    return z / (1.0f + f);
}

// The C++ remainder takes the sign of v, so a negative one is moved up into 0..m-1: -5 with m = 32
// gives 27. A divisor of zero or less yields 0 instead of dividing.
int32_t Modulo(int32_t v, int32_t m) {
    if (m <= 0) {
        return 0;
    }
    const int32_t r = v % m;
    return r < 0 ? r + m : r;
}

int16_t Size(int32_t v) {
    return int16_t(std::max(v, 0));
}

}  // namespace

float Widget_Atan2(float y, float x) {
    // Both zero would otherwise compute 0 / 0 below.
    if (x == 0.0f && y == 0.0f) {
        return 0.0f;
    }
    const float ax = std::fabs(x), ay = std::fabs(y);
    // The smaller magnitude is divided by the larger, which keeps the argument within AtanUnit's
    // range; steep angles use atan t = pi/2 - atan(1/t). The signs are then restored by
    // reflection: y = 1, x = -2 gives 0.464, then pi - 0.464 = 2.678.
    float a = ay <= ax ? AtanUnit(ay / ax) : kPi / 2.0f - AtanUnit(ax / ay);
    if (x < 0.0f) {
        a = kPi - a;
    }
    return y < 0.0f ? -a : a;
}

// Rounds down: 9 goes to 4, 2, 1, so the result is 3. Anything from 1 downwards gives 0.
int32_t Widget_Log2(int32_t n) {
    int32_t halvings = 0;
    for (; n > 1; n >>= 1) {
        halvings++;
    }
    return halvings;
}

int32_t Widget_FloatToFixed(float x) {
    const int32_t whole = int32_t(x);
    const float fraction = x - float(whole);
    // The whole part wraps at 32 and the rest becomes 1024ths; the small addend is about half a
    // unit, so truncation rounds to nearest for positive x. 33.25 gives 1 * 1024 + 256 = 1280. A
    // fraction just below 1 can round to 1024, which carries into the whole part.
    return (whole & 31) * 1024 + int32_t((fraction + 0.000488f) * 1024.0f);
}

float Widget_WrapAngle(float a) {
    a = std::fmod(a, 2.0f * kPi);
    // fmod keeps the sign of its argument, so a negative remainder needs one more turn: -pi/2
    // becomes 3pi/2.
    return a < 0.0f ? a + 2.0f * kPi : a;
}

float Widget_AngleDifference(float a, float b) {
    // Wrapping both angles first keeps the difference within one turn either way, so a single
    // correction brings it into -pi up to but not including pi. For 0.1 and 6.2 the raw -6.1
    // becomes about 0.18.
    float d = Widget_WrapAngle(a) - Widget_WrapAngle(b);
    if (d >= kPi) {
        d -= 2.0f * kPi;
    } else if (d < -kPi) {
        d += 2.0f * kPi;
    }
    return d;
}

int32_t Widget_AngleSign(int16_t angle) {
    return angle > 0 ? 1 : angle < 0 ? -1 : 0;
}

// The vector functions below write through here, where values narrow to 16 bits. Their arguments
// are computed before either member is stored, so out may be one of the inputs.
void Widget_VecSet(WidgetVec* v, int32_t x, int32_t y) {
    v->x = int16_t(x);
    v->y = int16_t(y);
}

void Widget_VecAdd(WidgetVec* out, const WidgetVec* v, const WidgetRect* rect) {
    Widget_VecSet(out, v->x + rect->x, v->y + rect->y);
}

void Widget_VecSub(WidgetVec* out, const WidgetVec* a, const WidgetVec* b) {
    Widget_VecSet(out, a->x - b->x, a->y - b->y);
}

float Widget_VecLength(const WidgetVec* v) {
    // Squared as floats because two full 16-bit squares can add up to 2^31, one more than int32_t
    // holds.
    return std::sqrt(float(v->x) * float(v->x) + float(v->y) * float(v->y));
}

void Widget_VecRotate(WidgetVec* out, const WidgetVec* v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float x = float(v->x), y = float(v->y);
    Widget_VecSet(out, int32_t(x * c - y * s), int32_t(x * s + y * c));
}

void Widget_VecLerp(WidgetVec* out, const WidgetVec* a, const WidgetVec* b, float f) {
    // f is not clamped, and the result truncates towards zero: from 0 to 5 at 0.5 gives 2.
    Widget_VecSet(out, int32_t(float(a->x) + float(b->x - a->x) * f), int32_t(float(a->y) + float(b->y - a->y) * f));
}

bool Widget_VecEqual(const WidgetVec* a, const WidgetVec* b) {
    return a->x == b->x && a->y == b->y;
}

void Widget_RectSet(WidgetRect* r, int32_t x, int32_t y, int32_t width, int32_t height) {
    *r = {int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
}

// Only the position of offset counts; the size is taken from r.
void Widget_RectAdd(WidgetRect* out, const WidgetRect* r, const WidgetRect* offset) {
    Widget_RectSet(out, r->x + offset->x, r->y + offset->y, r->width, r->height);
}

// Margins come as left, top, right, bottom. If they exceed the rectangle the size stops at 0,
// though the corner still moves by the full left and top margins.
void Widget_RectInset(WidgetRect* out, const WidgetRect* r, const int16_t* m) {
    const WidgetRect in = *r;
    *out = {int16_t(in.x + m[0]), int16_t(in.y + m[1]), Size(in.width - m[0] - m[2]), Size(in.height - m[1] - m[3])};
}

void Widget_RectIntersect(WidgetRect* out, const WidgetRect* a, const WidgetRect* b) {
    const int32_t x = std::max(a->x, b->x), y = std::max(a->y, b->y);
    // Without an overlap, right falls below x and Size turns the negative width into 0, so
    // Widget_RectEmpty recognises the result.
    const int32_t right = std::min(a->x + a->width, b->x + b->width);
    const int32_t bottom = std::min(a->y + a->height, b->y + b->height);
    *out = {int16_t(x), int16_t(y), Size(right - x), Size(bottom - y)};
}

// Shared edges still count as contained. A partial overlap is neither contained nor disjoint.
bool Widget_RectContains(const WidgetRect* o, const WidgetRect* i) {
    return i->x >= o->x && i->y >= o->y && i->x + i->width <= o->x + o->width && i->y + i->height <= o->y + o->height;
}

bool Widget_RectDisjoint(const WidgetRect* a, const WidgetRect* b) {
    // Right and bottom edges are exclusive, so rectangles that merely touch are disjoint.
    return a->x + a->width <= b->x || b->x + b->width <= a->x || a->y + a->height <= b->y || b->y + b->height <= a->y;
}

bool Widget_RectEqual(const WidgetRect* a, const WidgetRect* b) {
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

bool Widget_RectEmpty(const WidgetRect* r) {
    return int32_t(r->width) * int32_t(r->height) < 1;
}

void Widget_RectCentre(WidgetVec* out, const WidgetRect* r) {
    Widget_VecSet(out, r->x + r->width / 2, r->y + r->height / 2);
}

void Widget_RectLerp(WidgetRect* out, const WidgetRect* from, const WidgetRect* to, float f) {
    auto mix = [f](int16_t a, int16_t b) { return int16_t(float(a) + float(b - a) * f); };
    // Copies let out be the same rectangle as from or to.
    const WidgetRect a = *from, b = *to;
    *out = {mix(a.x, b.x), mix(a.y, b.y), mix(a.width, b.width), mix(a.height, b.height)};
}

// Fills in the fields the caller left open: a rectangle size of zero or less, and texel fields
// below zero. A texel size of 0 is kept as given.
void Widget_FitRect(WidgetRect* rect, WidgetRect* texels, int32_t sprite_width, int32_t sprite_height) {
    if (rect->width <= 0) {
        rect->width = int16_t(sprite_width);
    }
    if (rect->height <= 0) {
        rect->height = int16_t(sprite_height);
    }
    if (texels->x < 0) {
        // Takes the texel origin from the screen position, so a repeated sprite stays aligned
        // across neighbouring rectangles: x = 70 with a 32 wide sprite starts at texel 6.
        texels->x = int16_t(Modulo(rect->x, sprite_width));
    }
    if (texels->y < 0) {
        texels->y = int16_t(Modulo(rect->y, sprite_height));
    }
    if (texels->width < 0) {
        texels->width = int16_t(sprite_width);
    }
    if (texels->height < 0) {
        texels->height = int16_t(sprite_height);
    }
}
