// Selection lists on a host-built record: the cursor byte and mask at their positions (the two
// screens' records included), confirm, cancel and refusals, the links and the free search, the
// guards on the cartridge's numbers, and the cursor's drawing.
#include <cstring>

#include "fragments/match_setup/match_setup.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "fragments/widget_library/tests/widget_testing.h"

namespace {

using WidgetTesting::kCursorPosition;
using WidgetTesting::kMaskPosition;

struct Choice {
    int32_t choice;
    const WidgetSelItem* item;
};
std::vector<Choice> g_choices;
void Record(WidgetPage*, int32_t choice, const WidgetSelItem* item) {
    g_choices.push_back({choice, item});
}

// Items on a grid of 100-pixel cells by (column, row), linked by the given neighbours.
struct Grid {
    std::vector<WidgetSelItem> items;
    WidgetSelection selection{};
    Grid(const std::vector<std::pair<int, int>>& cells, uint32_t flags = 0, uint8_t default_item = 2) {
        for (const auto& [col, row] : cells) {
            WidgetSelItem item{};
            item.rect = {int16_t(100 * col), int16_t(100 * row), 40, 20};
            items.push_back(item);
        }
        selection = {items.data(), uint8_t(items.size()), default_item, {}, kCursorPosition, kMaskPosition, flags,
                     Record};
    }
    void Link(int item, int direction, int to) { items[size_t(item - 1)].neighbours[direction] = uint8_t(to); }
};

class WidgetSelect : public WidgetTesting::WidgetTest {
protected:
    void SetUp() override {
        WidgetTesting::WidgetTest::SetUp();
        g_choices.clear();
        widget_.style.bounds = Widget_LerpBounds;
        ASSERT_TRUE(Bind({&widget_}));
    }
    int32_t Press(const WidgetSelection& s, uint16_t buttons) {
        Page()->repeat_buttons = buttons;
        return Widget_SelHandleInput(&s, Page());
    }
    Widget widget_{};
};

TEST_F(WidgetSelect, TheDefaultItemOnFirstUse) {
    Grid g({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(Widget_SelCursorItem(&g.selection, Page()), 2);
    EXPECT_EQ(Press(g.selection, 0), 0);
    EXPECT_EQ(record_.cursor, 2);  // the input stores it
    // A default outside 1..count counts as 1.
    for (uint8_t d : {0, 4, 200}) {
        Grid bad({{0, 0}, {1, 0}, {2, 0}}, 0, d);
        record_.cursor = 0;
        Widget_SelSetDefault(&bad.selection, Page());
        EXPECT_EQ(record_.cursor, 1) << int(d);
    }
}

TEST_F(WidgetSelect, ConfirmCancelAndRefusals) {
    Grid g({{0, 0}, {1, 0}, {2, 0}});
    record_.cursor = 2;
    record_.mask = 0b010;  // item 2 disabled
    EXPECT_EQ(Press(g.selection, 0x8000), 2);
    EXPECT_TRUE(g_choices.empty());
    EXPECT_EQ(SoundsSince(0).back(), kSoundEventRefused);
    const size_t mark = Mark();
    EXPECT_EQ(Press(g.selection, 0x4000), -1);
    ASSERT_EQ(g_choices.size(), 1u);
    EXPECT_EQ(g_choices[0].choice, -1);
    EXPECT_EQ(g_choices[0].item, &g.items[1]);
    record_.mask = 0;
    EXPECT_EQ(Press(g.selection, 0xC000), 2);  // A and B together: A
    EXPECT_EQ(g_choices.back().choice, 2);
    EXPECT_EQ(g_choices.back().item, &g.items[1]);
    EXPECT_TRUE(SoundsSince(mark).empty());
    // No input while the page is moving.
    Page()->phase = 2;
    EXPECT_EQ(Press(g.selection, 0x8000), 0);
    EXPECT_EQ(g_choices.size(), 2u);
    // No items: the choice alone, with or without a callback.
    Page()->phase = 0;
    WidgetSelection bare{};
    EXPECT_EQ(Press(bare, 0x8000), 1);
    EXPECT_EQ(Press(bare, 0x4000), -1);
    bare.callback = Record;
    EXPECT_EQ(Press(bare, 0x4000), -1);
    EXPECT_EQ(g_choices.back().item, nullptr);
}

TEST_F(WidgetSelect, DirectionsFollowTheLinks) {
    Grid g({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    g.Link(1, 1, 2);  // 1 down 2
    g.Link(1, 3, 3);  // 1 right 3
    g.Link(2, 0, 1);
    g.Link(3, 1, 9);  // past the count: none
    record_.cursor = 1;
    const size_t mark = Mark();
    Press(g.selection, 0x0800 | 0x0200 | 0x0400);  // up first: no link up, no move
    EXPECT_EQ(record_.cursor, 1);
    Press(g.selection, 0x0400 | 0x0100);  // down before right
    EXPECT_EQ(record_.cursor, 2);
    EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventCursor}));
    record_.cursor = 3;
    Press(g.selection, 0x0400);
    EXPECT_EQ(record_.cursor, 3);
}

TEST_F(WidgetSelect, TheFreeSearchAndTheDisabledItems) {
    // From item 1 at the top left, down: item 2 slightly aside but near, item 3 straight below
    // but far. Within the angle tolerance the nearer wins; outside it the smaller angle.
    struct Case {
        int col2;      // item 2's column offset in pixels
        int expected;  // the item reached
    };
    for (const Case& c : {Case{10, 2}, Case{60, 3}}) {
        Grid g({{0, 0}, {0, 1}, {0, 2}}, kWidgetSelSkipDisabled);
        g.items[1].rect.x = int16_t(c.col2);
        EXPECT_EQ(Widget_SelNavigate(&g.selection, 1, 1, 0), c.expected) << c.col2;
        // Without the flag the cursor stays where no link leads.
        Grid plain({{0, 0}, {0, 1}, {0, 2}});
        EXPECT_EQ(Widget_SelNavigate(&plain.selection, 1, 1, 0), 1);
    }
    // Nothing below the limit (everything beside): stays.
    Grid side({{0, 0}, {3, 0}}, kWidgetSelSkipDisabled);
    EXPECT_EQ(Widget_SelNavigate(&side.selection, 1, 1, 0), 1);
    // Links through disabled items, a ring of them stops after count steps.
    Grid ring({{0, 0}, {1, 0}, {2, 0}}, kWidgetSelSkipDisabled);
    ring.Link(1, 3, 2);
    ring.Link(2, 3, 3);
    ring.Link(3, 3, 2);
    EXPECT_EQ(Widget_SelNavigate(&ring.selection, 1, 3, 0b010), 3);
    EXPECT_EQ(Widget_SelNavigate(&ring.selection, 1, 3, 0b110), 1);
    // A disabled cursor is put back on the default item first (with the flag).
    record_.cursor = 3;
    record_.mask = 0b100;
    ring.selection.default_item = 1;
    Press(ring.selection, 0);
    EXPECT_EQ(record_.cursor, 1);
    // Items above 32 have no mask bit: never disabled.
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < 33; i++) {
        cells.push_back({i % 6, i / 6});
    }
    Grid many(cells);
    record_.cursor = 33;
    record_.mask = 0xFFFFFFFF;
    EXPECT_EQ(Press(many.selection, 0x8000), 33);
    EXPECT_EQ(g_choices.back().choice, 33);
    record_.cursor = 32;
    EXPECT_TRUE(Widget_SelCursorDisabled(&many.selection, Page()));
}

// A position names console byte 12 + p: host byte p + 20 of a record after its 64-byte page; a
// position inside the page or past the record names nothing.
TEST_F(WidgetSelect, CursorAndMaskPositionsOfTheScreensRecords) {
    struct Case {
        const char* name;
        WidgetPage* page;
        uint32_t size;
        const uint8_t* cursor;
        const uint32_t* mask;
    };
    static MatchSetupContext setup;
    static MoveRelearnScreen relearn;
    std::memset(&setup, 0, sizeof setup);
    std::memset(&relearn, 0, sizeof relearn);
    setup.page.record_size = sizeof setup;
    relearn.page.record_size = sizeof relearn;
    const Case cases[] = {
        {"computer setting", &setup.page, sizeof setup, &setup.computer_choice, &setup.category_mask},
        {"stage row", &setup.page, sizeof setup, &setup.stage_cursor, &setup.stage_row_mask},
        {"page 1", &setup.page, sizeof setup, &setup.page1_choice, &setup.page1_mask},
        {"members", &relearn.page, sizeof relearn, &relearn.member_cursor, nullptr},
        {"slots", &relearn.page, sizeof relearn, &relearn.slot_cursor, nullptr},
    };
    for (const Case& c : cases) {
        const auto* base = reinterpret_cast<const uint8_t*>(c.page);
        WidgetSelItem item{};
        WidgetSelection s{&item, 1, 1, {}, int32_t(c.cursor - base) - 20, 0, 0, nullptr};
        if (c.mask != nullptr) {
            s.mask_position = int32_t(reinterpret_cast<const uint8_t*>(c.mask) - base) - 20;
            *const_cast<uint32_t*>(c.mask) = 0xA5;
        }
        EXPECT_EQ(Widget_SelGetCursorByte(&s, c.page), c.cursor) << c.name;
        EXPECT_EQ(Widget_SelGetMask(&s, c.page), c.mask != nullptr ? 0xA5u : 0u) << c.name;
    }
    EXPECT_EQ(int32_t(offsetof(MatchSetupContext, computer_choice)) - 20, 52);  // the set-up's choice at 72
    // Inside the page, past the record: none.
    WidgetSelItem item{};
    for (int32_t p : {0, 10, 43, int32_t(sizeof(WidgetTesting::Record)) - 20, -100}) {
        WidgetSelection s{&item, 1, 1, {}, p, p, 0, nullptr};
        EXPECT_EQ(Widget_SelGetCursorByte(&s, Page()), nullptr) << p;
        EXPECT_EQ(Widget_SelGetMask(&s, Page()), 0u) << p;
    }
    WidgetSelection last{&item, 1, 1, {}, int32_t(sizeof(WidgetTesting::Record)) - 21, 0, 0, nullptr};
    EXPECT_NE(Widget_SelGetCursorByte(&last, Page()), nullptr);
}

// A screen record past 64 KiB keeps its whole size: its fields there are reached, none past its end.
TEST_F(WidgetSelect, PositionsOfARecordPast64KiB) {
    struct Big {
        WidgetPage page;
        uint8_t body[70000];
    };
    static Big big;
    Widget* const none[] = {nullptr};
    ASSERT_TRUE(Widget_InitList(&big.page, 4, 2, none, nullptr, sizeof big));
    EXPECT_EQ(big.page.record_size, sizeof big);
    const int32_t end = int32_t(sizeof big) - kWidgetPositionBase;
    const struct {
        int32_t cursor, mask;
        bool cursor_found, mask_found;
    } cases[] = {
        {65600, 65604, true, true},
        {end - 1, end - 4, true, true},
        {end, end - 3, false, false},
    };
    WidgetSelItem item{};
    for (const auto& c : cases) {
        WidgetSelection s{&item, 1, 1, {}, c.cursor, c.mask, 0, nullptr};
        const uint8_t* want = reinterpret_cast<const uint8_t*>(&big) + c.cursor + kWidgetPositionBase;
        EXPECT_EQ(Widget_SelGetCursorByte(&s, &big.page), c.cursor_found ? want : nullptr) << c.cursor;
        if (c.mask_found) std::memcpy(reinterpret_cast<uint8_t*>(&big) + c.mask + kWidgetPositionBase, "\x5A\0\0\0", 4);
        EXPECT_EQ(Widget_SelGetMask(&s, &big.page), c.mask_found ? 0x5Au : 0u) << c.mask;
    }
}

TEST_F(WidgetSelect, BindingReportsPositionsTheRecordCannotHold) {
    WidgetSelItem item{};
    WidgetSelection s{&item, 1, 1, {}, 10, 500, 0, nullptr};
    Widget w{};
    w.style.bounds = Widget_LerpBounds;
    w.style.selection = &s;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Bind({&w}));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[widget] selection"), std::string::npos) << log;
    EXPECT_NE(log.find("cursor position 10, mask position 500"), std::string::npos) << log;
    Page()->repeat_buttons = 0x8000;
    EXPECT_EQ(Widget_SelHandleInput(&s, Page()), 1);  // the default item, kept nowhere
}

TEST_F(WidgetSelect, TheItemsVariantsAndTheCursor) {
    // Each variant's material has a render mode of its own: normal, highlighted, disabled.
    static const WidgetMaterial normal{{}, {}, 0, 0, {{0xFF}, {0xFF}}};
    static const WidgetMaterial lit{{}, {}, 1, 0, {{0xFF}, {0xFF}}};
    static const WidgetMaterial off{{}, {}, 2, 0, {{0xFF}, {0xFF}}};
    Grid g({{0, 0}, {1, 0}, {2, 0}}, 0, 1);
    WidgetLabel labels[3][2] = {};
    for (int i = 0; i < 3; i++) {
        labels[i][0] = {1, int16_t(i), 0, 0, {}, 0, {}, {&normal, &lit, &off}};
        labels[i][1].file = -1;
        g.items[size_t(i)].labels = labels[i];
    }
    widget_.style.selection = &g.selection;
    record_.cursor = 2;
    record_.mask = 0b100;
    const WidgetRect rect{10, 10, 300, 100};
    auto modes = [&] {
        std::vector<uint32_t> out;
        for (const auto& w : WordsOf(0xE2)) {
            out.push_back(w.w1);
        }
        return out;
    };
    // Item 1 normal, item 3 disabled, then the highlighted item 2.
    Start();
    Widget_DrawShape(&widget_, Page(), &rect);
    EXPECT_EQ(modes(), (std::vector<uint32_t>{0x00504240, 0x0F0A7008, 0x0F0A4000}));
    // Passive (blend group -2): nothing highlighted.
    widget_.style.blend_id = -2;
    Start();
    Widget_DrawShape(&widget_, Page(), &rect);
    EXPECT_EQ(modes(), (std::vector<uint32_t>{0x00504240, 0x00504240, 0x0F0A7008}));
    // With the skip flag a disabled cursor item shows no cursor: no set-up list is called for it.
    widget_.style.blend_id = 0;
    g.selection.flags = kWidgetSelSkipDisabled;
    auto calls = [&] { return WordsOf(0xDE).size(); };
    Start();
    Widget_DrawShape(&widget_, Page(), &rect);
    const size_t with_cursor = calls();
    record_.cursor = 3;
    Start();
    Widget_DrawShape(&widget_, Page(), &rect);
    EXPECT_EQ(calls(), with_cursor - 1);
}

}  // namespace
