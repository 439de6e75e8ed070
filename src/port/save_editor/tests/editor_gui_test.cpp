// The save editor drawn on a headless GUI: the shell's sections, badges and buttons, the shortcuts,
// the chooser, the overview, the number and name fields and the item rows, clicked and typed into
// as a user would.
#include "EditorFixture.h"

#include "port/save/SaveText.h"

namespace {

using namespace EditorTesting;
using Port::ChoiceOption;

using EditorGui = EditorTest;

// Each section label carries its count in its text, so "Lab boxes  (0)" stops matching as soon as
// that section holds an entry. Looking an item up by label therefore checks the count as well.
TEST_F(EditorGui, ShellListsTheFlashSectionsWithTheirBadges) {
    Bytes image = ResetImage();
    OpenFlash(image);
    Frame();
    for (const char* label : {"Overview", "Progress & options", "Registered teams  (0)", "Lab boxes  (0)",
                              "Item boxes  (0)", "Saved cup run"}) {
        EXPECT_NE(items->Find(label), nullptr) << label;
    }
    EXPECT_TRUE(items->Find("Save")->disabled);
    EXPECT_TRUE(items->Find("Discard")->disabled);
    EXPECT_FALSE(items->Find("Close")->disabled);
    EXPECT_EQ(items->Find("Repair"), nullptr) << "a healthy save";
    EXPECT_EQ(Port::CurrentGeneration(), 2);

    // The edit goes to the document directly, not through a click, and gives box 1 a single entry.
    // The labels and the buttons' disabled state show it only once another frame is drawn.
    impl().EditElement(impl().document["boxes"][1], [](Json& b) { b["entries"] = Json::array({Json{{"species", 25}}}); });
    Frame();
    EXPECT_NE(items->Find("Lab boxes  (1)"), nullptr);
    EXPECT_FALSE(items->Find("Save")->disabled);

    Click("Registered teams  (0)");
    EXPECT_EQ(impl().page, "teams");
    Click("Overview");
    EXPECT_EQ(impl().page, "overview");

    // Ctrl+S saves; the status shows for three seconds.
    Key(ImGuiKey_S, true);
    EXPECT_FALSE(impl().dirty);
    // rfind with position 0 gives 0 only when the text starts with the prefix, so the wording
    // after the file name is left open here.
    EXPECT_EQ(impl().status.rfind("Saved norvane.flash", 0), 0u);
    EXPECT_EQ(impl().status_until, clock + 3000);
}

// The title bar's status reads whole whatever the file's name: beside the name while it fits before
// the buttons, else under the title bar, never under the buttons.
TEST_F(EditorGui, TheStatusNeverRunsUnderTheButtons) {
    // The two names stand for the two layouts: "a.flash" has 7 characters and fits beside the
    // buttons, while the other has 45 and must go below. The size check of under 10 further down
    // tells them apart.
    for (const std::string name : {"a.flash", "Team Trials Archive (Second Copy, Kept).flash"}) {
        SCOPED_TRACE(name);
        OpenFlash(ResetImage(), name);
        impl().EditElement(impl().document["boxes"][2], [](Json& b) { b["box_name"] = "HELD"; });
        Key(ImGuiKey_S, true);
        ASSERT_EQ(impl().status.rfind("Saved " + name, 0), 0u) << impl().status;
        // The status must have been drawn with its new text before its corners are compared with
        // the buttons.
        Frame();
        const Testing::GuiItem* discard = items->Find("Discard");
        const Testing::GuiItem* close = items->Find("Close");
        ASSERT_NE(discard, nullptr);
        ASSERT_NE(close, nullptr);
        // Screen y grows downwards, so a status whose top lies above the bottom of Discard shares
        // the title bar's row. Otherwise it has to start at or below that bottom edge.
        const bool beside = impl().status_min.y < discard->rect.Max.y;
        EXPECT_EQ(beside, name.size() < 10) << "where the status stands";
        if (beside) {
            EXPECT_LE(impl().status_max.x, discard->rect.Min.x);
        } else {
            EXPECT_GE(impl().status_min.y, discard->rect.Max.y);
            EXPECT_LE(impl().status_max.x, close->rect.Max.x) << "wrapped to the panel";
        }
    }
}

TEST_F(EditorGui, TheSaveShortcutWaitsForChangesAndForModalViewsToClose) {
    const std::string path = OpenFlash(ResetImage());
    Key(ImGuiKey_S, true);
    // The status stays empty instead of reading "Nothing to save", which Save itself would leave,
    // so the shortcut is held back before Save is reached.
    EXPECT_EQ(impl().status, "") << "nothing changed";
    impl().EditElement(impl().document["boxes"][2], [](Json& b) { b["box_name"] = "HELD"; });
    impl().OpenChooser("Pick", {{1, "A"}}, -1, [](int) {});
    impl().chooser->focus_filter = false;  // no text box has the keyboard
    Frame();
    // With no text box active, the open chooser is the one thing left that can hold the shortcut
    // back. Without this check the next expectation could pass for the wrong reason.
    ASSERT_FALSE(ImGui::GetIO().WantTextInput);
    Key(ImGuiKey_S, true);
    EXPECT_TRUE(impl().dirty) << "a chooser is open";
    // The chooser is dropped without a pick, and a frame passes with nothing modal before the key
    // is pressed again.
    impl().chooser.reset();
    Frame();
    Key(ImGuiKey_S, true);
    EXPECT_FALSE(impl().dirty);
    EXPECT_EQ(brevast_save::TextOf(brevast_save::FlashModel::FromFile(path).Export()["boxes"][2]["box_name"]), "HELD");
}

// With an empty flash path there is no Overview, and each Game Boy save gets a section named after
// its player and edition. The cartridge title "VINTARI TAMBER" appears as "Vintari Tamber" after a
// middle dot, written here as its two UTF-8 bytes.
TEST_F(EditorGui, WithoutAFlashSaveOnlyTheGameBoySectionsAreListed) {
    std::string error;
    ASSERT_TRUE(editor.Open("", {GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER"),
                                 GbSlot("Player 2", "card-b.sav", "MIRA", "VINTARI LINTOR")},
                            -1, error))
        << error;
    Frame();
    EXPECT_EQ(items->Find("Overview"), nullptr);
    EXPECT_NE(items->Find("Player 1 \xC2\xB7 Vintari Tamber"), nullptr);
    // Writing into the save's document bypasses EditElement, so RefreshDirty has to be called for
    // the change to be noticed. Only the changed save gets the "(*)" mark.
    impl().gb_saves[1].document["trainer"]["name"] = "TESTER";
    impl().RefreshDirty();
    Frame();
    EXPECT_NE(items->Find("Player 2 \xC2\xB7 Vintari Lintor  (*)"), nullptr);
    EXPECT_NE(items->Find("Player 1 \xC2\xB7 Vintari Tamber"), nullptr);
    // A page key past the entries draws an empty page.
    impl().SelectPage("gb7");
    Frame();
    EXPECT_NE(items->Find("Save"), nullptr);
    // The buttons are drawn even for an unknown page, and Save is enabled because Player 2's
    // change is still pending.
    EXPECT_FALSE(items->Find("Save")->disabled);
}

TEST_F(EditorGui, OverviewRepairsABadElement) {
    Bytes image = ResetImage();
    // Only copy 0 of box 6 is damaged. Copy 1 stays good, which gives Repair something to copy
    // from.
    Damage(image, 17, 0, 6, 0);
    OpenFlash(image);
    Click("Repair");
    // Repair works on the loaded save in memory, so it counts as an unsaved change and can still
    // be discarded.
    EXPECT_TRUE(impl().dirty);
    EXPECT_EQ(impl().status, "Repaired. Save to keep it.");
    Frame();
    EXPECT_EQ(items->Find("Repair"), nullptr);
    EXPECT_FALSE(items->Find("Save")->disabled);

    // The Discard button asks first.
    Click("Discard");
    ASSERT_TRUE(impl().confirm.has_value());
    EXPECT_TRUE(items->Find("Lab boxes  (0)")->disabled) << "the sections wait while a panel is open";
    // The same label now answers the question instead of asking it: this click clears the panel
    // and drops the repair.
    Click("Discard");
    EXPECT_FALSE(impl().confirm.has_value());
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorGui, ChooserFiltersPicksAndCloses) {
    OpenFlash(ResetImage());
    int picked = -1;
    impl().OpenChooser("Pick", {{1, "xABCy"}, {2, "Abcd"}, {3, "Other"}}, 2, [&](int id) { picked = id; });
    // The first frame asks for the keyboard and the next gives it to the filter box. Characters
    // queued earlier would reach no text box.
    Frame();
    Frame();
    ImGui::GetIO().AddInputCharactersUTF8("abc");
    Frame();
    Frame();
    // The typed "abc" is held as "ABC" and matches anywhere in a label without regard to case: in
    // the middle of "xABCy" and at the start of "Abcd".
    EXPECT_STREQ(impl().chooser->filter, "ABC");
    EXPECT_NE(items->Find("xABCy"), nullptr);
    EXPECT_NE(items->Find("Abcd"), nullptr);
    EXPECT_EQ(items->Find("Other"), nullptr);
    Click("Abcd");
    // Option 2 was also the current one, so picking the current choice again still calls the
    // callback.
    EXPECT_EQ(picked, 2);
    EXPECT_FALSE(impl().chooser.has_value());

    // A second chooser replaces the first without calling it; Escape closes it.
    impl().OpenChooser("One", {{1, "A"}}, -1, [&](int) { picked = 100; });
    impl().OpenChooser("Two", {{1, "B"}}, -1, [&](int) { picked = 200; });
    Frame();
    Frame();
    EXPECT_EQ(items->Find("A"), nullptr);
    // The filter has the keyboard: Escape leaves it first, then closes the chooser only.
    for (int i = 0; i < 3 && impl().chooser; i++) {
        // The number of presses needed depends on whether the filter is active, so the loop allows
        // up to three. It stops once the chooser is gone, since one more Escape would close the
        // editor.
        Key(ImGuiKey_Escape);
    }
    EXPECT_FALSE(impl().chooser.has_value());
    EXPECT_TRUE(editor.IsOpen());
    // The value from the first pick is still there, so neither the replaced chooser nor the one
    // closed by Escape called back.
    EXPECT_EQ(picked, 2);
    // Nothing modal and nothing changed: Escape closes the editor.
    Key(ImGuiKey_Escape);
    EXPECT_FALSE(editor.IsOpen());
}

TEST_F(EditorGui, NumberFieldClampsAndIgnoresWhatItCannotRead) {
    int64_t value = 1;
    int changes = 0;
    int64_t minimum = 1;
    int64_t maximum = 100;
    int64_t step = 1;
    // The lambda reads the value, limits and step by reference, so the test can change them
    // between frames. The field only reports a new value; unless the caller stores it, the next
    // frame draws the old one.
    const auto draw = [&] {
        if (const auto v = impl().NumberField("level", value, minimum, maximum, 70.0f, step)) {
            value = *v;
            changes++;
        }
    };
    Click("-", draw);
    EXPECT_EQ(changes, 0) << "at the minimum";
    // The cases run in order and each starts from the value the previous one left. "12.7" gives
    // 12, then "-" holds no number and leaves 12, while an empty box goes to the minimum of 1.
    // "a1b2" loses its letters and reads as 12.
    const struct {
        const char* typed;
        int64_t value;
    } cases[] = {{"150", 100}, {"0", 1}, {"12.7", 12}, {"-", 12}, {"", 1}, {"99999999", 100}, {"a1b2", 12}};
    for (const auto& c : cases) {
        Type("", c.typed, draw);
        EXPECT_EQ(value, c.value) << c.typed;
    }
    value = 100;
    changes = 0;
    Click("+", draw);
    EXPECT_EQ(changes, 0) << "at the maximum";
    minimum = 0;
    maximum = 65535;
    step = 256;
    // 65500 + 256 would be 65756, past the maximum, so the step is cut short at 65535 instead of
    // being refused.
    value = 65500;
    Click("+", draw);
    EXPECT_EQ(value, 65535);
}

TEST_F(EditorGui, NameFieldReturnsOnlyWhatTheFieldCanHold) {
    Json name = "IVO";
    std::optional<std::string> got;
    size_t capacity = 11;
    // An open chooser is drawn in place of the field, so the field can return nothing until the
    // chooser has closed. The returned text is kept in got until a case resets it.
    const auto draw = [&] {
        if (impl().chooser) {
            impl().DrawChooser();
        } else if (auto v = impl().NameField("##nick", name, capacity, 150.0f)) {
            got = v;
            name = *v;
        }
    };
    // The capacity includes the end mark: 11 allows 10 characters and 8 allows 7. An empty result
    // means the name was cleared, while nullopt means the text was refused. The dash literal is
    // split before "B" because B is a hex digit and would be read as part of the escape.
    const struct {
        size_t capacity;
        const char* typed;
        std::optional<std::string> result;
    } cases[] = {
        {11, "timbel", "timbel"},
        {11, "ABCDEFGHIJ", "ABCDEFGHIJ"},
        {11, "ABCDEFGHIJK", std::nullopt},
        {11, "<f>", "\xE2\x99\x80"},
        {11, "A\xE2\x80\x93" "B", "A-B"},
        {11, "", ""},
        {8, "ABCDEFG", "ABCDEFG"},
        {8, "ABCDEFGH", std::nullopt},
    };
    for (const auto& c : cases) {
        capacity = c.capacity;
        name = "IVO";
        got.reset();
        Type("", c.typed, draw);
        EXPECT_EQ(got, c.result) << c.typed;
        // A refused text leaves the stored name alone and names the limit, 10 for a capacity of
        // 11. The next accepted text clears that error.
        if (!c.result) {
            EXPECT_NE(impl().error.find("cannot be written in the Game Boy alphabet or is too long (" +
                                        std::to_string(c.capacity - 1) + " characters at most)"),
                      std::string::npos)
                << impl().error;
            EXPECT_EQ(name, "IVO");
        } else {
            EXPECT_EQ(impl().error, "");
        }
    }
    // Leaving the box without a change returns nothing, even for a stored name not in its canonical
    // form.
    name = Json{{"text", "IVO"}, {"raw", "88958E50"}};
    got.reset();
    // This enters the text box, then presses the mouse on an empty spot to leave it. If the field
    // returned "IVO" here, the caller would replace the whole object and lose its raw bytes.
    Click("", draw);
    ImGui::GetIO().AddMousePosEvent(1200, 700);
    Frame(draw);
    ImGui::GetIO().AddMouseButtonEvent(0, true);
    Frame(draw);
    ImGui::GetIO().AddMouseButtonEvent(0, false);
    Frame(draw);
    EXPECT_FALSE(got.has_value());

    // The female sign is edited as <F>; a byte escape keeps its byte.
    capacity = 11;
    name = "\xE2\x99\x80";
    Frame(draw);
    EXPECT_EQ(impl().text_inputs.begin()->second, "<F>");
    Type("", "<1F>", draw);
    ASSERT_TRUE(got);
    EXPECT_EQ(brevast_save::EncodeGbText(*got, 11, kSaveNameEnd)[0], 0x1F);

    // A picked symbol is added to the stored name at once.
    name = "IVO";
    got.reset();
    Click("Symbols", draw);
    ASSERT_TRUE(impl().chooser.has_value());
    EXPECT_EQ(impl().chooser->options.size(), 39u);
    Click("\xC3\xA9  e acute", draw);
    // The click was handled while only the chooser was drawn, so it takes another frame for the
    // field to return the extended name.
    Frame(draw);
    EXPECT_EQ(got, "IVO\xC3\xA9");
}

// ItemRows doesn't change the list itself. It passes each edit as a function, and the caller
// decides what to run it on; here that is the local list, at once.
TEST_F(EditorGui, ItemRowsHandEditsToTheCaller) {
    Json entries = Json::array();
    size_t capacity = 3;
    const auto draw = [&] {
        if (impl().chooser) {
            impl().DrawChooser();
        } else {
            impl().ItemRows("items", entries, capacity, [&](Port::SaveEditor::Impl::ListEdit edit) { edit(entries); },
                            "No items", -1);
        }
    };
    Frame(draw);
    EXPECT_FALSE(items->Find("+ Add item")->disabled);
    Click("+ Add item", draw);
    EXPECT_EQ(entries, Json::parse(R"([{"item": 40, "quantity": 1}])"));

    // Quantities are held between 1 and 99, so 0 is stored as 1 and 250 as 99.
    for (const auto& [typed, stored] : {std::pair{"0", 1}, std::pair{"250", 99}}) {
        Type("", typed, draw);
        EXPECT_EQ(entries[0]["quantity"], stored) << typed;
    }

    // Three entries fill the capacity of 3, which disables the add button. The extra key on the
    // first entry is there to show what an item change keeps.
    entries = Json::parse(R"([{"item": 5, "quantity": 3, "extra": 1}, {"item": 6, "quantity": 1},
                              {"item": 7, "quantity": 2}])");
    Frame(draw);
    EXPECT_TRUE(items->Find("+ Add item")->disabled);
    Click("#005  v", draw);
    ASSERT_TRUE(impl().chooser.has_value());
    EXPECT_EQ(impl().chooser->current, 5);
    Click("#009", draw);
    // Changing the item writes a new entry: the quantity of 3 carries over, but the extra key
    // doesn't.
    EXPECT_EQ(entries[0], Json::parse(R"({"item": 9, "quantity": 3})"));

    // "x" on the second row.
    Frame(draw);
    // Every row has a button labelled "x", so a click by label couldn't choose the second one. The
    // buttons are collected in drawing order and the middle one is clicked by position.
    std::vector<const Testing::GuiItem*> removes;
    for (const Testing::GuiItem& item : items->items) {
        if (item.label == "x") {
            removes.push_back(&item);
        }
    }
    ASSERT_EQ(removes.size(), 3u);
    // The position is copied out before the next frame, because the pointers refer to the list of
    // drawn items and that is rebuilt.
    const ImVec2 at = removes[1]->Centre();
    ImGui::GetIO().AddMousePosEvent(at.x, at.y);
    Frame(draw);
    ImGui::GetIO().AddMouseButtonEvent(0, true);
    Frame(draw);
    ImGui::GetIO().AddMouseButtonEvent(0, false);
    Frame(draw);
    EXPECT_EQ(entries, Json::parse(R"([{"item": 9, "quantity": 3}, {"item": 7, "quantity": 2}])"));
    // The list has dropped to two of three entries, and the add button shows it on the next frame.
    Frame(draw);
    EXPECT_FALSE(items->Find("+ Add item")->disabled);
}

}  // namespace
