// The flash save's pages driven with clicks: the commentary bit, read-only elements, the saved run's
// absence. Each kind of edit saved and read by the game is in game/flash_pages_game_test.cpp.
#include "EditorFixture.h"

#include "port/save/SaveText.h"

namespace {

using namespace EditorTesting;

// Uses at() for the outer objects, so a document without settings or options throws and fails the
// test at that point.
int64_t IntOfFlags(const Json& document) {
    return Port::MemberInt(document.at("settings").at("options"), "option_flags");
}

using EditorFlashPages = EditorTest;

TEST_F(EditorFlashPages, CommentaryIsBitZeroAndTheOtherFlagsStay) {
    Bytes image = PagesImage();
    // Both copies get the same flags, so the result does not depend on which one is read. Bits 1
    // and 2 are set and bit 0 is clear: the first click gives 0x06 | 0x01 = 0x07.
    PatchBoth(image, {20, 0, 0}, [](uint8_t* p) { p[kSaveSettingsOptions + kSaveOptionsFlags] = 0x06; });
    OpenFlash(image);
    impl().SelectPage("progress");
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x07);
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x06);
    // The second click restores the value that was read, and an edit that has been undone does not
    // count as a change.
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorFlashPages, AnElementBadInBothCopiesIsShownReadOnly) {
    Bytes image = PagesImage();
    // Damaging one copy would leave the other to read from; the read-only case needs both gone.
    for (int copy = 0; copy < 2; copy++) {
        Damage(image, 17, 0, 0, copy);
        Damage(image, 20, 0, 0, copy);
    }
    OpenFlash(image);
    impl().SelectPage("boxes");
    Frame();
    EXPECT_EQ(items->Find("Box name"), nullptr);
    impl().SelectPage("progress");
    Frame();
    EXPECT_EQ(items->Find("Commentary"), nullptr);
    impl().lab_box = 1;
    impl().SelectPage("boxes");
    Frame();
    EXPECT_NE(items->Find("Box name"), nullptr) << "the next box is readable";
}

TEST_F(EditorFlashPages, WithoutASavedRunThereIsNothingToDelete) {
    OpenFlash(ResetImage());
    impl().SelectPage("run");
    Frame();
    EXPECT_EQ(items->Find("Delete saved run"), nullptr);
    EXPECT_FALSE(Port::HasSavedRun(impl().document));
}

}  // namespace
