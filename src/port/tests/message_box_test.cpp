#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "port/MessageBox.h"

namespace {

// The box's text broken to the room, by a measure of 10 per byte: a line that fits and the blank
// line between paragraphs stay as they are, a sentence with a long file name breaks at its spaces
// and a long path after its folders; with nothing known (no room) the text goes as it is.
TEST(MessageBoxLines, EachLineFitsTheRoomAndBlankLinesStay) {
    const auto width = [](std::string_view line) { return 10.0f * static_cast<float>(line.size()); };
    struct Case {
        std::string text;
        float room;
        std::string shown;
    } cases[] = {
        {"Could not read ROM\n\nReason: gone", 200.0f, "Could not read ROM\n\nReason: gone"},
        {"everything is in Card Alpha (Sky Edition).sav, nothing is lost", 250.0f,
         "everything is in Card\nAlpha (Sky Edition).sav,\nnothing is lost"},
        {"Could not read ROM '/home/tester/images/a-long-folder/game.z64'", 200.0f,
         "Could not read ROM\n'/home/tester/\nimages/\na-long-folder/\ngame.z64'"},
        {"a line of any length", 0.0f, "a line of any length"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_message_box_lines(c.text, c.room, width), c.shown) << c.text;
    }
}

}  // namespace
