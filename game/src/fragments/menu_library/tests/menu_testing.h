// What the menu library's tests share: a command buffer the library writes into with a 640x480
// colour image current, the words written, the texture rectangles among them, the frame clock
// (retraces of the last present, 50 or 60 Hz) and the sounds played.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "port/address/link_tables.h"

namespace MenuTesting {

struct Word {
    uint32_t w0;
    uint32_t w1;
    bool operator==(const Word& o) const { return w0 == o.w0 && w1 == o.w1; }
};

// A texture rectangle triple decoded: corners in quarter pixels, s and t in 10.5, steps in 5.10.
struct TexRect {
    uint32_t opcode;
    int32_t xl, yl, xh, yh;
    int16_t s, t, dsdx, dtdy;
};

// On any GoogleTest base (a parameterised one for tests run at both frame rates); FrameRate gives
// the rate the clock runs at during the test.
template <typename Base = ::testing::Test>
class CommandListTest : public Base {
protected:
    void SetUp() override {
        link_install(&game_link);
        Gfx* scratch = setup_.data();
        Gfx_SetColorImage(&scratch, &image_);
        saved_screen_ = gScreenCurrent;
        gScreenCurrent = &screen_;
        screen_.last_frame_retraces = 1;
        Video_SetFrameRateForTests(FrameRate());
        Start();
    }
    virtual int FrameRate() const { return 60; }
    void TearDown() override {
        gScreenCurrent = saved_screen_;
        Video_SetFrameRateForTests(60);
        gGfxWritePos = nullptr;
    }
    // Begins a fresh command sequence.
    void Start() {
        gGfxWritePos = buffer_.data();
    }
    std::vector<Word> Words() const {
        std::vector<Word> out;
        for (const Gfx* g = buffer_.data(); g < gGfxWritePos; g++) {
            out.push_back({uint32_t(g->w0), uint32_t(g->w1)});
        }
        return out;
    }
    // The words whose first word's opcode byte is op.
    std::vector<Word> WordsOf(uint8_t op) const {
        std::vector<Word> out;
        for (const Word& w : Words()) {
            if (w.w0 >> 24 == op) {
                out.push_back(w);
            }
        }
        return out;
    }
    std::vector<TexRect> TexRects() const {
        std::vector<TexRect> out;
        const std::vector<Word> w = Words();
        for (size_t i = 0; i + 2 < w.size(); i++) {
            const uint32_t op = w[i].w0 >> 24;
            if ((op == 0xE4 || op == 0xE5) && w[i + 1].w0 == 0xE1000000 && w[i + 2].w0 == 0xF1000000) {
                out.push_back({op, int32_t(w[i].w1 >> 12 & 0xFFF), int32_t(w[i].w1 & 0xFFF),
                               int32_t(w[i].w0 >> 12 & 0xFFF), int32_t(w[i].w0 & 0xFFF), int16_t(w[i + 1].w1 >> 16),
                               int16_t(w[i + 1].w1), int16_t(w[i + 2].w1 >> 16), int16_t(w[i + 2].w1)});
            }
        }
        return out;
    }
    static std::vector<SoundEvent> SoundsSince(size_t mark) { return KernelTesting::RecordedEffects(mark); }
    static size_t Mark() { return KernelTesting::Recorder::Get().Entries().size(); }

    ScreenContext screen_{};

private:
    std::vector<Gfx> setup_ = std::vector<Gfx>(16);
    std::vector<Gfx> buffer_ = std::vector<Gfx>(8192);
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(640 * 480);
    GfxImage image_{0, 2, 640, 480, pixels_.data(), nullptr};
    ScreenContext* saved_screen_ = nullptr;
};

using MenuTest = CommandListTest<>;

}  // namespace MenuTesting
