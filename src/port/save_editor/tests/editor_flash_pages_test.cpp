// The flash save's pages driven with clicks and typing: each kind of edit, saved, changes only the
// two copies of its element, leaves every element of the image valid and reads back as edited.
#include "EditorFixture.h"

#include "port/save/SaveText.h"

namespace {

using namespace EditorTesting;

struct ElementRef {
    int32_t type, box, index;
};

// Writes one copy's bytes through `patch` and seals it again.
void PatchBoth(Bytes& image, ElementRef e, const std::function<void(uint8_t*)>& patch) {
    for (int copy = 0; copy < 2; copy++) {
        uint8_t* p = ElementIn(image, e.type, e.box, e.index, copy);
        patch(p);
        Save_SealBytes(p, ElementSize(e.type), 1);
    }
}

// A reset image with commentary off, a saved run of one creature and one item in the first item
// list.
Bytes PagesImage() {
    Bytes image = ResetImage();
    PatchBoth(image, {20, 0, 0}, [](uint8_t* p) { p[kSaveSettingsOptions + kSaveOptionsFlags] = 0; });
    PatchBoth(image, {21, 0, 0}, [](uint8_t* p) {
        Save_Write16(p + kSavePartyHeader, 3);
        Save_Write16(p + kSavePartyCount, 1);
        p[kSavePartyMembers] = 25;  // species
        p[kSavePartyMembers + 2] = 1;    // a move
        p[kSavePartyMembers + 29] = 50;  // level
    });
    PatchBoth(image, {18, 0, 0}, [](uint8_t* p) {
        p[1] = 1;
        const uint32_t first = Save_GetBlockLayout(18)->first_entry;
        p[first] = 5;
        p[first + 1] = 3;
    });
    return image;
}

// The image with both copies of one element zeroed.
Bytes Outside(Bytes image, ElementRef e) {
    for (int copy = 0; copy < 2; copy++) {
        std::memset(ElementIn(image, e.type, e.box, e.index, copy), 0, ElementSize(e.type));
    }
    return image;
}

int64_t IntOfFlags(const Json& document) {
    return Port::MemberInt(document.at("settings").at("options"), "option_flags");
}

using EditorFlashPages = EditorTest;

TEST_F(EditorFlashPages, EachEditChangesOnlyItsElementAndReadsBack) {
    const struct Case {
        const char* name;
        const char* page;
        ElementRef element;
        std::function<void()> act;
        std::function<void(const Json& saved)> check;
    } cases[] = {
        {"team name", "teams", {16, 0, 0}, [this] { Type("", "ROCKETS", nullptr, 0); },
         [](const Json& doc) {
             EXPECT_EQ(brevast_save::TextOf(doc["teams"][0][0]["name"]), "ROCKETS");
         }},
        {"a new team creature", "teams", {16, 0, 0},
         [this] {
             Click("+ Add");
             Click("Choose a species  v");
             Click("#025");
             Click("Add");
         },
         [](const Json& doc) {
             const Json& team = doc["teams"][0][0];
             ASSERT_EQ(team["entries"].size(), 1u);
             EXPECT_EQ(team["entries"][0]["species"], 25);
             EXPECT_EQ(team["entries"][0]["level"], 50);
             EXPECT_EQ(brevast_save::TextOf(team["entries"][0]["trainer_name"]), "TAMBER");
             EXPECT_EQ(team["used"], true);
         }},
        {"a run creature", "run", {21, 0, 0},
         [this] {
             Click("m");
             ASSERT_TRUE(impl().mon_dialog.has_value());
             Frame();
             EXPECT_EQ(items->Find("Remove"), nullptr) << "the run keeps its last creature";
             impl().mon_dialog->held_item = 7;
             Click("Done");
         },
         [](const Json& doc) {
             const Json& mon = doc["saved_party"]["entries"][0];
             EXPECT_EQ(mon["held_item"], 7);
             EXPECT_EQ(mon["species"], 25);
             EXPECT_EQ(mon["level"], 50) << "without game data the level stands";
             EXPECT_EQ(doc["saved_party"]["count"], 1);
         }},
        {"box name", "boxes", {17, 0, 0}, [this] { Type("Box name", "FAVES"); },
         [](const Json& doc) { EXPECT_EQ(brevast_save::TextOf(doc["boxes"][0]["box_name"]), "FAVES"); }},
        {"item quantity", "items", {18, 0, 0}, [this] { Type("", "200", nullptr, 0); },
         [](const Json& doc) {
             EXPECT_EQ(doc["item_lists"][0]["entries"], Json::parse(R"([{"item": 5, "quantity": 200}])"));
         }},
        {"commentary", "progress", {20, 0, 0}, [this] { Click("Commentary"); },
         [](const Json& doc) { EXPECT_EQ(IntOfFlags(doc) & 1, 1); }},
        {"delete run", "run", {21, 0, 0},
         [this] {
             Click("Delete saved run");
             Click("Delete");
         },
         [](const Json& doc) {
             EXPECT_EQ(doc["saved_party"]["header"]["mode"], 0xFFFF);
             EXPECT_EQ(doc["saved_party"]["count"], 0);
             EXPECT_EQ(doc["saved_party"]["entries"], Json::array());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes original = PagesImage();
        const std::string path = OpenFlash(original);
        impl().SelectPage(c.page);
        Frame();
        c.act();
        ASSERT_TRUE(impl().dirty);
        impl().Save();
        ASSERT_EQ(impl().error, "");

        const Bytes written = ReadFile(path);
        EXPECT_EQ(Outside(written, c.element), Outside(original, c.element));
        for (uint32_t n = 0; n < kSaveElementCount; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            for (int copy = 0; copy < 2; copy++) {
                EXPECT_TRUE(Save_IsBlockValid(written.data() + Save_ImageOffset(e, copy), e.size))
                    << "type " << int(e.type) << " index " << int(e.index) << " copy " << copy;
            }
        }
        c.check(brevast_save::FlashModel::FromImage(written).Export());
    }
}

TEST_F(EditorFlashPages, CommentaryIsBitZeroAndTheOtherFlagsStay) {
    Bytes image = PagesImage();
    PatchBoth(image, {20, 0, 0}, [](uint8_t* p) { p[kSaveSettingsOptions + kSaveOptionsFlags] = 0x06; });
    OpenFlash(image);
    impl().SelectPage("progress");
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x07);
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x06);
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorFlashPages, AnElementBadInBothCopiesIsShownReadOnly) {
    Bytes image = PagesImage();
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
