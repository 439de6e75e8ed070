// The save editor's plain functions: names, numbers, choice lists, counts, health and the progress
// summaries, as tables of cases.
#include "EditorFixture.h"

#include "port/save/Gen2.h"

namespace {

using namespace Port;
using EditorTesting::Bytes;
using EditorTesting::Json;

// Feeds literal strings, small JSON records and one exported flash document to the editor's text
// and counting functions, and compares what comes back. The functions read two pieces of global
// state rather than taking them as arguments: the current generation and the installed game data.
// Each test therefore starts in generation 1, switches or installs what it needs before calling,
// and teardown takes the data away again. The species and choice-list tests depend on this most,
// since the same call gives other rows, names or numbers after a switch.
class EditorText : public ::testing::Test {
  protected:
    void SetUp() override { SetCurrentGeneration(1); }
    void TearDown() override {
        // The choice-list test begins by expecting bare numbers such as "#025", so names installed
        // by an earlier test must not outlive it.
        brevast_save::SetGameData(nullptr);
        SetCurrentGeneration(1);
    }
};

TEST_F(EditorText, NamesAsShownAndAsEdited) {
    // Display text turns the UTF-8 female and male signs into " F" and " M" and drops the brackets
    // of <PK> and <MN>. A tag without its closing bracket stays as typed.
    EXPECT_EQ(DisplayName("\xE2\x99\x80\xE2\x99\x82<PK><MN>x"), " F MPKMNx");
    EXPECT_EQ(DisplayName("<PK"), "<PK");
    // The editable form goes the other way: tags stay tags, and the signs become <M> and <F>,
    // which can be typed on a plain keyboard.
    EXPECT_EQ(EditableName("<PK>\xE2\x99\x82"), "<PK><M>");
    EXPECT_EQ(EditableName("A\xE2\x99\x80"), "A<F>");
    EXPECT_EQ(ZeroPad(25, 3), "025");
    // The width is a minimum, so a longer number is not cut.
    EXPECT_EQ(ZeroPad(1234, 3), "1234");
    EXPECT_EQ(TypeColor("Fire"), 0xF08030u);
    // Type names match by exact case. An unknown name gets one grey and an empty name a darker
    // one.
    EXPECT_EQ(TypeColor("fire"), 0x888888u);
    EXPECT_EQ(TypeColor(""), 0x666666u);
    ASSERT_EQ(SpecialCharacters().size(), 39u);
    EXPECT_EQ(SpecialCharacters()[0].second, "<M>  male sign");
    EXPECT_EQ(SpecialCharacters()[20].second, "(space)");
    EXPECT_EQ(SpecialCharacters()[38].first, "\xC3\xAF");
}

TEST_F(EditorText, NumberTexts) {
    // Leading spaces and a sign are accepted, and reading stops at the decimal point, so "12.7"
    // gives 12. Empty text counts as 0, but a sign without digits is no number. '/' is the
    // character just before '0' in ASCII, which tests the lower edge of the digit check. One past
    // INT64_MAX is refused, not clamped.
    const struct {
        const char* text;
        std::optional<int64_t> value;
    } cases[] = {
        {"12", 12},          {"12.7", 12},  {"  -5", -5},  {"+7", 7},     {"", 0},
        {"-", std::nullopt}, {"x1", std::nullopt},          {"/3", std::nullopt},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseNumberText(c.text), c.value) << c.text;
    }
}

TEST_F(EditorText, SpeciesOfRecordsInEachGeneration) {
    brevast_save::SetGameData(EditorTesting::SyntheticGameData());
    // Number and label can disagree. Species 152 is outside generation 1, so its number is 0 while
    // the label still shows 152; in generation 2 it is valid but has no name in the data, hence
    // "#152". Names match without regard to case, and the label keeps the record's own spelling.
    // FINALIS is number 251, so generation 1 gives 0 for it.
    const struct {
        int generation;
        Json record;
        int number;
        const char* label;
    } cases[] = {
        {1, {{"species", 25}}, 25, "NUMMET"},
        {1, {{"species", 152}}, 0, "Unknown #152"},
        {2, {{"species", 152}}, 152, "#152"},
        {2, {{"species", 251}}, 251, "FINALIS"},
        {1, {{"species", "nummet"}}, 25, "nummet"},
        {1, {{"species", "FINALIS"}}, 0, "FINALIS"},
        {1, {{"species_index", 300}}, 0, "Unknown #300"},
        {1, Json::object(), 0, "Unknown #0"},
        {2, Json(), 0, "Unknown #0"},
    };
    for (const auto& c : cases) {
        SetCurrentGeneration(c.generation);
        EXPECT_EQ(SpeciesNumber(c.record), c.number) << c.record.dump();
        EXPECT_EQ(SpeciesLabel(c.record), c.label) << c.record.dump();
    }
}

TEST_F(EditorText, ChoiceListsFollowTheGeneration) {
    const auto ids = [](const std::vector<ChoiceOption>& rows) {
        std::vector<int> out;
        for (const ChoiceOption& r : rows) {
            out.push_back(r.id);
        }
        return out;
    };
    // Without the game's data the lists hold numbers.
    SetCurrentGeneration(2);
    // 251 species and the "None" row at index 0, which makes a row's index equal its id.
    EXPECT_EQ(SpeciesChoices(true).size(), 252u);
    EXPECT_EQ(SpeciesChoices(true)[25].label, "#025");
    EXPECT_EQ(ItemName(40), "#040");
    EXPECT_EQ(ItemChoices(-1).size(), 255u);

    brevast_save::SetGameData(EditorTesting::SyntheticGameData());
    const std::vector<ChoiceOption> species = SpeciesChoices(true);
    ASSERT_EQ(species.size(), 252u);
    EXPECT_EQ(species.front().label, "None");
    EXPECT_EQ(species.back().id, 251);
    EXPECT_EQ(species.back().label, "#251 FINALIS");
    EXPECT_EQ(species[2].label, "#002");
    // What a creature can hold: the named items of the ordinary and ball pockets; a filter takes one.
    std::vector<int> holdable;
    std::vector<int> keys;
    // The comparison below is exact, in ids and in order, so a holdable item added to the
    // synthetic data must be added here too, in ascending order.
    for (int item : {1, 4, 40, 200, 201}) {
        const int pocket = brevast_save::vintari::Gen2ItemPocket(item);
        (pocket <= 1 ? holdable : keys).push_back(item);
    }
    EXPECT_EQ(ids(ItemChoices(-1)), holdable);
    for (const ChoiceOption& row : ItemChoices(2)) {
        EXPECT_EQ(brevast_save::vintari::Gen2ItemPocket(row.id), 2) << row.id;
    }
    EXPECT_FALSE(keys.empty()) << "the synthetic items include one a creature cannot hold";
    EXPECT_EQ(ItemName(40), "TONIC");
    EXPECT_EQ(ItemName(41), "Unknown item 41");

    const std::vector<ChoiceOption> moves = MoveChoices();
    ASSERT_EQ(moves.size(), 252u);
    EXPECT_EQ(moves[0].label, "- no move -");
    // The sort starts after row 0, because "- no move -" stays first whatever its label.
    EXPECT_TRUE(std::is_sorted(moves.begin() + 1, moves.end(),
                               [](const ChoiceOption& a, const ChoiceOption& b) { return a.label < b.label; }));
    const auto buzz = std::find_if(moves.begin(), moves.end(), [](const ChoiceOption& r) { return r.id == 3; });
    // BUZZ shows no power between its type and its PP, while TAP below shows 40.
    EXPECT_EQ(buzz->label, "BUZZ   Electric  20 PP");
    const auto tap = std::find_if(moves.begin(), moves.end(), [](const ChoiceOption& r) { return r.id == 1; });
    EXPECT_EQ(tap->label, "TAP   Normal 40  35 PP");

    SetCurrentGeneration(1);
    // Passing false leaves out the "None" row: 151 rows, not 152. The move list keeps its "no
    // move" row, so 165 moves give 166.
    EXPECT_EQ(SpeciesChoices(false).size(), 151u);
    EXPECT_EQ(MoveChoices().size(), 166u);
    EXPECT_EQ(ItemChoices(-1).size(), 250u) << "no first-generation item names: numbers";
    EXPECT_EQ(ItemName(40), "#040");
}

TEST_F(EditorText, RoundsAndRuns) {
    // The second argument fills group2_rooms and the third group1_rooms, so the arguments do not
    // follow the group numbers.
    const auto round = [](int w0, int w2, int w4, std::vector<int> completion, int present) {
        return Json{{"group0_rooms", w0}, {"group2_rooms", w2},         {"group1_rooms", w4},
                    {"completion", completion}, {"present", present}};
    };
    // Rooms are counted as set bits: 0x1FF, 0x1FF and 0x3 give 9 + 9 + 2 = 20, and 0xFFFF in all
    // three still gives 20, so bits beyond those are ignored. The status does not need rooms: full
    // completion values alone read "Complete", and a present flag alone reads "In progress". A
    // zero in the last completion value is enough to hold back "Complete". Values of the wrong
    // type count as 0.
    const struct {
        Json round;
        const char* status;
        const char* note;
    } rounds[] = {
        {round(0, 0, 0, {0, 0, 0, 0}, 0), "Not started", "nothing cleared yet"},
        {round(1, 0, 0, {0, 0, 0, 0}, 0), "In progress", "1 castle room cleared"},
        {round(0, 0, 0, {0, 1, 0, 0}, 0), "In progress", "nothing cleared yet"},
        {round(0, 0, 0, {0, 0, 0, 0}, 1), "In progress", "nothing cleared yet"},
        {round(0x1FF, 0x1FF, 0x3, {1, 0x0F, 0x0F, 1}, 1), "Complete", "20 castle rooms cleared"},
        {round(0xFFFF, 0xFFFF, 0xFFFF, {0xFF, 0x0F, 0x0F, 0}, 1), "In progress", "20 castle rooms cleared"},
        {round(0, 0, 0, {1, 0x1F, 0x0F, 1}, 0), "Complete", "nothing cleared yet"},
        {Json(), "Not started", "nothing cleared yet"},
        {Json{{"group0_rooms", "x"}, {"completion", "x"}}, "Not started", "nothing cleared yet"},
    };
    for (const auto& c : rounds) {
        EXPECT_EQ(RoundStatus(c.round), c.status) << c.round.dump();
        EXPECT_EQ(ClearedRoomsText(c.round), c.note) << c.round.dump();
    }

    // The bytes C2 B7 are the middle dot in UTF-8. In mode 7 room 3 is shown as "Gym 4", counting
    // from one, while room 12 is shown as a stage with its number unchanged. Mode 4 leaves its
    // room out, an unknown mode is shown by number, and a null header reads as mode 0.
    const struct {
        Json header;
        const char* line;
    } runs[] = {
        {{{"mode", 6}, {"room", 5}, {"match", 2}, {"second_round", 1}},
         "Prime Cup \xC2\xB7 Ember Ball division \xC2\xB7 battle 2 \xC2\xB7 Round 2"},
        {{{"mode", 7}, {"room", 12}, {"match", 0}}, "Gym Leader Castle \xC2\xB7 stage 12 \xC2\xB7 battle 0"},
        {{{"mode", 7}, {"room", 3}, {"match", 1}}, "Gym Leader Castle \xC2\xB7 Gym 4 \xC2\xB7 battle 1"},
        {{{"mode", 42}, {"match", 0}}, "Mode 42 \xC2\xB7 battle 0"},
        {{{"mode", 4}, {"room", 3}, {"match", 3}}, "Petit Cup \xC2\xB7 battle 3"},
        {Json(), "Free Battle \xC2\xB7 battle 0"},
    };
    for (const auto& c : runs) {
        EXPECT_EQ(RunModeLine(c.header), c.line) << c.header.dump();
    }
}

TEST_F(EditorText, CountsAndHealthOfTheFlashDocument) {
    Bytes image = EditorTesting::ResetImage();
    Json doc = brevast_save::FlashModel::FromImage(image).Export();
    EXPECT_EQ(ElementList(doc).size(), size_t(kSaveElementCount));
    EXPECT_EQ(HealthOf(doc).unhealthy, 0);
    EXPECT_EQ(HealthOf(doc).total, 88);
    EXPECT_EQ(CountTeams(doc), 0);
    EXPECT_FALSE(HasSavedRun(doc));
    // Whether a run exists is decided by the header's mode; no creature is added here.
    doc["saved_party"]["header"]["mode"] = 3;
    EXPECT_TRUE(HasSavedRun(doc));

    // A used team slot with members counts; one without members or not used does not; nor does one
    // whose copies are both bad, whatever it says.
    doc["teams"][0][1]["used"] = true;
    doc["teams"][0][1]["entries"] = Json::array({Json{{"species", 25}}});
    doc["teams"][0][2]["used"] = true;
    doc["teams"][1][0]["entries"] = Json::array({Json{{"species", 25}}});
    doc["teams"][2][0] = {{"used", true}, {"entries", {1}}, {"live", nullptr},
                          {"status", {{"primary", "invalid"}, {"backup", "invalid"}}}};
    EXPECT_EQ(CountTeams(doc), 1);
    doc["boxes"][3]["entries"] = Json::array({1, 2, 3});
    doc["boxes"][4]["entries"] = Json::object({{"a", 1}});
    // The array adds 3 and the object with one member adds 1.
    EXPECT_EQ(CountLabCreatures(doc), 4);
    doc["item_lists"][1]["entries"] = Json::array({Json{{"item", 4}, {"quantity", 1}}});
    EXPECT_EQ(CountItems(doc), 1);
    EXPECT_EQ(CountTeams(Json::object()), 0);
    EXPECT_EQ(CountLabCreatures(Json()), 0);

    // One bad copy or two make an element unhealthy; valid copies that differ do not.
    EditorTesting::Damage(image, 16, 0, 0, 0);
    EditorTesting::Damage(image, 17, 0, 1, 1);
    EditorTesting::Damage(image, 17, 0, 2, 0);
    EditorTesting::Damage(image, 17, 0, 2, 1);
    uint8_t* other = EditorTesting::ElementIn(image, 18, 0, 0, 1);
    other[2] ^= 1;
    // The copy is sealed again after its byte changes, so it is valid yet differs from its twin.
    // Without this it would count as a fourth unhealthy element.
    Save_SealBytes(other, EditorTesting::ElementSize(18), 1);
    const Json damaged = brevast_save::FlashModel::FromImage(image).Export();
    EXPECT_EQ(HealthOf(damaged).unhealthy, 3);
    // Null holds no entries, while a lone number counts as one.
    EXPECT_EQ(EntryCount(Json()), 0);
    EXPECT_EQ(EntryCount(Json(5)), 1);
}

}  // namespace
