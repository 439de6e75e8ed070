#pragma once

// The save editor's state and its parts, shared by its source files and its tests. The public
// object (SaveEditor.h) only forwards here.
//
// Every flash edit goes through EditElement and the model's sealed edit path; the Lab boxes' Game
// Boy pane moves creatures converted by FlashCreature.h, and the flash save's creatures are edited
// as second-generation records. The Game Boy pages (trainer, party, items, TM/HM, PC boxes) share
// one box index, which each page clamps to its own count. Tests (label save_editor) draw the editor
// on a headless GUI and click items found by label (testing/GuiItems.h, through Dear ImGui's item
// hooks, which the one imgui target compiles in as no-ops); save_editor_game_tests (tests/game/)
// open each page edit's saved image with the game's own save layer.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "port/save/FlashModel.h"
#include "port/save_editor/SaveEditor.h"

namespace Port {

using Json = brevast_save::Json;

// Editor colours, 0xRRGGBB.
namespace EditorColor {
constexpr uint32_t kNeutral = 0x2A313C;
constexpr uint32_t kNeutralHover = 0x353D4A;
constexpr uint32_t kAccent = 0x23406B;
constexpr uint32_t kSaveDirty = 0x2EA043;
constexpr uint32_t kSlotFace = 0x1A1F27;
constexpr uint32_t kBright = 0xE6E9EE;
constexpr uint32_t kGrey = 0x8B95A3;
constexpr uint32_t kWarning = 0xD29922;
constexpr uint32_t kSuccess = 0x2EA043;
constexpr uint32_t kError = 0xE5484D;
constexpr uint32_t kDiscOutline = 0x0B0E13;
constexpr uint32_t kDiscUnknown = 0x555555;
}  // namespace EditorColor
ImU32 Packed(uint32_t rgb, uint8_t alpha = 255);
ImVec4 ColorOf(uint32_t rgb);

// The generation whose tables the species, move and item functions read: 2 on the flash save's
// pages (the game keeps species 1-251) and the second-generation Game Boy pages, 1 on the first.
int CurrentGeneration();
void SetCurrentGeneration(int generation);

// ---- Plain functions (no editor state)

// A document value by the save model's integer rule; `fallback` when it cannot be read.
int64_t IntOf(const Json& value, int64_t fallback = 0);
// An object's member by that rule; `fallback` when it is missing or cannot be read.
int64_t MemberInt(const Json& object, const char* key, int64_t fallback = 0);

struct ChoiceOption {
    int id;
    std::string label;
};

// The document's name as shown: the gender signs as " F" / " M", the ligatures as "PK" / "MN".
std::string DisplayName(const std::string& text);
// The name as the name field edits it: the gender signs as "<F>" / "<M>".
std::string EditableName(const std::string& text);
std::string ZeroPad(int64_t n, int width);
// "#025": a number where the game data gives no name.
std::string NumberLabel(int64_t n);
// A creature's species number in the current generation (0: none or unknown).
int SpeciesNumber(const Json& record);
// "#025 NAME", "#025" without a name, "Unknown #0" for a record without a species.
std::string SpeciesLabel(const Json& record);
// The colour of a type name; empty: no type.
uint32_t TypeColor(const std::string& name);
const std::vector<std::pair<std::string, std::string>>& SpecialCharacters();

// A number field's text read as a base-10 integer from its start ("" is 0); none when no digit can
// be read or it does not fit 64 bits.
std::optional<int64_t> ParseNumberText(const std::string& text);

// The installed game data as the current generation sees it: empty names, no types and zero values
// where there is none (the first generation has no item names of its own).
std::string SpeciesNameOf(int64_t species);
std::array<std::string, 2> SpeciesTypesOf(int64_t species);
struct MoveInfo {
    std::string name;
    std::string type;
    int power = 0;
    int pp = 0;
};
MoveInfo MoveInfoOf(int64_t move);
// A move's PP with that many PP Ups; 0 without the move's data.
int MovePp(int64_t move, int pp_ups);
// The moves a new creature of the species knows at that level, oldest first, 0 for none.
std::array<int, 4> StartingMoves(int64_t species, int64_t level);
// A move of a record ({"move": number or name}) as a number of the current generation; 0 when unknown.
int MoveNumber(const Json& move);
std::string ItemNameOf(int64_t item);
// -1 without a name, else its pocket: 0 ordinary, 1 ball, 2 key item, 3 machine.
int ItemKindOf(int64_t item);

std::vector<ChoiceOption> SpeciesChoices(bool with_none);
std::vector<ChoiceOption> ItemChoices(int kind_filter);
std::vector<ChoiceOption> MoveChoices();
std::string ItemName(int64_t item);

// Elements of the flash document, one per element of the save, in document order: key path text
// and JSON pointer.
struct ElementRow {
    std::string path;
    Json::json_pointer pointer;
};
std::vector<ElementRow> ElementList(const Json& document);
// Whether the element has a valid copy the editor can change.
bool ElementEditable(const Json& element);
// One copy bad (the game repairs it from the other) or both (the game resets the element).
bool ElementUnhealthy(const Json& element);
struct SaveHealth {
    int unhealthy = 0;
    int total = 0;
};
SaveHealth HealthOf(const Json& document);

// Counts of the flash document; missing members count as empty.
int CountTeams(const Json& document);
int CountLabCreatures(const Json& document);
int CountItems(const Json& document);
bool HasSavedRun(const Json& document);
// Entries of a value: an array's or object's size, 0 for null, 1 for anything else.
int64_t EntryCount(const Json& value);

// Progress of one round record of the settings element.
bool RoundComplete(const Json& round);
int RoundRoomsCleared(const Json& round);
std::string RoundStatus(const Json& round);
std::string ClearedRoomsText(const Json& round);
// The saved party's header in one line.
std::string RunModeLine(const Json& header);

// A shared box index as one save uses it: inside 0 to box_count - 1 (0 without boxes).
int ClampBoxIndex(int index, size_t box_count);

// ---- The editor

struct SaveEditor::Impl {
    // One Game Boy save being edited.
    struct GbSaveEntry {
        std::string label;
        std::string title;
        std::string kind;
        std::string save_path;
        std::string display_path;
        Json loaded;
        Json document;
        int generation = 1;
    };

    struct ConfirmPanel {
        std::string message;
        std::string confirm_label;
        std::function<void()> on_confirm;
        std::string cancel_label = "Cancel";
        std::function<void()> on_other;
        std::string other_label;
    };

    struct ChooserState {
        std::string title;
        std::vector<ChoiceOption> options;
        int current = -1;
        std::function<void(int)> on_pick;
        char filter[32] = {};
        bool focus_filter = true;
        bool first_frame = true;
    };

    // The creature editor's request: where the creature lives, the record (null: a new one), the
    // defaults of a new one and what to do with the result.
    struct MonCtx {
        std::string title;
        Json record;
        Json default_trainer_name = "TAMBER";
        int32_t default_trainer_id = 0;
        int32_t default_level = 50;
        std::function<void(const Json&)> on_done;
        std::function<void()> on_remove;
    };

    // The open creature editor: species, moves and the held item as numbers, shown with their
    // names where the game data has them.
    struct MonDialogState {
        MonCtx request;
        int tab = 0;
        int species = 0;
        Json nickname = "";
        int32_t level = 50;
        std::array<int, 4> moves{};
        std::array<int, 4> pp_ups{};
        Json trainer_name = "TAMBER";
        int32_t trainer_id = 0;
        std::array<int32_t, 4> dvs{15, 15, 15, 15};         // attack, defense, speed, special
        std::array<int32_t, 5> stat_exp{};                  // HP, attack, defense, speed, special
        int generation = 1;
        int32_t held_item = 0;
        int32_t friendship = 70;
        int32_t virus = 0;
        int32_t caught = 0;
        bool egg = false;
        Json preview;
        std::vector<std::string> warnings;
        std::string error_text;
    };

    bool open = false;
    std::string n64_path;
    std::string display_path;
    std::optional<brevast_save::FlashModel> flash;  // the flash save as loaded
    Json loaded;
    Json document;
    std::vector<GbSaveEntry> gb_saves;
    bool dirty = false;
    std::string page = "overview";
    std::optional<MonDialogState> mon_dialog;
    std::optional<ChooserState> chooser;
    std::map<ImGuiID, std::string> symbol_requests;
    std::optional<ConfirmPanel> confirm;
    std::string status;
    uint64_t status_until = 0;
    ImVec2 status_min, status_max;  // where the title bar's status was last drawn (screen pixels)
    std::string error;
    ImGuiID chooser_activation = 0;  // a text box that takes the keyboard focus when next drawn
    std::map<ImGuiID, std::string> text_inputs;
    EditorHostStyle style;
    const EditorHostStyle* style_ref = &style;
    std::string scroll_reset;
    int team_box = 0;  // the registered teams page's box
    int team_slot = 0; // and its slot
    int lab_box = 0;   // the Lab boxes page's box
    int gb_box = 0;    // the Game Boy PC box, shared by the Game Boy pages: each clamps it to its own count
    int lab_gb_save = 0;   // the Lab page's Game Boy save
    int lab_gb_side = -1;  // and its side: -1 the party, else that PC box
    int gb_tab = 1;    // the Game Boy pages' tab: 0 trainer, 1 party, 2 PC boxes, 3 items, 4 Vintalog, 5 TM/HM
    // The tick clock in milliseconds; tests may replace it.
    std::function<uint64_t()> now_ms;

    Impl();

    // Lifecycle.
    bool Open(const std::string& n64, const std::vector<GameBoySlot>& slots, int selected, std::string& error_text);
    void Reload();
    void Save();
    void Discard();
    void RequestClose();
    void Back();
    void RefreshDirty();
    void Notify(const std::string& text);
    void ShowError(const std::string& text);
    // The flash save as Save would write it: the edits applied to the loaded image through the
    // model's edit path, then the repair when one was asked for.
    brevast_save::FlashModel EditedFlash() const;

    // Shell.
    void Draw(ImVec2 top_left, ImVec2 bottom_right);
    void SelectPage(const std::string& key);
    std::vector<std::pair<std::string, std::string>> Sections() const;
    std::string SectionBadge(const std::string& key) const;
    void AskConfirm(const std::string& message, const std::string& confirm_label, std::function<void()> on_confirm);
    void DrawConfirm();
    void DrawChooser();
    bool Modal() const { return confirm.has_value() || chooser.has_value() || mon_dialog.has_value(); }
    void Heading(const std::string& text);
    void GreyWrapped(const std::string& text);
    void ColoredWrapped(uint32_t rgb, const std::string& text);

    // Widgets.
    float S() const { return style_ref->scale; }
    float ButtonHeight() const { return (style_ref->large ? 38.0f : 24.0f) * S(); }
    float CardHeight() const { return (style_ref->large ? 52.0f : 44.0f) * S(); }
    // The last item was clicked, or the host says the controller activated it.
    bool Clicked(bool gui_click) const;
    bool PlainButton(const char* label, ImVec2 size = ImVec2(0, 0));
    bool ColorButton(const char* label, uint32_t rgb, float width, float height);
    int ChoiceRow(const char* id, const std::vector<std::string>& labels, int current, float width);
    void PickerButton(const char* id, const std::string& label, float width, const std::function<void()>& on_click);
    bool MonCard(const char* id, const Json& record, float width);
    bool SlotButton(const char* id, const char* label, float width, bool enabled);
    void TypeDisc(ImDrawList* draw, ImVec2 centre, float radius, const Json& record);
    // The one way a page changes an element of the flash document: refused (with the reason in the
    // error line) when the element has no valid copy; counts stay the model's.
    bool EditElement(Json& element, const std::function<void(Json&)>& edit);

    // Fields.
    std::optional<std::string> TextInputField(const char* label, const std::string& current, float width,
                                              bool numbers_only);
    std::optional<int64_t> NumberField(const char* id, int64_t value, int64_t minimum, int64_t maximum, float width,
                                       int64_t step);
    bool CheckBox(const char* label, bool& flag);
    void OpenChooser(const std::string& title, std::vector<ChoiceOption> options, int current,
                     std::function<void(int)> on_pick);
    std::optional<std::string> NameField(const char* label, const Json& value, size_t capacity, float width);

    // The creature editor.
    void OpenMonDialog(MonCtx request);
    void DrawMonDialog();
    void RefreshMonPreview();
    Json BuildMonDescription() const;
    void UseStartingMoves(int species);

    // Summaries and the overview.
    void Repair();
    bool SummaryCard(const char* id, const std::string& caption, const std::string& value, const std::string& note,
                     float width);
    void PageOverview();

    // The flash save's pages.
    void PageProgress();
    void PageTeams();
    void PageBoxes();
    void PageItems();
    void PageRun();
    // A Game Boy save's page and its tabs; the tabs say whether they changed the document.
    void PageGameBoy(size_t index);
    bool GbTrainerTab(GbSaveEntry& entry);
    // The party (box < 0) or a PC box through the box grid.
    void GbMonsTab(size_t index, int box);
    bool GbItemsTab(GbSaveEntry& entry);
    bool GbVintalogTab(GbSaveEntry& entry);
    bool GbTmHmTab(GbSaveEntry& entry);
    // The health line of an element with no readable copy, then true; false when it can be edited.
    bool ElementReadOnly(const Json& element);

    // An editable list of {"item", "quantity"} entries; every change goes to `edit`.
    using ListEdit = std::function<void(Json& entries)>;

    // The box grid. `move` draws a filled cell's move control and answers whether it moved the
    // creature away; `form` turns a grid's records into the creature editor's and back (empty: the
    // records are the editor's own).
    using MoveControl = std::function<bool(size_t index, const Json& record)>;
    struct CellForm {
        std::function<Json(const Json& record)> to_editor;
        // The record to store from the editor's result and the record it replaces (null: a new one).
        std::function<Json(const Json& finished, const Json& before)> from_editor;
    };
    void BoxCells(const char* id, const Json& entries, size_t capacity, const MonCtx& request,
                  bool allow_removing_last, const std::function<void(ListEdit)>& edit, const MoveControl& move,
                  float cell_width, const CellForm& form = {});
    // "<" label ">": steps `index` through `count` boxes, wrapping; the index is clamped first.
    void BoxSelector(const char* id, int count, int& index, const std::function<std::string(int)>& label);
    // A move control of the card's height; a disabled one says why in its tooltip.
    bool MoveArrow(const char* label, bool enabled, const std::string& why_not);
    // The Lab page's Game Boy pane beside the Lab box, and the two moves, each converting the
    // record into the other form or refused where the model has no conversion.
    void LabGameBoyPane(float width, float height);
    bool MoveLabToGameBoy(size_t index, const Json& record);
    bool MoveGameBoyToLab(size_t index, const Json& record);
    // The list the Lab page's Game Boy pane shows (null: none), its capacity and place name.
    Json* LabGameBoyList();
    void ItemRows(const char* id, const Json& entries, size_t capacity, const std::function<void(ListEdit)>& edit,
                  const std::string& empty_text, int kind_filter, int64_t max_quantity = 99);
    // The second generation's key item pocket: items without quantities, at most 25.
    void KeyItemRows(const Json& entries, const std::function<void(ListEdit)>& edit);
};

// The names of a save editor page's messages that tests compare.
std::string ChangedOnDiskText(const std::string& display_path);

}  // namespace Port
