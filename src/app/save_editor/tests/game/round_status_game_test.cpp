// The round cards' completion test against the game's own, on round records written into the
// settings element of a flash image and read back through the save model's view.
#include <gtest/gtest.h>

#include <cstring>

#include "data/save_records.h"
#include "app/save_editor/SaveEditorImpl.h"
#include "app/save_editor/tests/EditorFiles.h"

namespace {

using namespace EditorTesting;

TEST(RoundStatusGame, CompletionIsTheGamesTest) {
    // Bytes 6-9 of a round record hold the four cups' cleared bits.
    const uint8_t cups[][4] = {{0, 0, 0, 0},       {1, 0x0F, 0x0F, 1},    {1, 0x0F, 0x0F, 0},
                               {0, 0x0F, 0x0F, 1}, {1, 0x0E, 0x0F, 1},    {1, 0x0F, 0x07, 1},
                               {0xFF, 0xFF, 0xFF, 0xFF}, {3, 0x1F, 0x2F, 0x81}, {1, 0xF0, 0x0F, 1}};
    for (const auto& c : cups) {
        Bytes image = ResetImage();
        uint8_t* settings = ElementIn(image, 20, 0, 0, 0);
        uint8_t* round = settings + kSaveSettingsRounds;
        std::memcpy(round + 6, c, 4);
        Save_SealBytes(settings, ElementSize(20), 1);
        std::memcpy(ElementIn(image, 20, 0, 0, 1), settings, ElementSize(20));
        const Json view = brevast_save::FlashModel::FromImage(image).Export()["settings"]["rounds"][0];
        EXPECT_EQ(Port::RoundComplete(view), Settings_IsRecordComplete(round) != 0)
            << int(c[0]) << " " << int(c[1]) << " " << int(c[2]) << " " << int(c[3]);
    }
}

}  // namespace
