// Texture loads and imports store the pending read-backs of render targets they may read, and
// leave the others pending.

#include <cstring>
#include <functional>
#include <vector>

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::GfxList;

namespace {

class ReadingApi : public Testing::RecordingRenderingAPI {
  public:
    using RecordingRenderingAPI::RecordingRenderingAPI;
    void ReadFramebufferPixels(int, uint32_t w, uint32_t h, uint16_t* out) override {
        std::fill(out, out + static_cast<size_t>(w) * h, uint16_t{0xF801});
    }
};

class LoadReadbackTest : public ::testing::Test {
  protected:
    Testing::CallLog log;
    ReadingApi api{&log};
    Testing::FakeWindowBackend window{&log};
    std::unique_ptr<Interpreter> interp;
    // Game memory: 2 MiB with a 64 x 32 target image in the middle.
    std::vector<uint8_t> memory = std::vector<uint8_t>(2 << 20, 0x11);
    uint8_t* image = memory.data() + (1 << 20);

    void SetUp() override {
        std::fill(memory.begin(), memory.end(), uint8_t{0x11});
        gfx_address_hook = nullptr;
        gfx_env_reset_for_tests();
        gfx_rtt_reset_for_tests();
        interp = std::make_unique<Interpreter>();
        interp->Init(&window, &api, "Game", false, 640, 480, 0, 0);
        interp->BeginFrame();
        // Draw into the image, then leave it: its read-back is pending.
        GfxList l;
        l.Op(G_SETCIMG, (2u << 19) | 63, GfxList::Ptr(image));
        l.Op(G_SETSCISSOR, 0, (256u << 12) | 128);
        l.Op(G_SETCIMG, (2u << 19) | 319, GfxList::Ptr(memory.data()));
        l.End();
        interp->Run(l.data());
    }
    void TearDown() override {
        gfx_rtt_reset_for_tests();
        gfx_env_reset_for_tests();
    }
    bool Pending() { return !interp->targets.pending_readbacks.empty(); }
    bool Stored() { return image[0] == 0xF8 && image[1] == 0x01; }
};

}  // namespace

TEST_F(LoadReadbackTest, LoadsStoreReadbacksWithinAMebibyteOfTheirSource) {
    ASSERT_TRUE(Pending());
    struct Case {
        const char* name;
        size_t before;  // how far below the image the texture image starts
        std::function<void(Interpreter&)> load;
        bool stored;
    } cases[] = {
        {"block", 4096, [](Interpreter& in) { in.LoadBlock(7, 0, 0, 255, 0); }, true},
        {"tile", 4096, [](Interpreter& in) { in.LoadTile(7, 0, 0, 15 * 4, 3 * 4); }, true},
        {"palette", 4096, [](Interpreter& in) { in.LoadTlut(7, 15); }, true},
        {"block out of reach", (1 << 20), [](Interpreter& in) { in.LoadBlock(7, 0, 0, 255, 0); }, false},
        {"no load", 4096, [](Interpreter&) {}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(Pending()) << c.name;
        // The texture image itself starts below the target: setting it stores nothing yet.
        interp->SetTextureImage(0, 2, 16, 0, RawTextureInfo{}, image - c.before);
        interp->SetTile(7, 0, 2, 4, 256, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_TRUE(Pending()) << c.name;
        c.load(*interp);
        EXPECT_EQ(Pending(), !c.stored) << c.name;
        EXPECT_EQ(Stored(), c.stored) << c.name;
    }
    // A texture image over the target's first byte stores it at once.
    SetUp();
    interp->SetTextureImage(0, 2, 16, 0, RawTextureInfo{}, image);
    EXPECT_FALSE(Pending());
    EXPECT_TRUE(Stored());
}

TEST_F(LoadReadbackTest, ImportOfTexelsUnderAReadbackStoresItFirst) {
    // A slot that reads game memory directly (as a resource or an uncopied load leaves it).
    interp->SetTile(0, 0, 2, 8, 0, 0, 2, 0, 0, 2, 0, 0);
    interp->SetTileSize(0, 0, 0, 31 * 4, 7 * 4);
    TmemSlot& s = interp->rdp->loaded_texture[0];
    s.address = image - 256;
    s.source_address = reinterpret_cast<uintptr_t>(s.address);
    s.orig_size_bytes = s.size_bytes = 256;  // ends just before the image
    s.line_size_bytes = s.full_image_line_size_bytes = 64;
    interp->ImportTexture(0, 0, false);
    EXPECT_TRUE(Pending());
    s.orig_size_bytes = s.size_bytes = 512;  // reaches into it
    interp->ImportTexture(0, 0, false);
    EXPECT_FALSE(Pending());
    EXPECT_TRUE(Stored());
    // What was imported is what the read-back stored.
    ASSERT_FALSE(api.uploads.empty());
    const auto& u = api.uploads.back();
    ASSERT_EQ(u.width, 32u);
    EXPECT_EQ(u.rgba[4 * 32 * 4], 255);  // row 4 starts at the image: red
    EXPECT_EQ(u.rgba[4 * 32 * 4 + 1], 0);
}
