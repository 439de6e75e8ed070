// The real program on the synthetic image through the front end from boot: the main menu, down to
// item 4 and A into the options, down to the rule editor and into it, B out of it, the options
// again with the rule editor's row in place, B out of the options without changes, back at the
// main menu, up to item 1 and A into the mode select. A picture at each screen (written as PNGs
// with NORVANE_SHOT_DIR); the save read back afterwards holds the options and the custom sets it
// held before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

constexpr uint32_t kImageSize = 0x20000;

// A save whose every element holds its defaults, sealed, in both copies; the options record with
// the mono output and the voice on.
std::string SaveImage() {
    std::vector<uint8_t> image(kImageSize, 0xFF);
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        for (int32_t copy = 0; copy < 2; copy++) {
            uint8_t* p = image.data() + Save_ImageOffset(e, copy);
            Save_WriteDefaultBytes(p, e.type, nullptr);
            if (e.type == 20) {
                p[kSaveSettingsOptions] = 1;
                p[kSaveSettingsOptions + 1] = 1;
            }
            p[0] &= uint8_t(~kSaveFlagDirty);
            Save_SealBytes(p, e.size, 1);
        }
    }
    return std::string(image.begin(), image.end());
}

std::string Element(const std::string& image, int32_t type) {
    SaveElement e{};
    if (image.size() < kImageSize || !Save_FindElement(type, 0, 0, &e)) {
        return {};
    }
    return image.substr(Save_ImageOffset(e, 0), e.size);
}

// The options' background: the grey bands of its 4-bit picture.
bool OptionsBackground(const Rgb& c) {
    return c.r > 100 && c.r == c.g && c.g == c.b;
}

// A row's bar: blue.
bool RowBar(const Rgb& c) {
    return c.b > 150 && c.r < 120;
}

TEST(OptionsProgram, TheFrontEndFromBootThroughTheOptionsAndTheRuleEditorToTheModeSelect) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    const std::string save = SaveImage();
    o.files = {{"norvane.flash", save}};
    o.read_back = {"saves/norvane.flash"};  // the program copies the given save there and saves to it
    o.shots = {440, 600, 900, 1200, 1500};
    o.pads = Testing::Presses({{90, 0x0400}, {110, 0x8000},                                         // item 4
                               {400, 0x0400}, {416, 0x0400}, {432, 0x0400}, {448, 0x0400}, {470, 0x8000},  // row 2
                               {700, 0x4000},                                                       // the editor
                               {960, 0x4000},                                                       // the options
                               {1150, 0x0800}, {1180, 0x8000}});                                    // item 1
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(120000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"fragments", "graphics-tables", "front-end", "rule-screens", "options"}, 1520, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    std::string order;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        for (const auto& [rom, name] : {std::pair{"(ROM 0x10F9C0)", 'M'}, std::pair{"(ROM 0x14A2C0)", 'O'},
                                        std::pair{"(ROM 0x420E80)", 'R'}, std::pair{"(ROM 0x15A040)", 'S'}}) {
            if (line.find(rom) != std::string::npos) {
                order += name;
            }
        }
    }
    EXPECT_EQ(order, "MORMS") << run.log;
    struct Picture {
        uint64_t frame;
        const char* name;
    };
    const Picture pictures[5] = {{440, "options-pointer-on-subtitles.png"}, {600, "rule-editor-from-options.png"},
                                 {900, "options-after-rule-editor.png"}, {1200, "main-menu-after-options.png"},
                                 {1500, "mode-select-after-options.png"}};
    const Testing::Capture* shots[5] = {};
    for (int i = 0; i < 5; i++) {
        shots[i] = Testing::FirstShot(run, pictures[i].frame, pictures[i].frame + 10);
        ASSERT_NE(shots[i], nullptr) << pictures[i].name;
        Testing::KeepShot(*shots[i], pictures[i].name);
    }
    // The options: the banded background, the rows' blue bars, the pointer on the subtitles row
    // (y 234) and, once back from the rule editor, on the rule editor's row (y 272).
    EXPECT_TRUE(OptionsBackground(At(*shots[0], 20, 20)));
    EXPECT_TRUE(RowBar(At(*shots[0], 500, 130)));
    EXPECT_GT(At(*shots[0], 306, 244).r, 240);  // the white pointer
    EXPECT_TRUE(RowBar(At(*shots[0], 500, 286)));
    EXPECT_FALSE(OptionsBackground(At(*shots[1], 20, 20)));  // the rule editor's own screen
    EXPECT_TRUE(OptionsBackground(At(*shots[2], 20, 20)));
    EXPECT_GT(At(*shots[2], 306, 282).r, 240);
    EXPECT_LT(At(*shots[2], 306, 244).r, 120);
    const Rgb backdrop = At(*shots[3], 40, 40), green = At(*shots[4], 600, 300);
    EXPECT_TRUE(backdrop.b > backdrop.r + 40);
    EXPECT_TRUE(green.g > green.r + 40 && green.g > green.b + 40);

    // Nothing was changed that the save holds.
    ASSERT_EQ(run.files.size(), 1u);
    for (int32_t type : {20, 24}) {
        EXPECT_EQ(Element(run.files[0].second, type), Element(save, type)) << type;
    }
}

}  // namespace
