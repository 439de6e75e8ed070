// The pre-game page's names on a test font (every character but the space a glyph rectangle of
// the font's cell): a nickname from a player's cartridge is printed as written, a format's
// directives in it included, and from its 12-byte field only.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "fragments/minigame_library/mg_intro.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "pending_fakes.h"
#include "testing/DlCapture.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr int kGlyphHeight = 12;  // the cell of font slot 1, which the rows' names use

// y -> glyph rectangles drawn on that line.
std::map<int, int> g_lines;

uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};

class MgPageNames : public Testing::ScreenTest {};

TEST_F(MgPageNames, ANicknameIsPrintedAsWrittenFromItsFieldOnly) {
    SynthCart::Cart cart = Testing::MiniGameCart();
    Testing::UseTestFont(cart, 8);
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites | kAssetMessages);
        Text_LoadCharMaps();
        Text_CreatePrinter(1 << 1, 0);
        // Row 1: a full field of directives and no terminator, with more printable bytes after it.
        static char field[kMgNicknameBytes + 9];  // the field, then eight more bytes and an end
        std::memcpy(field, "%s%n%s%n%s%nTAILTAIL", kMgNicknameBytes + 8);
        MgIntroPage page{};
        page.names[1] = field;
        page.own[1] = 1;
        page.names[2] = "ABC";  // a default name: its text as it stands
        KernelTesting::TheFakes().ResetList();
        Gfx_SetColorImage(&gGfxWritePos, &g_screen);
        const Gfx* start = gGfxWritePos;
        MgIntro_DrawPlayerRows(&page);
        g_lines.clear();
        for (const Testing::DlCommand& d :
             Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands()) {
            const uint32_t a = d.w0, b = uint32_t(d.w1);
            if ((a >> 24) == 0xE4 && int(a >> 2 & 0x3FF) - int(b >> 2 & 0x3FF) == kGlyphHeight) {
                g_lines[int(b >> 2 & 0x3FF)]++;
            }
        }
    }));
    // Each name is drawn twice, its shadow a pixel lower.
    int nickname = 0, fallback = 0;
    for (const auto& [y, glyphs] : g_lines) {
        (y < 40 + 14 * 2 ? nickname : fallback) += glyphs;
    }
    EXPECT_EQ(nickname, 2 * kMgNicknameBytes) << "twelve characters, as written";
    EXPECT_EQ(fallback, 2 * 3);
}

}  // namespace
