// The academy's area ("academy"): what the academy's entry and its core screens read.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "synth_cart/Academy.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

namespace {

// Builds the made-up academy and library data of a test cartridge and puts it into a Cart. The
// script functions each return one screen as a tree of tagged nodes: Root opens it, an opened
// Group takes the nodes up to its Close, and End gives the bytes. AcademyArea stores these trees
// under the numbers they are looked up by, together with the message files, flat sprites,
// backgrounds and tables they refer to, and PlaceAcademyFragments adds two code fragments. Nodes
// name their sprites and texts by file and entry, so a changed file must keep the entries that the
// trees use.
constexpr int kSpriteArchive = 1;
constexpr int kUiScriptArchive = 3;
constexpr int kPictureFileArchive = 8;
constexpr int kFont = 4;  // font bit 8

// An image of a single colour, with the same 16-bit texel for each pixel. A 16 by 16 image gets
// 512 bytes. A test can then tell a drawn sprite by its colour alone.
SpriteImage Flat(uint16_t width, uint16_t height, Rgb c) {
    SpriteImage s{width, height, 0, 2};
    const uint16_t texel = Rgba5551(c.r, c.g, c.b);
    for (int i = 0; i < width * height; i++) {
        // High byte first, the big-endian order of the cartridge.
        s.pixels.push_back(uint8_t(texel >> 8));
        s.pixels.push_back(uint8_t(texel));
    }
    return s;
}

// Packs the word tables into one archive with file t holding table t, so the loop's order is what
// gives a table its number.
Bytes WordTables() {
    std::vector<Bytes> files;
    for (int t = 0; t < kAcademyWordTableCount; t++) {
        Bytes file;
        size_t at = 0;
        for (int16_t w : AcademyWordTable(t)) {
            // The file starts empty and at moves on by two, so words follow each other without a
            // gap. The end mark -1 is stored as 0xFFFF.
            PutBe16(file, at, uint16_t(w));
            at += 2;
        }
        files.push_back(file);
    }
    return Archive(files);
}

// Packs a colour with red in the top byte and full opacity in the lowest: {64, 64, 64} gives
// 0x404040FF, the form also written out directly in some panels below.
uint32_t Rgba(Rgb c) {
    return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | 0xFF;
}

// A white text that starts at its x (the plain Text is aligned to end there), as the messages
// inside windows are.
void LeftText(UiScript& s, uint32_t tag, int16_t x, int16_t y, int16_t w, int16_t h, uint16_t file, uint16_t entry) {
    // The two colour words are opaque white. The arguments file and entry choose the message in
    // archive 2 that the node starts with.
    s.Text(tag, x, y, w, h, kFont, 0xFFFFFFFF, 0xFFFFFFFF, 2, file, entry);
}

// The R and L page tabs at the top corners (sprite file 286, the right one mirrored).
void PageTabs(UiScript& s) {
    // Uses images 0 and 2 of the file, so AcademyArea must give sprite file 286 at least three
    // images.
    s.Image(Tag4("r_l_"), 40, 24, 16, 32, 286, 0);
    s.Image(Tag4("r_r_"), 560, 24, 16, 32, 286, 2);
}

}  // namespace

// Answers table t as the words that WordTables stores, end marks included. In the tables made of
// lists, -1 closes each list. Tables 2 and 9 are plain arrays without an end mark, and a table
// without a case of its own gets two short lists made from its number.
std::vector<int16_t> AcademyWordTable(int t) {
    std::vector<int16_t> words;
    if (t == 0) {
        // Three lists of species: 1-12, 13-25, 26-30.
        for (int s = 1; s <= 12; s++) words.push_back(int16_t(s));
        // Closes the first list. The three lists hold 12, 13 and 5 species, so with their end
        // marks the table has 33 words.
        words.push_back(-1);
        for (int s = 13; s <= 25; s++) words.push_back(int16_t(s));
        words.push_back(-1);
        for (int s = 26; s <= 30; s++) words.push_back(int16_t(s));
        words.push_back(-1);
        return words;
    }
    if (t == 1) {
        // The moves in name order by letter group: 1, 2 and 33; 3, 45 and 75 (species 1 learns
        // 33, 45 and 75; 45 is the one move of type 9).
        return {1, 2, 33, -1, 3, 45, 75, -1};
    }
    // One word for each number up to 251. There is no -1, so a reader has to know the length.
    if (t == 2 || t == 9) {
        // Every move a damaging one (the library's same-type bonus); every species' family of
        // shape 1 (one evolution).
        return std::vector<int16_t>(251, 1);
    }
    // The number t makes the content differ from table to table: t = 5 gives 5, 6, -1, 7, -1,
    // which is a list of two and a list of one.
    words = {int16_t(t), int16_t(t + 1), -1, int16_t(t + 2), -1};
    return words;
}

// The entrance: a panel group with two cursors, two choices and a message window, and outside it
// the eye and the two patches that are repainted. The panel's nodes are inside "back", so they
// move with it when it slides.
Bytes AcademyEntranceScript() {
    // The fill's x, y, width and height inside its panel. In the panel of 400 by 60 it leaves an
    // edge of 4: 4 + 392 = 396 and 4 + 52 = 56.
    const int16_t fill[4] = {4, 4, 392, 52};
    // The four frame pieces as pairs of sprite file and image. All are image 1 of file 27, a flat
    // square in the window colour.
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("back"), 0, kAcademyPanelY, 640, 360).Open();
    s.Image(Tag4("csr0"), kAcademyCursorX[0], 140, 24, 24, 27, 0);
    s.Image(Tag4("csr1"), kAcademyCursorX[1], 140, 24, 24, 27, 0);
    s.Text(Tag4("txt1"), 140, 140, 200, 24, kFont, 59, 1);
    s.Text(Tag4("txt0"), 420, 140, 200, 24, kFont, 59, 0);
    s.Panel(Tag4("wnd0"), 120, 220, 400, 60, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb),
            0xFFFFFFFF);
    LeftText(s, Tag4("msg_"), 140, 240, 360, 24, 59, 48);
    // Closes "back". The nodes from here on belong to the root and stay where they are while the
    // panel slides.
    s.Close();
    s.Image(Tag4("eye_"), 40, 40, 32, 16, 174, 0);
    s.Group(Tag4("WP00"), kAcademyPatch[0], kAcademyPatch[1], kAcademyPatch[2], kAcademyPatch[3]);
    // The patch group is not opened, so this image is its sibling and not its child. That is why
    // the patch's corner is added: the image lies 8 to the right and 6 down from it.
    s.Image(Tag4("puls"), kAcademyPatch[0] + 8, kAcademyPatch[1] + 6, 32, 20, 27, 2);
    // The panel's way in: repainted while the entrance stands still and the panel slides.
    s.Group(Tag4("WP01"), kAcademyPanelPatch[0], kAcademyPanelPatch[1], kAcademyPanelPatch[2], kAcademyPanelPatch[3]);
    s.Close();
    return s.End();
}

// A banner of two images side by side, the second starting where the first ends (200 + 16 = 216),
// with the title text over it.
Bytes AcademyTitleScript() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("tit1"), 200, 12, 16, 32, 286, 0);
    s.Image(Tag4("tit2"), 216, 12, 16, 32, 286, 1);
    s.Text(Tag4("titl"), 216, 18, 240, 24, kFont, 54, 15);
    s.Close();
    return s.End();
}

Bytes AcademyTopicMenuScript() {
    // Listed by cursor number, as kIcons and kColumn are; the three arrays must keep the same
    // order.
    static constexpr uint32_t kLabels[6] = {Tag4("it_f"), Tag4("po_f"), Tag4("wa_f"),
                                            Tag4("ai_f"), Tag4("ta_f"), Tag4("so_f")};
    static constexpr uint32_t kIcons[6] = {Tag4("item"), Tag4("vnta"), Tag4("waza"),
                                           Tag4("aish"), Tag4("tama"), Tag4("sosa")};
    // Grid places of cursors 0-5: top row 0, 1, 2; bottom row 3, 5, 4.
    static constexpr int kColumn[6] = {0, 1, 2, 0, 2, 1};
    UiScript s;
    s.Root().Open();
    for (int i = 0; i < 6; i++) {
        // Columns are 180 apart, and cursors 0-2 are in the upper row. Cursor 4 has column 2, so
        // it is at (420, 220); cursor 5 has column 1, so it is at (240, 220).
        const int16_t x = int16_t(60 + 180 * kColumn[i]), y = int16_t(i < 3 ? 80 : 220);
        // Gives te_1 to te_6. The number is a single character, so this way of building tags ends
        // at 9.
        const char cursor[5] = {'t', 'e', '_', char('1' + i), 0};
        s.Image(Tag4(cursor), int16_t(x - 30), int16_t(y + 20), 24, 24, 27, 0);
        s.Image(kIcons[i], x, y, 16, 16, 27, 1);
        // Label i shows entry 20 + i of message file 59.
        s.Text(kLabels[i], x, int16_t(y + 60), 140, 24, kFont, 59, uint16_t(20 + i));
    }
    s.Image(Tag4("book"), 580, 400, 16, 16, 27, 1);
    s.Close();
    return s.End();
}

// A message window at the bottom with the eye beside it. The window has the entrance panel's size,
// so it takes the same fill.
Bytes AcademyExplanationScript() {
    const int16_t fill[4] = {4, 4, 392, 52};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Panel(Tag4("sha3"), 120, 360, 400, 60, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb),
            0xFFFFFFFF);
    LeftText(s, Tag4("slif"), 140, 380, 360, 24, 59, 7);
    s.Image(Tag4("eye_"), 40, 380, 32, 16, 174, 0);
    s.Close();
    return s.End();
}

// The lesson board: three ranks in rows 70 apart and four columns 130 apart. The first three
// columns are the courses with labels, the fourth has a cursor place but no label. Marks, medals
// and the message window follow.
Bytes AcademyBoardScript() {
    const int16_t fill[4] = {4, 4, 392, 52};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    // Covers the whole label of 100 by 28, with no edge left for a frame.
    const int16_t label_fill[4] = {0, 0, 100, 28};
    const uint16_t kNoPieces[4][2] = {{27, 9}, {27, 9}, {27, 9}, {27, 9}};
    static constexpr char kCourses[3][4] = {"oha", "qiz", "btl"};
    UiScript s;
    s.Root().Open();
    for (int rank = 0; rank < 3; rank++) {
        const int16_t y = int16_t(kAcademyBoardTop + 70 * rank);
        for (int course = 0; course < 4; course++) {
            const int16_t x = int16_t(kAcademyBoardLeft + 130 * course);
            // Numbers the course columns 1-9 row by row: rank 2, course 0 gives 7 and the tag
            // te_7.
            const int n = rank * 3 + course + 1;
            char cursor[5] = {'t', 'e', '_', char('0' + n), 0};
            // The fourth column goes on after 9 with two digits: ranks 0-2 give te10, te11 and
            // te12. Both characters are replaced, so the value from n, which is past '9' for rank
            // 2, does not stay.
            if (course == 3) {
                cursor[2] = '1';
                cursor[3] = char('0' + rank);
            }
            s.Image(Tag4(cursor), int16_t(x - 28), int16_t(y + 2), 24, 24, 27, 0);
            if (course < 3) {
                // The course's three letters and the rank from 1: rank 1 of the third course is
                // btl2.
                const char label[5] = {kCourses[course][0], kCourses[course][1], kCourses[course][2], char('1' + rank),
                                       0};
                // No frame pieces (image 9 of file 27 does not exist): the label is its fill alone.
                s.Panel(Tag4(label), x, y, 100, 28, label_fill, kNoPieces, 0x808080FF, 0x808080FF, 0xFFFFFFFF);
            }
        }
    }
    static constexpr char kMarks[9][5] = {"str1", "str2", "str3", "str4", "str5", "str6", "ads1", "ads2", "ads3"};
    // The str marks go to columns 1 and 2, two in each row, and the ads marks to column 0, one in
    // each row. For i = 3, str4 is in column 2 of row 1, 340 right of the board's left edge and 70
    // below its top; for i = 7, ads2 is in column 0 of row 1.
    for (int i = 0; i < 9; i++) {
        s.Image(Tag4(kMarks[i]), int16_t(kAcademyBoardLeft + 80 + 130 * (i < 6 ? 1 + i % 2 : 0)),
                int16_t(kAcademyBoardTop + 70 * (i < 6 ? i / 2 : i - 6)), 16, 16, 27, 2);
    }
    static constexpr char kMedals[3][5] = {"copr", "mdl1", "mdl2"};
    for (int r = 0; r < 3; r++) {
        // Starts at 390, which is three columns of 130, so the medals stand over the fourth
        // column.
        s.Image(Tag4(kMedals[r]), int16_t(kAcademyBoardLeft + 390 + 40 * r), 40, 32, 32, 187, 0);
    }
    s.Panel(Tag4("win_"), 120, 360, 400, 60, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb),
            0xFFFFFFFF);
    LeftText(s, Tag4("msg_"), 140, 380, 360, 24, 54, 49);
    s.Image(Tag4("eye_"), 40, 380, 32, 16, 174, 0);
    s.Close();
    return s.End();
}

// A button prompt and an anchor. The group medl has no size and just marks a point, the middle of
// a screen of 640 by 480.
Bytes AcademyPromptScript() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("abtn"), 540, 400, 24, 24, 190, 0);
    s.Group(Tag4("medl"), 320, 240, 0, 0);
    s.Close();
    return s.End();
}

// The lesson reader's trees of book 0.
Bytes AcademyReaderFrameScript() {
    // Written out as numbers, while the panel below takes its size from kAcademyReadingWindow. A
    // change of that window's size has to be made here too.
    const int16_t fill[4] = {0, 0, 560, 320};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Panel(Tag4("kok1"), kAcademyReadingWindow[0], kAcademyReadingWindow[1], kAcademyReadingWindow[2],
            kAcademyReadingWindow[3], fill, pieces, 0x404040FF, 0x404040FF, 0xFFFFFFFF);
    // The same rectangle as the panel, as a group without a picture of its own.
    s.Group(Tag4("waku"), kAcademyReadingWindow[0], kAcademyReadingWindow[1], kAcademyReadingWindow[2],
            kAcademyReadingWindow[3]);
    s.Close();
    return s.End();
}

// What surrounds a lesson page: the band, the scroll arrows and slider, the category and heading
// texts, the prompts, and a question window with two answers in a group of its own.
Bytes AcademyPageFrameScript() {
    const int16_t fill[4] = {0, 0, 300, 80};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("obi_"), 0, 20, 640, 16, 27, 1);
    s.Image(Tag4("s_u_"), 604, 60, 16, 16, 27, 1);
    s.Image(Tag4("s_d_"), 604, 380, 16, 16, 27, 1);
    s.Image(Tag4("slid"), kAcademySliderX, 60, 16, 24, 171, 0);
    // The slider image is 16 wide and the track 24, so 4 are left on both sides. The track starts
    // 4 above the slider's place at 60.
    s.Group(Tag4("WP00"), kAcademySliderX - 4, 56, 24, 348);  // the slider's track, repainted
    s.Image(Tag4("mark"), 20, 20, 32, 32, 287, 0);
    LeftText(s, Tag4("cate"), 80, 24, 200, 24, 55, 0);
    LeftText(s, Tag4("koum"), 300, 24, 300, 24, 55, 0);
    s.Image(Tag4("fuki"), 560, 400, 32, 32, 171, 1);
    s.Image(Tag4("yaj1"), 580, 40, 16, 16, 171, 0);
    s.Image(Tag4("yaj2"), 580, 400, 16, 16, 171, 0);
    s.Image(Tag4("abtn"), 540, 400, 24, 24, 190, 0);
    // Opened, so the window, answers and cursors up to its Close are placed from this group's
    // corner: the window at (0, 0) is at (160, 200) on the screen.
    s.Group(Tag4("oya1"), 160, 200, 320, 100).Open();
    s.Panel(Tag4("winc"), 0, 0, 300, 80, fill, pieces, 0x000000FF, 0x000000FF, 0xFFFFFFFF);
    s.Text(Tag4("tag1"), 40, 40, 80, 24, kFont, 55, 2);
    s.Text(Tag4("tag2"), 180, 40, 80, 24, kFont, 55, 3);
    s.Image(Tag4("hida"), 10, 40, 24, 24, 27, 0);
    s.Image(Tag4("migi"), 150, 40, 24, 24, 27, 0);
    s.Close();
    s.Close();
    return s.End();
}

// The cover repeats the page frame's band, arrows, slider track and mark under the same tags and
// at the same places, and leaves out the texts and the question window.
Bytes AcademyCoverScript() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("obi_"), 0, 20, 640, 16, 27, 1);
    // Entry 494 is the reason why AcademyArea gives message file 55 as many as 500 entries.
    s.Text(Tag4("titl"), 320, 24, 300, 24, kFont, 55, 494);
    s.Image(Tag4("s_u_"), 604, 60, 16, 16, 27, 1);
    s.Image(Tag4("s_d_"), 604, 380, 16, 16, 27, 1);
    s.Image(Tag4("slid"), kAcademySliderX, 60, 16, 24, 171, 0);
    s.Group(Tag4("WP00"), kAcademySliderX - 4, 56, 24, 348);  // the slider's track, repainted
    s.Image(Tag4("mark"), 20, 20, 32, 32, 287, 0);
    s.Image(Tag4("yaj1"), 580, 40, 16, 16, 171, 0);
    s.Image(Tag4("yaj2"), 580, 400, 16, 16, 171, 0);
    s.Close();
    return s.End();
}

// A small tree with the eye and one prompt image, both at the bottom left.
Bytes AcademyHostScript() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("eye_"), 20, 400, 32, 16, 174, 0);
    s.Image(Tag4("joba"), 60, 400, 16, 16, 27, 1);
    s.Close();
    return s.End();
}

// Book 0's index: rows ix01-ix03 (read marks) with the entry titles len1-len3 beside them.
Bytes AcademyIndexScript() {
    UiScript s;
    s.Root().Open();
    for (int i = 0; i < kAcademyLessonCount; i++) {
        // Rows are 40 apart, starting 200 below the top of the reading window. Row i shows entry
        // 20 + i, and the row number in both tags is one digit.
        const int16_t y = int16_t(kAcademyReadingWindow[1] + 200 + 40 * i);
        const char row[5] = {'i', 'x', '0', char('1' + i), 0};
        const char title[5] = {'l', 'e', 'n', char('1' + i), 0};
        s.Image(Tag4(row), 100, y, 24, 24, 181, 1);
        LeftText(s, Tag4(title), 140, y, 300, 24, 55, uint16_t(20 + i));
    }
    // The end text stands 400 below the window's top, under the last of the three rows, which is
    // at 280.
    s.Text(Tag4("endl"), 140, int16_t(kAcademyReadingWindow[1] + 400), 300, 24, kFont, 55, 1);
    s.Close();
    return s.End();
}

// A lesson page: text down to endl at kAcademyPageEnd (three windows' worth), a cry trigger SE01
// and an event trigger JVS1 inside, and SE02 on the window's top edge of the first page.
Bytes AcademyLessonPageScript(int n) {
    // The argument n changes the heading alone, entry 30 + n of file 55; the triggers and the end
    // mark are at the same places on each page.
    UiScript s;
    s.Root().Open();
    LeftText(s, Tag4("hdln"), 80, 80, 400, 24, 55, uint16_t(30 + n));
    s.Image(Tag4("JVS1"), 100, 200, 16, 16, 27, 1);
    s.Image(Tag4("SE01"), 100, 240, 16, 16, 27, 1);
    // Placed at the window's own top coordinate, so it is on the edge before the page has scrolled
    // at all.
    s.Image(Tag4("SE02"), 100, int16_t(kAcademyReadingWindow[1]), 16, 16, 27, 1);
    s.Text(Tag4("endl"), 80, int16_t(kAcademyPageEnd), 400, 24, kFont, 55, 1);
    s.Close();
    return s.End();
}

// The battle course of rank 0: opponents 0 and 1 (marks mk1a, mk1b and mk2a, mk2b, portraits
// pt01, pt02 with frames fb_1, fb_2), the texts of file 56, the prompts and menu marks.
Bytes AcademyBattleCourseScript() {
    const int16_t fill[4] = {0, 0, 560, 100};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Panel(Tag4("wind"), 40, 320, 560, 100, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb),
            0xFFFFFFFF);
    for (int i = 0; i < 2; i++) {
        // Opponent 0 is at x = 80 and opponent 1 at 200. The frame and the portrait cover each
        // other exactly.
        const int16_t x = int16_t(80 + 120 * i);
        const char portrait[5] = {'p', 't', '0', char('1' + i), 0};
        const char frame[5] = {'f', 'b', '_', char('1' + i), 0};
        const char highlight[5] = {'f', 'f', '_', char('1' + i), 0};
        const char first[5] = {'m', 'k', char('1' + i), 'a', 0};
        const char second[5] = {'m', 'k', char('1' + i), 'b', 0};
        s.Image(Tag4(frame), x, 80, 64, 64, 27, 1);
        s.Image(Tag4(highlight), x, 150, 64, 8, 27, 1);
        s.Image(Tag4(portrait), x, 80, 64, 64, 27, 1);
        // The first mark is the medal image and the second the eye image, so the two have
        // different colours.
        s.Image(Tag4(first), x, 160, 16, 16, 187, 1);
        s.Image(Tag4(second), int16_t(x + 20), 160, 16, 16, 27, 2);
    }
    static constexpr char kTexts[9][5] = {"msg1", "msg2", "name", "endd", "mes0", "mes1", "mes2", "true", "shob"};
    for (int i = 0; i < 9; i++) {
        // Nine texts on four lines: msg1, mes0 and shob (0, 4 and 8) all start at y = 330. They
        // start with entry 0 of file 56.
        LeftText(s, Tag4(kTexts[i]), 60, int16_t(330 + 20 * (i % 4)), 500, 20, 56, 0);
    }
    // Tags keep the case of their letters: Abtn and abtn, AAAA and aaaa are different nodes.
    static constexpr char kImages[13][5] = {"Abtn", "AAAA", "aaaa", "abtn", "nmST", "nmRV", "yes1",
                                            "no01", "no02", "yub1", "yub2", "yub3", "joba"};
    for (int i = 0; i < 13; i++) {
        // Eight images to a row: the ninth, no02, starts the second row at (420, 220).
        s.Image(Tag4(kImages[i]), int16_t(420 + 16 * (i % 8)), int16_t(200 + 20 * (i / 8)), 16, 16, 190, 0);
    }
    for (const char* group : {"swin", "stme", "strt"}) {
        // Copied into an array of five characters, the form that the other tags built in loops
        // have.
        const char tag[5] = {group[0], group[1], group[2], group[3], 0};
        s.Group(Tag4(tag), 0, 0, 16, 16);
    }
    s.Close();
    return s.End();
}

// The book shelf: the books lbk_, rbk_ and the sections name, koka (sprite file 55 images), their
// windows and labels, the cursors, the list frames nnnn, kkkk and the lists n_n_, k_k_.
Bytes AcademyBookShelfScript() {
    const int16_t fill[4] = {0, 0, 120, 28};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    static constexpr char kSprites[4][5] = {"lbk_", "rbk_", "name", "koka"};
    static constexpr char kWindows[4][5] = {"lbkw", "rbkw", "n_wi", "k_wi"};
    static constexpr char kLabels[4][5] = {"lbkf", "rbkf", "n_f_", "k_f_"};
    for (int i = 0; i < 4; i++) {
        // A grid of two by two: lbk_ at (160, 120), rbk_ at (400, 120), name at (160, 220) and
        // koka at (400, 220).
        const int16_t x = int16_t(i % 2 == 0 ? 160 : 400), y = int16_t(i < 2 ? 120 : 220);
        // The file has two images, so the left column takes image 0 and the right column image 1.
        s.Image(Tag4(kSprites[i]), x, y, 64, 80, 55, uint16_t(i % 2));
        s.Panel(Tag4(kWindows[i]), x, int16_t(y + 90), 120, 28, fill, pieces, Rgba(kAcademyWindowRgb),
                Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
        // Captions are entries 40 to 43 of message file 59, in the order of the four sprites.
        LeftText(s, Tag4(kLabels[i]), x, int16_t(y + 94), 120, 24, 59, uint16_t(40 + i));
    }
    s.Image(Tag4("te_1"), 120, 200, 24, 24, 27, 0);
    s.Image(Tag4("te_3"), 360, 200, 24, 24, 27, 0);
    // Both list frames have the same rectangle, and each holds its list as a child, 20 in from its
    // corner.
    s.Group(Tag4("nnnn"), 240, 80, 360, 300).Open();
    s.Group(Tag4("n_n_"), 20, 20, 300, 260);
    s.Close();
    s.Group(Tag4("kkkk"), 240, 80, 360, 300).Open();
    s.Group(Tag4("k_k_"), 20, 20, 300, 260);
    s.Close();
    s.Close();
    return s.End();
}

// The search screen's two panels, name and type. Each has its picture, window, label and pointer,
// and each has a list frame that opens at the place used on the book shelf.
Bytes AcademySpeciesSearchScript() {
    const int16_t fill[4] = {0, 0, 120, 28};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("book"), 0, 0, 16, 16, 27, 1);
    s.Image(Tag4("page"), 0, 20, 16, 16, 27, 1);
    static constexpr char kPanels[2][5] = {"name", "type"};
    static constexpr char kWindows[2][5] = {"n_wi", "t_wi"};
    static constexpr char kLabels[2][5] = {"n_20", "t_20"};
    static constexpr char kPointers[2][5] = {"te_1", "te_2"};
    for (int i = 0; i < 2; i++) {
        const int16_t x = int16_t(kAcademySearchPanelX[i]), y = int16_t(kAcademySearchPanelY);
        s.Image(Tag4(kPanels[i]), x, y, 64, 80, 55, uint16_t(i));
        s.Panel(Tag4(kWindows[i]), x, int16_t(y + 90), 120, 28, fill, pieces, Rgba(kAcademyWindowRgb),
                Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
        LeftText(s, Tag4(kLabels[i]), x, int16_t(y + 94), 120, 24, 59, uint16_t(30 + i));
        // The pointer is 24 wide and starts 44 to the left of the panel, which leaves a gap of 20.
        s.Image(Tag4(kPointers[i]), int16_t(x - 44), int16_t(y + 30), 24, 24, 27, 0);
    }
    s.Group(Tag4("nnnn"), 240, 80, 360, 300).Open();
    s.Group(Tag4("n_n_"), 20, 20, 300, 260);
    s.Close();
    s.Group(Tag4("tttt"), 240, 80, 360, 300).Open();
    s.Group(Tag4("t_t_"), 20, 20, 300, 260);
    s.Close();
    s.Close();
    return s.End();
}

// The species grid with its title, help line, page tabs and arrows. AcademyArea stores this tree
// twice, under scripts 137 and 146, so a change here reaches both screens.
Bytes AcademySpeciesListScript() {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("wi_1"), int16_t(kAcademyListGrid[0]), int16_t(kAcademyListGrid[1]), int16_t(kAcademyListGrid[2]), 260);
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 0);
    LeftText(s, Tag4("slif"), 60, 400, 400, 24, 59, 28);
    PageTabs(s);
    s.Image(Tag4("abtn"), 560, 400, 24, 24, 190, 0);
    s.Image(Tag4("ya1u"), 300, 50, 24, 24, 27, 0);
    s.Image(Tag4("ya1s"), 300, 350, 24, 24, 27, 0);
    s.Close();
    return s.End();
}

// Two grids side by side, built in one loop. The index chooses the tags ending in 1 or 2, and the
// arrows and the caption are placed from the grid's corner, so they follow when a grid is moved.
Bytes AcademyGroupListsScript() {
    UiScript s;
    s.Root().Open();
    for (int i = 0; i < 2; i++) {
        const int16_t x = int16_t(kAcademyGroupGridX[i]);
        s.Group(i == 0 ? Tag4("wi_1") : Tag4("wi_2"), x, int16_t(kAcademyGroupGridY), 255, 195);
        s.Image(i == 0 ? Tag4("ya1u") : Tag4("ya2u"), int16_t(x + 110), int16_t(kAcademyGroupGridY - 30), 24, 24, 27, 0);
        // The grid is 195 high, so the lower arrow begins 5 below it.
        s.Image(i == 0 ? Tag4("ya1s") : Tag4("ya2s"), int16_t(x + 110), int16_t(kAcademyGroupGridY + 200), 24, 24, 27, 0);
        LeftText(s, i == 0 ? Tag4("gu_1") : Tag4("gu_2"), x, int16_t(kAcademyGroupGridY - 50), 200, 24, 59, 0);
    }
    LeftText(s, Tag4("slif"), 60, 420, 400, 24, 59, 260);
    PageTabs(s);
    s.Close();
    return s.End();
}

// A panel over the whole screen in kLibraryBackdropRgb: the library's pages have no background
// picture, so their trees cover what the last screen drew.
void Backdrop(UiScript& s) {
    // Callers put this panel first in their tree, right after opening the root, so that it lies
    // behind the nodes that follow. Fill, frame and colours are all the one backdrop colour.
    const int16_t fill[4] = {0, 0, 640, 480};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    s.Panel(Tag4("bkgd"), 0, 0, 640, 480, fill, pieces, Rgba(kLibraryBackdropRgb), Rgba(kLibraryBackdropRgb),
            Rgba(kLibraryBackdropRgb));
}

// The moves of a species in three windows (level, machine, egg), each with two arrows, and below
// them the chosen move's name and text.
Bytes LibrarySpeciesMovesScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    static constexpr char kWindows[3][5] = {"lv_w", "ko_w", "ma_w"};
    for (int p = 0; p < 3; p++) {
        // The third window is 240 wide, the others 180; they have one height in common.
        s.Group(Tag4(kWindows[p]), int16_t(kLibraryMoveWindows[p][0]), int16_t(kLibraryMoveWindows[p][1]),
                int16_t(p == 2 ? 240 : 180), int16_t(kLibraryMoveWindowHeight));
    }
    static constexpr char kArrows[6][5] = {"ya1u", "ya1s", "ya2u", "ya2s", "ya3u", "ya3s"};
    static constexpr int kArrowX[3] = {100, 500, 290};  // level, machine, egg
    for (int i = 0; i < 6; i++) {
        // Two arrows to a window: i / 2 chooses the window and i % 2 the upper or lower place. For
        // i = 3, ya2s is at (500, 362).
        s.Image(Tag4(kArrows[i]), int16_t(kArrowX[i / 2]), int16_t(i % 2 == 0 ? 56 : 362), 24, 24, 27, 0);
    }
    LeftText(s, Tag4("name"), 30, 395, 280, 24, 6, 0);
    LeftText(s, Tag4("bun_"), 30, 420, 280, 24, 7, 0);
    LeftText(s, Tag4("LEVL"), 330, 395, 120, 24, 59, 48);
    LeftText(s, Tag4("WAZA"), 460, 395, 120, 24, 59, 49);
    LeftText(s, Tag4("OYAG"), 220, 30, 150, 24, 59, 55);
    LeftText(s, Tag4("slif"), 330, 445, 280, 24, 59, 59);
    s.Group(Tag4("wak1"), 20, 390, 600, 80);
    s.Group(Tag4("vint"), 580, 20, 40, 40);
    s.Image(Tag4("book"), 0, 0, 64, 80, 55, 0);
    static constexpr char kLogos[3][5] = {"heml", "dovr", "ques"};
    for (int i = 0; i < 3; i++) {
        // All three use image 0, as AcademyArea makes sprite file 157 with one image where the
        // cart has none.
        s.Image(Tag4(kLogos[i]), int16_t(440 + 40 * i), 20, 24, 24, 157, 0);
    }
    static constexpr char kRules[11][5] = {"ers1", "ers2", "ers3", "ers4", "ers5", "ers6",
                                               "ers7", "ers8", "ers9", "er10", "er11"};
    for (int i = 0; i < 11; i++) {
        // Flat groups of 10 by 2 in a row, 20 apart from x = 330 to 530; they have no picture.
        s.Group(Tag4(kRules[i]), int16_t(330 + 20 * i), 386, 10, 2);
    }
    PageTabs(s);
    s.Close();
    return s.End();
}

// The species that learn a move: one grid with arrows above and below, two captions under it and a
// row of three logos.
Bytes LibraryMoveLearnersScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    s.Group(Tag4("po_w"), int16_t(kLibraryLearnerGrid[0]), int16_t(kLibraryLearnerGrid[1]), 550, 240);
    LeftText(s, Tag4("slif"), 40, 60, 500, 24, 59, 166);
    LeftText(s, Tag4("kids"), 40, 380, 200, 24, 59, 167);
    LeftText(s, Tag4("oyag"), 260, 380, 200, 24, 59, 272);
    s.Image(Tag4("ya_u"), 300, 96, 24, 24, 27, 0);
    s.Image(Tag4("ya_s"), 300, 330, 24, 24, 27, 0);
    static constexpr char kLogos[3][5] = {"heml", "dovr", "ques"};
    for (int i = 0; i < 3; i++) {
        s.Image(Tag4(kLogos[i]), int16_t(320 + 60 * i), 420, 24, 24, 157, 0);
    }
    PageTabs(s);
    s.Close();
    return s.End();
}

// The type chart as one group, with arrows to its left and right for moving sideways. AcademyArea
// stores the chart's data apart from this tree, as a resident table.
Bytes LibraryTypeChartScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 194);
    s.Group(Tag4("po_w"), int16_t(kLibraryChartPlace[0]), int16_t(kLibraryChartPlace[1]), 440, 380);
    s.Image(Tag4("ya_l"), 16, 240, 24, 24, 27, 0);
    s.Image(Tag4("ya_r"), 600, 240, 24, 24, 27, 0);
    LeftText(s, Tag4("onof"), 480, 440, 140, 24, 59, 199);
    PageTabs(s);
    s.Close();
    return s.End();
}

// The moves of one type: a single list window with its arrows, the title, a text line for the
// chosen move and the help line.
Bytes LibraryTypeMovesScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    s.Group(Tag4("wi_1"), int16_t(kLibraryTypeMovesWindow[0]), int16_t(kLibraryTypeMovesWindow[1]), 540,
            int16_t(kLibraryTypeMovesWindow[2]));
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 197);
    LeftText(s, Tag4("slif"), 60, 420, 400, 24, 59, 103);
    LeftText(s, Tag4("bun1"), 60, 380, 500, 24, 59, 219);
    s.Image(Tag4("ya_u"), 300, 66, 24, 24, 27, 0);
    s.Image(Tag4("ya_s"), 300, 350, 24, 24, 27, 0);
    PageTabs(s);
    s.Close();
    return s.End();
}

// The item list above, and below it the chosen item's name, text, type and picture. The name
// starts from message file 8 and the text from file 9.
Bytes LibraryItemListScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    s.Group(Tag4("it_w"), int16_t(kLibraryItemWindow[0]), int16_t(kLibraryItemWindow[1]), 540,
            int16_t(kLibraryItemWindow[2]));
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 217);
    LeftText(s, Tag4("slif"), 60, 440, 400, 24, 59, 209);
    LeftText(s, Tag4("bun2"), 60, 300, 400, 24, 59, 0);
    LeftText(s, Tag4("item"), 60, 330, 300, 24, 8, 0);
    LeftText(s, Tag4("bun_"), 60, 360, 500, 24, 9, 0);
    s.Group(Tag4("onof"), 380, 330, 220, 60);
    LeftText(s, Tag4("type"), 380, 330, 100, 24, 59, 0);
    LeftText(s, Tag4("w_h_"), 480, 330, 120, 24, 6, 0);
    LeftText(s, Tag4("c_mg"), 380, 400, 220, 24, 59, 273);
    // Three images at one place, told apart by their tags alone.
    s.Image(Tag4("picc"), 20, 330, 24, 24, 190, 0);
    s.Image(Tag4("pic0"), 20, 330, 24, 24, 190, 0);
    s.Image(Tag4("pic1"), 20, 330, 24, 24, 190, 0);
    s.Image(Tag4("book"), 0, 0, 64, 80, 55, 0);
    s.Image(Tag4("ya_u"), 300, 66, 24, 24, 27, 0);
    s.Image(Tag4("ya_s"), 300, 292, 24, 24, 27, 0);
    static constexpr char kRules[4][5] = {"ers0", "ers1", "ers2", "ers3"};
    for (int i = 0; i < 4; i++) {
        s.Group(Tag4(kRules[i]), int16_t(60 + 20 * i), 320, 10, 2);
    }
    PageTabs(s);
    s.Close();
    return s.End();
}

// The choice between two topics, each with a picture, a pointer 40 to its left and a caption from
// entries 240 and 241 of message file 59.
Bytes LibraryControlsMenuScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    for (int i = 0; i < 2; i++) {
        const int16_t x = int16_t(kLibraryControlsTopicX[i]);
        s.Image(i == 0 ? Tag4("sou1") : Tag4("sou2"), x, 140, 160, 120, 190, 0);
        s.Image(i == 0 ? Tag4("yub1") : Tag4("yub2"), int16_t(x - 40), 180, 24, 24, 27, 0);
        LeftText(s, i == 0 ? Tag4("m_20") : Tag4("c_20"), x, 280, 160, 24, 59, uint16_t(240 + i));
    }
    s.Close();
    return s.End();
}

// The frame around the controls pages: the scroll window, the arrows and the strip at the bottom.
// The text itself comes from the trees of LibraryControlsPageScript.
Bytes LibraryControlsFrameScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    s.Group(Tag4("nuno"), 0, 420, 640, 60);
    s.Group(Tag4("wi_1"), int16_t(kLibraryControlsWindow[0]), int16_t(kLibraryControlsWindow[1]),
            int16_t(kLibraryControlsWindow[2]), int16_t(kLibraryControlsWindow[3]));
    static constexpr char kEdges[7][5] = {"ho_1", "ho_2", "ho_3", "ho_4", "ki_1", "ki_3", "kage"};
    for (int i = 0; i < 7; i++) {
        s.Image(Tag4(kEdges[i]), int16_t(40 + 80 * i), 440, 16, 16, 190, 0);
    }
    s.Image(Tag4("ya_2"), 300, 50, 24, 24, 27, 0);
    s.Image(Tag4("yaji"), 300, 390, 24, 24, 27, 0);
    s.Image(Tag4("abtn"), 560, 400, 24, 24, 190, 0);
    // The images and places of PageTabs, but under the tags rbn1 and rbn2, so PageTabs is not
    // called here.
    s.Image(Tag4("rbn1"), 40, 24, 16, 32, 286, 0);
    s.Image(Tag4("rbn2"), 560, 24, 16, 32, 286, 2);
    s.Close();
    return s.End();
}

// The scrolled content of a controls page. The argument page is not checked and must be an index
// of kLibraryControlsPageEntry; AcademyArea passes 0 and 1.
Bytes LibraryControlsPageScript(int page) {
    UiScript s;
    s.Root().Open();
    // As wide as the frame's window and 600 high. Both texts are inside it and move with it.
    s.Group(Tag4("cont"), 0, 0, int16_t(kLibraryControlsWindow[2]), 600).Open();
    // The page's text is the entry just before that of its end mark, so a page's entry number has
    // to be 1 or more.
    LeftText(s, Tag4("tex1"), 10, 10, 400, 24, 54, uint16_t(kLibraryControlsPageEntry[page] - 1));
    LeftText(s, Tag4("endl"), 10, int16_t(kLibraryControlsEndY), 400, 24, 54, uint16_t(kLibraryControlsPageEntry[page]));
    s.Close();
    s.Close();
    return s.End();
}

Bytes LibraryEggHubScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    static constexpr char kCards[3][5] = {"name", "grup", "umar"};
    static constexpr char kCaptions[3][5] = {"n_f_", "g_f_", "u_f_"};
    static constexpr char kWindows[3][5] = {"n_wi", "rbkw", "u_wi"};
    // In the order of the cards from left to right, not of the numbers: the middle card has te_3
    // and the right one te_2.
    static constexpr char kPointers[3][5] = {"te_1", "te_3", "te_2"};
    for (int i = 0; i < 3; i++) {
        const int16_t x = int16_t(kLibraryHubCardX[i]);
        s.Group(Tag4(kWindows[i]), x, 120, 160, 220);
        s.Image(Tag4(kCards[i]), x, 140, 160, 160, 190, 0);
        // Captions are entries 5 to 7 of message file 59.
        LeftText(s, Tag4(kCaptions[i]), x, 310, 160, 24, 59, uint16_t(5 + i));
        s.Image(Tag4(kPointers[i]), int16_t(x + 60), 90, 24, 24, 27, 0);
    }
    static constexpr char kLists[3][5] = {"nnnn", "gggg", "uuuu"};
    static constexpr char kListNodes[3][5] = {"n_n_", "g_g_", "u_u_"};
    for (int i = 0; i < 3; i++) {
        // The three list frames are at one place, each with its own list 10 in from the corner.
        s.Group(Tag4(kLists[i]), 240, 100, 360, 320).Open();
        s.Group(Tag4(kListNodes[i]), 10, 10, 340, 300);
        s.Close();
    }
    s.Image(Tag4("book"), 0, 0, 64, 80, 55, 0);
    s.Image(Tag4("page"), 0, 400, 64, 80, 55, 0);
    s.Close();
    return s.End();
}

// The species of an egg group, on the same grid constants as the academy's species list, but with
// a backdrop behind it.
Bytes LibrarySpeciesEggGroupScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    s.Group(Tag4("wi_1"), int16_t(kAcademyListGrid[0]), int16_t(kAcademyListGrid[1]), int16_t(kAcademyListGrid[2]), 260);
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 254);
    LeftText(s, Tag4("slif"), 60, 400, 400, 24, 59, 260);
    s.Image(Tag4("ya1u"), 300, 50, 24, 24, 27, 0);
    s.Image(Tag4("ya1s"), 300, 350, 24, 24, 27, 0);
    PageTabs(s);
    s.Close();
    return s.End();
}

Bytes LibraryEggPartnersScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    static constexpr char kWindows[5][5] = {"wi_1", "wi_2", "wi_3", "wi_4", "wi_5"};
    // Each as x, y, width and height. Windows 1 and 5 have the same rectangle; windows 2 and 4
    // share a corner, with 4 being 90 wide instead of 175.
    static constexpr int16_t kPlaces[5][4] = {
        {40, 100, 90, 130}, {40, 260, 175, 130}, {300, 100, 260, 260}, {40, 260, 90, 130}, {40, 100, 90, 130}};
    for (int i = 0; i < 5; i++) {
        s.Group(Tag4(kWindows[i]), kPlaces[i][0], kPlaces[i][1], kPlaces[i][2], kPlaces[i][3]);
    }
    static constexpr char kFrames[4][5] = {"wak1", "wak2", "wak4", "wak5"};
    // Window 3 has no frame, so the frame's index is not the window's: the third frame, wak4,
    // takes place 3, that of wi_4.
    static constexpr int kFrameOf[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; i++) {
        const int16_t* p = kPlaces[kFrameOf[i]];
        s.Group(Tag4(kFrames[i]), p[0], p[1], p[2], p[3]);
    }
    // Surrounds window 3 with a margin of 10: 300 - 10 = 290 and 260 + 20 = 280.
    s.Image(Tag4("kro1"), 290, 90, 280, 280, 190, 0);
    s.Image(Tag4("kro2"), 30, 90, 200, 320, 190, 0);
    LeftText(s, Tag4("pls1"), 240, 200, 40, 24, 59, 265);
    LeftText(s, Tag4("pls2"), 240, 300, 40, 24, 59, 266);
    LeftText(s, Tag4("osu_"), 300, 70, 120, 24, 59, 249);
    LeftText(s, Tag4("mesu"), 40, 70, 120, 24, 59, 250);
    LeftText(s, Tag4("slif"), 60, 420, 500, 24, 59, 261);
    s.Image(Tag4("c_u_"), 420, 70, 24, 24, 27, 0);
    s.Image(Tag4("c_l_"), 420, 370, 24, 24, 27, 0);
    PageTabs(s);
    s.Close();
    return s.End();
}

// The list of all moves, with the chosen move's name and text under the grid. This tree has no
// backdrop panel.
Bytes LibraryMoveListScript() {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("wa_1"), int16_t(kLibraryMoveGrid[0]), int16_t(kLibraryMoveGrid[1]), 540, 200);
    LeftText(s, Tag4("titl"), 60, 30, 400, 24, 59, 159);
    LeftText(s, Tag4("bun2"), 60, 380, 400, 24, 59, 168);
    LeftText(s, Tag4("slif"), 60, 420, 400, 24, 59, 103);
    LeftText(s, Tag4("waza"), 60, 310, 200, 24, 6, 0);
    LeftText(s, Tag4("bun_"), 60, 340, 400, 24, 7, 0);
    s.Image(Tag4("mark"), 30, 380, 24, 24, 190, 0);
    s.Image(Tag4("book"), 0, 0, 64, 80, 55, 0);
    s.Image(Tag4("abtn"), 560, 400, 24, 24, 190, 0);
    s.Image(Tag4("ya_u"), 300, 66, 24, 24, 27, 0);
    s.Image(Tag4("ya_s"), 300, 292, 24, 24, 27, 0);
    static constexpr char kRules[6][5] = {"ers1", "ers2", "ers3", "ers4", "ers5", "ers6"};
    for (int i = 0; i < 6; i++) {
        s.Group(Tag4(kRules[i]), int16_t(60 + 20 * i), 300, 10, 2);
    }
    PageTabs(s);
    // A second pair of tabs directly under the first: those start at y = 24 and are 32 high, so
    // these start at 56.
    s.Image(Tag4("r_l2"), 40, 56, 16, 32, 286, 0);
    s.Image(Tag4("r_r2"), 560, 56, 16, 32, 286, 2);
    s.Close();
    return s.End();
}

// An evolution line of up to six members in columns 100 apart, each with its picture place, name
// and description. AcademyArea stores the same tree under four script numbers.
Bytes LibraryFamilyScript() {
    UiScript s;
    s.Root().Open();
    Backdrop(s);
    for (int i = 0; i < 6; i++) {
        const int16_t x = int16_t(kLibraryFamilyX + 100 * i);
        const char n = char('1' + i);
        const char wi[5] = {'w', 'i', '_', n, 0}, po[5] = {'p', 'o', '_', n, 0}, de[5] = {'d', 'e', '_', n, 0};
        s.Group(Tag4(wi), x, int16_t(kLibraryFamilyY), 64, 64);
        LeftText(s, Tag4(po), x, int16_t(kLibraryFamilyY + 70), 90, 24, 0, 0);
        LeftText(s, Tag4(de), x, int16_t(kLibraryFamilyY + 100), 90, 24, 59, 85);
        // Six members have five steps between them, so the last column gets no level text and no
        // arrow.
        if (i < 5) {
            const char lv[5] = {'l', 'v', '_', n, 0}, ya[5] = {'y', 'a', '_', n, 0};
            LeftText(s, Tag4(lv), int16_t(x + 60), int16_t(kLibraryFamilyY - 40), 90, 24, 59, 85);
            // The picture place is 64 wide, so the arrow from 70 to 94 fits before the next column
            // at 100.
            s.Image(Tag4(ya), int16_t(x + 70), int16_t(kLibraryFamilyY + 20), 24, 24, 27, 0);
        }
    }
    s.Image(Tag4("yaji"), 10, 120, 24, 24, 27, 0);
    s.Image(Tag4("on_1"), 10, 400, 24, 24, 27, 0);
    s.Image(Tag4("on_2"), 40, 400, 24, 24, 27, 0);
    LeftText(s, Tag4("nasi"), 300, 300, 200, 24, 59, 85);
    s.Group(Tag4("onof"), 300, 330, 20, 20);
    LeftText(s, Tag4("slif"), 40, 420, 500, 24, 59, 86);
    PageTabs(s);
    s.Close();
    return s.End();
}

Bytes LibraryMoveSearchScript() {
    UiScript s;
    s.Root().Open();
    static constexpr char kTabs[3][5] = {"name", "type", "koka"};
    static constexpr char kPointers[3][5] = {"te_1", "te_2", "te_3"};
    static constexpr char kWindows[3][5] = {"n_wi", "t_wi", "k_wi"};
    static constexpr char kLabels[3][5] = {"n_20", "t_20", "k_20"};
    for (int t = 0; t < 3; t++) {
        // The tab's constants give its centre: the image of 80 by 80 starts 40 to the left and 40
        // above.
        const int16_t x = int16_t(kLibrarySearchTabs[t][0]), y = int16_t(kLibrarySearchTabs[t][1]);
        // Three tabs share the file's two images, so the third shows image 0 again.
        s.Image(Tag4(kTabs[t]), int16_t(x - 40), int16_t(y - 40), 80, 80, 55, uint16_t(t % 2));
        s.Image(Tag4(kPointers[t]), int16_t(x - 70), y, 24, 24, 27, 0);
        s.Group(Tag4(kWindows[t]), int16_t(x - 50), int16_t(y + 50), 100, 30);
        LeftText(s, Tag4(kLabels[t]), int16_t(x - 40), int16_t(y + 50), 100, 24, 59, uint16_t(1 + t));
    }
    static constexpr char kPanels[4][5] = {"nnnn", "tttt", "kkkk", "k2k2"};
    static constexpr char kLists[4][5] = {"n_n_", "t_t_", "k_k_", "k_2_"};
    for (int p = 0; p < 4; p++) {
        // The first three lists open at the same place; the fourth, k2k2, is farther right at 420,
        // beside the list of kkkk.
        s.Group(Tag4(kPanels[p]), int16_t(p == 3 ? 420 : 240), 80, 200, 300).Open();
        s.Group(Tag4(kLists[p]), 10, 10, 180, 280);
        s.Close();
    }
    s.Text(Tag4("note"), 100, 100, 300, 24, kFont, 59, 3);
    s.Close();
    return s.End();
}

// A species' page: the name, six stat bars, the place of the model, and the rows of small marks.
Bytes AcademySpeciesPageScript() {
    UiScript s;
    s.Root().Open();
    LeftText(s, Tag4("name"), 40, 30, 300, 24, 0, 0);
    static constexpr char kBars[6][5] = {"mthp", "mtat", "mtbk", "mtsa", "mtsb", "mtsp"};
    for (int i = 0; i < 6; i++) {
        // Bars go down by kAcademyStatBarStep in the order of kBars. They start with the plain
        // window image of sprite file 27.
        s.Image(Tag4(kBars[i]), int16_t(kAcademyStatBarX), int16_t(kAcademyStatBarY + kAcademyStatBarStep * i), 150, 14,
                27, 1);
    }
    s.Image(Tag4("te_1"), 360, 420, 24, 24, 27, 0);
    s.Image(Tag4("te_2"), 480, 420, 24, 24, 27, 0);
    s.Image(Tag4("book"), 0, 0, 16, 16, 27, 1);
    s.Image(Tag4("abtn"), 560, 420, 24, 24, 190, 0);
    s.Group(Tag4("vnta"), int16_t(kAcademyModelPlace[0]), int16_t(kAcademyModelPlace[1]), 96, 112);
    // The two rows of tags count differently: ers0 to ers2 from zero, cup1 to cup3 from one.
    for (int i = 0; i < 3; i++) {
        const char tag[5] = {'e', 'r', 's', char('0' + i), 0};
        s.Image(Tag4(tag), int16_t(20 * i), 460, 16, 16, 27, 1);
        const char cup[5] = {'c', 'u', 'p', char('1' + i), 0};
        s.Image(Tag4(cup), int16_t(300 + 20 * i), 60, 16, 16, 27, 1);
    }
    for (int i = 0; i < 7; i++) {
        const char tag[5] = {'c', 'a', '_', char('1' + i), 0};
        s.Image(Tag4(tag), int16_t(300 + 20 * i), 90, 16, 16, 27, 1);
    }
    s.Image(Tag4("cwak"), 460, 90, 16, 16, 27, 1);
    s.Close();
    return s.End();
}

namespace {

// Writes v big-endian as two halves, the high one first: 0x00010002 becomes the bytes 00 01 00 02.
void Put32(Bytes& b, size_t at, uint32_t v) {
    PutBe16(b, at, uint16_t(v >> 16));
    PutBe16(b, at + 2, uint16_t(v));
}

// A location-list entry: list n holds the records {place, time kind} whose timed list A names
// species 0 and 1 at that kind, each of sub-location 0, then the end record.
Bytes LocationEntry(const std::vector<std::vector<std::pair<int, int>>>& lists) {
    // The entry starts with one offset of four bytes for each list. Then, list after list, come
    // its records of 40 bytes with an end record, followed by the timed lists of these records.
    Bytes b(4 * lists.size(), 0);
    for (size_t n = 0; n < lists.size(); n++) {
        // Offsets count from the start of the entry. With lists of three records and one, list 0
        // starts at 8; its four records of 40 bytes end at 168, three timed lists of 12 bytes end
        // at 204, and list 1 starts there.
        Put32(b, 4 * n, uint32_t(b.size()));
        // Kept as an index and not as a pointer, because b grows below and may move in memory.
        const size_t first = b.size();
        // Room for the end record is included, and the zeros stand for the fields that are not
        // written.
        b.resize(first + 40 * (lists[n].size() + 1), 0);
        for (size_t r = 0; r < lists[n].size(); r++) {
            PutBe16(b, first + 40 * r, uint16_t(lists[n][r].first));
            Put32(b, first + 40 * r + 36, uint32_t(140 + r));
        }
        // The place 0xFFFF marks the end record. An empty list has this record too, so a reader
        // finds an end in each list.
        PutBe16(b, first + 40 * lists[n].size(), 0xFFFF);
        // A second pass, since a timed list's offset is known only when all records of the list
        // have their room. In the example above, list 0's three timed lists start at 168, 180 and
        // 192.
        for (size_t r = 0; r < lists[n].size(); r++) {
            Put32(b, first + 40 * r + 4, uint32_t(b.size()));
            const uint8_t kind = uint8_t(lists[n][r].second);
            // Two runs of five bytes, each led by the time kind and the species number, and then
            // two closing bytes: 12 bytes for each record.
            for (uint8_t byte : {kind, uint8_t(0), uint8_t(3), uint8_t(7), uint8_t(30), kind, uint8_t(1), uint8_t(3),
                                 uint8_t(7), uint8_t(30), uint8_t(0), uint8_t(0xFF)}) {
                b.push_back(byte);
            }
        }
    }
    return b;
}

}  // namespace

Bytes AreaMapLocationArchive() {
    std::vector<Bytes> entries;
    // Entry 0 alone has locations: places 1, 2 and 3 at time kinds 1, 2 and 7 in its first list,
    // and place 5 at kind 4 in its second.
    entries.push_back(LocationEntry({{{1, 1}, {2, 2}, {3, 7}}, {{5, 4}}}));
    for (int e = 1; e <= 6; e++) {
        // Two empty lists still take 88 bytes: two offsets and two end records.
        entries.push_back(LocationEntry({{}, {}}));
    }
    return Archive(entries);
}

// The area map's tree: the title, the framed panels for the map name, buttons and dial, and
// fifteen small images. They all start with image 2 of sprite file 42, which AcademyArea fills
// with 21 images.
Bytes AreaMapScript() {
    const int16_t fill[4] = {0, 0, 60, 20};
    const uint16_t pieces[4][2] = {{27, 1}, {27, 1}, {27, 1}, {27, 1}};
    UiScript s;
    s.Root().Open();
    LeftText(s, Tag4("titl"), 100, 8, 200, 16, 43, 4);
    s.Panel(Tag4("cmap"), 10, 200, 60, 20, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
    s.Panel(Tag4("meca"), 40, 216, 60, 20, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
    LeftText(s, Tag4("j_k_"), 220, 30, 80, 16, 43, 2);
    s.Panel(Tag4("l___"), 4, 110, 12, 20, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
    s.Panel(Tag4("r___"), 304, 110, 12, 20, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
    s.Panel(Tag4("dial"), 280, 180, 30, 30, fill, pieces, Rgba(kAcademyWindowRgb), Rgba(kAcademyWindowRgb), 0xFFFFFFFF);
    static constexpr char kImages[][5] = {"asa_", "hiru", "ban_", "t_l_", "t_r_", "jk_l", "jk_r", "m_l_",
                                          "m_r_", "base", "c_r_", "win1", "win2", "sank", "maru"};
    int i = 0;
    for (const auto& tag : kImages) {
        // The first three images stand at y = 170 and the others at y = 4, 20 apart. There are
        // fifteen tags, so i % 15 is i itself and i / 15 stays 0.
        s.Image(Tag4(tag), int16_t(10 + 20 * (i % 15)), int16_t(i < 3 ? 170 : 4 + 10 * (i / 15)), 8, 8, 42, 2);
        i++;
    }
    s.Close();
    return s.End();
}

// Puts the whole area into the cart: raw tables at their offsets, and message files, trees,
// sprites and backgrounds into their archives. Most files are set without asking; where
// HasArchiveFile is asked first, a file that the cart already has is kept.
void AcademyArea(Cart& cart) {
    cart.Place(kAcademyWordTablesOffset, WordTables(), "academy word tables");
    Bytes chart;
    for (const auto& e : kLibraryChartEntries) {
        // Three bytes for each row of the chart; a single 0xFF after the last row ends the table.
        chart.insert(chart.end(), {e[0], e[1], e[2]});
    }
    chart.push_back(0xFF);
    cart.Place(ResidentOffset(kResidentTypeChart), std::move(chart), "type chart");
    for (const uint32_t f : {12u, 54u, 59u}) {
        std::vector<std::string> texts;
        // File 59 gets 300 entries because the library's trees use it up to entry 273; 100 are
        // enough for files 12 and 54 here.
        for (uint32_t e = 0; e < (f == 59 ? 300u : 100u); e++) {
            // This one entry reads "end" in place of the usual made-up text, so that entry has a
            // fixed word.
            texts.push_back(f == 59 && e == uint32_t(kAcademySearchEndEntry) ? "end" : MessageText(f, e));
        }
        cart.SetArchiveFile(2, f, MessageFile(texts));
    }
    // The number is the script file under which a screen finds its tree, so it must change
    // together with the code that loads it.
    cart.SetArchiveFile(kUiScriptArchive, 210, AcademyEntranceScript());
    cart.SetArchiveFile(kUiScriptArchive, 53, AcademyTitleScript());
    cart.SetArchiveFile(kUiScriptArchive, 32, AcademyTopicMenuScript());
    cart.SetArchiveFile(kUiScriptArchive, 76, AcademyExplanationScript());
    cart.SetArchiveFile(kUiScriptArchive, 206, AcademyBoardScript());
    cart.SetArchiveFile(kUiScriptArchive, 155, AcademyPromptScript());
    cart.SetArchiveFile(kUiScriptArchive, 4, AcademyReaderFrameScript());
    cart.SetArchiveFile(kUiScriptArchive, 48, AcademyPageFrameScript());
    cart.SetArchiveFile(kUiScriptArchive, 49, AcademyCoverScript());
    cart.SetArchiveFile(kUiScriptArchive, 88, AcademyHostScript());
    cart.SetArchiveFile(kUiScriptArchive, 89, AcademyIndexScript());
    for (int i = 0; i < kAcademyLessonCount; i++) {
        // Lesson i's page goes under the number listed for it, and i also chooses its heading.
        cart.SetArchiveFile(kUiScriptArchive, uint32_t(kAcademyLessonPages[i]), AcademyLessonPageScript(i));
    }
    cart.SetArchiveFile(kUiScriptArchive, 81, AcademyBattleCourseScript());
    cart.SetArchiveFile(kUiScriptArchive, 120, AcademyBookShelfScript());
    cart.SetArchiveFile(kUiScriptArchive, 78, AcademySpeciesSearchScript());
    cart.SetArchiveFile(kUiScriptArchive, 137, AcademySpeciesListScript());
    cart.SetArchiveFile(kUiScriptArchive, 146, AcademySpeciesListScript());
    cart.SetArchiveFile(kUiScriptArchive, 113, LibraryTypeChartScript());
    cart.SetArchiveFile(kUiScriptArchive, 116, LibraryTypeMovesScript());
    cart.SetArchiveFile(kUiScriptArchive, 119, LibraryItemListScript());
    cart.SetArchiveFile(kUiScriptArchive, 122, LibraryControlsMenuScript());
    cart.SetArchiveFile(kUiScriptArchive, 140, LibraryEggHubScript());
    cart.SetArchiveFile(kUiScriptArchive, 139, LibrarySpeciesEggGroupScript());
    cart.SetArchiveFile(kUiScriptArchive, 141, LibraryEggPartnersScript());
    cart.SetArchiveFile(kUiScriptArchive, 132, LibraryControlsFrameScript());
    // The two controls pages are under 70 and 39, in that order, and not under numbers that follow
    // each other.
    cart.SetArchiveFile(kUiScriptArchive, 70, LibraryControlsPageScript(0));
    cart.SetArchiveFile(kUiScriptArchive, 39, LibraryControlsPageScript(1));
    cart.SetArchiveFile(kUiScriptArchive, 138, AcademyGroupListsScript());
    cart.SetArchiveFile(kUiScriptArchive, 58, AcademySpeciesPageScript());
    cart.SetArchiveFile(kUiScriptArchive, 69, LibrarySpeciesMovesScript());
    cart.SetArchiveFile(kUiScriptArchive, 98, LibraryMoveLearnersScript());
    cart.SetArchiveFile(kUiScriptArchive, 101, LibraryMoveListScript());
    for (const uint32_t script : {31u, 37u, 42u, 51u}) {
        cart.SetArchiveFile(kUiScriptArchive, script, LibraryFamilyScript());
    }
    // Set only where the cart has no such file yet, so one placed earlier keeps its images.
    if (!cart.HasArchiveFile(kSpriteArchive, 312)) {
        cart.SetArchiveFile(kSpriteArchive, 312, SpriteFile({Flat(16, 16, Rgb{255, 255, 255}), Flat(16, 16, Rgb{255, 255, 255})}));
    }
    if (!cart.HasArchiveFile(kSpriteArchive, 157)) {
        cart.SetArchiveFile(kSpriteArchive, 157, SpriteFile({Flat(24, 24, Rgb{200, 200, 255})}));
    }
    for (const uint32_t f : {1u, 2u, 3u, 6u, 13u}) {
        std::vector<std::string> texts;
        // Entries 0 to 250, the same count as in word tables 2 and 9.
        for (uint32_t e = 0; e < 251; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(2, f, MessageFile(texts));
    }
    {
        std::vector<SpriteImage> bars, marks, icons;
        for (int i = 0; i < 9; i++) {
            // Three images in each colour: 0-2 in the first, 3-5 in the second and 6-8 in the
            // third.
            bars.push_back(Flat(8, 14, kAcademyStatBarRgb[i / 3]));
        }
        for (int i = 0; i < 5; i++) {
            marks.push_back(Flat(20, 20, Rgb{255, 255, 255}));
        }
        for (int i = 0; i < 18; i++) {
            icons.push_back(Flat(20, 20, kAcademyTypeIconRgb));
        }
        cart.SetArchiveFile(kSpriteArchive, 199, SpriteFile(bars));
        cart.SetArchiveFile(kSpriteArchive, 173, SpriteFile(marks));
        std::vector<SpriteImage> chart_marks;
        for (int i = 0; i < 6; i++) {
            chart_marks.push_back(Flat(24, 24, Rgb{255, 255, 255}));
        }
        cart.SetArchiveFile(kSpriteArchive, 179, SpriteFile(chart_marks));
        cart.SetArchiveFile(kSpriteArchive, 332, SpriteFile(icons));
    }
    for (const uint32_t f : {7u, 8u, 9u, 10u, 11u, 56u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 260; e++) {
            // In file 11 the shelf's end entry reads "end"; the other files have the usual text
            // throughout.
            texts.push_back(f == 11 && e == uint32_t(kAcademyShelfEndEntry) ? "end" : MessageText(f, e));
        }
        cart.SetArchiveFile(2, f, MessageFile(texts));
    }
    {
        std::vector<std::string> texts;
        // Long enough for the cover's title, entry 494.
        for (uint32_t e = 0; e < 500; e++) {
            texts.push_back(MessageText(55, e));
        }
        cart.SetArchiveFile(2, 55, MessageFile(texts));
    }
    cart.SetArchiveFile(kUiScriptArchive, 27, LibraryMoveSearchScript());
    for (int i = 0; i < 3; i++) {
        const Rgb top = kAcademyBackgroundRgb[i];
        // The blue part grows by one every four rows, up to 59 more in the last row, and stops at
        // 255. With a blue of 200 the limit is reached at row 220. The slope makes the picture's
        // upper and lower parts tell apart.
        const Bytes jpeg = Jpeg(320, 240, [top](int, int y) {
            return Rgb{top.r, top.g, uint8_t(std::min(255, top.b + y / 4))};
        });
        // The size given with the picture is 153600 bytes, two for each of its 320 by 240 pixels.
        cart.SetArchiveFile(kPictureFileArchive, uint32_t(kAcademyBackgroundFiles[i]), PictureFile(jpeg, 320 * 240 * 2));
    }
    // The trees rely on this order: image 0 is the cursor, 1 the window square and 2 the eye.
    // There must be no image 9, since the board's labels name it to get no frame.
    cart.SetArchiveFile(kSpriteArchive, 27,
                        SpriteFile({Flat(24, 24, kAcademyCursorRgb), Flat(16, 16, kAcademyWindowRgb),
                                    Flat(32, 20, kAcademyEyeRgb)}));
    cart.SetArchiveFile(kSpriteArchive, 166, SpriteFile({Flat(40, 25, Rgb{255, 255, 255})}));
    cart.SetArchiveFile(kSpriteArchive, 174, SpriteFile({Flat(32, 16, kAcademyEyeRgb)}));
    // The title uses images 0 and 1, the page tabs 0 and 2.
    cart.SetArchiveFile(kSpriteArchive, 286,
                        SpriteFile({Flat(16, 32, kAcademyBannerRgb), Flat(16, 32, kAcademyBannerRgb),
                                    Flat(16, 32, kAcademyBannerRgb), Flat(8, 32, kAcademyBannerRgb)}));
    cart.SetArchiveFile(kSpriteArchive, 147, SpriteFile({Flat(8, 8, Rgb{255, 255, 255})}));
    // Image 0 is the board's medal, image 1 the smaller mark of the battle course.
    cart.SetArchiveFile(kSpriteArchive, 187,
                        SpriteFile({Flat(32, 32, kAcademyMedalRgb), Flat(16, 16, kAcademyMedalRgb)}));
    // One image is enough: the trees here that name file 190 ask for image 0.
    cart.SetArchiveFile(kSpriteArchive, 190, SpriteFile({Flat(24, 24, Rgb{255, 255, 255})}));
    cart.SetArchiveFile(kSpriteArchive, 171,
                        SpriteFile({Flat(16, 24, kAcademySliderRgb), Flat(32, 32, Rgb{255, 255, 255}),
                                    Flat(16, 16, Rgb{255, 255, 255})}));
    // The index rows use image 1, so the file needs both.
    cart.SetArchiveFile(kSpriteArchive, 181,
                        SpriteFile({Flat(24, 24, Rgb{255, 255, 255}), Flat(24, 24, Rgb{255, 255, 255})}));
    cart.SetArchiveFile(kSpriteArchive, 182, SpriteFile({Flat(24, 24, Rgb{120, 120, 120})}));
    cart.SetArchiveFile(kSpriteArchive, 287, SpriteFile({Flat(32, 32, Rgb{160, 120, 25})}));
    cart.SetArchiveFile(kSpriteArchive, 50, SpriteFile({Flat(16, 16, Rgb{255, 255, 255}), Flat(16, 16, Rgb{255, 255, 255})}));
    // Three files with the same two books, the left one in the first colour and the right one in
    // the second.
    for (const uint32_t f : {55u, 323u, 177u}) {
        cart.SetArchiveFile(kSpriteArchive, f,
                            SpriteFile({Flat(64, 80, kAcademyBookRgb[0]), Flat(64, 80, kAcademyBookRgb[1])}));
    }
    cart.SetArchiveFile(kUiScriptArchive, 25, AreaMapScript());
    cart.Place(kAreaMapLocationsOffset, AreaMapLocationArchive(), "area map location lists");
    {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 180; e++) {
            texts.push_back(MessageText(43, e));
        }
        cart.SetArchiveFile(2, 43, MessageFile(texts));
        std::vector<SpriteImage> parts;
        for (int n = 0; n < 21; n++) {
            // Image 12 has a colour of its own, so that it can be told from the other twenty,
            // which are white.
            parts.push_back(Flat(8, 8, n == 12 ? kAreaMapDotRgb : Rgb{255, 255, 255}));
        }
        cart.SetArchiveFile(kSpriteArchive, 42, SpriteFile(parts));
        cart.SetArchiveFile(kSpriteArchive, 43, SpriteFile({Flat(16, 16, Rgb{255, 255, 255})}));
        // Like the files guarded above, 44 and 56 are made only when the cart lacks them.
        if (!cart.HasArchiveFile(kSpriteArchive, 44)) {
            cart.SetArchiveFile(kSpriteArchive, 44, SpriteFile({Flat(64, 16, Rgb{255, 255, 255})}));
        }
        cart.SetArchiveFile(kSpriteArchive, 45,
                            SpriteFile({Flat(8, 8, Rgb{255, 255, 255}), Flat(8, 8, Rgb{255, 255, 255}),
                                        Flat(8, 8, Rgb{255, 255, 255}), Flat(8, 8, Rgb{255, 255, 255}),
                                        Flat(8, 8, Rgb{255, 255, 255}), Flat(8, 8, Rgb{255, 255, 255})}));
        cart.SetArchiveFile(kSpriteArchive, 46,
                            SpriteFile({Flat(80, 64, kAreaMapMiniMapRgb), Flat(80, 64, kAreaMapMiniMapRgb),
                                        Flat(80, 64, kAreaMapMiniMapRgb)}));
        std::vector<SpriteImage> marks;
        for (int n = 0; n < 8; n++) {
            marks.push_back(Flat(24, 24, Rgb{255, 255, 255}));
        }
        if (!cart.HasArchiveFile(kSpriteArchive, 56)) {
            cart.SetArchiveFile(kSpriteArchive, 56, SpriteFile(marks));
        }
    }
    PlaceAcademyFragments(cart);
}

// Places the two stand-alone code fragments, each with a small body that has a name but no code.
// It can be called apart from AcademyArea and more than once.
void PlaceAcademyFragments(Cart& cart) {
    const struct {
        const char* name;
        uint32_t start, link;
    } fragments[] = {{"fragment43", kAcademyLibraryRom, kAcademyLibraryLink},
                     {"fragment44", kAcademyRom, kAcademyLink}};
    for (const auto& f : fragments) {
        if (cart.Has(f.name)) {
            continue;
        }
        FragmentSpec spec;
        spec.link = f.link;
        spec.body.assign(0x40, 0);
        // Writes the name into the zeroed body, at most 32 of its 64 bytes with the closing zero:
        // "fragment43 (synthetic)" takes 23.
        std::snprintf(reinterpret_cast<char*>(spec.body.data()), 0x20, "%s (synthetic)", f.name);
        spec.bss = 0x100;
        cart.Place(f.start, FragmentImage(spec), f.name);
    }
}

}  // namespace SynthCart
