// The creature card: the opening option when the item cannot stay, the take answer with an item
// chosen in the held-item chooser and the chooser's cancel, the C buttons on present, missing and
// out-of-range moves, the model's reload two frames after a change, the options window's place
// by mode, a record the game does not know; and, on the booted kernel, a colour change reported
// by the colour picker (faked).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/entry_select/creature_card.h"
#include "fragments/entry_select/item_picker.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "pending_fakes.h"
#include "synth_cart/Areas.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

MemberEntry Creature(uint8_t species, uint8_t item, std::initializer_list<uint8_t> moves) {
    MemberEntry e{};
    e.creature.species = species;
    e.creature.level = 20;
    e.creature.held_item = item;
    int k = 0;
    for (uint8_t m : moves) {
        e.creature.moves[k++] = m;
    }
    e.origin[0] = 5, e.origin[2] = species, e.origin[3] = species;
    return e;
}

class CreatureCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uint32_t set[kMenuItemSetWords] = {};
        MenuLib_AddStandardItems(set, true);
        ItemPicker_Init(&picker, 155, 225, 0, set);
        CreatureCard_Init(&card, &picker, nullptr, nullptr);
        sounds.clear();
        TheFakes().on_sound_effect = [this](SoundEvent e) { sounds.push_back(e); };
        MenuLib_PinTime60(true, 16.0f);
    }
    void TearDown() override {
        TheFakes().on_sound_effect = nullptr;
        MenuLib_PinTime60(false, 1.0f);
    }
    void Open(MemberEntry* e, int32_t mode, const uint32_t* blocked = nullptr) {
        const ScreenRect cell{100, 300, 117, 40};
        CreatureCard_OpenOn(&card, 0, e, mode, blocked, &cell, &cell, 146);
        CreatureCard_Update(&card, nullptr);  // opened
    }
    ItemPicker picker;
    CreatureCard card;
    std::vector<SoundEvent> sounds;
};

// A candidate holding an item a member holds opens on the item option (on "cancel" without a
// chooser), and "take" cannot be reached.
TEST_F(CreatureCardTest, AnItemThatCannotStayOpensOnTheItemOption) {
    uint32_t blocked[kMenuItemSetWords] = {};
    MenuLib_SetBit(blocked, 83, true);
    MemberEntry e = Creature(25, 83, {33});
    Open(&e, 0, blocked);
    EXPECT_EQ(card.option, 2);
    for (int i = 0; i < 3; i++) {
        CreatureCard_HandleInput(&card, 0x0800, 0);
    }
    EXPECT_EQ(card.option, 1);
    CreatureCard_Init(&card, nullptr, nullptr, nullptr);
    Open(&e, 0, blocked);
    EXPECT_EQ(card.option, 1);
    EXPECT_EQ(CreatureCard_OptionCount(&card), 2);
}

// Choosing an item closes the card with "take" and that item; cancelling the chooser goes back to
// the options.
TEST_F(CreatureCardTest, TheItemChooserAnswersForTheCard) {
    MemberEntry e = Creature(25, 0, {33});
    Open(&e, 0);
    card.option = 2;
    CreatureCard_HandleInput(&card, 0x8000, 0x8000);
    ASSERT_EQ(card.state, kCardItems);
    ItemPicker_Update(&picker, nullptr);  // appeared
    ItemPicker_HandleInput(&picker, 0x4000);
    CreatureCard_Update(&card, nullptr);
    EXPECT_EQ(card.state, kCardInput);
    CreatureCard_HandleInput(&card, 0x8000, 0x8000);
    ItemPicker_Update(&picker, nullptr);
    picker.top_row = 1, picker.row = 0, picker.column = 0;  // 78
    ItemPicker_HandleInput(&picker, 0x8000);
    CreatureCard_Update(&card, nullptr);
    CreatureCard_Update(&card, nullptr);
    int32_t item = -1;
    EXPECT_EQ(CreatureCard_Answer(&card, &item), 1);
    EXPECT_EQ(item, 78);
}

// C-up, C-right, C-down, C-left show moves 0-3; a missing move and a byte past 251 refuse.
TEST_F(CreatureCardTest, TheCButtonsOnPresentAndMissingMoves) {
    MemberEntry e = Creature(25, 0, {33, 252, 45});
    struct Case {
        uint16_t button;
        SoundEvent sound;
        uint8_t state;
    } cases[] = {{0x0008, kSoundEventCardMove, kCardDetailOpening},
                 {0x0001, kSoundEventRefused, kCardInput},
                 {0x0004, kSoundEventCardMove, kCardDetailOpening},
                 {0x0002, kSoundEventRefused, kCardInput}};
    for (const Case& c : cases) {
        Open(&e, 0);
        card.state = kCardInput;
        CreatureCard_HandleInput(&card, 0, c.button);
        EXPECT_EQ(sounds.back(), c.sound) << c.button;
        EXPECT_EQ(card.state, c.state) << c.button;
    }
    EXPECT_EQ(CreatureCard_Move(&card, 1), 0);
}

// The options window registered at its place by mode: three entries and two hints in modes 0 and
// 1 (53 taller once the move detail is out), one hint line in modes 2 and 3.
TEST_F(CreatureCardTest, TheOptionsWindowByMode) {
    std::vector<uint8_t> memory(4096);
    MenuRectList* lists = MenuLib_CreateRectLists(Heap_InitArena(memory.data(), uint32_t(memory.size())), 1, 8);
    ASSERT_NE(lists, nullptr);
    MemberEntry e = Creature(25, 0, {33});
    struct Case {
        int32_t mode;
        float detail;
        int16_t height;
    } cases[] = {{0, 0.0f, 146}, {1, 0.0f, 146}, {0, 12.0f, 199}, {2, 0.0f, 49}, {3, 0.0f, 49}, {2, 12.0f, 49}};
    for (const Case& c : cases) {
        Open(&e, c.mode);
        card.state = c.detail > 0.0f ? kCardDetail : kCardInput;
        card.move_cursor = c.detail > 0.0f ? 0 : 255;
        card.detail = c.detail;
        MenuLib_SwapRectLists(lists);
        CreatureCard_Update(&card, lists);
        const uint32_t key = uint32_t(reinterpret_cast<uintptr_t>(&card)) + 3;
        const MenuRect* found = nullptr;
        for (int32_t i = 0; i < lists->counts[lists->current]; i++) {
            if (lists->lists[lists->current][i].key == key) {
                found = &lists->lists[lists->current][i];
            }
        }
        ASSERT_NE(found, nullptr) << c.mode;
        EXPECT_EQ(found->x, card.x + 401) << c.mode;
        EXPECT_EQ(found->y, card.y) << c.mode;
        EXPECT_EQ(found->width, 147) << c.mode;
        EXPECT_EQ(found->height, c.height) << c.mode << " " << c.detail;
    }
}

// A new creature reloads the model two frames later; the same one does not.
TEST_F(CreatureCardTest, TheModelReloadsTwoFramesAfterAChange) {
    MemberEntry a = Creature(25, 0, {33});
    MemberEntry b = Creature(26, 0, {33});
    Open(&a, 1);
    CreatureCard_Update(&card, nullptr);
    EXPECT_EQ(card.reload, 0);
    const ScreenRect cell{100, 300, 117, 40};
    CreatureCard_OpenOn(&card, 0, &a, 1, nullptr, &cell, &cell, 146);
    EXPECT_EQ(card.reload, 0);
    CreatureCard_OpenOn(&card, 0, &b, 1, nullptr, &cell, &cell, 146);
    EXPECT_EQ(card.reload, 2);
    CreatureCard_Update(&card, nullptr);
    EXPECT_EQ(card.reload, 1);
    CreatureCard_Update(&card, nullptr);
    EXPECT_EQ(card.reload, 0);
}

// A record above species 251 cannot be taken.
TEST_F(CreatureCardTest, AnUnknownSpeciesCannotBeTaken) {
    MemberEntry e = Creature(252, 0, {33});
    Open(&e, 0);
    CreatureCard_HandleInput(&card, 0x8000, 0x8000);
    EXPECT_EQ(sounds.back(), kSoundEventRefused);
    EXPECT_EQ(card.state, kCardInput);
}

// The colour picker reporting a change in the shown state: the creature is set on the model view
// again (the recoloured model, loaded and attached, which puts the object back in its default
// pose) with the model's animation frame and turn kept, and the picture stored with the entry is
// read again. Without a change, or while the model's reload is pending, nothing is touched.
class CreatureCardColourTest : public Testing::ScreenTest {};

TEST_F(CreatureCardColourTest, AColourChangeKeepsThePoseAndTurnAndReloadsThePicture) {
    SynthCart::Cart cart = Testing::ScreenCart({"pictures", "models", "model-table"});
    LoadCart(cart);
    struct Seen {
        uint64_t subject;
        int32_t frame;
        Vec3s turn;
        uint16_t first_pixel;
    };
    static Seen unchanged, pending, changed;
    static bool attached;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetPictures);
        ModelLoader_StartThread();
        ModelLoader_Init();
        ModelLoader* loader = ModelLoader_Create(1);
        ModelView* view = ModelView_Create(loader, 56, 56);
        // The view's object (the image has no model-view layout to capture one from).
        static ModelObject object{};
        const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
        const Vec3s straight = {0, 0, 0};
        view->object = GraphNode_InitObject(nullptr, &object, 2, &at, &straight, &one);
        static CreatureCard card;
        CreatureCard_Init(&card, nullptr, loader, view);
        static InputPad pad{};
        KernelTesting::PutPad(0, &pad);
        static MemberEntry e = Creature(2, 0, {33});
        std::memset(e.picture, 0x5A, sizeof e.picture);
        const ScreenRect cell{100, 300, 117, 40};
        CreatureCard_OpenOn(&card, 0, &e, 1, nullptr, &cell, &cell, 146);
        card.state = kCardInput;
        auto look = [&] {
            return Seen{view->subject, object.anim.position, object.rotation,
                        uint16_t(e.picture[8] << 8 | e.picture[9])};
        };
        object.anim.position = 7 << 16;
        object.rotation = {0x0100, 0x2345, 0};
        TheFakes().answers["hue_picker_input"] = {1};
        CreatureCard_HandleInput(&card, 0, 0);  // the reload still pending: the picker is not asked
        pending = look();
        card.reload = 0;
        TheFakes().answers["hue_picker_input"] = {0};
        CreatureCard_HandleInput(&card, 0, 0);
        unchanged = look();
        TheFakes().answers["hue_picker_input"] = {1};
        CreatureCard_HandleInput(&card, 0, 0);
        changed = look();
        attached = ModelLoader_GetModelGraph(loader) != nullptr && object.model == 2;
        TheFakes().answers.erase("hue_picker_input");
        Heap_PopRegion(HeapTag("TEST"));
    }));
    EXPECT_EQ(pending.subject, 0u);
    EXPECT_EQ(unchanged.subject, 0u);
    EXPECT_EQ(unchanged.first_pixel, 0x5A5A);
    EXPECT_NE(changed.subject, 0u) << "the creature set on the view again";
    EXPECT_TRUE(attached) << "the recoloured model attached";
    EXPECT_EQ(changed.frame, 7 << 16);
    EXPECT_EQ(changed.turn.x, 0x0100);
    EXPECT_EQ(changed.turn.y, 0x2345);
    EXPECT_EQ(changed.first_pixel, SynthCart::SpeciesColour(2, 0)) << "the picture read again";
}

}  // namespace
