/*
 * Steps each object's joint and texture animation once per tick and turns the current frame into
 * joint transforms and texture addresses. Start and SetFrame only place a block's position one
 * step early. The first push with a new tick advances it, stores the tick and copies the frame and
 * resolved data addresses into a file-level stack entry. EvalJoint and LookupTexture then read
 * only the top entry, so they must run between a push and its pop. The joint and texture stacks
 * are separate, and neither takes a lock.
 */
#include "models/animation.h"

#include <algorithm>
#include <cmath>

#include "models/render_layers.h"
#include "host/address/address.h"
#include "host/address/lift.h"
#include "host/dl/dl.h"

namespace {

// What one push leaves for the joint lookups: the frame and the array addresses, resolved once so
// that each joint need not do it again. A null array pointer makes its channels constant.
struct AnimEntry {
    uint8_t active;
    uint8_t flags;
    int16_t frame;
    const uint8_t* header;
    const uint8_t* channels;
    const uint8_t* scales;
    const uint8_t* rotations;
    const uint8_t* translations;
};
struct TexAnimEntry {
    uint8_t active;
    int16_t frame;
    const uint8_t* header;
    const uint8_t* slots;
    const uint8_t* frames;
};

AnimEntry g_anim[2];
// The depth counts every open push, also those too deep for an entry. -1 means none is open, and
// only depths 0 and 1 index g_anim.
int32_t g_anim_depth = -1;
TexAnimEntry g_tex[2];
int32_t g_tex_depth = -1;

bool Loaded(const void* p) {
    return vblob_contains(p) || lift_is_raw_data(p);
}

// Reads of one header's data in that header's form.
struct Reader {
    bool swapped;
    uint16_t U16(const uint8_t* p) const {
        if (swapped) {
            return uint16_t((p[0] << 8) | p[1]);
        }
        // Copying the bytes lets p have any alignment.
        uint16_t v;
        __builtin_memcpy(&v, p, 2);
        return v;
    }
    int16_t S16(const uint8_t* p) const { return int16_t(U16(p)); }
    uint32_t U32(const uint8_t* p) const {
        if (swapped) {
            return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        }
        uint32_t v;
        __builtin_memcpy(&v, p, 4);
        return v;
    }
    // Field n of a stream of 12-bit fields, most significant bit first over 16-bit units.
    uint32_t Field12(const uint8_t* stream, int32_t n) const {
        // For n = 1 the field starts at bit 12, so the window is the first unit followed by the
        // high byte of the second, and its low 12 bits are the result. The bit offset within a
        // unit is 0, 4, 8 or 12, so 24 bits always suffice. The second unit is read even when the
        // field ends in the first, so it must be readable.
        const uint32_t bit = 12u * uint32_t(n);
        const uint8_t* unit = stream + 2 * (bit / 16);
        const uint32_t window = (uint32_t(U16(unit)) << 8) | (U16(unit + 2) >> 8);
        return uint32_t((uint64_t(window) << (bit % 16)) >> 12) & 0xFFF;
    }
    const uint8_t* Address(const uint8_t* p) const {
        const uint32_t address = U32(p);
        return address != 0 ? reinterpret_cast<const uint8_t*>(Seg_ToPointer(address)) : nullptr;
    }
};

// The header's location decides the byte order for everything read through it, so its channels,
// keys and samples must have the same form as the header.
Reader ReaderFor(const void* header) {
    return Reader{Loaded(header)};
}

struct Header {
    uint16_t flags;
    uint16_t start;
    int16_t loop_start;
    uint16_t count;  // channels or texture slots
    uint16_t frames;
};

Header ReadHeader(const void* header) {
    const Reader r = ReaderFor(header);
    const auto* h = static_cast<const uint8_t*>(header);
    return Header{r.U16(h), r.U16(h + 4), r.S16(h + 6), r.U16(h + 8), r.U16(h + 10)};
}

// Moves bit 11 up to the sign bit and back: 0x7FF gives 2047, 0x800 gives -2048, 0xFFF gives -1.
// Higher bits of v drop out.
int32_t Signed12(uint32_t v) {
    return int32_t(v << 20) >> 20;
}

// Cubic Hermite over keys of `width` values (frame, value, slope or in-slope, out-slope).
float Keyframe(const Reader& r, const uint8_t* keys, int32_t n, int32_t width, int32_t t) {
    auto frame = [&](int32_t i) { return r.S16(keys + 2 * (i * width)); };
    auto value = [&](int32_t i) { return float(r.S16(keys + 2 * (i * width + 1))); };
    // Outside the keys the curve holds its end values. These two exits also settle a single key,
    // so the search below has at least two.
    if (t <= frame(0)) {
        return value(0);
    }
    if (t >= frame(n - 1)) {
        return value(n - 1);
    }
    // The last segment is the default; the loop only looks for an earlier one, ending at the first
    // key later than t. With two keys it does not run.
    int32_t i = n - 2;
    for (int32_t k = 0; k < std::max(n, 2) - 2; k++) {
        if (t < frame(k + 1)) {
            i = k;
            break;
        }
    }
    const int32_t d = frame(i + 1) - frame(i);
    if (d == 0) {
        return value(i + 1);  // a segment of no length: the later key
    }
    // The position within the segment, 0 to 1: with keys at frames 10 and 20, t = 15 gives 0.5.
    // Slopes are per second, so they are scaled by the segment's length, here a third of a second.
    const float s = (float(t - frame(i)) / 30.0f) * (30.0f / float(d));
    const float seconds = float(d) / 30.0f;
    // The out-slope is the last value of the left key, the in-slope the third value of the right
    // key. With three values per key both are the same field.
    const float m0 = float(r.S16(keys + 2 * (i * width + width - 1)));
    const float m1 = float(r.S16(keys + 2 * ((i + 1) * width + 2)));
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * value(i) + (-2 * s3 + 3 * s2) * value(i + 1) + (s3 - 2 * s2 + s) * seconds * m0 +
           (s3 - s2) * seconds * m1;
}

uint16_t TenthsToAngle(float tenths) {
    float degrees = tenths / 10.0f;
    // The order of the loops matters: a tiny negative angle plus 360 can round to exactly 360,
    // which the second loop brings to 0. The result stays below a full turn: 900 tenths give
    // 0x4000, -900 give 0xC000.
    while (degrees < 0) {
        degrees += 360.0f;
    }
    while (degrees >= 360.0f) {
        degrees -= 360.0f;
    }
    return uint16_t(int32_t(degrees / 360.0f * 65536.0f));
}

// Kinds of a channel: count byte at 0 + k, value at 4 + 2k, key-format bit (translation 0,
// rotation 1, scale 2).
enum Kind { kScale = 0, kRotation = 1, kTranslation = 2 };

void EvalChannel(const AnimEntry& e, const Reader& r, const uint8_t* channel, float* t, uint16_t* rot, float* s) {
    const int32_t frame = e.frame;
    const bool keyed = (e.flags & kAnimKeyframed) != 0;
    const uint8_t key_format = channel[3];
    for (int kind : {kScale, kRotation, kTranslation}) {
        const int32_t count = channel[kind];
        const uint16_t field = r.U16(channel + 4 + 2 * kind);
        const uint8_t* data = kind == kScale ? e.scales : kind == kRotation ? e.rotations : e.translations;
        if (keyed) {
            float v;
            if (count <= 1 || data == nullptr) {
                v = float(int16_t(field));
            } else {
                const int32_t key_bit = kind == kTranslation ? 1 : kind == kRotation ? 2 : 4;
                // The field counts 16-bit values, not keys, from the start of the array.
                v = Keyframe(r, data + 2 * field, count, (key_format & key_bit) ? 4 : 3, frame);
            }
            // Keyed scales are in hundredths, while the sampled ones below are in thousandths: 100
            // here and 1000 there both mean 1.0.
            if (kind == kScale) {
                *s = v / 100.0f;
            } else if (kind == kRotation) {
                *rot = TenthsToAngle(v);
            } else {
                *t = v;
            }
            continue;
        }
        const bool constant = count <= 1 || data == nullptr;
        // A channel with fewer samples than the animation has frames holds its last one: field
        // 120, count 60 and frame 75 give index 179. Constants do not use the index.
        const int32_t index = field + std::min(frame, count - 1);
        switch (kind) {
            case kScale:
                *s = float(constant ? int32_t(field) : int32_t(r.S16(data + 2 * index))) / 1000.0f;
                break;
            // Sampled angles have 12 bits for a full turn; the shift makes them 16-bit angles, so
            // 0x400 becomes 0x4000, a quarter turn.
            case kRotation:
                *rot = uint16_t((constant ? uint32_t(field) : r.Field12(data, index)) << 4);
                break;
            default:
                if (e.flags & kAnimWideTranslations) {
                    *t = float(constant ? int16_t(field) : r.S16(data + 2 * index));
                } else {
                    *t = float(constant ? Signed12(field & 0xFFF) : Signed12(r.Field12(data, index)));
                }
                break;
        }
    }
}

}  // namespace

uint16_t anim_read_u16(const void* pointer) {
    return ReaderFor(pointer).U16(static_cast<const uint8_t*>(pointer));
}

uint32_t anim_frame_count(const void* header) {
    return header != nullptr ? ReadHeader(header).frames : 0;
}

// Repeating a call with the same id and header only updates the step, so it is harmless every
// tick. A new animation is placed one step before its start: start 10 with step 0x8000 gives
// position 9.5 and returns 9, and the first advance lands on 10.
int32_t Anim_Start(ModelObject* object, int32_t id, uint64_t header, int32_t step) {
    AnimBlock& b = object->anim;
    const void* h = reinterpret_cast<const void*>(Seg_ToPointer(header));
    if (h != b.header || id != b.id) {
        b.id = int16_t(id);
        b.header = h;
        b.position = (h != nullptr ? int32_t(ReadHeader(h).start) << 16 : 0) - step;
    }
    b.step = step;
    return b.position >> 16;
}

void Anim_Stop(ModelObject* object) {
    object->anim.id = -1;
    object->anim.header = nullptr;
}

int32_t Anim_SetSpeed(ModelObject* object, int32_t step) {
    object->anim.step = step;
    return object->anim.position >> 16;
}

// Backs off by the current step so that the next advance lands on the frame. Changing the speed in
// between shifts where it lands.
void Anim_SetFrame(ModelObject* object, int32_t frame) {
    object->anim.position = (frame << 16) - object->anim.step;
}

void Anim_SetLoopStart(ModelObject* object, int16_t frame) {
    auto* h = static_cast<uint8_t*>(const_cast<void*>(object->anim.header));
    if (h == nullptr) {
        return;
    }
    if (Loaded(h)) {
        h[6] = uint8_t(uint16_t(frame) >> 8);
        h[7] = uint8_t(frame);
    } else {
        __builtin_memcpy(h + 6, &frame, 2);
    }
}

// Tells whether the next step crosses or lands on the frame, leaving out the present position:
// from 4.5 with step 1, frame 5 counts. A zero step reaches nothing. Wrapping at the end is not
// considered. The 64-bit sums cannot overflow.
bool Anim_ReachesFrame(const ModelObject* object, int32_t frame) {
    const int64_t d = int64_t(frame) << 16, b = object->anim.position, c = object->anim.step;
    return c >= 0 ? (b < d && d <= b + c) : (b + c <= d && d < b);
}

bool Anim_ReachesEnd(const ModelObject* object) {
    return object->anim.header != nullptr && Anim_ReachesFrame(object, int32_t(anim_frame_count(object->anim.header)) - 1);
}

// Tests the present position, where Anim_ReachesEnd tests the coming step.
bool Anim_IsFinished(const ModelObject* object) {
    return object->anim.header != nullptr &&
           object->anim.position >= ((int32_t(anim_frame_count(object->anim.header)) - 1) << 16);
}

int32_t Anim_GetNextFrame(const ModelObject* object) {
    return (object->anim.position + object->anim.step) >> 16;
}

// With the pair {5, 20}, frame 9 gives 4 + 20 = 24. The count must be at least 1.
int32_t Anim_ClampedIndex(int32_t frame, const void* pairs, int32_t i) {
    const auto* p = static_cast<const uint8_t*>(pairs) + 4 * i;
    const int32_t count = anim_read_u16(p);
    const int32_t first = anim_read_u16(p + 2);
    return std::min(frame, count - 1) + first;
}

// Computes the new position without storing it; AnimStack_Push does that. Within a tick already
// recorded in the block the position stays, so an object drawn twice moves once.
int32_t Anim_Advance(const AnimBlock* block, int32_t tick) {
    if (block->tick == int16_t(tick) || block->header == nullptr) {
        return block->position;
    }
    const Header h = ReadHeader(block->header);
    const int32_t p = block->position + block->step;
    const int32_t f = p >> 16;
    int32_t whole;
    if (block->step >= 0) {
        if (f < int32_t(h.frames)) {
            return p;
        }
        // Only the whole frame is replaced, and any overshoot in whole frames is dropped: with 60
        // frames and loop start 10, both 60.5 and 62.5 become 10.5.
        whole = (h.flags & kAnimHold) ? int32_t(h.frames) - 1 : h.loop_start;
    } else {
        if (f >= h.loop_start) {
            return p;
        }
        // Backwards, the loop start is the lower bound: going below it jumps to the last frame, or
        // stays there when held.
        whole = (h.flags & kAnimHold) ? h.loop_start : int32_t(h.frames) - 1;
    }
    return int32_t(uint32_t(whole) << 16) | (p & 0xFFFF);
}

// Texture frames are whole numbers, so one before the start is simply start - 1. A repeated call
// leaves the running animation alone.
int32_t TexAnim_Start(ModelObject* object, int32_t id, uint64_t header) {
    TexAnimBlock& b = object->tex_anim;
    const void* h = reinterpret_cast<const void*>(Seg_ToPointer(header));
    if (h == b.header && id == b.id) {
        return b.frame;
    }
    b.id = int16_t(id);
    b.header = h;
    b.frame = int16_t((h != nullptr ? ReadHeader(h).start : 0) - 1);
    return b.frame;
}

void TexAnim_Stop(ModelObject* object) {
    object->tex_anim.id = -1;
    object->tex_anim.header = nullptr;
}

void TexAnim_SetFrame(ModelObject* object, int32_t frame) {
    object->tex_anim.frame = int16_t(frame - 1);
}

// Touches bit 0 only. TexAnimStack_Push checks it; TexAnim_Advance does not.
void TexAnim_Pause(ModelObject* object) {
    object->tex_anim.pause |= 1;
}

void TexAnim_Resume(ModelObject* object) {
    object->tex_anim.pause &= uint8_t(~1);
}

bool TexAnim_IsNextFrame(const ModelObject* object, int32_t frame) {
    return object->tex_anim.frame + 1 == frame;
}

// True one tick before TexAnim_IsAtLast: with 8 frames, at frame 6 rather than 7.
bool TexAnim_ReachesLast(const ModelObject* object) {
    return object->tex_anim.frame + 2 == int32_t(anim_frame_count(object->tex_anim.header));
}

bool TexAnim_IsAtLast(const ModelObject* object) {
    return object->tex_anim.frame + 1 == int32_t(anim_frame_count(object->tex_anim.header));
}

int32_t TexAnim_Advance(const TexAnimBlock* block, int32_t tick) {
    if (block->tick == int16_t(tick) || block->header == nullptr) {
        return block->frame;
    }
    const Header h = ReadHeader(block->header);
    const int32_t next = block->frame + 1;
    if (next < int32_t(h.frames)) {
        return next;
    }
    return (h.flags & kAnimHold) ? int32_t(h.frames) - 1 : h.loop_start;
}

void AnimStack_Reset() {
    g_anim_depth = -1;
}

void TexAnimStack_Reset() {
    g_tex_depth = -1;
}

void AnimStack_Push(AnimBlock* block, int32_t tick, int32_t advance) {
    // Counted before the depth check so that every push, even one that stores nothing, is matched
    // by one pop.
    const int32_t d = ++g_anim_depth;
    if (d > 1) {
        return;
    }
    AnimEntry& e = g_anim[d];
    if (block->header == nullptr) {
        // An object without an animation still takes an entry, which keeps its joints from reading
        // the outer object's.
        e.active = 0;
        return;
    }
    if (advance) {
        block->position = Anim_Advance(block, tick);
    }
    // Stored after Anim_Advance, which compares against the old tick. It is stored without
    // advancing too, so a later push in the same tick will not move the animation.
    block->tick = int16_t(tick);
    const auto* h = static_cast<const uint8_t*>(block->header);
    const Reader r = ReaderFor(h);
    e.active = 1;
    e.flags = uint8_t(r.U16(h));
    // Before its first advance an animation can lie below frame 0; it then shows frame 0.
    e.frame = int16_t(block->position < 0 ? 0 : block->position >> 16);
    e.header = h;
    e.channels = r.Address(h + 12);
    e.scales = r.Address(h + 16);
    e.rotations = r.Address(h + 20);
    e.translations = r.Address(h + 24);
}

void TexAnimStack_Push(TexAnimBlock* block, int32_t tick, int32_t advance) {
    const int32_t d = ++g_tex_depth;
    if (d > 1) {
        return;
    }
    TexAnimEntry& e = g_tex[d];
    if (block->header == nullptr) {
        e.active = 0;
        return;
    }
    // A paused animation is still pushed and keeps showing its present frame.
    if (advance && (block->pause & 1) == 0) {
        block->frame = int16_t(TexAnim_Advance(block, tick));
    }
    block->tick = int16_t(tick);
    const auto* h = static_cast<const uint8_t*>(block->header);
    const Reader r = ReaderFor(h);
    e.active = 1;
    e.frame = block->frame;
    e.header = h;
    e.slots = r.Address(h + 12);
    e.frames = r.Address(h + 16);
}

void AnimStack_Pop() {
    if (g_anim_depth >= 0) {
        g_anim_depth--;
    }
}

void TexAnimStack_Pop() {
    if (g_tex_depth >= 0) {
        g_tex_depth--;
    }
}

void AnimStack_EvalJoint(float translation[3], uint16_t rotation[3], float scale[3], int32_t channel) {
    if (g_anim_depth < 0 || g_anim_depth > 1 || channel < 0) {
        return;
    }
    const AnimEntry& e = g_anim[g_anim_depth];
    if (!e.active || e.channels == nullptr) {
        return;
    }
    const Reader r = ReaderFor(e.header);
    // All three channels of the joint must exist; otherwise none of the outputs is written.
    if (channel + 2 >= int32_t(r.U16(e.header + 8))) {
        return;
    }
    for (int k = 0; k < 3; k++) {
        EvalChannel(e, r, e.channels + 10 * (channel + k), &translation[k], &rotation[k], &scale[k]);
    }
}

void TexAnimStack_LookupTexture(void** out, uint64_t textures, int32_t slot) {
    if (g_tex_depth < 0 || g_tex_depth > 1 || slot < 0) {
        return;
    }
    const TexAnimEntry& e = g_tex[g_tex_depth];
    if (!e.active || e.slots == nullptr || e.frames == nullptr) {
        return;
    }
    const Reader r = ReaderFor(e.header);
    if (slot >= int32_t(r.U16(e.header + 8))) {
        return;
    }
    // Each slot is a {count, first} pair into a list of one-byte texture numbers. With {4, 8} and
    // frame 6 the frame is held at 3 and entry 11 is read.
    const int32_t count = r.U16(e.slots + 4 * slot);
    const int32_t first = r.U16(e.slots + 4 * slot + 2);
    const uint8_t texture = e.frames[first + std::min<int32_t>(e.frame, count - 1)];
    *out = dl_resolve_array_element(textures, texture, sizeof(TextureRecord));
}
