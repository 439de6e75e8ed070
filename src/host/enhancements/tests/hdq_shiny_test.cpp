/*
 * Checks that shiny palettes are found in a handheld image named by environment variables, and
 * that they remap a colour id and recolour pixels. The tests write synthetic images into the
 * fixture's folder, point the variables at them and ask for a colour id, which triggers the search
 * and prints what was used or refused. The outcome is kept between calls, so
 * enh_hdq_reset_for_tests has to run before a new set of images counts. Stderr is compared whole,
 * which also pins how often the search ran.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "EnhFixture.h"
#include "host/enhancements/HdqShiny.h"
#include "host/enhancements/tests/HdqImage.h"
#include "testing/HostileFiles.h"

namespace {

using Testing::HdqImage;

class HdqShiny : public EnhFixture {
protected:
    void SetUp() override {
        EnhFixture::SetUp();
        // ROM variables set in the developer's own shell would otherwise be searched too and
        // change the expected messages.
        for (const char* name : kRoms) unsetenv(name);
        Env("PORT_HDQ_SHINY", "1");
        enh_hdq_reset_for_tests();
    }
    void TearDown() override {
        for (const char* name : kRoms) unsetenv(name);
        enh_hdq_reset_for_tests();
        EnhFixture::TearDown();
    }
    std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir.Path() / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    static constexpr const char* kRoms[] = {"PORT_HDQ_SHINY_ROM", "PORT_GB_ROM", "PORT_GB_ROM2", "PORT_GB_ROM3",
                                            "PORT_GB_ROM4"};
};

TEST_F(HdqShiny, LoadsOnceAndRecoloursTowardTheShinyPalette) {
    const std::string path = Write("hemlar.gbc", HdqImage("VINTARI_HML"));
    Env("PORT_GB_ROM2", path.c_str());
    testing::internal::CaptureStderr();
    // The id carries the species in its upper bits: 5 << 16 plus 0x8047 is 0x58047.
    // enh_hdq_marker_species takes it apart again below.
    EXPECT_EQ(enh_hdq_shiny_color_id(5, 0x1234), 0x58047u);
    EXPECT_EQ(enh_hdq_shiny_color_id(5, 0x1234), 0x58047u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hdq-shiny] palettes from " + path + " (hemlar)\n");
    EXPECT_EQ(enh_hdq_shiny_color_id(6, 0x1234), 0x1234u) << "equal palettes keep the game's shift";
    EXPECT_EQ(enh_hdq_shiny_color_id(252, 0x1234), 0x1234u);
    EXPECT_EQ(enh_hdq_marker_species(0x58047), 5);
    // Species 6 has equal palettes and never gets a marker, so an id of that shape is not taken
    // for one; nor is one whose low half differs from 0x8047.
    EXPECT_EQ(enh_hdq_marker_species(0x68047), 0);
    EXPECT_EQ(enh_hdq_marker_species(0x58048), 0);

    // 16-bit pixels hold five bits each of red, green and blue above one alpha bit: 0xF801 is
    // opaque red, 0x003F opaque blue.
    EXPECT_EQ(enh_hdq_recolor16(0xF801, 5), 0x003F) << "red becomes blue";
    EXPECT_EQ(enh_hdq_recolor16(0xF800, 5), 0xF800) << "alpha bit clear";
    // Only the colour moves; the alpha byte 0x80 comes back unchanged.
    EXPECT_EQ(enh_hdq_recolor32(0xFF000080, 5), 0x0000FF80u);
    EXPECT_EQ(enh_hdq_recolor32(0xFF000000, 5), 0xFF000000u) << "alpha 0";
    EXPECT_EQ(enh_hdq_recolor32(0x404040FF, 5), 0x404040FFu) << "grey, far from both";
    const uint32_t green = enh_hdq_recolor32(0x00FF00FF, 5);
    EXPECT_GE(green >> 24, 0xF0u) << std::hex << green << ": green becomes yellow";
    EXPECT_GE((green >> 16) & 255, 0xF0u) << std::hex << green;

    // No reset here: the switch must take effect even with palettes already loaded.
    Env("PORT_HDQ_SHINY", "0");
    EXPECT_EQ(enh_hdq_shiny_color_id(5, 0x1234), 0x1234u) << "off: the game's id";
}

TEST_F(HdqShiny, FirstGenerationAndOversizedImagesGiveNoPalettes) {
    const std::string tamber = Write("tamber.gb", HdqImage("VINTARI TAMBER"));
    Env("PORT_GB_ROM", tamber.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(enh_hdq_shiny_color_id(5, 0x1234), 0x1234u);
    // A second request adds no second message, so a search that found nothing is remembered as
    // well.
    EXPECT_EQ(enh_hdq_shiny_color_id(7, 0x99), 0x99u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[hdq-shiny] no Hemlar/Dovrin/Quessel ROM given: the game's own shiny colours stay\n");
    EXPECT_EQ(enh_hdq_recolor16(0xF801, 5), 0xF801);

    enh_hdq_reset_for_tests();
    // 0x800001 is 8388609, one byte past the bound quoted in the message below.
    const std::string big = Write("big.gbc", HdqImage("VINTARI_DVR", 0x800001));
    const std::string quessel = Write("quessel.gbc", HdqImage("VX_QUESSEL"));
    // The cut image holds 3039 bytes. It yields no palettes and, unlike the oversized one, no line
    // of its own.
    std::vector<uint8_t> short_block = HdqImage("VINTARI_DVR", 0x400 + 2015);
    const std::string cut = Write("cut.gbc", short_block);
    Env("PORT_HDQ_SHINY_ROM", big.c_str());
    Env("PORT_GB_ROM", cut.c_str());
    Env("PORT_GB_ROM3", quessel.c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(enh_hdq_shiny_color_id(5, 0), 0x58047u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[hdq-shiny] cannot read " + big +
                                                          " (larger than 8388608 bytes)\n[hdq-shiny] palettes from " +
                                                          quessel + " (quessel)\n");
}

// A handheld image named by the player that is no regular file is not waited on or read to its
// end: it is named with the reason and the next one is tried.
TEST_F(HdqShiny, HostileImagesAreNamedWithTheReasonAndPassedOver) {
    const std::string quessel = Write("quessel.gbc", HdqImage("VX_QUESSEL"));
    Env("PORT_GB_ROM", quessel.c_str());
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        // Without this the palettes found for the previous kind would be kept and the new file
        // never opened.
        enh_hdq_reset_for_tests();
        const std::string path = (dir.Path() / "hostile.gbc").string();
        ASSERT_TRUE(Testing::MakeHostile(kind, path, 1u << 30, "VX_QUESSEL"));
        Env("PORT_HDQ_SHINY_ROM", path.c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(enh_hdq_shiny_color_id(5, 0), 0x58047u);
        const std::string text = testing::internal::GetCapturedStderr();
        const char* reason = Testing::HostileReason(kind);
        // Three shapes are possible: no refusal line when the kind has no reason, the reason
        // followed by the byte bound for Oversized, and the bare reason for the others. The
        // fallback image's line follows in each case.
        EXPECT_EQ(text, (reason != nullptr ? "[hdq-shiny] cannot read " + path + " (" + reason : std::string()) +
                            (kind == Testing::Hostile::Oversized ? " 8388608 bytes)\n" : reason != nullptr ? ")\n" : "") +
                            "[hdq-shiny] palettes from " + quessel + " (quessel)\n");
    }
}

}  // namespace
