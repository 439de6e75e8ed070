// The pulsing markers loaded from the synthetic image: the set-up's step and layouts (the second
// one once asked for, until the overlay is loaded again), a marker invisible until its first
// update, the common pulse between half the size and the size beating every 16 updates and
// restarted by every show, the player's colours in the draw callback, and hiding.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "synth_cart/Areas.h"
#include "testing/DlCapture.h"
#include "testing/MiniGameHarness.h"

namespace {

// The base set-up runs before the cart is loaded, and the cart is a member so that it lives as
// long as the test.
class PulseMarkers : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart_ = Testing::MiniGameCart();
        LoadCart(cart_);
    }
    SynthCart::Cart cart_;
};

// The layer of the display-list node the model's layout built (1 for layout 1, 5 for layout 2).
int ModelLayer() {
    const GraphNode* model = gPulseMarkerObjects[0].node.first_child;
    const GraphNode* list = model != nullptr ? model->first_child : nullptr;
    // Comparing the callback shows that the node found is the markers' own; -1 equals neither
    // expected layer, so a missing model fails the checks.
    return list != nullptr && list->callback == PulseMarker_DrawCallback ? list->layer : -1;
}

TEST_F(PulseMarkers, TheSetUpAndItsTwoLayouts) {
    // The lambda captures nothing, so results travel through statics and are checked once the game
    // run has returned.
    static int step, layers[3], hidden;
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadFragment(kLinkRange_fragment2);
        fragment2(0);
        step = gPulseMarkerStep[0];
        PulseMarker_Show(0, 10, 20, 64, 0);
        layers[0] = ModelLayer();
        // The switch is read only while the graph is being built, so the set-up and the show are
        // both repeated before the layer is read again.
        PulseMarker_UseAltLayout();
        fragment2(0);
        PulseMarker_Show(0, 10, 20, 64, 0);
        layers[1] = ModelLayer();
        PulseMarker_HideAll(0);
        // Hiding has two effects, on the scene node and on the readout state, and both must hold.
        hidden = (gPulseMarkerObjects[0].node.flags & kNodeActive) == 0 && PulseMarker_IsShown(0) == 0;
        Heap_PopRegion(HeapTag("mini"));
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadFragment(kLinkRange_fragment2);  // a new stay: the image's own switch again
        fragment2(0);
        PulseMarker_Show(0, 10, 20, 64, 0);
        layers[2] = ModelLayer();
        Heap_PopRegion(HeapTag("mini"));
    }));
    EXPECT_EQ(step, 2048);
    EXPECT_EQ(layers[0], 1);
    EXPECT_EQ(layers[1], 5);
    EXPECT_EQ(layers[2], 1);
    EXPECT_TRUE(hidden);
}

TEST_F(PulseMarkers, APulseBeatsEvery16Updates) {
    static std::vector<float> sizes;
    static float before_update, place[2];
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadFragment(kLinkRange_fragment2);
        fragment2(0);
        PulseMarker_Show(0, 40, 50, 30, 3);
        before_update = gPulseMarkerObjects[3].scale.x;
        place[0] = gPulseMarkerObjects[3].position.x;
        place[1] = gPulseMarkerObjects[3].position.y;
        // Until the second show, sizes[i] is the scale at phase i * 2048, because each value is
        // stored right after its update.
        for (int i = 0; i < 40; i++) {
            PulseMarker_Update();
            sizes.push_back(gPulseMarkerObjects[3].scale.y);
            if (i == 19) {
                // The size is 30 again because it is shared: another value would rescale player 3
                // too. Without the restart, sizes[20] would be taken at phase 40960 and come to
                // about 25.6 instead of 15.
                PulseMarker_Show(0, 0, 0, 30, 1);  // restarts the common phase
            }
        }
        Heap_PopRegion(HeapTag("mini"));
    }));
    EXPECT_EQ(before_update, 0) << "invisible until the first update";
    EXPECT_EQ(place[0], 40);
    EXPECT_EQ(place[1], 50);
    ASSERT_EQ(sizes.size(), 40u);
    EXPECT_FLOAT_EQ(sizes[0], 15) << "half the size at phase 0";
    EXPECT_NEAR(sizes[8], 30, 1e-4) << "the size a quarter turn on";
    EXPECT_FLOAT_EQ(sizes[16], 15) << "a beat every 16 updates";
    // Updates 4 and 12 sit at 45 and 135 degrees, where the sine is equal, so both are near 25.6.
    EXPECT_NEAR(sizes[4], sizes[12], 1e-4);
    EXPECT_FLOAT_EQ(sizes[20], 15) << "the show at 19 restarted the phase";
    EXPECT_NEAR(sizes[28], 30, 1e-4);
}

TEST_F(PulseMarkers, TheDrawCallbackTintsByPlayer) {
    static std::vector<Testing::DlCommand> drawn;
    static const void* pixels;
    static GraphNode* list;
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        Heap_PushRegion(HeapTag("mini"));
        Testing::LoadFragment(kLinkRange_fragment2);
        fragment2(0);
        PulseMarker_Show(0, 0, 0, 30, 2);
        pixels = Sprite_GetPixels(Sprite_Get(kPulseMarkerSpriteFile, 0));
        // The write position still points into this buffer after the lambda ends, so the buffer is
        // static.
        static Gfx buffer[64];
        gGfxWritePos = buffer;
        // The callback is called directly here, without a scene walk, so the test names the
        // current object itself and clears it afterwards.
        gSceneCurrentObject = &gPulseMarkerObjects[2];
        list = gPulseMarkerObjects[2].node.first_child->first_child;
        list->callback(5, list);
        gSceneCurrentObject = nullptr;
        drawn = Testing::DlCapture(buffer, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
        Heap_PopRegion(HeapTag("mini"));
    }));
    const SynthCart::Rgb c = SynthCart::kSynthMarkerColours[2];
    const uint32_t rgba = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 255;
    // Six commands are checked by index; applying the material may append more after them.
    ASSERT_GE(drawn.size(), 6u);
    EXPECT_TRUE(Testing::DlCapture(nullptr).Matches({}));
    EXPECT_EQ(drawn[0].w0, 0xE7000000u);
    EXPECT_EQ(drawn[1].w0, 0xFA000000u);
    EXPECT_EQ(drawn[1].w1, rgba);
    EXPECT_EQ(drawn[2].w0, 0xFB000000u);
    // The second colour is expected to equal the first, so one packed value serves both checks.
    EXPECT_EQ(drawn[2].w1, rgba);
    EXPECT_EQ(drawn[3].w0, 0xFC30B3FFu);
    EXPECT_EQ(drawn[3].w1, 0x5FFEFE38u);
    EXPECT_EQ(drawn[4].w0, 0xDB06003Cu);
    EXPECT_EQ(drawn[4].w1, reinterpret_cast<uint64_t>(pixels));
    EXPECT_EQ(drawn[5].w0, 0xDE000000u) << "the marker's strip list";
    EXPECT_NE(drawn[5].w1, 0u);
}

}  // namespace
