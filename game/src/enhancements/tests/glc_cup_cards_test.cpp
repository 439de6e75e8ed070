// The castle's cup cards on the castle's own card panel, over a hall and its entries set up by the
// test: the rooms' colours from synthetic UI scripts and the walk's limits, the cards' looks
// lightened by row, the leaders of cups 0-2, and the unfold and fold of cups 0, 3 and 4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "enh_settings_testing.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_cup_cards.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/ui.h"
#include "kernel_testing.h"
#include "pending/pending.h"
#include "host/enhancements/EnhancementSettings.h"
#include "synth_cart/Formats.h"

namespace {

using SynthCart::Bytes;

using EnhTesting::SetEnv;

uint32_t Tag(int i) {
    return SynthCart::Tag4("cl00") + uint32_t(i);
}

// Room r's colour in the halls' scripts.
uint32_t RoomRgba(int room) {
    return uint32_t(8 * room) << 24 | uint32_t(200 - 5 * room) << 16 | 100u << 8 | uint32_t(0x80 + room);
}
std::vector<int> Colour(const uint8_t* c) {
    return {c[0], c[1], c[2], c[3]};
}
std::vector<int> RoomPlus(int room, int plus) {
    const uint32_t c = RoomRgba(room);
    auto up = [plus](uint32_t v) { return int(v + uint32_t(plus) > 255 ? 255 : v + uint32_t(plus)); };
    return {up(c >> 24), up(c >> 16 & 0xFF), up(c >> 8 & 0xFF), int(c & 0xFF)};
}

// The test hall: rooms 5, 6, 7 (cup 0), 16, 23 (cup 3), 14 (cup 4, the four-portrait card), 15,
// 24 (cup 4) and a doorway; titles 20 + i, tint tags cl0i.
constexpr int16_t kRooms[9] = {5, 6, 7, 16, 23, 14, 15, 24, 0};
constexpr int kDoorway = 8;

class CupCards : public EnhTesting::SettingsTest {
  protected:
    CupCards() : SettingsTest("glc-cup-cards") {}
    void SetUp() override {
        SettingsTest::SetUp();
        SetEnv("PORT_GLC_CONTINUES", "2");
        SetEnv("PORT_GLC_CUP_PROGRESS", nullptr);
        enh_debug_battle_running_flag = false;
        KernelTesting::Recorder::Get().Clear();
        glc_cup_cards_reset();
        MakeTables();
        MakeHall();
    }
    void TearDown() override {
        SetEnv("PORT_GLC_CONTINUES", nullptr);
        glc_cup_cards_reset();
        gCastle = CastleHallState{};
        std::memset(&gCastlePanel, 0, sizeof gCastlePanel);
        SettingsTest::TearDown();
    }

    // Room r's table: three trainers (four in rooms 11 and 14), trainer j of class r, name j + 1.
    static const uint8_t* Load(int32_t table, uint32_t* size, void* user) {
        auto& tables = *static_cast<std::map<int, Bytes>*>(user);
        const int room = table - 8;
        if (tables.count(room) == 0) {
            std::vector<SynthCart::TrainerRow> rows;
            for (int j = 0; j < (room == 11 || room == 14 ? 4 : 3); j++) {
                SynthCart::TrainerRow row;
                row.trainer_class = uint8_t(room);
                row.name = uint8_t(j + 1);
                rows.push_back(row);
            }
            tables[room] = SynthCart::TrainerTable(rows);
        }
        *size = uint32_t(tables[room].size());
        return tables[room].data();
    }
    void MakeTables() {
        for (int cup = 0; cup < 5; cup++) {
            ASSERT_EQ(enh_glc_cup_table_make(72 + 2 * cup, cups_[cup], Load, &sources_), 1);
        }
    }
    void MakeHall() {
        for (int i = 0; i < 9; i++) {
            entries_[i] = CastleEntry{};
            entries_[i].room = kRooms[i];
            entries_[i].title = int16_t(20 + i);
            entries_[i].node_b_tag = Tag(i);
            entries_[i].doorway = int16_t(i == kDoorway ? 2 : -1);
        }
        entries_[5].quad = 1;
        hall_ = CastleHall{};
        hall_.entries = entries_;
        hall_.count = 9;
        gCastle = CastleHallState{};
        gCastle.hall = &hall_;
        gCastle.entry_count = 9;
        for (int i = 0; i < 9; i++) {
            const int cup = enh_glc_cup_index(kRooms[i]);
            CastleEntryState& s = gCastle.entries[i];
            s.node_b = &tint_.head;
            if (cup >= 0) {
                s.team = cups_[cup];
                s.team_size = kCupTableBytes;
                for (int j = 0; j < 8; j++) s.portraits[j] = &faces_[cup][j];
            }
        }
        tint_ = UiTextNode{};
        tint_.head.kind = kUiText;
        const uint8_t c[4] = {10, 20, 30, 255};
        std::memcpy(tint_.color1, c, 4);
    }
    // The halls' script: a root and the tints of every room but 15.
    Bytes Script() const {
        SynthCart::UiScript u;
        u.Root().Open();
        for (int i = 0; i < 9; i++) {
            if (kRooms[i] != 15) u.Text(Tag(i), 0, 0, 0, 0, 4, RoomRgba(kRooms[i]), 0x000000FF, 2, 49, 0);
        }
        return u.Close().End();
    }
    void Colours() {
        const Bytes s = Script();
        EXPECT_EQ(glc_cup_colours_from_script(s.data(), uint32_t(s.size()), entries_, 9), 8);  // the doorway's slot 0 too
    }
    // The hall's panel set up with the cursor on entry `cursor`, opened until it is ready.
    void Open(int cursor) {
        gCastleScreen = CastleScreenState{};
        gCastleScreen.cursor = int16_t(cursor);
        const int32_t timings[6] = {4, 4, 4, 4, 5, 0};
        std::memcpy(gCastlePanelTimings, timings, sizeof timings);
        std::memset(&gCastlePanel, 0, sizeof gCastlePanel);
        const int16_t zero[2] = {0, 0};
        CastlePanel_SetLayout(380, 100, 220, 60, 200, zero, zero, zero, 1, 0);
        const uint8_t white[4] = {255, 255, 255, 255};
        const CastleEntryState& s = gCastle.entries[cursor];
        Castle_AddMainActor(0, white, 20 + cursor, 0, s.portraits[7]);
        if (entries_[cursor].quad != 0) Castle_AddQuadActor(1, white, 20 + cursor, s.portraits);
        enh_glc_cards_setup();
        CastlePanel_Open();
        ASSERT_TRUE(RunUntil(2));
    }
    static bool RunUntil(uint16_t state, int limit = 60) {
        for (int i = 0; i < limit && gCastlePanel.state != state; i++) CastlePanel_Step();
        for (int i = 0; i < 8; i++) CastlePanel_Step();  // cross-fades end too
        return gCastlePanel.state == state;
    }
    static const CastleActor& Card(int kind, int id) {
        static const CastleActor none{};
        const CastleActor* a = Castle_FindActor(kind, id);
        EXPECT_NE(a, nullptr) << kind << "," << id;
        return a != nullptr ? *a : none;
    }
    // Position, width, text file and entry, name entry of a card.
    static std::vector<int> Place(int kind, int id) {
        const CastleActor& a = Card(kind, id);
        return {a.x, a.y, a.width, a.text_file, a.text_entry, a.name_entry};
    }
    void OpenTeam() {
        ASSERT_EQ(enh_glc_cards_team(&gCastle.entries[gCastleScreen.cursor]), 1);
        CastlePanel_ShowTeam(49, 0);
        ASSERT_TRUE(RunUntil(4));
    }
    void CloseTeam() {
        CastlePanel_HideTeam();
        ASSERT_TRUE(RunUntil(2));
    }
    static int Sounds(SoundEvent event) {
        return KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", event));
    }

    std::map<int, Bytes> sources_;
    uint8_t cups_[5][kCupTableBytes] = {};
    CastleEntry entries_[9] = {};
    CastleHall hall_{};
    UiTextNode tint_{};
    SpriteImage faces_[5][8] = {};
};

TEST_F(CupCards, RoomColoursComeFromTheScriptsTintsAndLightenByRow) {
    Colours();
    uint8_t c[4];
    ASSERT_EQ(glc_cup_room_colour(14, c), 1);
    EXPECT_EQ(Colour(c), RoomPlus(14, 0));
    EXPECT_EQ(glc_cup_room_colour(15, c), 0);
    gCastleScreen = CastleScreenState{};
    gCastleScreen.cursor = 0;
    struct Case {
        int cup, trainer;
        std::vector<int> colour;
        int class_index, name_index;
    };
    const Case cases[] = {
        {0, 0, RoomPlus(5, 50), 4, 0},   // room 5 row 0 of 3
        {0, 5, RoomPlus(5, 25), 4, 1},   // row 1
        {0, 7, RoomPlus(7, 0), 6, 2},    // the room's last
        {4, 1, RoomPlus(14, 75), 13, 0},  // row 0 of 4
        {4, 0, {0x52, 0x8A, 0x6D, 0x80 + 14}, 199, 199},  // the extras: their colours, room 14's alpha
        {4, 7, {0xE3, 0xE3, 0x9A, 0x80 + 14}, 199, 199},
        {4, 5, {60, 70, 80, 255}, 14, 0},  // room 15 has no tint: the default colour, lightened
    };
    for (const Case& k : cases) {
        CupCardLook look{};
        ASSERT_EQ(glc_cup_card_look(k.cup, k.trainer, &look), 1) << k.cup << " " << k.trainer;
        EXPECT_EQ(Colour(look.colour), k.colour) << k.cup << " " << k.trainer;
        if (k.class_index != 199) {
            EXPECT_EQ(look.class_index, k.class_index) << k.cup << " " << k.trainer;
            EXPECT_EQ(look.name_index, k.name_index) << k.cup << " " << k.trainer;
        }
        EXPECT_EQ(look.picture, &faces_[k.cup][k.trainer]);
    }
    // Without room 14 the extras' alpha is 255.
    glc_cup_cards_reset();
    CupCardLook look{};
    ASSERT_EQ(glc_cup_card_look(4, 7, &look), 1);
    EXPECT_EQ(look.colour[3], 255);
    // A default colour node of another kind is reported and not read (white, lightened to 255).
    UiImageNode image{};
    Ui_InitNode(&image.head, kUiImage, SynthCart::Tag4("cl00"), 0, 0, 8, 8);
    gCastle.entries[0].node_b = &image.head;
    testing::internal::CaptureStderr();
    ASSERT_EQ(glc_cup_card_look(4, 5, &look), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("src\\port\\enhancements\\glc_cup_cards:136"), std::string::npos) << err;
    EXPECT_EQ(Colour(look.colour), (std::vector<int>{255, 255, 255, 255}));
    // No look without the cup's table, past the table's count, or for a trainer the line-up lacks.
    EXPECT_EQ(glc_cup_card_look(0, 8, &look), 0);
    EXPECT_EQ(glc_cup_card_look(5, 0, &look), 0);
    for (int i = 0; i < 3; i++) gCastle.entries[i].team_size = 4 + 5 * 152;
    EXPECT_EQ(glc_cup_card_look(0, 4, &look), 1);
    EXPECT_EQ(glc_cup_card_look(0, 5, &look), 0);
    for (int i = 0; i < 3; i++) gCastle.entries[i].team = nullptr;
    EXPECT_EQ(glc_cup_card_look(0, 0, &look), 0);
}

TEST_F(CupCards, TheColourWalkKeepsToTheScriptAndItsLimits) {
    auto text = [](uint32_t tag) {
        Bytes b(36, 0);
        b[1] = 19;
        for (int i = 0; i < 4; i++) b[size_t(4 + i)] = uint8_t(tag >> (24 - 8 * i));
        const uint8_t c[4] = {1, 2, 3, 4};
        std::memcpy(b.data() + 20, c, 4);
        return b;
    };
    auto command = [](uint16_t type, size_t length, int times = 1) {
        Bytes b;
        for (int t = 0; t < times; t++) {
            Bytes one(length, 0);
            one[0] = uint8_t(type >> 8);
            one[1] = uint8_t(type);
            b.insert(b.end(), one.begin(), one.end());
        }
        return b;
    };
    auto cat = [](std::vector<Bytes> parts) {
        Bytes b;
        for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    const Bytes room = text(Tag(5));  // room 14's tint
    struct Case {
        const char* what;
        Bytes script;
        int size;  // -1: the whole script
        int taken;
    };
    const Case cases[] = {
        {"a whole script", cat({command(15, 16), room, command(0, 4)}), -1, 1},
        {"a text command cut before its colour", room, 22, 0},
        {"tag and colour inside, the rest cut", room, 24, 1},
        {"the text command past the file's end", cat({command(15, 16), room}), 16, 0},
        {"after the end command", cat({command(0, 4), room}), -1, 0},
        {"after a command above 19", cat({command(20, 4), room}), -1, 0},
        {"after a command without a length", cat({command(5, 4), room}), -1, 0},
        {"after 4095 commands", cat({command(1, 4, 4095), room}), -1, 1},
        {"after 4096 commands", cat({command(1, 4, 4096), room}), -1, 0},
        {"a tag no entry has", text(Tag(12)), -1, 0},
        {"one byte", room, 1, 0},
    };
    for (const Case& c : cases) {
        glc_cup_cards_reset();
        const uint32_t size = c.size < 0 ? uint32_t(c.script.size()) : uint32_t(c.size);
        EXPECT_EQ(glc_cup_colours_from_script(c.script.data(), size, entries_, 9), c.taken) << c.what;
        uint8_t colour[4] = {};
        EXPECT_EQ(glc_cup_room_colour(14, colour), c.taken) << c.what;
        if (c.taken != 0) {
            EXPECT_EQ(Colour(colour), (std::vector<int>{1, 2, 3, 4})) << c.what;
        }
    }
    EXPECT_EQ(glc_cup_colours_from_script(nullptr, 10, entries_, 9), 0);
}

TEST_F(CupCards, ACupsLeadersTakeTheRoomsCardsAndUnfoldAndFoldBack) {
    Colours();
    Open(1);  // room 6, cup 0: leaders 5, 6 and 7
    // Stacked from the main position, in the folded form: the room's title, the trainer's name.
    EXPECT_EQ(Place(1, 2), (std::vector<int>{380, 100, 220, 49, 20, 1}));
    EXPECT_EQ(Place(1, 3), (std::vector<int>{380, 160, 220, 49, 21, 2}));
    EXPECT_EQ(Place(1, 0), (std::vector<int>{380, 220, 220, 49, 22, 2}));
    EXPECT_EQ(Colour(Card(1, 2).colour), RoomPlus(5, 25));
    EXPECT_EQ(Colour(Card(1, 0).colour), RoomPlus(7, 0));
    EXPECT_EQ(Card(1, 3).draw_key, 80);
    EXPECT_EQ(Card(1, 2).motion, 2);
    EXPECT_EQ(gCastlePanel.main_count, 4);
    // Representative room for the tint: room 5's entry.
    EXPECT_EQ(enh_glc_cup_cursor(1), 0);

    OpenTeam();
    EXPECT_EQ(gCastlePanel.trainer_count, 5);
    // Two columns of 200 from the main position down; the leaders among them in the unfolded form.
    struct Case {
        int kind, id;
        std::vector<int> place;
    };
    const Case unfolded[] = {
        {2, 0, {116, 100, 200, 41, 4, 0}}, {2, 1, {324, 100, 200, 41, 5, 0}}, {2, 2, {116, 160, 200, 41, 5, 1}},
        {2, 3, {324, 160, 200, 41, 6, 0}}, {2, 4, {116, 220, 200, 41, 6, 1}}, {1, 2, {324, 220, 200, 41, 4, 1}},
        {1, 3, {116, 280, 200, 41, 5, 2}}, {1, 0, {324, 280, 200, 41, 6, 2}},
    };
    for (const Case& c : unfolded) {
        EXPECT_EQ(Place(c.kind, c.id), c.place) << c.kind << "," << c.id;
        EXPECT_EQ(Card(c.kind, c.id).motion, 2) << c.kind << "," << c.id;
    }
    EXPECT_EQ(Colour(Card(2, 0).colour), RoomPlus(5, 50));
    EXPECT_EQ(Card(2, 4).draw_key, 5);
    EXPECT_EQ(Sounds(kSoundEventCastleCardsIn), 1);
    EXPECT_EQ(gCastlePanel.flags & 8, 0);

    CloseTeam();
    EXPECT_EQ(gCastlePanel.trainer_count, 0);
    for (int g = 0; g < 8; g++) EXPECT_EQ(Castle_FindActor(2, g), nullptr) << g;
    EXPECT_EQ(Place(1, 2), (std::vector<int>{380, 100, 220, 49, 20, 1}));
    EXPECT_EQ(Place(1, 0), (std::vector<int>{380, 220, 220, 49, 22, 2}));
    EXPECT_EQ(Sounds(kSoundEventCastleCardsOut), 1);

    // Off the cup the second and third leaders leave and the main card goes home.
    gCastleScreen.cursor = kDoorway;
    enh_glc_cards_refresh();
    RunUntil(2);
    EXPECT_EQ(Card(1, 2).motion, 0);
    EXPECT_EQ(Card(1, 3).motion, 0);
    EXPECT_EQ(Card(1, 0).y, 100);
    EXPECT_EQ(enh_glc_cards_team(&gCastle.entries[kDoorway]), 0);
    EXPECT_EQ(enh_glc_cards_show_team(&gCastlePanel), 0);
}

TEST_F(CupCards, CupsThreeAndFourOpenWithoutLeadersAndUnfoldAllEight) {
    Colours();
    for (int cursor : {3, 7}) {  // room 16 (cup 3), room 24 (cup 4)
        const int cup = cursor == 3 ? 3 : 4;
        KernelTesting::Recorder::Get().Clear();
        Open(cursor);
        EXPECT_EQ(Castle_FindActor(1, 2), nullptr);
        // The main card shows the cup's last trainer at the main position.
        const std::vector<int> main = Place(1, 0);
        EXPECT_EQ(std::vector<int>(main.begin(), main.begin() + 4), (std::vector<int>{380, 100, 220, 49})) << cup;
        EXPECT_EQ(Card(1, 0).picture, &faces_[cup][7]);
        if (cup == 3) {
            EXPECT_EQ(Colour(Card(1, 0).colour), RoomPlus(23, 50));
        }
        if (cup == 4) {
            EXPECT_EQ(Colour(Card(1, 0).colour), (std::vector<int>{0xE3, 0xE3, 0x9A, 0x80 + 14}));
        }

        OpenTeam();
        EXPECT_EQ(gCastlePanel.trainer_count, 8) << cup;
        EXPECT_EQ(Card(1, 0).motion, 0) << cup;  // the main card left
        for (int g = 0; g < 8; g++) {
            const std::vector<int> p = Place(2, g);
            EXPECT_EQ(p[0], g % 2 != 0 ? 324 : 116) << cup << " " << g;
            EXPECT_EQ(p[1], 100 + 60 * (g / 2)) << cup << " " << g;
            EXPECT_EQ(Card(2, g).picture, &faces_[cup][g]) << cup << " " << g;
        }
        EXPECT_EQ(Sounds(kSoundEventCastleCardsIn), 1);

        CloseTeam();
        EXPECT_EQ(gCastlePanel.trainer_count, 0) << cup;
        EXPECT_EQ(Card(1, 0).motion, 2) << cup;
        EXPECT_EQ(Card(1, 0).x, 380);
        EXPECT_EQ(Sounds(kSoundEventCastleCardsOut), 1);
    }
    // Room 14's entry: its four-portrait card takes the portraits of cup 4's trainers from room 14,
    // leaves for the team view and comes back.
    Open(5);
    const CastleActor& quad = Card(1, 1);
    for (int k = 0; k < 4; k++) EXPECT_EQ(quad.quad[k], &faces_[4][1 + k]) << k;
    EXPECT_EQ(quad.picture, &faces_[4][4]);
    EXPECT_EQ(gCastlePanel.main_count, 2);
    OpenTeam();
    EXPECT_EQ(Card(1, 1).motion, 0);
    EXPECT_EQ(Colour(Card(2, 0).colour), (std::vector<int>{0x52, 0x8A, 0x6D, 0x80 + 14}));
    EXPECT_EQ(Colour(Card(2, 5).colour), (std::vector<int>{60, 70, 80, 255}));  // room 15: the default
    CloseTeam();
    EXPECT_EQ(Card(1, 1).motion, 2);
}

TEST_F(CupCards, TheCastleExitTakesEveryTrainerCardOfACupWithAGapInItsIds) {
    Colours();
    // Cup 2's leaders are trainers 3, 6 and 7: its other cards are 0, 1, 2, 4 and 5.
    entries_[0].room = 11;
    gCastle.entries[0].team = cups_[2];
    for (int j = 0; j < 8; j++) gCastle.entries[0].portraits[j] = &faces_[2][j];
    Open(0);
    OpenTeam();
    ASSERT_NE(Castle_FindActor(2, 5), nullptr);
    EXPECT_EQ(Castle_FindActor(2, 3), nullptr);
    ASSERT_EQ(CastlePanel_Exit(), 4);
    RunUntil(0);
    EXPECT_EQ(CastlePanel_IsIdle(), 1);
    EXPECT_EQ(Card(2, 5).motion, 0);
    EXPECT_EQ(Card(1, 2).motion, 0);
}

TEST_F(CupCards, OutsideCupModeTheCastleKeepsItsOwnCards) {
    SetEnv("PORT_GLC_CONTINUES", "1");
    Colours();
    Open(1);
    EXPECT_EQ(Castle_FindActor(1, 2), nullptr);
    EXPECT_EQ(Card(1, 0).y, 100);
    EXPECT_EQ(enh_glc_cards_team(&gCastle.entries[1]), 0);
    EXPECT_EQ(enh_glc_cards_show_team(&gCastlePanel), 0);
    EXPECT_EQ(enh_glc_cup_cursor(1), 1);
}

}  // namespace
