// The library's egg-group section: the group lists and the fathers over fake egg groups, genders
// and families; the side pointer's shade; then the hub, the grids and the egg combinations on the
// booted kernel over the synthetic image, with the grids' reports of a wrong-kind node.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/input.h"
#include "library_fakes.h"
#include "library_testing.h"
#include "synth_cart/Academy.h"
#include "testing/AcademyHarness.h"
#include "testing/DlCapture.h"

namespace {

using namespace LibraryTesting;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

std::vector<int> List(const int16_t* list) {
    std::vector<int> out;
    for (int i = 0; i < kEggListRoom && list[i] != -1; i++) {
        out.push_back(list[i]);
    }
    return out;
}

// Species 1-251 in id order, each of group byte 0x11 unless a test says otherwise.
class EggLists : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t s = 1; s <= 251; s++) {
            fake.order.push_back(s);
            fake.egg_groups[s] = 0x77;  // a group no test asks for
        }
        LibraryFakes::Install(fake);
    }
    void TearDown() override {
        LibraryFakes::Remove();
    }
    LibraryFakes::FakeData fake;
};

TEST_F(EggLists, GroupMembersByGroupAndGender) {
    fake.egg_groups[4] = 0x0D;  // group 13, no gender
    fake.egg_groups[5] = 0x3D;  // 3 and 13
    fake.egg_groups[6] = 0;  // the gender-unknown class
    fake.egg_groups[7] = 0x33;
    fake.egg_groups[8] = 0x35;
    fake.egg_groups[9] = 0xF0;  // no eggs, no gender
    fake.genderless = {4, 6, 8, 9};
    int16_t list[kEggListRoom];
    struct Case {
        int group;
        std::vector<int> members;
    };
    const std::vector<Case> cases = {
        {13, {4, 5}},  // whatever the gender
        {16, {6}},
        {0, {6}},  // 0 stands for 16
        {3, {5, 7}},  // gendered members only
        {15, {9}},
    };
    for (const Case& c : cases) {
        Library_ListEggGroupMembers(list, c.group);
        EXPECT_EQ(List(list), c.members) << "group " << c.group;
    }
}

TEST_F(EggLists, FathersByTheChosenCreaturesGroupsAndGender) {
    fake.egg_groups[10] = 0x23;  // the chosen baby
    fake.egg_groups[20] = 0x33;  // shares group 3
    fake.egg_groups[21] = 0x44;
    fake.egg_groups[29] = 0x22;  // female only
    fake.egg_groups[22] = 0x2F;  // shares 2 but lays no eggs
    fake.egg_groups[132] = 0x99;  // breeds with anything
    LibrarySpecies = 10;
    Library_ListFathers();
    EXPECT_EQ(List(PartnerList), (std::vector<int>{10, 20, 132}));

    // An override replaces the chosen creature's groups.
    gLibraryBreedingOverrides[0] = 10;
    gLibraryBreedingOverrides[1] = 0x44;
    Library_ListFathers();
    EXPECT_EQ(List(PartnerList), (std::vector<int>{21, 132}));
    gLibraryBreedingOverrides[0] = gLibraryBreedingOverrides[1] = 0;

    // A male-only creature pairs with its own family's egg-laying members.
    LibraryFakes::SetEvolutions(fake, 32, {1, 16, 33, 1, 36, 34});
    fake.egg_groups[34] = 0x0F;
    LibrarySpecies = 33;
    Library_ListFathers();
    EXPECT_EQ(List(PartnerList), (std::vector<int>{32, 33}));
    EXPECT_EQ(Library_PartnerClassOf(33), kMaleOnly);
    EXPECT_EQ(Library_PartnerClassOf(29), kFemaleOnly);
    EXPECT_EQ(Library_PartnerClassOf(132), kGenderUnknown);
    EXPECT_EQ(Library_PartnerClassOf(10), kPartnersNormal);
}

// The side pointer of the active side is the academy's translucent shade over the pointer node's
// rectangle: the primitive colour 0, 0, 0, 128 over the library's intensity-alpha texel.
TEST(EggPartnerPointer, TheActiveSidesPointerIsTheShadeOverItsNode) {
    std::vector<Gfx> list(64);
    UiNode node{};
    node.x = 40;
    node.y = 60;
    node.width = 100;
    node.height = 30;
    node.value = 1;  // kro1, the fathers' side
    for (const uint16_t side : {1, 0}) {
        PartnerSide = side;
        gGfxWritePos = list.data();
        Library_DrawPartnerPointer(1, &node);
        const std::vector<Testing::DlCommand> w =
            Testing::DlCapture(list.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
        if (side == 0) {
            EXPECT_TRUE(w.empty()) << "the other side's pointer";
            continue;
        }
        bool shade = false, texel = false, rect = false;
        for (const Testing::DlCommand& c : w) {
            shade = shade || (c.w0 == 0xFA000000u && c.w1 == 0x00000080u);
            texel = texel || ((c.w0 >> 24) == 0xFD && (c.w0 >> 21 & 7) == 3 && (c.w0 >> 19 & 3) == 2);
            rect = rect || (c.w0 == (0xE4000000u | 140u * 4 << 12 | 90u * 4) && c.w1 == (40u * 4 << 12 | 60u * 4));
        }
        EXPECT_TRUE(shade) << "primitive colour 0, 0, 0, 128";
        EXPECT_TRUE(texel) << "a 16-bit intensity-alpha texture";
        EXPECT_TRUE(rect) << "over the node's rectangle";
    }
    PartnerSide = 0;
    gGfxWritePos = nullptr;
}

class EggPages : public Testing::AcademyTest {
protected:
    void SetUp() override {
        Testing::AcademyTest::SetUp();
        for (int32_t s = 1; s <= 251; s++) {
            fake.order.push_back(s);
        }
        LibraryFakes::Install(fake);
    }
    void TearDown() override {
        LibraryFakes::Remove();
        Testing::AcademyTest::TearDown();
    }
    LibraryFakes::FakeData fake;
};

TEST_F(EggPages, TheHubsCardsListsAndTheInputItIgnores) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_SetScreen(2);
        Library_ResetEggHub();
        Academy_SetScreen(23);
        struct Case {
            const char* what;
            int16_t cursor;
            uint16_t pressed;
            int16_t cursor_after;
            std::vector<SoundEvent> sounds;
        };
        const std::vector<Case> cases = {
            {"left from the name card", kNameCard, kLeft, kNameCard, {}},
            {"right from the baby card", kBabyCard, kRight, kBabyCard, {}},
            {"right from the name card to the group card", kNameCard, kRight, kGroupCard, {kSoundEventCursor}},
            {"right from the group card to the baby card", kGroupCard, kRight, kBabyCard, {kSoundEventCursor}},
            {"left from the baby card to the group card", kBabyCard, kLeft, kGroupCard, {kSoundEventCursor}},
        };
        for (const Case& c : cases) {
            HubCursor = c.cursor;
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Library_UpdateEggHub>(c.pressed), 23) << c.what;
            EXPECT_EQ(HubCursor, c.cursor_after) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
        }
        // A on the group card: it shrinks into the corner, taking no input meanwhile.
        HubCursor = kGroupCard;
        EXPECT_EQ(Step<Library_UpdateEggHub>(kA), 23);
        EXPECT_EQ(HubState, 6);
        EXPECT_FALSE(Shown(Node(140, "gggg")));
        int frames = 0;
        while (HubState == 6 && frames++ < 60) {
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Library_UpdateEggHub>(kB | kA), 23);
            EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{}) << "input while the card opens";
        }
        EXPECT_EQ(HubState, kHubGroupList);
        EXPECT_TRUE(Shown(Node(140, "gggg")));
        // The group list: right only from the first column, left only from the second.
        Step<Library_UpdateEggHub>(kDown);
        Step<Library_UpdateEggHub>(kDown);
        EXPECT_EQ(LibraryEggGroup, 2);
        Step<Library_UpdateEggHub>(kRight);
        EXPECT_EQ(LibraryEggGroup, 10);
        size_t mark = Testing::RecordMark();
        Step<Library_UpdateEggHub>(kRight);
        EXPECT_EQ(LibraryEggGroup, 10);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        Step<Library_UpdateEggHub>(kLeft);
        EXPECT_EQ(LibraryEggGroup, 2);
        mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateEggHub>(kA), 25);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyChoose});
        // Back from the grid the list is open again; B closes it and the card grows back.
        Academy_SetScreen(25);
        EXPECT_EQ(Step<Library_UpdateEggGroupGrid>(kB), 23);
        Academy_SetScreen(23);
        EXPECT_EQ(HubState, kHubGroupList);
        EXPECT_EQ(Step<Library_UpdateEggHub>(kB), 23);
        EXPECT_EQ(HubState, 9);
        frames = 0;
        while (HubState == 9 && frames++ < 60) {
            Step<Library_UpdateEggHub>(0);
        }
        EXPECT_EQ(HubState, kHubCards);
        const auto& hub = *Academy_Work<LibraryEggHubWork>();
        const UiNode* card = Node(140, "grup");
        EXPECT_EQ(int(hub.cards[kGroupCard].centre_x), card->x + card->width / 2) << "the card is back in its place";
        EXPECT_EQ(Step<Library_UpdateEggHub>(kB), 7);
        Close();
    }));
}

TEST_F(EggPages, ACreatureWithOneGroupOpensItsGroupAndBComesBackToTheSamePlace) {
    // Name group 0 of the synthetic word table 0 lists species 1-12: 7 has one group, 8 two.
    fake.egg_groups[7] = 0x55;
    fake.egg_groups[8] = 0x56;
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_SetScreen(23);
        LibraryNameGroup = 0;
        Library_ResetNameGridScroll();
        gNameGridReturn.grid_saved = 0;
        Academy_SetScreen(24);
        auto& w = *Academy_Work<LibraryEggGridWork>();
        EXPECT_EQ(w.grid.count, 12);
        w.grid.cursor_row = w.grid.cursor_view_row = 1;
        w.grid.cursor_column = 0;  // species 7
        EXPECT_EQ(Step<Library_UpdateNameGroupGrid>(kA), 26);
        EXPECT_EQ(LibrarySpecies, 7);
        Academy_SetScreen(26);
        EXPECT_EQ(Step<Library_UpdateSpeciesEggGroup>(kB), 24);
        Academy_SetScreen(24);
        auto& back = *Academy_Work<LibraryEggGridWork>();
        EXPECT_EQ(back.grid.cursor_row, 1);
        EXPECT_EQ(back.grid.cursor_column, 0);
        EXPECT_EQ(LibraryNameGroup, 0) << "the letter group comes back";
        back.grid.cursor_column = 1;  // species 8
        EXPECT_EQ(Step<Library_UpdateNameGroupGrid>(kA), 27);
        Close();
    }));
}

TEST_F(EggPages, TheCombinationsOfFemaleOnlyAndGenderUnknownBabies) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        struct Case {
            int species;
            int status;
            bool family_column, fixed_in_five;
        };
        const std::vector<Case> cases = {
            {29, 263, true, false},
            {81, 264, false, true},
            {10, 261, false, false},
        };
        for (const Case& c : cases) {
            Academy_SetScreen(28);
            LibrarySpecies = uint16_t(c.species);
            Academy_SetScreen(29);
            EXPECT_EQ(reinterpret_cast<UiTextNode*>(Node(141, "slif"))->message_entry, c.status) << c.species;
            EXPECT_EQ(Shown(Node(141, "wi_4")), c.family_column) << c.species;
            EXPECT_EQ(Shown(Node(141, "wi_5")), c.fixed_in_five) << c.species;
            EXPECT_EQ(Shown(Node(141, "wi_1")), c.status == 261) << c.species;
            if (c.status == 264) {
                EXPECT_EQ(reinterpret_cast<UiTextNode*>(Node(141, "mesu"))->message_entry, 251);
                EXPECT_EQ(reinterpret_cast<UiTextNode*>(Node(141, "osu_"))->message_entry, 251);
            }
        }
        // A normal baby: down shows the fathers, up the mothers again.
        EXPECT_EQ(PartnerSide, 0);
        EXPECT_EQ(Step<Library_UpdateEggPartners>(kDown), 29);
        EXPECT_EQ(PartnerSide, 1);
        EXPECT_TRUE(Shown(Node(141, "kro1")));
        EXPECT_FALSE(Shown(Node(141, "kro2")));
        EXPECT_EQ(Step<Library_UpdateEggPartners>(kUp), 29);
        EXPECT_EQ(PartnerSide, 0);
        EXPECT_EQ(Step<Library_UpdateEggPartners>(kB), 28);
        Close();
    }));
}

// The name and baby grids share their set-up, but a node of the wrong kind in the page's tree is
// reported under the page's own source file.
TEST_F(EggPages, AWrongKindNodeIsReportedUnderTheGridsOwnSourceFile) {
    LoadCart(cart);
    static std::string reports[2];
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        struct Page {
            int32_t screen;
            void (*init)();
        };
        const Page pages[] = {{24, Library_InitNameGroupGrid}, {28, Library_InitBabyGrid}};
        for (size_t i = 0; i < std::size(pages); i++) {
            Academy_SetScreen(23);
            LibraryNameGroup = LibraryBabyGroup = 0;
            gNameGridReturn.grid_saved = gBabyGridReturn.grid_saved = 0;
            Academy_SetScreen(pages[i].screen);
            UiNode* title = Node(137, "titl");
            ASSERT_NE(title, nullptr);
            title->kind = kUiImage;
            testing::internal::CaptureStderr();
            pages[i].init();
            reports[i] = testing::internal::GetCapturedStderr();
            title->kind = kUiText;
        }
        Close();
    }));
    EXPECT_NE(reports[0].find("fragment44_20BDB0"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("fragment44_20CBF0"), std::string::npos) << reports[1];
    EXPECT_EQ(reports[1].find("fragment44_20BDB0"), std::string::npos) << "the name grid's file: " << reports[1];
}

}  // namespace
