// The memory screen's picture conversion, the frames in which it takes no buttons, and the screen
// over an opponent table of a synthetic image.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/session.h"
#include "enhancements/reader/memory_screen.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel_testing.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/TrainerMemory.h"
#include "port/runtime/clock.h"
#include "port/runtime/rt_env.h"
#include "resident_data.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace {

TEST(MemoryScreen, PictureChannelsWidenTo8Bits) {
    // 31 -> 255, 30 -> 246, 1 -> 8, alpha bit -> 255 or 0.
    const uint16_t words[3] = {uint16_t(31 << 11 | 30 << 6 | 1 << 1 | 1), uint16_t(30 << 11), 0};
    uint8_t bytes[6];
    for (int i = 0; i < 3; i++) {
        bytes[2 * i] = uint8_t(words[i] >> 8);
        bytes[2 * i + 1] = uint8_t(words[i]);
    }
    uint32_t out[3];
    memory_picture_rgba(bytes, 3, out);
    EXPECT_EQ(out[0], 0xFF08F6FFu) << std::hex << out[0];  // red in the low byte
    EXPECT_EQ(out[1], 0x000000F6u);
    EXPECT_EQ(out[2], 0u);
}

TEST(MemoryScreen, NoListNoButtonsTaken) {
    Session_Forget();
    memory_screen_reset_for_tests();
    enh_mailboxes_reset_for_tests();
    setenv("PORT_TRAINER_MEMORY", "1", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(memory_screen_frame(0), 0) << "no session: no trainers";
    EXPECT_EQ(memory_screen_frame(4), 0);
    setenv("PORT_TRAINER_MEMORY", "0", 1);
    rt_env_reset_for_tests();
    EXPECT_EQ(memory_screen_frame(0), 0);
    int32_t selected = 0;
    EXPECT_EQ(memory_screen_count(&selected), 0);
    MemoryScreenSnapshot s{};
    EXPECT_EQ(enh_take_memory_screen(&s), 0) << "nothing posted without trainers";
    unsetenv("PORT_TRAINER_MEMORY");
    rt_env_reset_for_tests();
}

}  // namespace

// The memory screen on the booted kernel over a synthetic image: the round's opponent table
// (archive 11), its trainers' text groups (message files 76 on), their pictures (archive 15) and
// the creature pictures (archives 4, 17, 18); the trainer memory in the test's folder.
namespace {

using SynthCart::Bytes;

constexpr int kMessageArchive = 2;
constexpr int kTrainerArchive = 11;
constexpr int kImageArchive = 15;
constexpr int kTable = 10;  // mode 0x0001, room 4, first round
constexpr uint16_t kB = 0x4000, kCLeft = 0x0002, kCUp = 0x0008, kCDown = 0x0004, kDUp = 0x0800, kDDown = 0x0400;

SynthCart::TrainerRow Row(uint8_t group) {
    SynthCart::TrainerRow row;
    row.dialogue_file = group;
    SynthCart::TrainerMember m;
    m.level = 50;
    m.species = 25;
    row.members = {m};
    return row;
}

// A 16-bit RGBA picture of one colour.
SynthCart::SpriteImage Flat(uint16_t width, uint16_t height, uint16_t colour) {
    return SynthCart::Texels16(width, height, [colour](int, int) { return colour; });
}

TrainerKey KeyOf(int trainer) {
    return TrainerKey{2, 0x01, 4, 0, uint8_t(trainer)};
}

void Meet(int trainer, const char* name, std::initializer_list<uint8_t> species) {
    std::vector<TrainerMemorySeen> seen;
    for (uint8_t s : species) seen.push_back({s, 40, {33, 0, 0, 0}});
    tm_set_team(enh_memory(), KeyOf(trainer), seen.data(), int(seen.size()));
    tm_set_name(enh_memory(), KeyOf(trainer), name);
}

// One frame of the pick screen with these buttons newly pressed and auto-repeated.
int32_t Frame(uint16_t pressed, uint16_t repeat = 0) {
    InputPad* pad = Input_GetPad(0);
    pad->pressed = pressed;
    pad->repeat = repeat;
    return memory_screen_frame(0);
}

MemoryScreenSnapshot Posted() {
    MemoryScreenSnapshot s{};
    EXPECT_EQ(enh_take_memory_screen(&s), 1);
    return s;
}

// Lets the game's clock run on by at least the given ticks.
void Elapse(uint64_t ticks) {
    const uint64_t start = clock_get_time();
    while (clock_get_time() - start < ticks) {
    }
}

class MemoryScreenOnTheKernel : public KernelTesting::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        KernelTesting::SetEnv("PORT_TRAINER_MEMORY", "1");
        assets_reset_for_tests();
        frag_reset_for_tests();
        memory_screen_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        enh_memory_reset_for_tests();
        KernelTesting::Recorder::Get().Clear();
    }
    void TearDown() override {
        Session_Forget();  // it lay in the booted game's heap
        unsetenv("PORT_TRAINER_MEMORY");
        rt_env_reset_for_tests();
        enh_memory_reset_for_tests();
        KernelTest::TearDown();
    }
    // The boot areas, the creature pictures and the given table; text groups 0-2 name pictures
    // 70-72 (group 1's picture in the colours 31, 30 and 0 of five bits), group 3 a file without
    // tags, and group 40 no file at all.
    void LoadCart(const Bytes& table) {
        SynthCart::Cart cart = SynthCart::Assemble({"pictures"});
        cart.SetArchiveFile(kTrainerArchive, kTable, table);
        for (int g = 0; g < 3; g++) {
            cart.SetArchiveFile(kMessageArchive, uint32_t(76 + g),
                                SynthCart::MessageFile({"<FACE," + std::to_string(70 + g) + ",0>Hello"}));
            const uint8_t red = g == 1 ? 255 : uint8_t(40 * g);
            cart.SetArchiveFile(kImageArchive, uint32_t(70 + g),
                                SynthCart::SpriteFile({Flat(32, 24, SynthCart::Rgba5551(red, 246, 0))}));
        }
        cart.SetArchiveFile(kMessageArchive, 79, SynthCart::MessageFile({"No picture here"}));
        // Group 5 names picture 75, colour-indexed: not the 16-bit texels the picture store takes.
        cart.SetArchiveFile(kMessageArchive, 81, SynthCart::MessageFile({"<FACE,75,0>Hello"}));
        SynthCart::SpriteImage indexed;
        indexed.width = indexed.height = 8;
        indexed.format = 2;
        indexed.size = 1;
        indexed.pixels.assign(64, 1);
        indexed.palette.assign(512, 0xFF);
        cart.SetArchiveFile(kImageArchive, 75, SynthCart::SpriteFile({indexed}));
        cart.Finish();
        KernelTesting::FakeCart image(0);
        image.bytes = cart.Image();
        image.Load();
        KernelTesting::InstallGameTables();
    }
    bool RunOnGame(std::function<void()> body) {
        return KernelTesting::BootAndRun([body = std::move(body)] {
            RomTable_Load();
            Msg_LoadFixedFiles();
            Input_Init();
            Archive_OpenCommon(kAssetMessages);  // no pictures: the screen opens their archives itself
            ASSERT_NE(Session_CreateForMode(0), nullptr);
            Session_SetMode(0x0001);
            Session_SetRoom(4);
            body();
        }, std::chrono::seconds(60));
    }
};

TEST_F(MemoryScreenOnTheKernel, APictureInAnotherFormatIsLeftOut) {
    LoadCart(SynthCart::TrainerTable({Row(5)}, 1));
    ASSERT_TRUE(RunOnGame([] {
        Meet(0, "KADRO", {});
        Frame(0);
        EXPECT_EQ(Posted().picture, -1);
        EXPECT_FALSE(enh_picture_known(75 << 8));
    }));
}

TEST_F(MemoryScreenOnTheKernel, TrainersPicturesAndTheRegionsLeftAsTheyWere) {
    // Five whole records though the count byte says 8: trainers 0-2 met (group 3 without tags,
    // group 40 without a file), trainer 3 not met.
    LoadCart(SynthCart::TrainerTable({Row(1), Row(0), Row(3), Row(2), Row(40)}, 8));
    ASSERT_TRUE(RunOnGame([] {
        Meet(0, "KADRO", {25, 6, 0});
        Meet(1, "MIRA", {});
        Meet(2, "TOLLEN", {7});
        Meet(4, "WREN", {});
        const int32_t free = Heap_GetFreeSize();
        void* const mark = Heap_GetState()->latest_mark;
        EXPECT_EQ(Frame(0), 0) << "closed, no C button";
        EXPECT_EQ(Heap_GetFreeSize(), free) << "the table, the texts and the pictures read are given back";
        EXPECT_EQ(Heap_GetState()->latest_mark, mark) << "the \"tmsg\" region is popped on every path";
        EXPECT_EQ(Archive_GetCommon()->archives[kSlotArchive15], nullptr) << "opened for the moment only";
        EXPECT_EQ(Archive_GetCommon()->archives[kSlotPictures], nullptr);
        int32_t selected = -1;
        EXPECT_EQ(memory_screen_count(&selected), 5) << "only the records inside the entry";

        // Trainer 0's picture (group 1: file 71, image 0): 5-bit 31 gives 255 and 30 gives 246.
        MemoryScreenSnapshot s = Posted();
        EXPECT_EQ(s.open, 0);
        EXPECT_EQ(s.rows, 5);
        EXPECT_EQ(s.picture, 71 << 8);
        int32_t w = 0, h = 0;
        const uint32_t* pixels = enh_picture_get(71 << 8, &w, &h);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 24);
        EXPECT_EQ(pixels[0], 0xFF00F6FFu) << std::hex << pixels[0];
        EXPECT_TRUE(enh_picture_known(70 << 8)) << "trainer 1's";
        EXPECT_FALSE(enh_picture_known(72 << 8)) << "the trainer not met is not read";
        EXPECT_EQ(std::string(s.names[0]), "KADRO");
        EXPECT_EQ(s.met[3], 0) << "not met";
        EXPECT_EQ(s.names[3][0], '\0');
        EXPECT_EQ(s.met[4], 1);
        // Trainer 0's creatures: pictures of 25 and 6 (species 0 is none).
        ASSERT_EQ(s.entries, 2);
        EXPECT_EQ(s.team[0].species, 25);
        EXPECT_EQ(s.team[0].picture, 0x1000000 + 25);
        EXPECT_EQ(s.team[1].picture, 0x1000000 + 6);
        EXPECT_TRUE(enh_picture_known(0x1000000 + 7)) << "trainer 2's creature";
        EXPECT_EQ(std::string(s.team[0].moves[0]), "-") << "not seen in use yet";
        EXPECT_EQ(s.team[0].moves[1][0], '\0');
        EXPECT_EQ(s.team[0].moveTypes[0], 18);

        // Browsing: group 3's text sets no tags (file 0, image 0), the trainer not met has none.
        EXPECT_EQ(Frame(kCUp), 1);
        for (int i = 0; i < 13; i++) Frame(0);
        EXPECT_EQ(Frame(0, kDDown), 1);
        EXPECT_EQ(Frame(0, kDDown), 1);
        s = Posted();
        EXPECT_EQ(s.chosen, 2);
        EXPECT_EQ(s.picture, 0) << "a text without tags";
        Frame(0, kDDown);
        s = Posted();
        EXPECT_EQ(s.chosen, 3);
        EXPECT_EQ(s.picture, -1) << "not met";
        EXPECT_EQ(s.entries, 0);
        Frame(0, kDDown);
        EXPECT_EQ(Posted().picture, -1) << "no text file";
        Frame(0, kDDown);
        EXPECT_EQ(Posted().chosen, 0) << "past the last wraps to the first";
        Frame(0, kDUp);
        EXPECT_EQ(Posted().chosen, 4) << "before the first wraps to the last";
        EXPECT_EQ(Heap_GetFreeSize(), free);
    }));
}

TEST_F(MemoryScreenOnTheKernel, ButtonsSwallowedWhileSlidingAndTheListRebuiltAfter200Ms) {
    LoadCart(SynthCart::TrainerTable({Row(0), Row(1)}));
    ASSERT_TRUE(RunOnGame([] {
        Meet(0, "KADRO", {25});
        EXPECT_EQ(Frame(kB), 0) << "hidden: B is the screen's";
        EXPECT_EQ(Input_Pressed(0), kB);
        EXPECT_EQ(Frame(kCLeft), 1) << "any C button opens";
        EXPECT_EQ(Input_Pressed(0), 0);
        // Sliding in (8 frames) and fading in (6): every frame taken, B and browsing ignored.
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(Frame(kB, kDDown), 1) << "frame " << i;
            EXPECT_EQ(Input_Pressed(0), 0);
            EXPECT_EQ(Input_Repeated(0), 0);
        }
        MemoryScreenSnapshot s = Posted();
        EXPECT_EQ(s.open, 1);
        EXPECT_EQ(s.chosen, 0) << "no browsing while it opens";
        EXPECT_FLOAT_EQ(s.opening, 1.0f);
        EXPECT_NEAR(s.fade, 5.0f / 6.0f, 1e-6);
        EXPECT_EQ(memory_screen_position(), 13);
        Frame(0);
        EXPECT_FLOAT_EQ(Posted().fade, 1.0f);
        EXPECT_EQ(Frame(0, kCDown), 1);
        EXPECT_EQ(Posted().chosen, 1);
        EXPECT_EQ(Frame(kB), 1) << "open: B closes";
        for (int i = 0; i < 13; i++) EXPECT_EQ(Frame(0, kCDown), 1) << "closing, frame " << i;
        EXPECT_EQ(Posted().chosen, 1);
        EXPECT_EQ(memory_screen_position(), 0);
        EXPECT_EQ(Frame(kB), 0) << "hidden again";
        EXPECT_EQ(KernelTesting::RecordedEffects(),
                  (std::vector<SoundEvent>{kSoundEventConfirm, kSoundEventCursor, kSoundEventBack}));

        // Coming back within 200 ms keeps the list; later it is built again (the new round's).
        Frame(kCUp);
        Elapse(9000000);
        EXPECT_GT(Frame(0), 0);
        EXPECT_EQ(memory_screen_position(), 2) << "kept";
        Meet(1, "MIRA", {});
        Elapse(9500000);
        EXPECT_EQ(Frame(0), 0) << "rebuilt, closed";
        EXPECT_EQ(memory_screen_position(), 0);
        int32_t selected = -1;
        EXPECT_EQ(memory_screen_count(&selected), 2);
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(Posted().met[1], 1) << "the second trainer, met since";
    }));
}

}  // namespace
