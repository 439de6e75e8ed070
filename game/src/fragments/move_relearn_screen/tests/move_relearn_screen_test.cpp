// The move relearn screen on the fake widget library (widget_fake.h): the entry's frame loop
// through the states and their handlers to the result in the request, and the draw callbacks
// with what they write: glyph rectangles of a test font (every character a glyph of the font's
// cell, each from its own texels), the type icons of sprite file 332, the member's picture, the
// separators and the screen fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"
#include "widget_fake.h"

namespace {

using KernelTesting::RecordedEffects;
using KernelTesting::TheFakes;

constexpr uint16_t kGlyphs = 8;
constexpr int kIconFile = 332;

// The learnset of species 1 in the synthetic tables, at level 50 in a second-generation edition
// (kind 5) without move 33: these moves by their levels.
const std::vector<int> kSpecies1List = {45, 73, 22, 77, 75, 230, 74, 235, 76};

class MoveRelearnScreenTest : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        WidgetFake::Reset();
        cart = Testing::ScreenCart({"species-tables", "pictures"});
        std::vector<SynthCart::SpriteImage> icons;
        for (int i = 0; i < 18; i++) {
            SynthCart::SpriteImage icon{16, 12, 0, 2};  // lower than any glyph
            icon.pixels.assign(16 * 12 * 2, uint8_t(i + 1));
            icons.push_back(icon);
        }
        cart.SetArchiveFile(1, kIconFile, SynthCart::SpriteFile(icons));
        Testing::UseTestFont(cart, kGlyphs);
        // Texts: message file 13 by entry ("Q" then the entry's letter), move names "M" and
        // the move's letter, descriptions "D", type names "T"; species names "SP".
        TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            static std::map<std::pair<int, int>, std::string> texts;
            std::string t;
            if (file == 13) {
                t = std::string("Q") + char('A' + entry % 26);
            } else if (file == 6) {
                t = std::string("M") + char('A' + entry % 26);
            } else if (file == 7) {
                t = "DDD";
            } else if (file == 12) {
                t = "TT";
            } else if (file == 0) {
                t = "SP";
            } else {
                return nullptr;
            }
            return texts.insert_or_assign({file, entry}, t).first->second.c_str();
        };
    }
    void TearDown() override {
        TheFakes().rom_font_offset = nullptr;
        TheFakes().message_override = nullptr;
        WidgetFake::Reset();
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

// ---- The frame loop ----

constexpr int32_t kMemberCursor = int32_t(offsetof(MoveRelearnScreen, member_cursor));
constexpr int32_t kListCursor = int32_t(offsetof(MoveRelearnScreen, list_cursor));
constexpr int32_t kSlotCursor = int32_t(offsetof(MoveRelearnScreen, slot_cursor));

WidgetFake::Step Cursor(int32_t offset, uint8_t item) {
    return {offset, item, 0};
}
WidgetFake::Step Choose(int32_t result) {
    return {-1, 0, result};
}

// Binds the fragment's handlers to their states as the widget table does.
void BindHandlers() {
    auto& h = WidgetFake::Fake().handlers;
    using Handler = void (*)(MoveRelearnScreen*, int32_t);
    const std::pair<int32_t, Handler> table[] = {
        {1, MoveRelearn_OnMember},  {2, MoveRelearn_OnMessage}, {3, MoveRelearn_OnMessage},
        {4, MoveRelearn_OnMessage}, {5, MoveRelearn_OnMove},    {6, MoveRelearn_OnSlot},
        {7, MoveRelearn_OnForgetRefused}, {8, MoveRelearn_OnReplace}, {9, MoveRelearn_OnAdd},
        {10, MoveRelearn_OnQuit},
    };
    for (const auto& [state, handler] : table) {
        h[state] = [handler](WidgetPage* c, int32_t result) {
            handler(reinterpret_cast<MoveRelearnScreen*>(c), result);
        };
    }
    WidgetFake::Fake().cursor_defaults = {{size_t(kMemberCursor), 1}, {size_t(kListCursor), 1}, {size_t(kSlotCursor), 1}};
}

// A party of species 1 at level 50 from the cartridge in Transfer Pak slot 1 (kind 5), then a
// member that did not come from a cartridge.
RelearnRequest g_request;

void FillRequest(std::vector<uint8_t> moves) {
    std::memset(&g_request, 0, sizeof g_request);
    moves.resize(4);
    for (int i = 0; i < 2; i++) {
        CreatureRecord c = Testing::Creature(1, 50);
        std::memcpy(c.moves, moves.data(), 4);
        std::memcpy(c.nickname, i == 0 ? "AB" : "CD", 3);
        std::memcpy(g_request.members[i].record, &c, sizeof c);
        g_request.members[i].source = i == 0 ? 2 : 0;
    }
    g_request.member = 7;
}

struct FlowCase {
    const char* name;
    std::vector<uint8_t> moves;
    std::vector<WidgetFake::Step> steps;
    std::vector<int32_t> pages;   // the pages shown, each once, in order
    std::vector<SoundEvent> sounds;  // the event effects
    uint8_t member, slot;
    int move;
};

TEST_F(MoveRelearnScreenTest, TheStatesAndTheirHandlersLeadToTheResult) {
    const FlowCase cases[] = {
        {"refused, then a move replaces slot 2",
         {33, 10, 20, 30},
         {Cursor(kMemberCursor, 2), Choose(2), Choose(1), Cursor(kMemberCursor, 1), Choose(1),
          Cursor(kListCursor, 3), Choose(3), Cursor(kSlotCursor, 2), Choose(2), Choose(1)},
         {1, 4, 1, 5, 6, 8, 0},
         {kSoundEventRefused, kSoundEventBack, kSoundEventEntryChosen, kSoundEventEntryChosen, kSoundEventConfirm,
          kSoundEventSaved},
         0, 1, kSpecies1List[2]},
        {"an empty slot takes the move",
         {33, 10, 0, 0},
         {Choose(1), Cursor(kListCursor, 9), Choose(9), Choose(-1), Choose(9), Choose(1)},
         {1, 5, 9, 5, 9, 0},
         {kSoundEventEntryChosen, kSoundEventEntryChosen, kSoundEventBack, kSoundEventEntryChosen, kSoundEventSaved},
         0, 255, kSpecies1List[8]},
        {"backed out of the list, then quit",
         {33, 10, 0, 0},
         {Choose(1), Choose(-1), Choose(-1), Choose(2), Choose(-1), Choose(1)},
         {1, 5, 1, 10, 1, 10, 0},
         {kSoundEventEntryChosen, kSoundEventBack, kSoundEventBack, kSoundEventBack, kSoundEventBack,
          kSoundEventLeaveUnsaved},
         255, 0, 0},
    };
    LoadCart(cart);
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetFake::Reset();
        BindHandlers();
        WidgetFake::Fake().steps.assign(c.steps.begin(), c.steps.end());
        FillRequest(c.moves);
        TheFakes().cart.pak_state[1] = 0;
        TheFakes().cart.kind[1] = 5;
        KernelTesting::Recorder::Get().Clear();
        static uint32_t result;
        ASSERT_TRUE(RunOnGame([] { result = MoveRelearn_Main(0, reinterpret_cast<uint64_t>(&g_request)); }));
        const WidgetFake::State& f = WidgetFake::Fake();
        EXPECT_FALSE(f.gave_up);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(f.player, 0);
        EXPECT_EQ(f.state_count, 11);
        EXPECT_NE(f.tracker, nullptr);
        EXPECT_EQ(f.record_size, sizeof(MoveRelearnScreen));
        std::vector<int32_t> pages;
        for (int32_t p : f.shown) {
            if (pages.empty() || pages.back() != p) pages.push_back(p);
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(RecordedEffects(), c.sounds);
        EXPECT_EQ(g_request.member, c.member);
        if (c.member != 255) {
            EXPECT_EQ(g_request.slot, c.slot);
            EXPECT_EQ(g_request.move, c.move);
        }
        EXPECT_GT(f.draws, 0);
        EXPECT_EQ(Testing::Recorded("Music_Play").size(), 1u);
        EXPECT_EQ(Testing::Recorded("Music_Play 94").size(), 1u);
        EXPECT_FALSE(Testing::Recorded("Widget_FadeOut 16 1").empty());
    }
}

// A member whose cartridge has gone from its Transfer Pak: no screen at all, member 255. With the
// cartridge there, a widget library that does not bind (the program's stand-in) shows no state
// and the screen leaves at once with nothing chosen.
TEST_F(MoveRelearnScreenTest, AGoneCartridgeShowsNoScreenAndAnUnboundScreenLeavesAtOnce) {
    FillRequest({33});
    LoadCart(cart);
    TheFakes().cart.pak_state[1] = 2;
    KernelTesting::Recorder::Get().Clear();
    ASSERT_TRUE(RunOnGame([] { MoveRelearn_Main(0, reinterpret_cast<uint64_t>(&g_request)); }));
    EXPECT_EQ(g_request.member, kRelearnNothing);
    EXPECT_TRUE(Testing::Recorded("GbCart_MarkSlotInUse").empty());
    EXPECT_TRUE(Testing::Recorded("Widget_InitList").empty());
    EXPECT_TRUE(Testing::Recorded("Music_Play").empty());

    KernelTesting::Recorder::Get().Clear();
    WidgetFake::Fake().binds = false;
    TheFakes().cart.pak_state[1] = 0;
    g_request.member = 3;
    ASSERT_TRUE(RunOnGame([] { MoveRelearn_Main(0, reinterpret_cast<uint64_t>(&g_request)); }));
    EXPECT_EQ(g_request.member, kRelearnNothing);
    EXPECT_EQ(Testing::Recorded("GbCart_MarkSlotInUse 1").size(), 1u);
    EXPECT_EQ(Testing::Recorded("Widget_InitList 0 11").size(), 1u);
    EXPECT_EQ(WidgetFake::Fake().updates, 0);
    EXPECT_TRUE(RecordedEffects().empty());
}

// ---- The draw callbacks ----

struct Glyph {
    int x, y, height;
    uint32_t colour;  // the environment colour it is drawn in (RGBA)
    uint64_t texels;  // the texture image it is drawn from: one per character
};
struct Drawn {
    std::vector<Glyph> glyphs;
    std::vector<KernelTesting::GfxCall> calls;
    std::vector<Testing::DlCommand> commands;
};

std::vector<Gfx> g_list(1 << 15);
uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};

template <typename Draw>
Drawn Capture(Draw draw) {
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const Gfx* start = gGfxWritePos;
    WidgetFake::Fake().drawn.clear();
    draw();
    Drawn d;
    d.commands = Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
    d.calls = KernelTesting::DrawnCalls(start, gGfxWritePos);
    uint32_t env = 0;
    uint64_t texels = 0;
    for (const Testing::DlCommand& c : d.commands) {
        if ((c.w0 >> 24) == 0xFB) env = uint32_t(c.w1);
        if ((c.w0 >> 24) == 0xFD) texels = c.w1;
        if ((c.w0 >> 24) != 0xE4) continue;
        const uint32_t a = c.w0, b = uint32_t(c.w1);
        const int x = int(b >> 14 & 0x3FF), y = int(b >> 2 & 0x3FF), bottom = int(a >> 2 & 0x3FF);
        if (bottom - y == 16 || bottom - y == 20) d.glyphs.push_back({x, y, bottom - y, env, texels});
    }
    return d;
}

// Where a text drawn at (0, 0) puts its first glyph, for fonts 4 and 8.
struct Origin {
    int dx = 0, dy = 0;
};
Origin g_origin[2];

void Calibrate() {
    for (int f = 0; f < 2; f++) {
        const Drawn d = Capture([f] {
            Text_Begin();
            Text_SetFont(f == 0 ? 4 : 8, 0);
            Text_DrawFormat(100, 100, "A");
            Text_End();
        });
        ASSERT_EQ(d.glyphs.size(), 1u);
        g_origin[f] = {d.glyphs[0].x - 100, d.glyphs[0].y - 100};
    }
}

// The glyphs of a text line drawn at (x, y) in a font (4 or 8), from x over the width.
std::vector<Glyph> Line(const Drawn& d, int x, int y, int font, int width = 640) {
    const Origin o = g_origin[font == 8 ? 1 : 0];
    std::vector<Glyph> line;
    for (const Glyph& g : d.glyphs) {
        if (g.y == y + o.dy && g.height == (font == 8 ? 20 : 16) && g.x >= x + o.dx && g.x < x + o.dx + width) {
            line.push_back(g);
        }
    }
    std::sort(line.begin(), line.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
    return line;
}

uint32_t Rgba(int r, int g, int b, int a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}
uint32_t TypeRgba(int type, int a) {
    const uint8_t* c = MenuLib_GetTypeColor(type);
    return Rgba(c[0], c[1], c[2], a);
}

// The top-left corners of the rectangles drawn from an image's texels.
std::vector<std::pair<int, int>> DrawnAt(const Drawn& d, const void* pixels) {
    std::vector<std::pair<int, int>> at;
    bool loaded = false;
    for (const KernelTesting::GfxCall& c : d.calls) {
        if (c.kind == "block" || c.kind == "tmem") {
            loaded = c.pixels == pixels;
        } else if (c.kind == "rect" && loaded) {
            at.emplace_back(int(c.args[0]), int(c.args[1]));
            loaded = false;
        }
    }
    return at;
}
const void* Icon(int type) {
    return Sprite_GetPixels(Sprite_Get(kIconFile, MenuLib_GetTypeLabelIndex(type)));
}

MoveRelearnScreen g_screen_record;
Widget g_widget{};  // the widget the callbacks are handed (its address is the fake's style key)

// On the game thread: the printer with fonts 4 and 8, the files the screen loads, and a screen
// record of two members of species 1 (the first highlighted) with three moves.
MoveRelearnScreen* Prepare() {
    Archive_OpenCommon(271);
    Sprite_LoadFile(kIconFile);
    for (int file : {6, 7, 12, 13}) Msg_LoadFile(file);
    Text_LoadCharMaps();
    Text_CreatePrinter(12, 0);
    Calibrate();
    MoveRelearnScreen* s = &g_screen_record;
    std::memset(s, 0, sizeof *s);
    for (int i = 0; i < 2; i++) {
        s->members[i] = Testing::Creature(1, 50, 0, 123);
        std::memcpy(s->members[i].nickname, i == 0 ? "AB\0" : "CDE", 4);
        s->members[i].moves[0] = 4;
        s->members[i].moves[1] = 5;
        s->members[i].moves[2] = 6;
        s->members[i].attack = 7;
        s->members[i].defence = 88;
        s->members[i].speed = 999;
        s->members[i].special_attack = 10;
        s->members[i].special_defence = 11;
    }
    s->member_cursor = 1;
    s->slot_cursor = 2;
    s->list_cursor = 2;
    s->list[0] = 20;
    s->list[1] = 21;
    s->list[2] = 22;
    s->page.displayed_state = 1;
    WidgetFake::Fake().styles[&g_widget] = WidgetStyle{};
    return s;
}

void Focus(bool on) {
    WidgetFake::Fake().styles[&g_widget].blend_id = on ? 0 : -2;
}

const WidgetRect kRect{100, 50, 300, 320};

TEST_F(MoveRelearnScreenTest, ThePartyListAndTheMemberDetails) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        MoveRelearnScreen* s = Prepare();
        s->member_cursor = 2;
        const int x = kRect.x, y = kRect.y;
        // The party list: nicknames in font 8, two a row; the highlighted one yellow while the
        // widget's style takes input, white when shown passively; the blend as alpha.
        WidgetFake::Fake().blend = 0.5f;
        for (bool focused : {true, false}) {
            Focus(focused);
            const Drawn d = Capture([s] { MoveRelearn_DrawParty(&g_widget, s, &kRect); });
            const std::vector<Glyph> first = Line(d, x + 12, y + 10, 8, 108), second = Line(d, x + 120, y + 10, 8);
            ASSERT_EQ(first.size(), 2u);
            ASSERT_EQ(second.size(), 3u);
            EXPECT_EQ(first[0].colour, Rgba(255, 255, 255, 127));
            EXPECT_EQ(second[0].colour, focused ? Rgba(255, 255, 0, 127) : Rgba(255, 255, 255, 127));
            EXPECT_EQ(d.glyphs.size(), 5u) << "no line for the empty slots";
            EXPECT_EQ(WidgetFake::Fake().drawn, (std::vector<std::string>{"label", "shape"}));
        }
        // The member details of member 2.
        WidgetFake::Fake().blend = 1.0f;
        Focus(true);
        const Drawn d = Capture([s] { MoveRelearn_DrawMember(&g_widget, s, &kRect); });
        const CreatureRecord& m = s->members[1];
        EXPECT_EQ(WidgetFake::Fake().drawn,
                  (std::vector<std::string>{"label", "etched 112 154 130", "etched 112 266 130", "shape"}));
        for (int k = 0; k < 3; k++) {
            const auto at = DrawnAt(d, Icon(Move_GetType(m.moves[k])));
            EXPECT_NE(std::find(at.begin(), at.end(), std::pair(x + 12, y + 112 + 26 * k)), at.end()) << k;
        }
        const int type1 = Species_GetType1(1), type2 = Species_GetType2(1);
        ASSERT_NE(type1, type2);
        auto icon_at = [&](int type, int ix, int iy) {
            const auto at = DrawnAt(d, Icon(type));
            return std::find(at.begin(), at.end(), std::pair(ix, iy)) != at.end();
        };
        EXPECT_TRUE(icon_at(type1, x + 62, y + 78));
        EXPECT_TRUE(icon_at(type2, x + 86, y + 78));
        EXPECT_EQ(DrawnAt(d, s->picture), (std::vector<std::pair<int, int>>{{x + 12, y + 36}}));
        // Nickname and gender sign (species 1 with DV 0), level and HP.
        EXPECT_EQ(Line(d, x + 12, y + 10, 8).size(), 3 + std::strlen(MoveRelearn_GenderSign(&m)));
        EXPECT_EQ(Line(d, x + 54, y + 38, 4).size(), 4u) << "QV50";
        EXPECT_EQ(Line(d, x + 86, y + 58, 4).size(), 3u) << "123";
        // The move names in their type colours, the slot under the cursor white.
        for (int k = 0; k < 3; k++) {
            const std::vector<Glyph> name = Line(d, x + 36, y + 114 + 26 * k, 4);
            ASSERT_EQ(name.size(), 2u) << k;
            EXPECT_EQ(name[0].colour, k == 1 ? Rgba(255, 255, 255, 255) : TypeRgba(Move_GetType(m.moves[k]), 255)) << k;
        }
        EXPECT_TRUE(Line(d, x + 36, y + 114 + 26 * 3, 4).empty()) << "no fourth move";
        // The five values right-aligned at x + 122: attack, defence, special attack, special
        // defence, speed.
        const int digits[5] = {1, 2, 2, 2, 3};
        const int stats[5] = {m.attack, m.defence, m.special_attack, m.special_defence, m.speed};
        for (int k = 0; k < 5; k++) {
            const std::vector<Glyph> value = Line(d, x, y + 224 + 20 * k, 4);
            ASSERT_EQ(value.size(), size_t(digits[k])) << k;
            const int width = Text_MeasureFormat(4, 0, "%d", stats[k]);
            EXPECT_EQ(value[0].x - g_origin[0].dx, x + 122 - width) << k;
        }
        // No member highlighted: only the label and the shape.
        s->member_cursor = 3;
        const Drawn none = Capture([s] { MoveRelearn_DrawMember(&g_widget, s, &kRect); });
        EXPECT_TRUE(none.glyphs.empty());
        EXPECT_EQ(WidgetFake::Fake().drawn, (std::vector<std::string>{"label", "shape"}));
    }));
}

TEST_F(MoveRelearnScreenTest, TheMoveListTheDetailsAndTheClearScreen) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        MoveRelearnScreen* s = Prepare();
        const int x = kRect.x, y = kRect.y;
        Focus(true);
        const Drawn list = Capture([s] { MoveRelearn_DrawMoveList(&g_widget, s, &kRect); });
        EXPECT_EQ(WidgetFake::Fake().drawn, (std::vector<std::string>{"label", "etched 112 82 326", "shape"}));
        const int at[3][2] = {{0, 0}, {168, 0}, {0, 26}};
        for (int i = 0; i < 3; i++) {
            const std::vector<Glyph> name = Line(list, x + 36 + at[i][0], y + 40 + at[i][1], 8, 168);
            ASSERT_EQ(name.size(), 2u) << i;
            EXPECT_EQ(name[0].colour, i == 1 ? Rgba(255, 255, 0, 255) : TypeRgba(Move_GetType(s->list[i]), 255)) << i;
            const auto icons = DrawnAt(list, Icon(Move_GetType(s->list[i])));
            EXPECT_NE(std::find(icons.begin(), icons.end(), std::pair(x + 12 + at[i][0], y + 40 + at[i][1])),
                      icons.end())
                << i;
        }
        EXPECT_EQ(list.glyphs.size(), 6u) << "nothing after the list's last move";
        Focus(false);
        EXPECT_EQ(Line(Capture([s] { MoveRelearn_DrawMoveList(&g_widget, s, &kRect); }), x + 204, y + 40, 8)[0].colour,
                  TypeRgba(Move_GetType(s->list[1]), 255));

        // The detail of the list move under the cursor (move 21) and of the slot move (move 5):
        // name, type label and name, power, accuracy, description.
        for (bool slot : {false, true}) {
            const int move = slot ? 5 : 21;
            const Drawn d = Capture([s, slot] {
                (slot ? MoveRelearn_DrawSlotMove : MoveRelearn_DrawListMove)(&g_widget, s, &kRect);
            });
            EXPECT_EQ(WidgetFake::Fake().drawn, (std::vector<std::string>{"label", "shape"}));
            const std::vector<Glyph> name = Line(d, x + 11, y + 11, 8);
            ASSERT_EQ(name.size(), 2u);
            EXPECT_EQ(name[0].colour, TypeRgba(Move_GetType(move), 255));
            ASSERT_EQ(Line(d, x + 151, y + 15, 4).size(), 6u) << "QBQWTT";
            EXPECT_EQ(Line(d, x + 151, y + 15, 4)[4].colour, TypeRgba(Move_GetType(move), 255));
            ASSERT_GE(Move_GetPower(move), 10);
            ASSERT_LT(Move_GetPower(move), 100);
            const std::vector<Glyph> power = Line(d, x + 11, y + 35, 4, 126);
            ASSERT_EQ(power.size(), 7u) << "QPQW, a space, two digits";
            EXPECT_NE(power[5].texels, power[6].texels);
            EXPECT_EQ(Line(d, x + 137, y + 35, 4).size(), 7u) << "QQQW100";
            EXPECT_EQ(Line(d, x + 11, y + 59, 4).size(), 3u);
        }
        // Power 0 or 1 shows dashes; move 0 or a blend below 0.01 shows nothing.
        uint8_t* power = gMoveRecords + 6 * (21 - 1) + 1;
        const uint8_t saved = *power;
        *power = 1;
        const Drawn dashes = Capture([s] { MoveRelearn_DrawListMove(&g_widget, s, &kRect); });
        *power = saved;
        const std::vector<Glyph> dashed = Line(dashes, x + 11, y + 35, 4, 126);
        ASSERT_EQ(dashed.size(), 7u) << "QPQW---";
        EXPECT_EQ(dashed[4].texels, dashed[5].texels);
        EXPECT_EQ(dashed[5].texels, dashed[6].texels);
        WidgetFake::Fake().blend = 0.005f;
        EXPECT_TRUE(Capture([s] { MoveRelearn_DrawListMove(&g_widget, s, &kRect); }).glyphs.empty());
        WidgetFake::Fake().blend = 1.0f;
        s->list_cursor = 4;
        EXPECT_TRUE(Capture([s] { MoveRelearn_DrawListMove(&g_widget, s, &kRect); }).glyphs.empty());
        EXPECT_EQ(WidgetFake::Fake().drawn, (std::vector<std::string>{"label", "shape"}));

        // The clear screen: the whole 640x480 colour image filled with 0.
        const Drawn clear = Capture([s] { MoveRelearn_DrawClear(&g_widget, s, &kRect); });
        bool filled = false;
        for (const Testing::DlCommand& c : clear.commands) {
            if ((c.w0 >> 24) == 0xF7) {
                EXPECT_EQ(c.w1, 0u);
            }
            if ((c.w0 >> 24) == 0xF6) filled = (c.w0 >> 14 & 0x3FF) >= 639 && (c.w0 >> 2 & 0x3FF) >= 479 && c.w1 == 0;
        }
        EXPECT_TRUE(filled);
        EXPECT_TRUE(WidgetFake::Fake().drawn.empty());
    }));
}

// The text after the nickname: the fragment's own text for species 29 and 32 named as their
// species, else the gender class's sign.
[[gnu::noinline]] void DirtyTheStack() {
    volatile char junk[512];
    for (volatile char& c : junk) c = 'x';
}

// The messages name the highlighted member through variable 25, which keeps the pointer it is
// given: the name must outlive the list's building (a full 12-byte nickname, cut there).
TEST_F(MoveRelearnScreenTest, TheMembersNameStaysWithTheMessagesAfterTheListIsBuilt) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        MoveRelearnScreen* s = Prepare();
        std::memcpy(s->members[1].nickname, "ABCDEFGHIJKL", 12);
        s->member_cursor = 2;
        MoveRelearn_BuildList(s);
        DirtyTheStack();  // the stack the list was built on, used again
        char text[32] = {};
        Msg_ExpandVars(text, sizeof text, "#25");
        EXPECT_STREQ(text, "ABCDEFGHIJKL");
    }));
}

TEST_F(MoveRelearnScreenTest, TheGenderSign) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(271);
        Msg_LoadFile(13);
        std::memcpy(gMoveRelearnGenderText, "XY", 3);
        struct Case {
            uint8_t species;
            const char* nickname;
        } cases[] = {{29, "SP"}, {32, "SP"}, {29, "AB"}, {32, "AB"}, {30, "SP"}, {1, "SP"}};
        for (const Case& c : cases) {
            for (uint16_t dv : {0x0000, 0xFFFF}) {
                CreatureRecord r = Testing::Creature(c.species, 50, dv);
                std::memcpy(r.nickname, c.nickname, 3);
                const int32_t gender = Species_GetGenderFromDv(c.species, dv);
                const std::string want = (c.species == 29 || c.species == 32) && std::string(c.nickname) == "SP"
                                             ? "XY"
                                             : gender == 1 ? "QD"
                                             : gender == 2 ? "QE"
                                                           : "";
                EXPECT_EQ(MoveRelearn_GenderSign(&r), want) << int(c.species) << " " << c.nickname << " " << dv;
            }
        }
    }));
}

}  // namespace
