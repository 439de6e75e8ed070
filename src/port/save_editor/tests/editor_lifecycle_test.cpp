// The save editor's lifecycle on flash saves laid out by the game's save format: open, edits through
// the element path, dirty state, Save with its checks and backups, Discard, Repair and closing.
#include "EditorFixture.h"

#include "port/save/SaveText.h"
#include "testing/HostileFiles.h"

namespace {

using namespace EditorTesting;
using Port::ElementUnhealthy;
namespace fs = std::filesystem;

// Tests compare this with the editor's whole error text, so any change of wording has to be made
// in both places.
constexpr const char* kUnreadable =
    "This part of the save is unreadable in both copies: the game resets it when it next starts, so it cannot be "
    "edited here.";

// Box `index` of the image with its name changed in one copy, sealed again.
void NameBox(Bytes& image, int index, int copy, const std::string& name) {
    // Only the given copy is touched, so the two copies of a box can be made to disagree. A test
    // that wants them to agree calls this twice.
    uint8_t* p = ElementIn(image, 17, 0, index, copy);
    const Bytes codes = brevast_save::EncodeGbText(name, kSaveBoxNameSize, kSaveNameEnd);
    std::memcpy(p + kSaveBoxName, codes.data(), codes.size());
    // The seal covers the name, so it has to be renewed after the bytes change, or the copy would
    // count as damaged.
    Save_SealBytes(p, ElementSize(17), 1);
}

// The bytes of the image outside both copies of box `index`.
Bytes OutsideBox(Bytes image, int index) {
    // The image is taken by value and both copies of the box are zeroed in it. Two results are
    // equal exactly when the images agree everywhere outside that box, whatever the box holds.
    for (int copy = 0; copy < 2; copy++) {
        std::memset(ElementIn(image, 17, 0, index, copy), 0, ElementSize(17));
    }
    return image;
}

using EditorLifecycle = EditorTest;

TEST_F(EditorLifecycle, OpenFailuresLeaveTheEditorAsItWas) {
    std::string error;
    // The only slot names a file that doesn't exist and there is no flash save, so nothing is left
    // to edit and Open fails without opening the editor.
    EXPECT_FALSE(editor.Open("", {{"Player 1", File("missing.sav").string(), ""}}, 0, error));
    EXPECT_EQ(error, "No Game Boy save to edit");
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_FALSE(editor.Back()) << "closed: back is not taken";

    EXPECT_FALSE(editor.Open(File("missing.flash").string(), {}, -1, error));
    EXPECT_EQ(error, "cannot read " + File("missing.flash").string() + " (no such file or directory)");
    // A readable file of the wrong length fails with its size, unlike a missing one, which fails
    // with the system's reason.
    WriteFile(File("short.flash"), Bytes(32768, 0));
    EXPECT_FALSE(editor.Open(File("short.flash").string(), {}, -1, error));
    EXPECT_EQ(error, "a Vintari Brevast FlashRAM image is 131072 bytes, got 32768");

    OpenFlash(ResetImage());
    // The page is moved off its default so that a failed Open that reset it would be noticed.
    impl().page = "boxes";
    Json before = impl().document;
    EXPECT_FALSE(editor.Open("", {}, -1, error));
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(impl().page, "boxes");
    EXPECT_EQ(impl().document, before);

    // A successful Open replaces the save already being edited and goes back to the overview, with
    // its scroll position marked for reset.
    OpenFlash(ResetImage(), "other.flash");
    EXPECT_EQ(impl().page, "overview");
    EXPECT_EQ(impl().display_path, "other.flash");
    EXPECT_EQ(impl().scroll_reset, "overview");
}

TEST_F(EditorLifecycle, UndoingAnEditByHandMakesTheEditorCleanAndNothingIsSaved) {
    const std::string path = OpenFlash(ResetImage());
    Json& box = impl().document["boxes"][3];
    // The name is copied out first because the edit overwrites it in the document.
    const Json name = box["box_name"];
    ASSERT_TRUE(impl().EditElement(box, [](Json& b) { b["box_name"] = "FAVES"; }));
    EXPECT_TRUE(editor.HasUnsavedChanges());
    impl().EditElement(impl().document["boxes"][3], [&](Json& b) { b["box_name"] = name; });
    // Being dirty depends on whether the contents differ from what was loaded, not on whether an
    // edit was made. Putting the old name back is enough to be clean again.
    EXPECT_FALSE(editor.HasUnsavedChanges());

    impl().Save();
    EXPECT_EQ(impl().error, "");
    EXPECT_EQ(impl().status, "Nothing to save");
    EXPECT_EQ(impl().status_until, clock + 3000);
    // A save with nothing to write leaves the file's bytes alone and doesn't even create the
    // backup folder.
    EXPECT_EQ(ReadFile(path), ResetImage());
    EXPECT_FALSE(fs::exists(path + ".backups"));
}

TEST_F(EditorLifecycle, SaveWritesThroughTheModelKeepingABackup) {
    const Bytes original = ResetImage();
    const std::string path = OpenFlash(original);
    impl().EditElement(impl().document["boxes"][3], [](Json& b) { b["box_name"] = "FAVES"; });
    // The counts are the model's: an edit cannot change them.
    impl().EditElement(impl().document["boxes"][4], [](Json& b) { b["count"] = 7; });
    // The expected image is built before saving, from the same edits, so the comparison shows that
    // the file holds exactly what the model produced.
    const Bytes expected = impl().EditedFlash().Image();
    impl().Save();
    ASSERT_EQ(impl().error, "");
    EXPECT_EQ(impl().status, "Saved norvane.flash (earlier versions are kept in the .backups folder beside each file)");
    EXPECT_FALSE(impl().dirty);
    const Bytes written = ReadFile(path);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(brevast_save::TextOf(brevast_save::FlashModel::FromImage(written).Export()["boxes"][3]["box_name"]), "FAVES");
    // Everything outside box 3 is unchanged, which also shows that the attempted count in box 4
    // left no trace in the file.
    EXPECT_EQ(OutsideBox(written, 3), OutsideBox(original, 3));
    int backups = 0;
    // The single backup holds the bytes from before the save, not the ones just written.
    for (const auto& entry : fs::directory_iterator(path + ".backups")) {
        EXPECT_EQ(ReadFile(entry.path()), original);
        backups++;
    }
    EXPECT_EQ(backups, 1);
}

TEST_F(EditorLifecycle, AChangeOnDiskIsRefusedAndNothingIsWritten) {
    const std::string path = OpenFlash(ResetImage());
    impl().EditElement(impl().document["boxes"][3], [](Json& b) { b["box_name"] = "FAVES"; });
    Bytes other = ResetImage();
    // Both copies get the same name, so the file on disk is a healthy save that differs only in
    // content. The refusal is therefore about the change and not about damage.
    NameBox(other, 5, 0, "ELSE");
    NameBox(other, 5, 1, "ELSE");
    WriteFile(path, other);
    impl().Save();
    EXPECT_EQ(impl().error, "The save could not be written: norvane.flash changed on disk since it was opened. "
                            "Discard to load it again.");
    // The refused save keeps the edit in memory. The check comes before any backup or write, so
    // the other program's file stays as it is and no backup folder appears.
    EXPECT_TRUE(impl().dirty);
    EXPECT_EQ(ReadFile(path), other);
    EXPECT_FALSE(fs::exists(path + ".backups"));

    // Discard reads the file again instead of going back to what was first opened, so the name
    // written in the meantime shows up in box 5.
    impl().Discard();
    EXPECT_EQ(impl().error, "");
    EXPECT_FALSE(impl().dirty);
    EXPECT_EQ(brevast_save::TextOf(impl().document["boxes"][5]["box_name"]), "ELSE");
}

TEST_F(EditorLifecycle, ABadPrimaryIsEditedFromTheBackup) {
    Bytes original = ResetImage();
    // Copy 1 gets its own name and copy 0 is then damaged, so the name shown tells which copy the
    // editor read.
    NameBox(original, 3, 1, "BACK");
    Damage(original, 17, 0, 3, 0);
    const std::string path = OpenFlash(original);
    Json& box = impl().document["boxes"][3];
    EXPECT_EQ(box["live"], "backup");
    EXPECT_EQ(brevast_save::TextOf(box["box_name"]), "BACK");
    // The edit starts from the good copy's contents. The saved box must therefore have both the
    // new value of 9 and the name "BACK".
    ASSERT_TRUE(impl().EditElement(box, [](Json& b) { b["value"] = 9; }));
    impl().Save();
    ASSERT_EQ(impl().error, "");

    Bytes written = ReadFile(path);
    // Saving the edited box writes both copies alike and validly sealed, which mends the bad
    // primary without a separate repair.
    const uint8_t* primary = ElementIn(written, 17, 0, 3, 0);
    const uint8_t* backup = ElementIn(written, 17, 0, 3, 1);
    EXPECT_EQ(std::memcmp(primary, backup, ElementSize(17)), 0);
    EXPECT_TRUE(Save_IsBlockValid(primary, ElementSize(17)));
    const Json view = brevast_save::FlashModel::FromImage(written).Export()["boxes"][3];
    EXPECT_EQ(brevast_save::TextOf(view["box_name"]), "BACK");
    EXPECT_EQ(view["value"], 9);
    EXPECT_EQ(OutsideBox(written, 3), OutsideBox(original, 3));
}

// With neither copy readable there is nothing to start an edit from. EditElement returns false,
// sets the error and leaves the document and the dirty state alone.
TEST_F(EditorLifecycle, AnElementBadInBothCopiesCannotBeEdited) {
    Bytes original = ResetImage();
    Damage(original, 17, 0, 3, 0);
    Damage(original, 17, 0, 3, 1);
    const std::string path = OpenFlash(original);
    const Json before = impl().document;
    EXPECT_FALSE(impl().EditElement(impl().document["boxes"][3], [](Json& b) { b["box_name"] = "NEW"; }));
    EXPECT_EQ(impl().error, kUnreadable);
    EXPECT_EQ(impl().document, before);
    EXPECT_FALSE(impl().dirty);
    impl().Save();
    EXPECT_EQ(impl().status, "Nothing to save");
    // The damaged bytes are also left exactly as they were.
    EXPECT_EQ(ReadFile(path), original);
}

TEST_F(EditorLifecycle, RepairCopiesAGoodCopyOverABadOne) {
    // This answers true for a box that is bad in at least one copy. It looks the box up on each
    // call, so it gives the current state after a repair or an edit.
    const auto health = [this](int index) { return ElementUnhealthy(impl().document["boxes"][size_t(index)]); };

    // Healthy: nothing changes.
    const std::string path = OpenFlash(ResetImage());
    // Repairing a healthy save still reports that it was done, but nothing differs from the loaded
    // save, so it isn't dirty.
    impl().Repair();
    EXPECT_EQ(impl().status, "Repaired. Save to keep it.");
    EXPECT_FALSE(impl().dirty);

    // One bad copy on each side and one element bad in both.
    Bytes original = ResetImage();
    // Box 2 keeps a good copy 0, box 3 a good copy 1, and box 4 has none. Names are written before
    // the damage because NameBox seals the copy it touches and would make a damaged one valid
    // again.
    NameBox(original, 2, 0, "FRONT");
    NameBox(original, 2, 1, "FRONT");
    Damage(original, 17, 0, 2, 1);
    NameBox(original, 3, 1, "BACK");
    Damage(original, 17, 0, 3, 0);
    Damage(original, 17, 0, 4, 0);
    Damage(original, 17, 0, 4, 1);
    // This writes under the same default name as before, so path still points at the file that is
    // read back after saving.
    OpenFlash(original);
    EXPECT_TRUE(health(2) && health(3) && health(4));
    impl().Repair();
    EXPECT_TRUE(impl().dirty);
    EXPECT_FALSE(health(2));
    EXPECT_FALSE(health(3));
    EXPECT_TRUE(health(4)) << "left for the game's reset";
    EXPECT_EQ(brevast_save::TextOf(impl().document["boxes"][3]["box_name"]), "BACK");
    // An edit after the repair goes with it.
    impl().EditElement(impl().document["boxes"][5], [](Json& b) { b["box_name"] = "LATER"; });
    impl().Save();
    ASSERT_EQ(impl().error, "");
    Bytes written = ReadFile(path);
    for (int index : {2, 3}) {
        EXPECT_EQ(std::memcmp(ElementIn(written, 17, 0, index, 0), ElementIn(written, 17, 0, index, 1), ElementSize(17)), 0)
            << index;
        EXPECT_TRUE(Save_IsBlockValid(ElementIn(written, 17, 0, index, 0), ElementSize(17))) << index;
    }
    // The box without a good copy keeps its old bytes, so Repair neither clears nor reseals it.
    EXPECT_EQ(std::memcmp(ElementIn(written, 17, 0, 4, 0), ElementIn(original, 17, 0, 4, 0), ElementSize(17)), 0);
    const Json view = brevast_save::FlashModel::FromImage(written).Export();
    EXPECT_EQ(brevast_save::TextOf(view["boxes"][2]["box_name"]), "FRONT");
    EXPECT_EQ(brevast_save::TextOf(view["boxes"][3]["box_name"]), "BACK");
    EXPECT_EQ(brevast_save::TextOf(view["boxes"][5]["box_name"]), "LATER");
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorLifecycle, ClosingAsksOnlyWhenThereAreChanges) {
    OpenFlash(ResetImage());
    // Without changes a request to close is carried out at once, with no question.
    editor.RequestClose();
    EXPECT_FALSE(editor.IsOpen());

    OpenFlash(ResetImage());
    impl().EditElement(impl().document["boxes"][3], [](Json& b) { b["box_name"] = "FAVES"; });
    int modal_changes = 0;
    // The callback is counted to check that it runs once when the question opens and once when it
    // goes away, which makes the 2 expected below.
    impl().style.modal_changed = [&] { modal_changes++; };
    editor.RequestClose();
    ASSERT_TRUE(impl().confirm.has_value());
    EXPECT_EQ(impl().confirm->message, "Save the changes before closing?");
    EXPECT_EQ(impl().confirm->other_label, "Close without saving");
    // Back is used up by the open question: it dismisses that and leaves the editor open with its
    // changes.
    EXPECT_TRUE(editor.Back());
    EXPECT_FALSE(impl().confirm.has_value());
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(modal_changes, 2);

    // Close, unlike RequestClose, asks nothing and drops the changes. The next Open starts clean.
    editor.Close();
    EXPECT_FALSE(editor.IsOpen());
    OpenFlash(ResetImage());
    EXPECT_FALSE(editor.HasUnsavedChanges());
}

TEST_F(EditorLifecycle, GameBoySavesOpenOnTheSelectedSlot) {
    // Player 2 has no save and Player 3's cartridge title isn't a known edition, so only the first
    // and last slots are usable here.
    const std::vector<Port::GameBoySlot> slots = {
        GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER"), {"Player 2", "", ""},
        GbSlot("Player 3", "odd.sav", "ODD", "SOMETHING ELSE"), GbSlot("Player 4", "card-c.sav", "SELO", "VINTARI LINTOR")};
    std::string error;
    // The selected number counts slots, not loaded saves. Slot 3 is Player 4, and with the two
    // slots before it left out it becomes page "gb1".
    ASSERT_TRUE(editor.Open("", slots, 3, error)) << error;
    ASSERT_EQ(impl().gb_saves.size(), 2u) << "an unknown edition is left out without a flash save";
    // Open succeeds and still sets the error line, so the player learns why a save is absent.
    EXPECT_EQ(impl().error,
              "Player 3's save odd.sav was left out: its cartridge is not a Game Boy edition the editor knows.");
    EXPECT_EQ(impl().gb_saves[0].title, "Vintari Tamber");
    EXPECT_EQ(impl().gb_saves[1].kind, "lintor");
    EXPECT_EQ(impl().page, "gb1");
    // The path shown is that of the first loaded save, although the page belongs to the second.
    EXPECT_EQ(impl().display_path, "card-a.sav");
    EXPECT_EQ(brevast_save::TextOf(impl().gb_saves[1].document["trainer"]["name"]), "SELO");

    // With no slot selected and no flash save, the first Game Boy save is shown.
    ASSERT_TRUE(editor.Open("", {slots[0]}, -1, error));
    EXPECT_EQ(impl().page, "gb0");
    WriteFile(File("norvane.flash"), ResetImage());
    // Beside a flash save the unknown edition is kept under a general title. Only the empty slot
    // is skipped, so slot 2 becomes page "gb1" out of three saves.
    ASSERT_TRUE(editor.Open(File("norvane.flash").string(), slots, 2, error));
    ASSERT_EQ(impl().gb_saves.size(), 3u);
    EXPECT_EQ(impl().error, "");
    EXPECT_EQ(impl().gb_saves[1].title, "Vintari (Game Boy)");
    EXPECT_EQ(impl().page, "gb1");
    EXPECT_EQ(impl().display_path, "norvane.flash");
}

TEST_F(EditorLifecycle, TwoFilesAreSavedWithTheirBackupsAndAFailedSecondWriteLeavesTheFirstClean) {
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    const Bytes flash = ResetImage();
    WriteFile(File("norvane.flash"), flash);
    std::string error;
    ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {slot}, -1, error)) << error;
    // The box is changed through EditElement, but the trainer's name is written straight into the
    // document. RefreshDirty must follow so that the second change is counted too.
    const auto edit_both = [this](const std::string& box, const std::string& trainer) {
        impl().EditElement(impl().document["boxes"][3], [&](Json& b) { b["box_name"] = box; });
        impl().gb_saves[0].document["trainer"]["name"] = trainer;
        impl().RefreshDirty();
    };
    edit_both("FAVES", "SELO");
    EXPECT_EQ(impl().SectionBadge("gb0"), "*");
    impl().Save();
    ASSERT_EQ(impl().error, "");
    EXPECT_EQ(impl().status,
              "Saved norvane.flash and card-a.sav (earlier versions are kept in the .backups folder beside each file)");
    EXPECT_EQ(impl().SectionBadge("gb0"), "");
    EXPECT_TRUE(fs::is_directory(File("norvane.flash.backups")));
    EXPECT_TRUE(fs::is_directory(File("card-a.sav.backups")));
    // The file is decoded again from disk, so the check doesn't rely on the editor's own copy.
    const Json written = DecodeGen1Save(brevast_save::Gen1Save(ReadFile(File("card-a.sav"))));
    EXPECT_EQ(brevast_save::TextOf(written["trainer"]["name"]), "SELO");

    // The second file's backup cannot be made: the first is written and counts as loaded.
    Port::GameBoySlot other = GbSlot("Player 2", "card-d.sav", "TOVAN", "VINTARI PARSEL");
    ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {other}, -1, error)) << error;
    // A plain file stands where the backup folder has to go, so the backup of card-d.sav fails.
    // The flash save's folder is untouched, and that file is written first.
    WriteFile(File("card-d.sav.backups"), Bytes(1, 0));
    edit_both("LATER", "GRAY");
    impl().Save();
    EXPECT_EQ(impl().error.rfind("The save could not be written: Cannot back up the existing save", 0), 0u)
        << impl().error;
    EXPECT_EQ(brevast_save::TextOf(brevast_save::FlashModel::FromFile(File("norvane.flash").string())
                                       .Export()["boxes"][3]["box_name"]),
              "LATER");
    // After the partial failure the flash save equals its loaded state, while the Game Boy save
    // keeps its mark. The editor as a whole is still dirty because of the second file alone.
    EXPECT_EQ(impl().document, impl().loaded);
    EXPECT_EQ(impl().SectionBadge("gb0"), "*");
    EXPECT_TRUE(impl().dirty);
    fs::remove(File("card-d.sav.backups"));
    // The retry writes only card-d.sav. What counts as the flash file's content on disk must have
    // moved on with the first write, or this save would be refused as changed by someone else.
    impl().Save();
    ASSERT_EQ(impl().error, "") << "the first file is not taken as changed on disk";
    EXPECT_EQ(impl().status, "Saved card-d.sav (earlier versions are kept in the .backups folder beside each file)");
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorLifecycle, ASecondGenerationSaveIsEditedInItsOwnLayout) {
    WriteFile(File("card-b.sav"), Gen2SaveBytes());
    // The edition comes from the title in the cartridge file and not from the save: "VINTARI_HML"
    // leads to the kind, the title and generation 2 checked below.
    WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
    std::string error;
    ASSERT_TRUE(editor.Open("", {{"Player 1", File("card-b.sav").string(), File("card-b.gbc").string()}}, 0, error))
        << error;
    ASSERT_EQ(impl().gb_saves.size(), 1u);
    EXPECT_EQ(impl().gb_saves[0].generation, 2);
    EXPECT_EQ(impl().gb_saves[0].kind, "hemlar");
    EXPECT_EQ(impl().gb_saves[0].title, "Vintari Hemlar");
    // The same document path serves both generations, but the save is written and read back in the
    // second generation's layout.
    impl().gb_saves[0].document["trainer"]["name"] = "PELA";
    impl().RefreshDirty();
    impl().Save();
    ASSERT_EQ(impl().error, "");
    const Json written = brevast_save::DecodeGen2Save(brevast_save::Gen2Save(ReadFile(File("card-b.sav")), false));
    EXPECT_EQ(brevast_save::TextOf(written["trainer"]["name"]), "PELA");
}

TEST_F(EditorLifecycle, AGameBoySaveChangedOnDiskIsRefused) {
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open("", {slot}, 0, error)) << error;
    impl().gb_saves[0].document["trainer"]["name"] = "SELO";
    impl().RefreshDirty();
    // The replacement is a valid save of the same kind with another name, so it is refused for
    // being different and not for being unreadable.
    const Bytes other = Gen1SaveBytes("ELSE");
    WriteFile(slot.save_path, other);
    impl().Save();
    EXPECT_EQ(impl().error, "The save could not be written: card-a.sav changed on disk since it was opened. Discard to "
                            "load it again.");
    // The refused save leaves the newer file in place. Writing it would have lost the other
    // change.
    EXPECT_EQ(ReadFile(slot.save_path), other);
}

// A Game Boy save the editor cannot use is left out with its reason on the error line, and a
// cartridge or save that is a FIFO, a device or a folder holds nothing up.
TEST_F(EditorLifecycle, HostileGameBoySavesAreLeftOutWithTheirReason) {
    // With a flash save and one good slot present, Open succeeds despite the bad save, and its
    // reason can be read from the error line.
    WriteFile(File("norvane.flash"), ResetImage());
    const Port::GameBoySlot good = GbSlot("Player 2", "card-c.sav", "SELO", "VINTARI LINTOR");
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        // The slot is made anew in every round because the previous round removed its files. The
        // save is then replaced by the hostile kind at the same path.
        const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
        ASSERT_TRUE(Testing::MakeHostile(kind, slot.save_path, brevast_save::kSaveFileLimit + 1, "short"));
        // A kind without a reason of its own can be read but is too short: the text "short" gives
        // the 5 bytes in the message. The other reasons leave the bracket open, so the error is
        // compared by its beginning.
        const std::string reason =
            Testing::HostileReason(kind) != nullptr
                ? "cannot read " + slot.save_path + " (" + Testing::HostileReason(kind)
                : std::string("a Game Boy Vintari save is 32768 bytes, got 5");
        std::string error;
        ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {slot, good}, -1, error)) << error;
        ASSERT_EQ(impl().gb_saves.size(), 1u);
        EXPECT_EQ(impl().gb_saves[0].label, "Player 2");
        EXPECT_EQ(impl().error.rfind("Player 1's save card-a.sav was left out: " + reason, 0), 0u) << impl().error;
        // Without the flash save and the good one there is nothing to edit, and the reason says why.
        EXPECT_FALSE(editor.Open("", {slot}, -1, error));
        EXPECT_EQ(error.rfind("No Game Boy save to edit. Player 1's save card-a.sav was left out: " + reason, 0), 0u)
            << error;
        // The same file as the cartridge: no edition, nothing read whole, nothing waited on.
        ASSERT_TRUE(Testing::MakeHostile(kind, slot.cartridge_path, 64u << 20, "short"));
        std::error_code ec;
        // The save path may hold a folder or a special file by now, so it is cleared whatever it
        // is before a good save is written there. Passing an error code keeps a failed removal
        // from throwing.
        fs::remove_all(slot.save_path, ec);
        WriteFile(slot.save_path, Gen1SaveBytes("TAV"));
        ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {slot}, -1, error)) << error;
        ASSERT_EQ(impl().gb_saves.size(), 1u);
        // The save itself is good again, so it is loaded, and the unusable cartridge only costs it
        // its edition title.
        EXPECT_EQ(impl().gb_saves[0].title, "Vintari (Game Boy)");
        // The cartridge path is cleared too, so the next round can put an ordinary file there.
        fs::remove_all(slot.cartridge_path, ec);
    }
}

}  // namespace
