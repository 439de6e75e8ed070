// Render targets: off-screen colour images, their stamps, sampling, CPU overwrites, read-backs
// into game memory and the forgotten ranges; the frame-buffer commands of the system's own set.
#include <cstring>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "fast/DryWalks.h"

using namespace Fast;
using Testing::GfxList;

namespace {

// A recording API whose read-backs deliver a known picture (or nothing at all).
class ReadingApi : public Testing::RecordingRenderingAPI {
  public:
    using RecordingRenderingAPI::RecordingRenderingAPI;
    uint16_t pixel = 0xF801;  // red, opaque
    bool deliver = true;
    void ReadFramebufferPixels(int id, uint32_t w, uint32_t h, uint16_t* out) override {
        log.Add("ReadFramebufferPixels", id, w, h);
        if (deliver) {
            std::fill(out, out + static_cast<size_t>(w) * h, pixel);
        }
    }
};

int gVi = -1;
int Vi(const void*) {
    return gVi;
}

uint64_t P(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

class RenderTargets : public ::testing::Test {
  protected:
    Testing::CallLog log;
    ReadingApi api{&log};
    Testing::FakeWindowBackend window{&log};
    std::unique_ptr<Interpreter> interp;
    // Game memory: a 64 x 32 image and room around it.
    std::vector<uint8_t> memory = std::vector<uint8_t>(64 * 64 * 2, 0x11);
    uint8_t* image = nullptr;

    void SetUp() override {
        gfx_address_hook = nullptr;
        gfx_env_reset_for_tests();
        gfx_rtt_reset_for_tests();
        gfx_dry_walks_reset_for_tests();
        gVi = -1;
        gfx_vi_is_framebuffer_hook = Vi;
        interp = std::make_unique<Interpreter>();
        interp->Init(&window, &api, "Game", false, 640, 480, 0, 0);
        interp->BeginFrame();
        image = memory.data() + 64;
    }
    void TearDown() override {
        gfx_vi_is_framebuffer_hook = nullptr;
        gfx_rtt_reset_for_tests();
        gfx_env_reset_for_tests();
    }
    // G_SETCIMG to a 64-wide image, then a scissor of 256 x 128 quarter pixels: a 64 x 32 target.
    void MakeTarget(GfxList& l, uint32_t lry = 128) {
        l.Op(G_SETCIMG, (2u << 19) | 63, P(image));
        l.Op(G_SETSCISSOR, 0, (256u << 12) | lry);
    }
    void Screen(GfxList& l) { l.Op(G_SETCIMG, (2u << 19) | 319, P(memory.data() + 6000)); }
    const RenderTarget* Target() {
        auto it = interp->targets.render_targets.find(P(image));
        return it == interp->targets.render_targets.end() ? nullptr : &it->second;
    }
    std::string Calls() {
        std::string out;
        for (const std::string& c : log.calls) {
            out += c + "\n";
        }
        return out;
    }
    bool Logged(const std::string& what) { return Calls().find(what) != std::string::npos; }
};

TEST_F(RenderTargets, A64By32TargetAndItsStamp) {
    GfxList l;
    MakeTarget(l);
    l.End();
    interp->Run(l.data());
    const RenderTarget* t = Target();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64u);
    EXPECT_EQ(t->height, 32u);
    EXPECT_EQ(std::memcmp(image, "TTRP!TTR", 8), 0);
    uint32_t id, inverse;
    std::memcpy(&id, image + 8, 4);
    std::memcpy(&inverse, image + 12, 4);
    EXPECT_EQ(id, uint32_t(t->fb_id));
    EXPECT_EQ(inverse, ~uint32_t(t->fb_id));
    EXPECT_TRUE(Logged("UpdateFramebufferParameters(" + std::to_string(t->fb_id) + ",64,32,"));
    EXPECT_EQ(image[16], 0x11);  // the rest of the image untouched
}

TEST_F(RenderTargets, AScissorOfNoHeightMakesA16LineTarget) {
    GfxList l;
    MakeTarget(l, 0);
    l.End();
    interp->Run(l.data());
    ASSERT_NE(Target(), nullptr);
    EXPECT_EQ(Target()->height, 16u);
}

TEST_F(RenderTargets, TexturesFromTheImageSampleTheTargetUntilTheCpuWrites) {
    GfxList l;
    MakeTarget(l);
    l.End();
    interp->Run(l.data());
    const RenderTarget* t = nullptr;
    float row = -1, column = -1;
    ASSERT_TRUE(gfx_rtt_find_for_texture(P(image) + 10 * 128 + 6, &t, &row, &column));
    EXPECT_EQ(row, 10.0f);
    EXPECT_EQ(column, 3.0f);
    EXPECT_EQ(gfx_rtt_find_for_texture(P(image) + 64 * 32 * 2), -1);  // just past the image
    image[3] ^= 0xFF;  // the CPU writes the image: the target is stale
    EXPECT_FALSE(gfx_rtt_find_for_texture(P(image), &t, &row, &column));
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(RenderTargets, LeavingATargetReadsItBackWhenItsMemoryIsRead) {
    GfxList l;
    MakeTarget(l);
    Screen(l);
    l.End();
    interp->Run(l.data());
    ASSERT_EQ(interp->targets.pending_readbacks.size(), 1u);
    EXPECT_EQ(image[0], 'T');  // deferred: nothing stored yet
    GfxList read;
    read.SetTextureImage(0, 2, 64, P(image));
    read.End();
    interp->Run(read.data());
    EXPECT_TRUE(interp->targets.pending_readbacks.empty());
    // Big-endian 5551 in game memory.
    EXPECT_EQ(image[0], 0xF8);
    EXPECT_EQ(image[1], 0x01);
    EXPECT_EQ(image[64 * 32 * 2 - 1], 0x01);
    EXPECT_EQ(image[64 * 32 * 2], 0x11);
    // The target follows what it now holds: still intact, still sampled.
    EXPECT_EQ(gfx_rtt_find_for_texture(P(image)), Target()->fb_id);
}

TEST_F(RenderTargets, AReadThatDeliversNothingStoresWhatWasThere) {
    api.deliver = false;
    GfxList l;
    MakeTarget(l);
    Screen(l);
    l.End();
    interp->Run(l.data());
    std::vector<uint8_t> before(image, image + 64 * 32 * 2);
    gfx_rtt_finish_readbacks();
    EXPECT_EQ(std::memcmp(image, before.data(), before.size()), 0);
}

TEST_F(RenderTargets, AReadBackOverAForgottenRangeIsDropped) {
    GfxList l;
    MakeTarget(l);
    Screen(l);
    l.End();
    interp->Run(l.data());
    ASSERT_EQ(interp->targets.pending_readbacks.size(), 1u);
    // The game heap hands the memory out again; the game's new data keeps the old first bytes.
    gfx_forget_rtt_range(P(image) + 1000, 64);
    gfx_rtt_finish_readbacks();
    EXPECT_EQ(image[0], 'T');
    EXPECT_EQ(image[2000], 0x11);
    EXPECT_EQ(Target(), nullptr);
}

TEST_F(RenderTargets, InBetweenPicturesDiscardTargetDrawsAndReadNothingBack) {
    GfxList l;
    MakeTarget(l);
    Screen(l);
    l.End();
    interp->Run(l.data());
    gfx_rtt_finish_readbacks();
    interp->frame_loop.redraw_pass = true;
    GfxList again;
    again.Op(G_SETCIMG, (2u << 19) | 63, P(image));
    Screen(again);
    again.End();
    interp->Run(again.data());
    interp->frame_loop.redraw_pass = false;
    EXPECT_TRUE(interp->targets.pending_readbacks.empty());
}

TEST_F(RenderTargets, TheVideoInterfaceDecidesFor320And640) {
    struct Case {
        int vi;
        bool target;
    } cases[] = {{1, false}, {0, true}, {-1, false}};
    for (const Case& c : cases) {
        gVi = c.vi;
        interp->targets.pending_cimg = 0;
        GfxList l;
        l.Op(G_SETCIMG, (2u << 19) | 639, P(image));
        l.End();
        interp->Run(l.data());
        EXPECT_EQ(gfx_is_render_target(640, P(image)), c.target) << c.vi;
    }
}

TEST_F(RenderTargets, AReselectedTargetOverwrittenByTheCpuIsReloaded) {
    GfxList l;
    MakeTarget(l);
    Screen(l);
    l.End();
    interp->Run(l.data());
    gfx_rtt_finish_readbacks();
    image[0] = 0;  // the CPU writes it
    log.Clear();
    GfxList again;
    again.Op(G_SETCIMG, (2u << 19) | 63, P(image));
    again.End();
    interp->Run(again.data());
    EXPECT_TRUE(Logged("WriteFramebufferPixels(" + std::to_string(Target()->fb_id) + ",64,32)"));
    EXPECT_EQ(image[0], 'T');
}

// ---- Screen frame buffers.

// A second screen address gets its own frame buffer; every frame it takes the output's shape, the
// MSAA level included, whether or not the output size changed. The in-between pictures' copies
// follow it while used and are retired after 90 frames without use, their frame buffers made use
// of again.
TEST_F(RenderTargets, ScreenBuffersFollowTheOutputAndUnusedCopiesRetireAfter90Frames) {
    const auto count = [&](const std::string& what) {
        size_t n = 0;
        for (const std::string& c : log.calls) n += c.rfind(what, 0) == 0;
        return n;
    };
    const auto copiesFrom = [&](uint8_t* other) {
        gfx_interp_snapshot_begin(interp.get(), true);
        GfxList l;
        Screen(l);
        l.Op(G_SETCIMG, (2u << 19) | 319, P(other));
        l.End();
        interp->Run(l.data());
        interp->EndFrame();
        gfx_interp_snapshot_end(interp.get());
    };
    uint8_t* second = memory.data() + 7000;
    copiesFrom(second);
    ASSERT_EQ(interp->targets.screen_framebuffers.size(), 2u);
    // The first screen address keeps the frame buffer it started with; the game frame buffer is
    // now the second's.
    const int32_t fb = interp->targets.screen_framebuffers.at(P(memory.data() + 6000));
    ASSERT_NE(fb, interp->output.game_framebuffer);
    ASSERT_EQ(interp->targets.fb_copies.size(), 2u);
    const int32_t copy = interp->targets.fb_copies[interp->targets.fb_copy_index.at(P(second))].id;

    log.Clear();
    interp->output.msaa_level = 4;
    interp->BeginFrame();
    const std::string shaped = "UpdateFramebufferParameters(" + std::to_string(fb) + ",640,480,4,";
    EXPECT_EQ(count(shaped), 1u) << Calls();
    EXPECT_EQ(count("UpdateFramebufferParameters(" + std::to_string(copy) + ",640,480,4,"), 1u) << Calls();

    // Used in the frame before these BeginFrame calls: kept through the 90th frame after it.
    for (int frame = 2; frame <= 90; ++frame) interp->BeginFrame();
    EXPECT_EQ(interp->targets.fb_copies.size(), 2u);
    log.Clear();
    interp->BeginFrame();
    EXPECT_TRUE(interp->targets.fb_copies.empty());
    EXPECT_TRUE(interp->targets.fb_copy_index.empty());
    EXPECT_EQ(count("UpdateFramebufferParameters(" + std::to_string(copy) + ",1,1,1,"), 1u) << Calls();
    EXPECT_EQ(count(shaped), 1u);  // the screen frame buffer itself stays

    // Copies made again take the retired frame buffers.
    log.Clear();
    copiesFrom(second);
    EXPECT_EQ(count("CreateFramebuffer"), 0u) << Calls();
    ASSERT_EQ(interp->targets.fb_copies.size(), 2u);
    EXPECT_NE(interp->targets.fb_copies[0].id, interp->targets.fb_copies[1].id);
    EXPECT_EQ(count("CopyFramebuffer("), 2u) << Calls();
}

// ---- The frame-buffer commands.

TEST_F(RenderTargets, FrameBufferCommands) {
    const int32_t made = interp->CreateFrameBuffer(32, 32, 32, 32, false, false);
    bool copied = false;
    std::vector<uint16_t> pixels(4 * 4, 0x1234);
    GfxList l;
    l.Op(G_SETTIMG_FB, 0, 999);                     // not one the interpreter made: nothing
    l.Op(G_SETTIMG_FB, 0, uint64_t(made));          // one it made
    l.Op(G_COPYFB, (1u << 22) | (uint32_t(made) << 11), P(&copied));
    l.Op(G_COPYFB, (1u << 22) | (uint32_t(made) << 11), P(&copied));  // once: not again
    l.Op(G_COPYFB, uint32_t(made) << 11, 0x1234);                      // a bool pointer below 2^32: not written
    l.Op(G_READFB, (1u << 8) | uint32_t(made), P(pixels.data())).Op(0, 0, (4u << 16) | 4u);
    l.Op(G_READFB, uint32_t(made), 0x5000).Op(0, 0, (4u << 16) | 4u);  // a destination below 2^32: nothing
    l.Op(G_SETFB, 0, uint64_t(made));
    l.Op(G_RESETFB, 0, 0);
    l.End();
    log.Clear();
    interp->Run(l.data());
    const std::string calls = Calls();
    EXPECT_EQ(calls.find("BindFramebufferTexture(999)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("BindFramebufferTexture(" + std::to_string(made) + ")"), std::string::npos) << calls;
    EXPECT_TRUE(copied);
    size_t copies = 0;
    for (size_t at = calls.find("CopyFramebufferRegion(" + std::to_string(made) + ","); at != std::string::npos;
         at = calls.find("CopyFramebufferRegion(" + std::to_string(made) + ",", at + 1)) {
        copies++;
    }
    EXPECT_EQ(copies, 2u) << calls;
    size_t reads = 0;
    for (size_t at = calls.find("ReadFramebufferPixels("); at != std::string::npos;
         at = calls.find("ReadFramebufferPixels(", at + 1)) {
        reads++;
    }
    EXPECT_EQ(reads, 1u) << calls;
    EXPECT_EQ(pixels[0], 0x01F8);  // read, then each pixel byte-swapped
    EXPECT_NE(calls.find("StartDrawToFramebuffer(" + std::to_string(made) + ",1)"), std::string::npos) << calls;
    EXPECT_FALSE(interp->targets.fb_active);
}

TEST_F(RenderTargets, BranchZOnASlotPastTheLastAndPopOnAnEmptyStack) {
    GfxList target;
    target.End();
    GfxList l;
    l.Op(G_BRANCH_Z_NVR, 84, 0xFFFFFFFF).Raw(0, 0);  // slot 84 does not exist: no branch
    l.Op(G_POP_SHADER, 0, 0);
    l.Tri1(0, 1, 2);
    l.End();
    interp->Run(l.data());
    EXPECT_TRUE(interp->programs.shader_stack.empty());
}

}  // namespace
