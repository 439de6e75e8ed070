// The academy host's face for real: on a booted kernel over a synthetic image with the academy's
// picture (texture 2 of sprite file 156) and the frame (picture file 49), the face is found as the
// castle finds a trainer's portrait (the face tag of entry 0 of the trainer's message file, 331
// for text group 255, then the picture loader), drawn with the game's 2D set-up and sprite
// drawing over a green screen, and the list runs through the interpreter on OpenGL (the program's
// window under the display scripts/test gives). The picture read back holds the grey frame and
// the academy's four regions boxed down at their places. With NORVANE_SHOT_DIR set, the picture
// is written there as academy-host-face.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "enhancements/host/academy_host.h"
#include "enhancements/tests/host/host_face_image.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "host/address/dl_address_services.h"
#include "host/dl/dl.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"
#include "testing/ReadBackWindow.h"
#include "vev/bridge/consolevariablebridge.h"

namespace {

// The academy's picture, 160 x 96: red above row 45 and left of column 104, blue right of it,
// yellow below on the left, transparent below on the right. The box (columns 52-142, rows 0-90)
// splits at face column 3 + 34 and face row 3 + 29; column 104 is a multiple of 4, so the odd
// rows' interleaving keeps each side's texels on their side.
uint16_t Academy(int x, int y) {
    if (y < 45) return x < 104 ? SynthCart::Rgba5551(255, 0, 0) : SynthCart::Rgba5551(0, 0, 255);
    return x < 104 ? SynthCart::Rgba5551(255, 255, 0) : uint16_t(SynthCart::Rgba5551(255, 255, 255) & 0xFFFE);
}

// Where the face lies on the 320 x 240 screen.
constexpr int32_t kFaceX = 128, kFaceY = 88;

class HostFacePixels : public KernelTesting::KernelTest {
  protected:
    void SetUp() override {
        KernelTesting::KernelTest::SetUp();
        saved_services_ = dl_services();
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
        }
        made_ = Testing::OpenReadBackWindow(env_, 640, 480);
        if (made_.window == nullptr) {
            GTEST_SKIP() << "no OpenGL window";
        }
        CVarBridgeSetInstance(env_.cvars);
    }
    void TearDown() override {
        dl_set_services(saved_services_);
        CVarBridgeSetInstance(nullptr);
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
        Testing::CloseReadBackWindow(env_, made_);
        KernelTesting::KernelTest::TearDown();
    }

    // Boots on the image and builds the frame's list: green, then the host's portrait.
    void Build() {
        HostFaceImage::Load(SynthCart::Texels16(160, 96, Academy), 0, {"graphics-tables"});
        // The engine's address services, so the 2D set-up list's console address resolves.
        dl_set_services(address_dl_services());
        list_.assign(4096, Gfx{});
        drawn_ = 0;
        ASSERT_TRUE(KernelTesting::BootAndRun([this] {
            RomTable_Load();
            Archive_OpenCommon(kAssetSprites | kAssetArchive15);
            enh_host_reset_for_tests();
            // The portrait as the castle reads it for a trainer of text group 255.
            int32_t first = -1, second = -1;
            if (Msg_LoadFile(76 + 255) != 0) {
                if (const char* text = Msg_Get(76 + 255, 0)) Text_ScanTags(&first, &second, text);
                Msg_UnloadFile(76 + 255);
            }
            face_file_ = first;
            auto* face = first >= 0 && second >= 0 ? static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, first, second))
                                                   : nullptr;
            gGfxWritePos = list_.data();
            Gfx_InitImage(&screen_, 0, 2, 320, 240, pixels_);
            Gfx_SetColorImage(&gGfxWritePos, &screen_);
            Gfx_ClearScreen(&gGfxWritePos, SynthCart::Rgba5551(0, 255, 0));
            Gfx_Begin2D();
            drawn_ = Sprite_Draw(kFaceX, kFaceY, face, 0, 0);
            Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
        }));
    }

    // Runs the list and reads the game picture back.
    void Draw() {
        auto interpreter = made_.window->GetInterpreterWeak().lock();
        interpreter->SetNativeDimensions(320.0f, 240.0f);
        made_.window->PrepareFrame();
        made_.window->DrawGraphicsCommands(list_.data(), Fast::MatrixReplacements{});
        uint32_t w = 0, h = 0;
        interpreter->GetDimensions(&w, &h);
        std::vector<uint16_t> picture(size_t(w) * h, 0);
        made_.window->GetRenderingApi()->ReadFramebufferPixels(interpreter->output.game_framebuffer, w, h,
                                                               picture.data());
        made_.window->FinishFrame();
        shot_.width = int(w);
        shot_.height = int(h);
        shot_.rgb.resize(picture.size() * 3);
        for (size_t i = 0; i < picture.size(); i++) {
            shot_.rgb[3 * i] = uint8_t((picture[i] >> 11 & 31) * 255 / 31);
            shot_.rgb[3 * i + 1] = uint8_t((picture[i] >> 6 & 31) * 255 / 31);
            shot_.rgb[3 * i + 2] = uint8_t((picture[i] >> 1 & 31) * 255 / 31);
        }
    }

    // The colour at texel (row, col) of the face, at the texel's middle.
    Testing::Rgb Face(int row, int col) const {
        return Testing::ScreenPixel(shot_, 2 * (kFaceX + col) + 1, 2 * (kFaceY + row) + 1);
    }

    Testing::GuiContext env_;
    Testing::OpenGlTestWindow made_;
    std::vector<Gfx> list_;
    GfxImage screen_{};
    alignas(64) uint8_t pixels_[64] = {};
    Testing::Capture shot_;
    DlAddressServices saved_services_{};
    int32_t drawn_ = 0, face_file_ = -1;
};

void ExpectNear(const Testing::Rgb& got, const Testing::Rgb& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 12) << what;
    EXPECT_NEAR(got.g, want.g, 12) << what;
    EXPECT_NEAR(got.b, want.b, 12) << what;
}

TEST_F(HostFacePixels, TheFrameAndTheAcademysRegionsAtTheirPlaces) {
    Build();
    ASSERT_EQ(face_file_, 67);
    ASSERT_EQ(enh_host_picture_state(), 1);
    ASSERT_EQ(drawn_, 1);
    Draw();
    Testing::KeepShot(shot_, "academy-host-face.png");
    const Testing::Rgb green{0, 255, 0}, grey{131, 131, 131}, red{255, 0, 0}, blue{0, 0, 255},
        yellow{255, 255, 0}, black{0, 0, 0};
    struct Case {
        int row, col;
        Testing::Rgb colour;
        const char* what;
    };
    const Case cases[] = {
        {-2, 30, green, "the screen above the face"},
        {30, 66, green, "the screen right of the face"},
        {0, 0, grey, "the frame's corner"},
        {1, 30, grey, "the frame's top"},
        {30, 1, grey, "the frame's left"},
        {62, 62, grey, "the frame's lower right corner"},
        {3, 3, red, "the box's first texel"},
        {17, 20, red, "the red region"},
        {31, 36, red, "the red region's last texel"},
        {31, 37, blue, "the blue region's first column"},
        {17, 50, blue, "the blue region"},
        {3, 60, blue, "the box's upper right texel"},
        {32, 3, yellow, "the yellow region's first row"},
        {46, 20, yellow, "the yellow region"},
        {46, 50, black, "transparent texels boxed down: opaque black"},
        {60, 60, black, "the box's last texel"},
        {61, 30, grey, "the frame below the box"},
    };
    for (const Case& c : cases) {
        ExpectNear(Face(c.row, c.col), c.colour, c.what);
    }
}

}  // namespace
