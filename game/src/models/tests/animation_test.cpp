// Animation: the advance rules (loop, hold, half and negative steps, once per tick), sampled,
// 12-bit and keyframed channels in both memory forms, texture frames and the stack depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "models/animation.h"
#include "models/render_layers.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

// Builds an animation image at an address base, in the console's byte order or the host's.
struct AnimImage {
    bool big_endian;
    uint32_t base;
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x400, 0);

    void Put16(uint32_t at, uint16_t v) {
        if (big_endian) {
            bytes[at] = uint8_t(v >> 8);
            bytes[at + 1] = uint8_t(v);
        } else {
            std::memcpy(&bytes[at], &v, 2);
        }
    }
    void Put32(uint32_t at, uint32_t v) {
        if (big_endian) {
            for (int i = 0; i < 4; i++) {
                bytes[at + i] = uint8_t(v >> (24 - 8 * i));
            }
        } else {
            std::memcpy(&bytes[at], &v, 4);
        }
    }
    // Header at 0, channel records at 0x40, scales at 0x100, rotations at 0x180, translations
    // at 0x200.
    void Header(uint16_t flags, uint16_t start, int16_t loop_start, uint16_t count, uint16_t frames) {
        Put16(0, flags);
        Put16(4, start);
        Put16(6, uint16_t(loop_start));
        Put16(8, count);
        Put16(10, frames);
        Put32(12, base + 0x40);
        Put32(16, base + 0x100);
        Put32(20, base + 0x180);
        Put32(24, base + 0x200);
    }
    void Channel(int i, uint8_t scales, uint8_t rotations, uint8_t translations, uint8_t key_format, uint16_t scale,
                 uint16_t rotation, uint16_t translation) {
        const uint32_t at = 0x40 + 10 * uint32_t(i);
        bytes[at] = scales;
        bytes[at + 1] = rotations;
        bytes[at + 2] = translations;
        bytes[at + 3] = key_format;
        Put16(at + 4, scale);
        Put16(at + 6, rotation);
        Put16(at + 8, translation);
    }
    void Values16(uint32_t at, const std::vector<int16_t>& values) {
        for (size_t i = 0; i < values.size(); i++) {
            Put16(at + 2 * uint32_t(i), uint16_t(values[i]));
        }
    }
    // 12-bit fields, most significant bit first, written as 16-bit units of this form.
    void Fields12(uint32_t at, const std::vector<uint16_t>& fields) {
        std::vector<uint8_t> stream(fields.size() * 2 + 4, 0);
        for (size_t n = 0; n < fields.size(); n++) {
            for (int b = 0; b < 12; b++) {
                const size_t bit = 12 * n + size_t(b);
                if (fields[n] & (0x800 >> b)) {
                    stream[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                }
            }
        }
        for (size_t u = 0; u + 1 < stream.size(); u += 2) {
            Put16(at + uint32_t(u), uint16_t((stream[u] << 8) | stream[u + 1]));
        }
    }
};

class AnimationTest : public ModelsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        AnimStack_Reset();
        TexAnimStack_Reset();
        const Vec3f zero = {0, 0, 0};
        const Vec3s none = {0, 0, 0};
        object_ = GraphNode_InitObject(arena_, nullptr, 1, &zero, &none, &zero);
        object_->anim.id = -1;
    }
    // An image in the form of the test's parameter: big-endian in a blob slot, or native words
    // behind segment 7. Returns the address the game would hold.
    AnimImage Image() {
        AnimImage image{GetParam(), 0};
        image.base = GetParam() ? vblob_alloc(memory_, sizeof memory_, 0) : 0x07000000u;
        if (!GetParam()) {
            Seg_SetSegment(7, reinterpret_cast<uint64_t>(memory_), sizeof memory_);
        }
        return image;
    }
    uint64_t Install(const AnimImage& image) {
        std::memcpy(memory_, image.bytes.data(), image.bytes.size());
        return image.base;
    }
    // Advances once per tick and answers the frames shown.
    std::vector<int> Frames(int ticks) {
        std::vector<int> out;
        for (int i = 0; i < ticks; i++) {
            AnimStack_Push(&object_->anim, ++tick_, 1);
            AnimStack_Pop();
            out.push_back(object_->anim.position >> 16);
        }
        return out;
    }
    ModelObject* object_ = nullptr;
    int tick_ = 0;
    alignas(16) uint8_t memory_[0x400] = {};
};

TEST_P(AnimationTest, LoopsHoldsAndSteps) {
    struct Case {
        const char* what;
        uint16_t flags;
        uint16_t start;
        int32_t step;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"loop", 0, 7, 0x10000, {7, 8, 9, 3, 4}},
        {"hold", kAnimHold, 7, 0x10000, {7, 8, 9, 9, 9}},
        {"half", 0, 8, 0x8000, {8, 8, 9, 9, 3}},
        {"backwards", 0, 4, -0x10000, {4, 3, 9, 8}},
        {"backwards held", kAnimHold, 4, -0x10000, {4, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimImage image = Image();
        image.Header(c.flags, c.start, 3, 3, 10);
        const uint64_t header = Install(image);
        Anim_Stop(object_);
        // The position starts one step before the start frame.
        EXPECT_EQ(Anim_Start(object_, 2, header, c.step), ((c.start << 16) - c.step) >> 16);
        EXPECT_EQ(Frames(int(c.frames.size())), c.frames);
    }
}

TEST_P(AnimationTest, ANewLoopStartIsWrittenInTheHeadersForm) {
    AnimImage image = Image();
    image.Header(0, 7, 3, 3, 10);
    const uint64_t header = Install(image);
    Anim_SetLoopStart(object_, 5);  // no animation running: nothing
    Anim_Start(object_, 2, header, 0x10000);
    Anim_SetLoopStart(object_, 6);
    EXPECT_EQ(Frames(5), (std::vector<int>{7, 8, 9, 6, 7}));
    // Another object starting the same animation loops from there too: it is the model's data.
    const Vec3f zero = {0, 0, 0};
    const Vec3s none = {0, 0, 0};
    ModelObject* other = GraphNode_InitObject(arena_, nullptr, 1, &zero, &none, &zero);
    other->anim.id = -1;
    Anim_Start(other, 2, header, 0x10000);
    object_ = other;
    EXPECT_EQ(Frames(4), (std::vector<int>{7, 8, 9, 6}));
}

TEST_P(AnimationTest, OneAdvancePerTickAndRestartsOnlyForANewAnimation) {
    AnimImage image = Image();
    image.Header(0, 2, 0, 3, 10);
    const uint64_t header = Install(image);
    Anim_Start(object_, 1, header, 0x10000);
    for (int i = 0; i < 3; i++) {
        AnimStack_Push(&object_->anim, 50, 1);
        AnimStack_Pop();
    }
    EXPECT_EQ(object_->anim.position >> 16, 2);
    EXPECT_EQ(Frames(2), (std::vector<int>{3, 4}));
    // The running animation again: it keeps its place; another id starts over.
    Anim_Start(object_, 1, header, 0x10000);
    EXPECT_EQ(object_->anim.position >> 16, 4);
    EXPECT_TRUE(Anim_ReachesFrame(object_, 5));
    EXPECT_FALSE(Anim_ReachesFrame(object_, 4));
    EXPECT_EQ(Anim_GetNextFrame(object_), 5);
    Anim_Start(object_, 3, header, 0x10000);
    EXPECT_EQ(Frames(1), std::vector<int>{2});
    Anim_SetFrame(object_, 9);
    EXPECT_TRUE(Anim_ReachesEnd(object_));
    EXPECT_EQ(Frames(1), std::vector<int>{9});
    EXPECT_TRUE(Anim_IsFinished(object_));
}

TEST_P(AnimationTest, SampledChannels) {
    AnimImage image = Image();
    image.Header(0, 0, 0, 6, 10);
    // Joint 0: constants. Scale 1500 / 1000; rotation 0x123 << 4; translation -5 in 12 bits.
    image.Channel(0, 1, 1, 1, 0, 1500, 0x123, 0xFFB);
    image.Channel(1, 1, 1, 1, 0, 1000, 0, 7);
    image.Channel(2, 1, 1, 1, 0, 1000, 0, 0);
    // Joint 1, x: three samples of each kind from index 1; frames past the count repeat the last.
    image.Channel(3, 3, 3, 3, 0, 1, 1, 1);
    image.Channel(4, 1, 1, 1, 0, 1000, 0, 0);
    image.Channel(5, 1, 1, 1, 0, 1000, 0, 0);
    image.Values16(0x100, {0, 250, -500, 2000});
    image.Fields12(0x180, {0, 0x001, 0x800, 0xFFF});
    image.Fields12(0x200, {0, 0x7FF, 0x800, 0xFFE});
    const uint64_t header = Install(image);
    Anim_Start(object_, 0, header, 0x10000);

    struct Case {
        int frame;
        float scale;
        uint16_t rotation;
        float translation;
    };
    for (Case c : {Case{0, 0.25f, 0x0010, 2047}, Case{1, -0.5f, 0x8000, -2048}, Case{2, 2.0f, 0xFFF0, -2},
                   Case{7, 2.0f, 0xFFF0, -2}}) {
        Anim_SetFrame(object_, c.frame);
        AnimStack_Push(&object_->anim, ++tick_, 1);
        float t[3] = {9, 9, 9}, s[3] = {9, 9, 9};
        uint16_t r[3] = {9, 9, 9};
        AnimStack_EvalJoint(t, r, s, 0);
        EXPECT_EQ(s[0], 1.5f);
        EXPECT_EQ(r[0], 0x1230);
        EXPECT_EQ(t[0], -5.0f);
        EXPECT_EQ(t[1], 7.0f);
        AnimStack_EvalJoint(t, r, s, 3);
        EXPECT_EQ(s[0], c.scale) << c.frame;
        EXPECT_EQ(r[0], c.rotation) << c.frame;
        EXPECT_EQ(t[0], c.translation) << c.frame;
        // Channels 4 and 5 are the last: a joint starting there has no z.
        t[0] = 42;
        AnimStack_EvalJoint(t, r, s, 4);
        AnimStack_EvalJoint(t, r, s, -1);
        EXPECT_EQ(t[0], 42.0f);
        AnimStack_Pop();
    }

    // Wide translations: signed 16-bit constants and samples.
    AnimImage wide = Image();
    wide.Header(kAnimWideTranslations, 0, 0, 3, 10);
    wide.Channel(0, 1, 1, 1, 0, 1000, 0, 0x8000);
    wide.Channel(1, 1, 1, 2, 0, 1000, 0, 1);
    wide.Channel(2, 1, 1, 1, 0, 1000, 0, 0);
    wide.Values16(0x200, {0, 3000, -3000});
    Anim_Start(object_, 5, Install(wide), 0x10000);
    Anim_SetFrame(object_, 1);
    AnimStack_Push(&object_->anim, ++tick_, 1);
    float t[3] = {}, s[3] = {};
    uint16_t r[3] = {};
    AnimStack_EvalJoint(t, r, s, 0);
    EXPECT_EQ(t[0], -32768.0f);
    EXPECT_EQ(t[1], -3000.0f);
    AnimStack_Pop();
}

TEST_P(AnimationTest, KeyframedChannels) {
    AnimImage image = Image();
    image.Header(kAnimKeyframed, 0, 0, 3, 40);
    // x: translation keys (frame, value, slope) 10:0, 20:100, 30:40; rotation constant -100
    // tenths; scale keys with four values.
    image.Channel(0, 2, 1, 3, 4, 0, uint16_t(-100), 0);
    image.Channel(1, 1, 1, 1, 0, 250, 3600 + 450, 12);
    image.Channel(2, 0, 0, 0, 0, 100, 0, 0);
    image.Values16(0x100, {0, 100, 0, 0, 20, 300, 0, 0});
    image.Values16(0x200, {10, 0, 0, 20, 100, 0, 30, 40, 0});
    const uint64_t header = Install(image);
    Anim_Start(object_, 0, header, 0x10000);
    struct Case {
        int frame;
        float translation;
        float scale;
    };
    for (Case c : {Case{0, 0, 1.0f}, Case{10, 0, 2.0f}, Case{15, 50, 2.6875f}, Case{20, 100, 3.0f}, Case{25, 70, 3.0f},
                   Case{39, 40, 3.0f}}) {
        Anim_SetFrame(object_, c.frame);
        AnimStack_Push(&object_->anim, ++tick_, 1);
        float t[3] = {}, s[3] = {};
        uint16_t r[3] = {};
        AnimStack_EvalJoint(t, r, s, 0);
        EXPECT_FLOAT_EQ(t[0], c.translation) << c.frame;
        EXPECT_FLOAT_EQ(s[0], c.scale) << c.frame;
        EXPECT_EQ(r[0], 63715);  // -10 degrees is 350
        EXPECT_EQ(r[1], 8192);   // 405 degrees is 45
        EXPECT_EQ(t[1], 12.0f);
        EXPECT_EQ(s[1], 2.5f);
        EXPECT_EQ(s[2], 1.0f);
        AnimStack_Pop();
    }
}

TEST_P(AnimationTest, ThirdObjectKeepsItsDefaults) {
    AnimImage image = Image();
    image.Header(kAnimWideTranslations, 0, 0, 3, 10);
    image.Channel(0, 1, 1, 1, 0, 1000, 0, 11);
    image.Channel(1, 1, 1, 1, 0, 1000, 0, 0);
    image.Channel(2, 1, 1, 1, 0, 1000, 0, 0);
    const uint64_t header = Install(image);
    ModelObject others[2] = {*object_, *object_};
    for (ModelObject* o : {object_, &others[0], &others[1]}) {
        Anim_Start(o, 0, header, 0x10000);
        AnimStack_Push(&o->anim, ++tick_, 1);
    }
    float t[3] = {-1, -1, -1}, s[3] = {};
    uint16_t r[3] = {};
    AnimStack_EvalJoint(t, r, s, 0);
    EXPECT_EQ(t[0], -1.0f);
    AnimStack_Pop();
    AnimStack_EvalJoint(t, r, s, 0);
    EXPECT_EQ(t[0], 11.0f);
    AnimStack_Pop();
    AnimStack_Pop();
    AnimStack_Pop();  // below empty stays empty
    t[0] = -1;
    AnimStack_EvalJoint(t, r, s, 0);
    EXPECT_EQ(t[0], -1.0f);
    // An object without an animation: nothing is written.
    Anim_Stop(object_);
    AnimStack_Push(&object_->anim, ++tick_, 1);
    AnimStack_EvalJoint(t, r, s, 0);
    EXPECT_EQ(t[0], -1.0f);
    AnimStack_Pop();
}

TEST_P(AnimationTest, TextureFrames) {
    AnimImage image = Image();
    image.Header(0, 1, 0, 2, 4);
    // Slot table at 0x40: slot 0 has 3 frames from index 0, slot 1 one frame from index 5.
    image.Put16(0x40, 3);
    image.Put16(0x42, 0);
    image.Put16(0x44, 1);
    image.Put16(0x46, 5);
    // Frame table at 0x100.
    const uint8_t frames[] = {4, 6, 8, 0, 0, 2};
    std::memcpy(&image.bytes[0x100], frames, sizeof frames);
    const uint64_t header = Install(image);
    EXPECT_EQ(TexAnim_Start(object_, 1, header), 0);
    EXPECT_EQ(TexAnim_Start(object_, 1, header), 0);

    static TextureRecord textures[10];
    std::vector<int> shown;
    for (int i = 0; i < 6; i++) {
        if (i == 4) {
            TexAnim_Pause(object_);
        }
        TexAnimStack_Push(&object_->tex_anim, ++tick_, 1);
        void* out = nullptr;
        TexAnimStack_LookupTexture(&out, reinterpret_cast<uint64_t>(textures), 0);
        shown.push_back(int(static_cast<TextureRecord*>(out) - textures));
        void* second = nullptr;
        TexAnimStack_LookupTexture(&second, reinterpret_cast<uint64_t>(textures), 1);
        EXPECT_EQ(second, &textures[2]);
        void* none = &textures[9];
        TexAnimStack_LookupTexture(&none, reinterpret_cast<uint64_t>(textures), 2);
        EXPECT_EQ(none, &textures[9]);
        TexAnimStack_Pop();
    }
    // Frames 1, 2, 3, 0 (looping to frame 0), then paused; slot 0 clamps frame 3 to its last.
    EXPECT_EQ(shown, (std::vector<int>{6, 8, 8, 4, 4, 4}));
    EXPECT_TRUE(TexAnim_IsNextFrame(object_, 1));
    TexAnim_Resume(object_);
    // The next advance shows the frame set: 3 is the last, reached by that advance.
    TexAnim_SetFrame(object_, 3);
    EXPECT_TRUE(TexAnim_ReachesLast(object_));
    EXPECT_FALSE(TexAnim_IsAtLast(object_));
    TexAnimStack_Push(&object_->tex_anim, ++tick_, 1);
    TexAnimStack_Pop();
    EXPECT_TRUE(TexAnim_IsAtLast(object_));
}

INSTANTIATE_TEST_SUITE_P(BothForms, AnimationTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("BigEndian") : std::string("Native");
                         });

}  // namespace
