// The academy host's texts, lines and face.
// A program of its own (game_academy_host_tests), since the host's texts take the message loader's
// place. The face's image is built by host_face_image.h.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "enhancements/host/academy_host.h"
#include "enhancements/host/academy_host_events.h"
#include "enhancements/tests/host/host_face_image.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "resident_data.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/SaveTesting.h"

namespace {

std::string Text(int32_t file, int32_t entry) {
    const char* t = enh_host_text(file, entry);
    return t != nullptr ? t : "(none)";
}

TEST(AcademyHost, NamesAndLinesOfFile331) {
    Testing::SaveHarness save;
    enh_host_reset_for_tests();
    EXPECT_EQ(Text(41, 199), "HEADMASTER");
    EXPECT_EQ(Text(42, 199), "MURN");
    EXPECT_EQ(Text(41, 198), "(none)");
    EXPECT_EQ(Text(330, 0), "(none)");
    EXPECT_EQ(enh_host_text_count(331), 40);
    EXPECT_EQ(enh_host_text_count(330), 0);
    EXPECT_EQ(Text(331, 40), "(none)");

    EXPECT_EQ(Text(331, 0).rfind("<FACE,67,0>Hoo, ho! Not so fast!", 0), 0u) << Text(331, 0);
    EXPECT_EQ(Text(331, 21).rfind("<FACE,67,0><WAZA,153,1>Pay attention", 0), 0u) << Text(331, 21);
    EXPECT_EQ(Text(331, 12), "<FACE,67,0>.........");
    EXPECT_EQ(Text(331, 35), "");
    EXPECT_EQ(Text(331, 39), "<FACE,67,0>");
    for (int e = 0; e < 40; e++) EXPECT_LT(Text(331, e).size(), 320u) << e;

    // The first line follows the academy counters of the save.
    EXPECT_NE(Text(331, 3).find("street smarts"), std::string::npos) << Text(331, 3);
    ASSERT_EQ(Save_OpenBank(3), 1);
    Academy_SetCounter(0, 1);
    EXPECT_EQ(Text(331, 3).find("street smarts"), std::string::npos);
    Academy_SetCounter(2, 4);
    EXPECT_NE(Text(331, 3).find("star student"), std::string::npos) << Text(331, 3);

    // The forfeit line alternates with each first line.
    const std::string luck = "There is no such thing as bad luck";
    const std::string quitting = "You're quitting";
    EXPECT_NE(Text(331, 32).find(luck), std::string::npos);
    EXPECT_TRUE(enh_host_has_line(1, 255, 3));
    EXPECT_NE(Text(331, 32).find(quitting), std::string::npos);
    EXPECT_TRUE(enh_host_has_line(1, 255, 3));
    EXPECT_NE(Text(331, 32).find(luck), std::string::npos);
}

TEST(AcademyHost, WhenTheHostSpeaks) {
    enh_host_reset_for_tests();
    struct Case {
        int32_t side, group, entry;
        bool line;
    };
    const Case plain[] = {
        {0, 12, 12, true}, {2, 255, 12, true}, {0, 255, 12, false}, {0, 255, 19, false}, {0, 255, 14, true},
        {0, 255, 32, true}, {0, 255, 33, false}, {1, 255, 31, true}, {1, 255, 4, false},
    };
    for (const Case& c : plain) {
        EXPECT_EQ(enh_host_has_line(c.side, c.group, c.entry), c.line) << c.side << " " << c.group << " " << c.entry;
    }
    // A send-out line needs a noted event, which it uses up; the first line clears the note.
    enh_host_note_event(1, 1);
    EXPECT_TRUE(enh_host_has_line(1, 255, 5));
    EXPECT_FALSE(enh_host_has_line(1, 255, 5));
    enh_host_note_event(0, 1);
    enh_host_note_event(0, 0);
    EXPECT_FALSE(enh_host_has_line(0, 255, 6));
    enh_host_note_event(0, 1);
    EXPECT_TRUE(enh_host_has_line(0, 255, 3));
    EXPECT_FALSE(enh_host_has_line(0, 255, 7));
    enh_host_note_event(5, 1);
    EXPECT_FALSE(enh_host_noted[0] || enh_host_noted[1]);

    EXPECT_TRUE(enh_host_line_filter(12, 5, 0, 3, 4, 4));
    EXPECT_TRUE(enh_host_line_filter(255, 4, 0, 3, 4, 4));
    EXPECT_TRUE(enh_host_line_filter(255, 5, 6, 4, 9, 4));
    EXPECT_FALSE(enh_host_line_filter(255, 5, 7, 4, 9, 4));
    EXPECT_FALSE(enh_host_line_filter(255, 5, 1, 255, 255, 255));
    EXPECT_FALSE(enh_host_line_filter(255, 5, 1, 3, 9, 4));

    int32_t side = -1;
    EXPECT_EQ(enh_host_special_event(255, 3, 0x99, 1, 8, 0, &side), 23);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(enh_host_special_event(3, 255, 0x99, 1, 8, 1, &side), 24);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(enh_host_special_event(255, 3, 0x98, 1, 8, 0, &side), -1);
    EXPECT_EQ(enh_host_special_event(255, 3, 0x99, 1, 2, 0, &side), -1);
    EXPECT_TRUE(enh_is_academy_host(255));
    EXPECT_FALSE(enh_is_academy_host(254));
}

TEST(AcademyHost, WithoutTheAcademyPictureTheFaceIsHandledButAbsent) {
    Testing::SaveHarness save;
    enh_host_reset_for_tests();
    int32_t handled = 0;
    EXPECT_EQ(enh_host_picture(nullptr, 66, 0, &handled), nullptr);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(enh_host_picture(nullptr, 67, 0, &handled), nullptr);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(enh_host_picture_state(), -1);
}

// The academy's picture (texture 2 of sprite file 156, 160 x 96): red left of column 96, blue from
// it, transparent from row 45 down; the frame (picture file 49): 64 x 64 grey.
uint16_t Academy(int x, int y) {
    if (y >= 45) return SynthCart::Rgba5551(255, 255, 255) & 0xFFFE;
    return x < 96 ? SynthCart::Rgba5551(255, 0, 0) : SynthCart::Rgba5551(0, 0, 255);
}

class HostFace : public KernelTesting::KernelTest {
  protected:
    // Each boot lays out a fresh heap: the asset context the last boot opened there (its archives
    // and loaded files) is gone, so the game opens its own again, and none is left for later tests.
    void SetUp() override {
        KernelTest::SetUp();
        assets_reset_for_tests();
    }
    void TearDown() override {
        assets_reset_for_tests();
        KernelTest::TearDown();
    }
    // Boots on an image with the academy's texture and the frame; the face built from them.
    // cut: bytes taken off the end of sprite file 156.
    void Build(const SynthCart::SpriteImage& texture, size_t cut = 0) {
        HostFaceImage::Load(texture, cut);
        face.clear();
        ASSERT_TRUE(KernelTesting::BootAndRun([] {
            RomTable_Load();
            Archive_OpenCommon(kAssetSprites | kAssetArchive15);
            enh_host_reset_for_tests();
            handled = 0;
            const auto* bytes = static_cast<const uint8_t*>(enh_host_picture(nullptr, 67, 0, &handled));
            state = enh_host_picture_state();
            if (bytes != nullptr) face.assign(bytes, bytes + kRomImageBytes);
        }));
    }
    static std::vector<uint8_t> face;
    static int32_t handled, state;
};
std::vector<uint8_t> HostFace::face;
int32_t HostFace::handled, HostFace::state;

TEST_F(HostFace, ATextureLongerThanItsFileGivesNoFace) {
    Build(SynthCart::Texels16(160, 96, Academy), 160 * 46 * 2);  // the file ends 46 rows early
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(state, -1);
    EXPECT_TRUE(face.empty());
}

TEST_F(HostFace, TheAcademyPictureBoxedDownIntoTheFrame) {
    Build(SynthCart::Texels16(160, 96, Academy));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(face.size(), size_t(kRomImageBytes));
    // Texel (row, column) of the 64 x 64 face, odd rows stored with their words swapped in pairs.
    const auto at = [](int row, int col) {
        const size_t i = size_t(row * 64 + ((row & 1) != 0 ? col ^ 2 : col));
        return uint16_t(face[8 + 2 * i] << 8 | face[8 + 2 * i + 1]);
    };
    const uint16_t red = SynthCart::Rgba5551(255, 0, 0), blue = SynthCart::Rgba5551(0, 0, 255);
    const uint16_t grey = SynthCart::Rgba5551(128, 128, 128);
    struct Case {
        int row, col;
        uint16_t texel;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, grey, "the frame's corner"},
        {2, 30, grey, "the frame above the box"},
        {61, 61, grey, "the frame below the box"},
        {3, 3, red, "the box's first texel: columns 52-53, rows 0-1"},
        {3 + 10, 3 + 27, red, "the last column of red only"},
        {3 + 10, 3 + 28, uint16_t(15 << 11 | 15 << 1 | 1), "columns 95 and 96: half red, half blue"},
        {3 + 20, 3 + 29, blue, "the first of blue only"},
        {3 + 28, 3 + 57, blue, "rows 43-44, the last columns"},
        {3 + 29, 3 + 5, 1, "transparent texels count but add nothing"},
        {60, 60, 1, "the box's last texel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.row, c.col), c.texel) << c.what << std::hex << " " << at(c.row, c.col);
    }
}

}  // namespace
