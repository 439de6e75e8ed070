// The mobile-link draw callbacks as the commands they write, on the synthetic image's fragment7
// window: a team card's trainer id in five digits, a level outside the rule set's range in yellow,
// the held items' marks (orange where the item works for the species, grey where not) only when
// the rule set shows items (flag bit 26) or none is named, no picture for a species outside 1-251;
// a card panel's marks by its own rule set's bit 26.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save_records.h"
#include "fragments/mobile_link/mobile_link.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "mobile_testing.h"
#include "synth_cart/MobileLink.h"

namespace {

constexpr uint32_t kItemsShown = 1u << 26;
constexpr uint8_t kSpeciesItem = 163;  // works for species 25 only

constexpr auto Capture = Testing::CaptureDrawing;

// The primitive colours set, as RGB (alpha dropped: the blinking ones pulse).
std::vector<uint32_t> Colours(const std::vector<Testing::DlCommand>& commands) {
    std::vector<uint32_t> out;
    for (const auto& c : commands) {
        if (c.w0 >> 24 == 0xFA) {
            out.push_back(uint32_t(c.w1) >> 8);
        }
    }
    return out;
}

int Count(const std::vector<uint32_t>& colours, uint32_t rgb) {
    int n = 0;
    for (uint32_t c : colours) {
        n += c == rgb;
    }
    return n;
}

// Whether a texture image was set inside the buffer.
bool Textured(const std::vector<Testing::DlCommand>& commands, const void* buffer, size_t size) {
    const auto* b = static_cast<const uint8_t*>(buffer);
    for (const auto& c : commands) {
        const auto* p = reinterpret_cast<const uint8_t*>(uintptr_t(c.w1));
        if (c.w0 >> 24 == 0xFD && p >= b && p < b + size) {
            return true;
        }
    }
    return false;
}

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0xFFFF00, kOrange = 0xFFAA00, kGrey = 0x828282;

class MobileDraw : public MobileTesting::Test {
protected:
    std::vector<std::string> Areas() const override { return {"mobile-link"}; }
    // The fragment's window and the sprite files the screens load.
    static MobileLinkState* Ready() {
        EXPECT_TRUE(Testing::LoadFragment(kLinkRange_fragment7));
        Archive_OpenCommon(351);
        for (uint16_t file : {SynthCart::kMobileDigitFile, SynthCart::kMobileMarkFile, SynthCart::kMobilePictureFile}) {
            Sprite_LoadFile(file);
        }
        MobileLinkState* s = MobileLink_State();
        std::memset(s, 0, sizeof *s);
        return s;
    }
};

TEST_F(MobileDraw, ATeamCardsIdLevelsMarksAndPictures) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkState* s = Ready();
        MobileTeam team{};
        team.trainer_id = 7;
        team.members[0] = Testing::Creature(1, 50);
        team.members[0].held_item = kSpeciesItem;
        team.members[1] = Testing::Creature(25, 20);
        team.members[1].held_item = kSpeciesItem;
        team.members[2] = Testing::Creature(252, 20);
        const WidgetRect rect{100, 80, 180, 270};

        // The id first: five cells of the digit strip, right to left 7, 0, 0, 0, 0.
        s->result_b.level_mask = 1;
        const auto commands = Capture([&] { MobileLink_DrawTeamCard(s, &team, &rect, 1.0f); });
        std::vector<uint64_t> cells;
        for (const auto& c : commands) {
            if (c.w0 >> 24 == 0xE1 && cells.size() < 5) {
                cells.push_back(c.w1 >> 16);
            }
        }
        EXPECT_EQ(cells, (std::vector<uint64_t>{8 * 7 * 32, 0, 0, 0, 0}));
        const std::vector<uint32_t> colours = Colours(commands);
        EXPECT_EQ(Count(colours, kYellow), 1);  // the first creature's level, outside the range
        EXPECT_EQ(Count(colours, kGrey), 1);
        EXPECT_EQ(Count(colours, kOrange), 1);
        EXPECT_TRUE(Textured(commands, s->creature_pictures[0], kMobileCreaturePicture));
        EXPECT_TRUE(Textured(commands, s->creature_pictures[1], kMobileCreaturePicture));
        EXPECT_FALSE(Textured(commands, s->creature_pictures[2], kMobileCreaturePicture));

        // Under a rule set without bit 26 no marks; with it, both.
        s->result_b = {};
        s->result_b.rules = uint32_t(offsetof(MobileLinkState, show_rules));
        for (uint32_t flags : {0u, kItemsShown}) {
            s->show_rules.flags = flags;
            const std::vector<uint32_t> c = Colours(Capture([&] { MobileLink_DrawTeamCard(s, &team, &rect, 1.0f); }));
            EXPECT_EQ(Count(c, kYellow), 0);
            EXPECT_EQ(Count(c, kGrey), flags != 0 ? 1 : 0) << flags;
            EXPECT_EQ(Count(c, kOrange), flags != 0 ? 1 : 0) << flags;
        }
    }));
}

// A card panel in full: its sides' marks by the card's rule set, the levels white.
TEST_F(MobileDraw, ACardPanelsMarksFollowItsRuleSet) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkState* s = Ready();
        MobileBattleCard card;
        std::memset(&card, 0, sizeof card);
        for (TeamPairHalf& h : card.halves) {
            CreatureRecord c = Testing::Creature(25, 30);
            c.held_item = kSpeciesItem;
            Creature_ToStored(&c, &h.creatures[0]);
        }
        const WidgetRect rect{80, 70, 480, 300};
        for (uint32_t flags : {0u, kItemsShown}) {
            card.rules.flags = flags;
            const std::vector<uint32_t> c =
                Colours(Capture([&] { MobileLink_DrawCardPanel(s, &card, s->cart_card_pictures[0], &rect, 1.0f, 1); }));
            EXPECT_EQ(Count(c, kOrange), flags != 0 ? 2 : 0) << flags;
            EXPECT_EQ(Count(c, kYellow), 0);
            EXPECT_GE(Count(c, kWhite), 4);  // the two ids and the two levels
        }
    }));
}

}  // namespace
