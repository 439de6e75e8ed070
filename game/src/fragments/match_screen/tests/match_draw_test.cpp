// The board's drawing as command lists, on the sprites of the synthetic image: nothing while the
// board is off or for hidden elements, fills only for windows wider and taller than 10, shutters
// and their labels, the highlight pulse, HP bars, covers, badges, the large party panel's portrait
// order and one set-up per pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "match_testing.h"
#include "models/portraits.h"
#include "testing/DlCapture.h"

using MatchTesting::MatchTest;

namespace {

// One textured rectangle as read back from a command list: screen edges in whole pixels, texture
// values as the raw signed 16-bit fields. A step of 1024 is one texel a pixel, so 512 draws a
// picture at twice its width.
struct Rect {
    int x, y, right, bottom;  // right and bottom exclusive
    int s, t, dsdx, dtdy;
};

// Collects the textured rectangles in list order, which the tests rely on when they index the
// result. A rectangle takes three commands: the first holds both corners, the next two carry the
// texture start and the steps in their second words. Writing the bound as i + 2 < size keeps short
// lists from wrapping the unsigned count.
std::vector<Rect> Rects(const Testing::DlCapture& c) {
    std::vector<Rect> out;
    for (size_t i = 0; i + 2 < c.size(); i++) {
        if ((c[i].w0 >> 24) != 0xE4) {
            continue;
        }
        const uint32_t a = c[i].w0, b = uint32_t(c[i].w1);
        const uint32_t st = uint32_t(c[i + 1].w1), steps = uint32_t(c[i + 2].w1);
        // Corners are in quarter pixels, hence the shift by 2 (and by 12 + 2 for x). The lower
        // right corner is in the first word, the upper left in the second.
        out.push_back({int(b >> 14 & 0x3FF), int(b >> 2 & 0x3FF), int(a >> 14 & 0x3FF), int(a >> 2 & 0x3FF),
                       int(int16_t(st >> 16)), int(int16_t(st)), int(int16_t(steps >> 16)), int(int16_t(steps))});
    }
    return out;
}

class MatchDrawing : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        LoadCart(cart);
    }
};

uint16_t g_pixels[4];
// The tests read the command list and not the picture, so four pixels are enough behind a 640 x
// 480 header.
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};

// On the game thread (the fragment loaded, its tables lifted): the sprites loaded, an empty board
// that is on.
MatchBoard* FreshBoard() {
    // The common archive is opened before the loop that loads sprite files by number.
    Archive_OpenCommon(kAssetSprites);
    for (uint16_t f : {81, 82, 83, 84, 86, 88, 95, 97, 102, 103, 104, 109, 284, 285}) {
        Sprite_LoadFile(f);
    }
    MatchBoard* b = MatchScreen_Board();
    // The board is one shared object, so a second FreshBoard in a test returns the same storage
    // and wipes the elements set before. Results must be captured before that call.
    std::memset(b, 0, sizeof *b);
    b->flags = kBoardOn;
    return b;
}

// Puts element i in state 2 at the given place and size. Fields it does not set, such as the
// instance and the panel or row data, keep what the board held, which is zero after FreshBoard.
// The returned pointer lets the caller fill in the rest.
BoardElement* Shown(MatchBoard* b, int i, int16_t kind, int16_t x, int16_t y, int16_t w, int16_t h) {
    BoardElement& e = b->elements[i];
    e.kind = kind;
    e.state = 2;
    e.home_x = x;
    e.home_y = y;
    e.width = w;
    e.height = h;
    return &e;
}

// Runs one drawing function on an emptied list and returns just the commands it added. Display
// list calls are kept as commands of their own, which is what lets a test count the set-up lists.
template <typename Draw>
Testing::DlCapture Capture(Draw draw) {
    KernelTesting::TheFakes().ResetList();
    // The target image is set before the start is taken, so its own commands do not add to the
    // counts, for example those of the scissors.
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const Gfx* start = gGfxWritePos;
    draw();
    return Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep);
}

TEST_F(MatchDrawing, NothingWhileOffHiddenElementsAddNothingAndNarrowWindowsGetNoFill) {
    // The lambda handed to RunOnGame captures nothing, so results leave it through static
    // variables and are checked after it has run.
    static size_t off_commands, empty_commands, hidden_commands;
    static int off_answer;
    static std::vector<Rect> fills10, fills11, frames10;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        b->flags = 0;
        // A visible element on a board that is off: the list must stay empty because of the flag,
        // not for lack of something to draw.
        Shown(b, 0, kBoardMessageBox, 100, 100, 200, 80);
        off_commands = Capture([] { off_answer = MatchScreen_DrawBoard(); }).size();
        b = FreshBoard();
        empty_commands = Capture([] { MatchScreen_DrawBoard(); }).size();
        // The two ways to be hidden: a real kind in state 0, and kind 0 in the shown state.
        Shown(b, 0, kBoardMessageBox, 100, 100, 200, 80)->state = 0;
        Shown(b, 1, 0, 100, 100, 200, 80);
        hidden_commands = Capture([] { MatchScreen_DrawBoard(); }).size();
        b = FreshBoard();
        // One window fails on its width and the other on its height, so both limits are tested at
        // exactly 10.
        Shown(b, 0, kBoardMessageBox, 100, 100, 10, 80);
        Shown(b, 1, kBoardMessageBox, 100, 300, 200, 10);
        fills10 = Rects(Capture([b] { MatchScreen_PassFills(b); }));
        frames10 = Rects(Capture([b] { MatchScreen_PassFrames(b); }));
        b->elements[0].width = 11;
        b->elements[0].height = 11;
        fills11 = Rects(Capture([b] { MatchScreen_PassFills(b); }));
    }));
    EXPECT_EQ(off_answer, 0);
    EXPECT_EQ(off_commands, 0u) << "not even the banners or the band";
    EXPECT_GT(empty_commands, 0u) << "the banners are drawn every frame";
    EXPECT_EQ(hidden_commands, empty_commands);
    EXPECT_TRUE(fills10.empty());
    EXPECT_FALSE(frames10.empty()) << "the frame is drawn whatever the size";
    // Element 1 still has height 10, so the one fill comes from element 0. Its left edge is inset
    // by 5 (100 + 5) and its width is 11 - 10 = 1.
    ASSERT_EQ(fills11.size(), 1u);
    EXPECT_EQ(fills11[0].x, 105);
    EXPECT_EQ(fills11[0].right - fills11[0].x, 1);
    EXPECT_EQ(fills11[0].dsdx, 16 * 1024) << "the fill stretches the sprite's width over W - 10";
}

TEST_F(MatchDrawing, ShuttersCoverFromTheTopAndHideThePictureTheirLabelsRideOnThem) {
    static std::vector<Rect> pictures, block0, block1, labels;
    static int loads0, loads1, scissors;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        // The picture is an 8-byte head followed by 64 x 64 pixels of 16 bits.
        static std::vector<uint8_t> picture(8 + 64 * 64 * 2);
        SpriteImage head{64, 64, 0, 2, 0};
        std::memcpy(picture.data(), &head, sizeof head);
        // Two rows: the first with shutters 0 and 255, the second half way (v = 62: block 1 only).
        for (int row = 0; row < 2; row++) {
            BoardElement* e = Shown(b, row, kBoardOpponentRow, 40, int16_t(20 + 200 * row), 286, 150);
            e->row.entry_count = 2;
            for (int i = 0; i < 2; i++) {
                OpponentEntry& en = e->row.entries[i];
                en.picture = picture.data();
                en.label_count = 1;
                en.label_a = Sprite_Get(102, 0);
                en.later = 1;
            }
            // The casts and choices give shutters 0 and 255 in row 0, then 128 and 0 in row 1,
            // which covers open, shut and half way.
            e->row.entries[0].shutter = int16_t(row == 0 ? 0 : 128);
            e->row.entries[1].shutter = int16_t(row == 0 ? 255 : 0);
        }
        pictures = Rects(Capture([b] { MatchScreen_PassPictures(b); }));
        const Testing::DlCapture shutters = Capture([b] { MatchScreen_PassShutters(b); });
        loads0 = loads1 = 0;
        std::vector<Rect> all = Rects(shutters);
        block0.clear();
        block1.clear();
        // The split goes by position, not by texture: the one rectangle at y 29 with 62 rows is
        // the upper half of the closed shutter. Its lower half and the half-way shutter go to the
        // second list, in that order.
        for (const Rect& r : all) {
            (r.bottom - r.y == 62 && r.y == 29 ? block0 : block1).push_back(r);
        }
        loads0 = shutters.Count(0xF3);
        labels = Rects(Capture([b] { MatchScreen_PassLabels(b); }));
        scissors = Capture([b] { MatchScreen_PassLabels(b); }).Count(0xED);
    }));
    // Pictures: row 0 entry 0 (shutter 0), row 1 both (128 and 0); each two halves of 128 x 64.
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(pictures[0].x, 51);
    EXPECT_EQ(pictures[0].y, 29);
    EXPECT_EQ(pictures[1].y, 93);
    EXPECT_EQ(pictures[0].dsdx, 512);
    for (const Rect& r : pictures) {
        EXPECT_FALSE(r.x == 51 + 134 && r.y < 200) << "a shutter of 255 hides the picture";
    }
    // Shutter 255 covers all 124 rows: 62 of block 0 at the top, 62 of block 1 below.
    ASSERT_EQ(block0.size(), 1u);
    EXPECT_EQ(block0[0].x, 185);
    EXPECT_EQ(block0[0].t, 0);
    ASSERT_EQ(block1.size(), 2u);
    EXPECT_EQ(block1[0].y, 29 + 62);
    // Shutter 128 covers 62 rows, all from block 1, its lower edge first.
    EXPECT_EQ(block1[1].y, 229);
    EXPECT_EQ(block1[1].bottom - block1[1].y, 62);
    EXPECT_EQ(loads0, 2) << "one load of each block for all the rows";
    // Labels: the 255 entry's at Y + 103, the 128 entry's riding its shutter; none for 0.
    ASSERT_EQ(labels.size(), 2u);
    // A label 16 wide is centred in the 128 pixels of its entry: 185 + 56 = 241.
    EXPECT_EQ(labels[0].x, 185 + (128 - 16) / 2);
    EXPECT_EQ(labels[0].y, 20 + 103);
    // 128 * 124 / 255 is 62 in whole numbers, so the label is 62 rows above its closed place: 220
    // + 62 - 124 + 103 = 261.
    EXPECT_EQ(labels[1].y, 220 + 128 * 124 / 255 - 124 + 103);
    EXPECT_EQ(scissors, 2 + 1 + 1) << "per shown label a scissor, then the whole screen per row";
}

TEST_F(MatchDrawing, ThePulseAdvancesOnlyInFramesWithAnOpponentRow) {
    static int before, with_row, without_row;
    static uint32_t first_alpha, second_alpha;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        // 12 lies on the changing part of the pulse: (12 * 255 - 2550) / 20 = 25, which gives
        // alpha 230, and 13 gives 217. The two passes can therefore be told apart.
        MatchScreen_PulseCounter() = 12;
        before = MatchScreen_PulseCounter();
        Shown(b, 0, kBoardOpponentRow, 40, 20, 286, 150);
        Shown(b, 1, kBoardOpponentRow, 40, 200, 286, 150);
        // Returns the first environment colour in the list, or 0 when there is none, so a pass
        // that sets no colour fails the alpha checks.
        auto env = [](const Testing::DlCapture& c) {
            for (const Testing::DlCommand& d : c.Commands()) {
                if ((d.w0 >> 24) == 0xFB) {
                    return uint32_t(d.w1);
                }
            }
            return 0u;
        };
        first_alpha = env(Capture([b] { MatchScreen_PassHighlight(b); }));
        with_row = MatchScreen_PulseCounter();
        second_alpha = env(Capture([b] { MatchScreen_PassHighlight(b); }));
        b = FreshBoard();
        Shown(b, 0, kBoardMessageBox, 40, 20, 286, 150);
        // The difference is taken from a fresh reading because the two passes above have already
        // moved the counter.
        const int mark = MatchScreen_PulseCounter();
        Capture([b] { MatchScreen_PassHighlight(b); });
        without_row = MatchScreen_PulseCounter() - mark;
    }));
    EXPECT_EQ(with_row, before + 1) << "once a frame, however many rows";
    EXPECT_EQ(first_alpha, 0x00FFFF00u | uint32_t(255 - (12 * 255 - 2550) / 20));
    EXPECT_EQ(second_alpha & 0xFF, uint32_t(255 - (13 * 255 - 2550) / 20));
    EXPECT_EQ(without_row, 0);
}

TEST_F(MatchDrawing, HpBarsCoversAndBadgesOfTheStatusPanel) {
    struct Case {
        uint16_t shown, start, end;
        int length;
    };
    // The length is shown * 116 / start: 30 of 47 gives 74. The same HP gives 72 once it equals
    // the end value, and a start of 0 gives 0 instead of dividing by it.
    const Case cases[] = {{50, 50, 10, 116}, {0, 50, 0, 0}, {30, 47, 10, 74}, {30, 47, 30, 72}, {5, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MatchScreen_HpBarLength(c.shown, c.start, c.end), c.length) << c.shown << "/" << c.start;
    }
    static std::vector<Rect> bars;
    static int cover_scissors_full, cover_scissors_cell, covers_drawn_rows, badge_none, badge_win;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        BoardElement* e = Shown(b, 0, kBoardStatusPanel, 44, 41, 554, 196);
        PanelData& d = e->panel;
        d.portrait_count = 3;
        const uint16_t shown[3] = {50, 0, 30}, start[3] = {50, 40, 47}, end[3] = {50, 0, 10};
        for (int i = 0; i < 3; i++) {
            d.shown_hp[i] = shown[i];
            d.start_hp[i] = start[i];
            d.end_hp[i] = end[i];
        }
        // Closed, moving and open, in that order; the scissor counts below depend on having one of
        // each.
        d.cover[0] = 255;
        d.cover[1] = 100;
        d.cover[2] = 0;
        bars = Rects(Capture([b] { MatchScreen_PassHpBars(b); }));
        const Testing::DlCapture covers = Capture([b] { MatchScreen_PassCovers(b); });
        cover_scissors_full = cover_scissors_cell = 0;
        for (const Testing::DlCommand& c : covers.Commands()) {
            if ((c.w0 >> 24) == 0xED) {
                // The whole screen as a scissor: upper left 0, lower right 640 and 480 in quarter
                // pixels.
                const bool full = (c.w0 & 0xFFFFFF) == 0 && uint32_t(c.w1) == (640u * 4 << 12 | 480u * 4);
                (full ? cover_scissors_full : cover_scissors_cell)++;
            }
        }
        covers_drawn_rows = int(Rects(covers).size());
        d.winner_side = -1;
        badge_none = int(Rects(Capture([b] { MatchScreen_PassBadges(b); })).size());
        d.winner_side = 0;
        badge_win = int(Rects(Capture([b] { MatchScreen_PassBadges(b); })).size());
    }));
    ASSERT_EQ(bars.size(), 2u) << "no bar for a member at 0 HP";
    EXPECT_EQ(bars[0].x, 44 + 151);
    EXPECT_EQ(bars[0].y, 41 + 176);
    EXPECT_EQ(bars[0].right - bars[0].x, 116);
    // A bar keeps the column of its member, 135 pixels apart. Member 1 has no bar, yet member 2
    // still stands at 2 * 135 = 270.
    EXPECT_EQ(bars[1].x, 44 + 151 + 270);
    EXPECT_EQ(bars[1].right - bars[1].x, 74) << "a draining bar is not cut";
    EXPECT_EQ(cover_scissors_cell, 1) << "only the moving cover is clipped to its cell";
    EXPECT_EQ(cover_scissors_full, 2) << "the closed cover and the drawer's end";
    EXPECT_GT(covers_drawn_rows, 0);
    EXPECT_EQ(badge_none, 0);
    EXPECT_GT(badge_win, 0);
}

TEST_F(MatchDrawing, TheLargePartyPanelOrdersItsPortraitsTwoColumnsAtATimeAndPassesSetUpOnce) {
    static std::vector<Rect> strips;
    static int fill_lists, frame_lists;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        // All 24 images share one block of pixels, since only the rectangles are checked. The
        // storage is static because the board keeps a pointer to the context after the lambda
        // returns.
        static std::vector<uint16_t> pixels(89 * 49);
        static GfxImage images[24];
        static PortraitSlot slots[24];
        static PortraitSet set{};
        for (int i = 0; i < 24; i++) {
            images[i] = GfxImage{0, 2, 89, 49, pixels.data(), nullptr};
            slots[i] = PortraitSlot{};
            slots[i].image = &images[i];
        }
        set.slots = slots;
        set.count = 24;
        set.width = 89;
        set.height = 49;
        static MatchScreenContext context{};
        context.portraits = &set;
        b->context = &context;
        for (int i = 0; i < 24; i++) {
            // Board slot i maps to portrait i, so the slot mapping cannot change the order under
            // test.
            b->shared_slot[i] = int16_t(i);
        }
        BoardElement* e = Shown(b, 0, kBoardPartyPanel, 44, 41, 554, 180);
        e->panel.large = 1;
        e->panel.portrait_count = 12;
        strips = Rects(Capture([b] { MatchScreen_PassPortraits(b); }));
        // Element 1 is left with large at 0, so the fill pass meets a large panel, a small panel
        // and a record box.
        Shown(b, 1, kBoardPartyPanel, 44, 242, 554, 180)->instance = 1;
        Shown(b, 2, kBoardRecordBox, 169, 92, 305, 200);
        const Testing::DlCapture fills = Capture([b] { MatchScreen_PassFills(b); });
        fill_lists = fills.Count(0xDE);
        frame_lists = Capture([b] { MatchScreen_PassCellFrames(b); }).Count(0xDE);
    }));
    // Strips of 20, 20 and 9 rows per cell.
    ASSERT_EQ(strips.size(), 36u);
    for (int i = 0; i < 12; i++) {
        // Cells 0 to 5 fill columns 0 and 1 row by row, and cells 6 to 11 fill columns 2 and 3.
        // Cell 7 is column 3, row 0, at x 500 and y 54; cell 4 is column 0, row 2, at y 178.
        const int column = (i & 1) | ((i / 6) << 1), row = (i % 6) >> 1;
        EXPECT_EQ(strips[3 * i].x, 44 + 150 + 102 * column) << "cell " << i;
        EXPECT_EQ(strips[3 * i].y, 41 + 13 + 62 * row) << "cell " << i;
        EXPECT_EQ(strips[3 * i + 2].bottom - strips[3 * i + 2].y, 9);
    }
    EXPECT_EQ(fill_lists, 1) << "one set-up for the pass's three elements";
    EXPECT_EQ(frame_lists, 1) << "one set-up shared by kinds 4 and 8";
}

TEST_F(MatchDrawing, TheBannersAreSprites83Frame3And95Frame0) {
    static bool battle, tie, battle_frame0;
    ASSERT_TRUE(RunOnGame([] {
        Testing::LoadFragment(kLinkRange_fragment20);
        MatchBoard* b = FreshBoard();
        // Tells whether the list sets the pixels of this very sprite frame as its texture, by
        // comparing addresses. Frame 0 of file 83 is checked as well, to show that the banner does
        // not fall back to the first frame.
        auto loads = [](const Testing::DlCapture& c, int file, int frame) {
            const void* pixels = Sprite_GetPixels(Sprite_Get(file, frame));
            for (const Testing::DlCommand& d : c.Commands()) {
                if ((d.w0 >> 24) == 0xFD && d.w1 == uint64_t(reinterpret_cast<uintptr_t>(pixels))) return true;
            }
            return false;
        };
        const Testing::DlCapture battle_list = Capture([b] { MatchScreen_DrawBattleBanner(b); });
        battle = loads(battle_list, 83, 3);
        battle_frame0 = loads(battle_list, 83, 0);
        tie = loads(Capture([b] { MatchScreen_DrawTieBanner(b); }), 95, 0);
    }));
    EXPECT_TRUE(battle);
    EXPECT_FALSE(battle_frame0);
    EXPECT_TRUE(tie);
}

}  // namespace
