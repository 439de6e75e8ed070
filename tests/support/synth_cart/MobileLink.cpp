// The mobile-link screens' window (MobileLink.h): fragment7's widget records in the console form
// of the widget library (Widgets.h), the records its callbacks read at fixed addresses, and the
// sprite files the screens load.
#include "synth_cart/MobileLink.h"

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Widgets.h"

namespace SynthCart {

namespace {

// Builds a synthetic data window for fragment7 and puts it in a cart with the sprite files that go
// with it. MobileLinkWindow makes the window and PutWidgets fills it: a Builder carves menus,
// styles and state tables out of two address pools, while other records go to fixed addresses.
// Widgets point to styles and tables, which point to selections, labels and materials, so a record
// is written first and its returned address is then stored in the one that refers to it. Put turns
// the window into an image, checks its size and places it. The library_call flag travels through
// all of these down to MenuTable, where it changes a single style.
constexpr int kSprites = 1;
constexpr int kImages = 15;
constexpr uint32_t kEnd = 0xFFFF0000;
constexpr int16_t kTextFile = 63;
// The short table takes 27 words and so ends at 0x8300F734, one word before the long table. A 29th
// entry would overwrite the long table's first pointer.
constexpr uint32_t kShortTable = 0x8300F6C8;
constexpr uint32_t kLongTable = 0x8300F738;
// Eight widgets of 52 bytes fill 0x8300CD00 up to 0x8300CEA0, exactly where one of the fixed list
// ends is written, so there is no room for a ninth row.
constexpr uint32_t kTeamRows = 0x8300CD00;
constexpr uint32_t kCardRows = 0x8300D164;
constexpr uint32_t kWidgetBytes = 52;
constexpr uint32_t kOtherWidgets = 0x8300B400;  // before the fixed records at 0x8300BC40

// The fragment's callbacks (game/link/fragment7.json).
namespace Fn {
// The underlying type is fixed because these addresses lie above the range of a signed 32-bit
// integer. The enum is unscoped so that its values go straight into the uint32_t fields of a
// style.
enum : uint32_t {
    kChooseTopMenu = 0x83007044, kChooseCardSource = 0x83007160, kChooseTeamSource = 0x83007218,
    kChooseManageKind = 0x83007318, kChooseGuide = 0x830074C8, kChooseSavePrompt = 0x830073F8,
    kLeaveGuidePages = 0x83007D10, kUpdateGuidePages = 0x83007ECC, kChooseCard = 0x83008F84,
    kUpdateCardList = 0x830090D0, kChooseCardAction = 0x83007568, kChooseCardSide = 0x830094C8,
    kConfirmCardBattle = 0x830078E4, kChooseConsoleTeam = 0x830095B8, kChooseRules = 0x83002F50,
    kUpdateRulesChoice = 0x83003320, kEnterTeamConfirm = 0x830061BC, kConfirmTeamBattle = 0x83008494,
    kChooseManageAction = 0x83006330, kBackToManager = 0x83006EB0, kBackToPrevious = 0x83008700,
    kViewCard = 0x83008A68, kUpdateViewCardList = 0x83008BB8, kLeaveCardDetail = 0x8300814C,
    kChooseCartridgeCard = 0x83001DAC, kChooseConsoleCard = 0x83001E78, kUpdateConsoleCardList = 0x830022F0,
    kConfirmManageAction = 0x83006B48, kViewTeam = 0x83008960, kLeaveTeamDetail = 0x83008070,
    kChooseConsoleTeamEntry = 0x83001FA4, kViewRulesEntry = 0x83008DC0, kChooseCartridgeRules = 0x830016BC,
    kChooseConsoleRules = 0x83001788, kBoundsTeamRow = 0x83004218, kBoundsCardRow = 0x830042F0,
    kBoundsCardList = 0x83006F30, kBoundsRulesError = 0x830088A0, kDrawBackground = 0x8300136C,
    kDrawHeader = 0x830013A8, kDrawTopMenuText = 0x83006FDC, kDrawTopMenuNote = 0x83007100,
    kDrawNotice = 0x83007C5C, kDrawGuidePages = 0x83007D40, kDrawCardRows = 0x83004CBC,
    kDrawCardListCount = 0x8300928C, kDrawCardSide = 0x83004FC0, kDrawOwnParty = 0x83005740,
    kDrawRulesError = 0x83008740, kDrawTeamRow = 0x83003F40, kDrawRulesChoice = 0x83003000,
    kDrawCartridgeCards = 0x83002424, kDrawConsoleCards = 0x830025AC, kDrawConsoleArrows = 0x83008D18,
    kDrawViewCard = 0x83008188, kDrawCartridgeTeam = 0x83002988, kDrawConsoleTeams = 0x83002ADC,
    kDrawViewTeam = 0x830080AC, kDrawCartridgeRules = 0x83001A3C, kDrawConsoleRules = 0x83001BA4,
};
}  // namespace Fn

constexpr int32_t Position(int32_t host_offset) {
    // A selection counts from 12 bytes into the console state, and the host offset is 8 more than
    // the console's, hence 20 in all. The top menu's cursor at host byte 65 becomes position 45,
    // which is console byte 57.
    return host_offset - 20;
}

// Two bytes of 0xFF make one 16-bit texel, white with its alpha bit set, so the colour on screen
// comes from the tint it is drawn with. The other SpriteImage fields keep their defaults.
SpriteImage Flat(uint16_t width, uint16_t height) {
    SpriteImage s;
    s.width = width;
    s.height = height;
    s.pixels.assign(size_t(width) * height * 2, 0xFF);
    return s;
}

// Writes four consecutive halfwords, 8 bytes in all. The casts keep the bit pattern of a negative
// coordinate.
void PutRect(FragmentWindow& w, uint32_t at, int16_t x, int16_t y, int16_t width, int16_t height) {
    w.Put16(at, uint16_t(x));
    w.Put16(at + 2, uint16_t(y));
    w.Put16(at + 4, uint16_t(width));
    w.Put16(at + 6, uint16_t(height));
}

// A widget's style off the screen (its default where its table lists no state).
WidgetStyleSpec Away(uint32_t draw, uint32_t bounds = Fn::kBoundsCardList) {
    // x = 700 lies past the right edge of the 640-pixel screen. The draw and bounds callbacks are
    // still named, so a row widget keeps its own bounds callback in the states where it is parked
    // here.
    return {0, 0, draw, bounds, 700, 0, 40, 40, 0, 0, 0, 0, 0};
}

// Hands out record space and writes menus, styles and tables into the window, returning addresses
// for other records to refer to. It holds a reference to the window, so it must not outlive it;
// PutWidgets keeps it as a local.
class Builder {
  public:
    explicit Builder(FragmentWindow& w) : w_(w), out_(w) {
        for (int v = 0; v < 3; v++) {
            // Three item and three text materials are made once and shared by the labels and menu
            // items written later, so a change here recolours all of them.
            image_[size_t(v)] = materials_.Take(26);
            out_.ImageMaterial(image_[size_t(v)], kWidgetItemRgb[v]);
            text_[size_t(v)] = materials_.Take(26);
            out_.TextMaterial(text_[size_t(v)], kWidgetTextRgb[v]);
        }
        const uint32_t border = materials_.Take(26), centre = materials_.Take(26);
        out_.ImageMaterial(border, kWidgetFrameRgb);
        out_.FillMaterial(centre, kWidgetCentreRgb);
        // One frame record serves all framed styles, which get its address from Frame().
        frame_ = records_.Take(80);
        out_.Frame(frame_, border, centre, 10);
    }

    // Gives the same material three times, so the picture keeps one colour in all three variants,
    // unlike a menu item. Each call takes another material from the pool, even for a colour used
    // before.
    std::array<uint32_t, 3> Tint(Rgb c) {
        const uint32_t at = materials_.Take(26);
        out_.ImageMaterial(at, c);
        return {at, at, at};
    }
    uint32_t Frame() const { return frame_; }
    // One label (and the list's end) at an address of its own, or in the free records.
    uint32_t Label(int16_t entry, int16_t x, int16_t y, uint32_t at = 0) {
        // Zero means "no address given", which is unambiguous because the window lies at
        // 0x83000000 and up. The 64 bytes hold a 32-byte label and the end after it.
        at = at != 0 ? at : records_.Take(64);
        out_.Label(at, kTextFile, entry, x, y, 8, text_);
        return at;
    }
    // Labels of consecutive entries and their end.
    void Labels(uint32_t at, int n, int16_t entry, int16_t x, int16_t y) {
        for (int i = 0; i < n; i++) {
            // The final false leaves out the end that a single label gets, since it would fall
            // where the next label goes. Four labels from 0x8300D908 are 32 bytes apart, and the
            // one end goes to 0x8300D988. They share a position because the cursor picks which one
            // is drawn.
            out_.Label(at + 32 * uint32_t(i), kTextFile, int16_t(entry + i), x, y, 8, text_, false);
        }
        w_.Put32(at + 32 * uint32_t(n), kEnd);
    }
    // One picture of the white file tinted, and the list's end.
    void Picture(uint32_t at, int16_t x, int16_t y, Rgb c) {
        out_.Image(at, int16_t(kMobilePictureFile), x, y, Tint(c));
    }
    void End(uint32_t at) { w_.Put32(at, kEnd); }

    // A column of n items (a label and a picture each) from (x, y), dy apart; the selection at its
    // own address or in the free records.
    uint32_t Menu(int n, int32_t cursor, uint32_t callback, int16_t dy, uint32_t at = 0, int32_t mask = 0) {
        // The items are taken as one block before any label or picture, because the selection
        // finds them by a single address and a count.
        const uint32_t items = records_.Take(uint32_t(24 * n));
        for (int i = 0; i < n; i++) {
            // With dy = 50 the pictures start at 14, 64, 114 and so on. Each item's rectangle
            // begins 4 pixels higher and is dy - 4 tall, so the first covers 10 to 56 and the next
            // starts at 60.
            const int16_t y = int16_t(14 + dy * i);
            const uint32_t label = records_.Take(64), image = records_.Take(64);
            out_.Label(label, kTextFile, int16_t(40 + i), 44, int16_t(y + 2), 8, text_);
            out_.Image(image, int16_t(kWidgetItemFile), 14, y, image_);
            // Links are item numbers counted from 1: the previous item, then the next, with 0 for
            // none. In a menu of three the items get {0, 2}, {1, 3} and {2, 0}, so the column does
            // not wrap round.
            const std::array<uint8_t, 4> links = {uint8_t(i > 0 ? i : 0), uint8_t(i + 2 <= n ? i + 2 : 0), 0, 0};
            out_.Item(items + 24 * uint32_t(i), links, 8, int16_t(y - 4), 220, int16_t(dy - 4), label, image);
        }
        at = at != 0 ? at : records_.Take(24);
        // A mask of 0 means the menu has none and must stay 0: passing it through Position would
        // give -20. Host offset 0 therefore cannot be used as a mask.
        out_.Selection(at, items, uint8_t(n), Position(cursor), mask != 0 ? Position(mask) : 0, 0, callback);
        return at;
    }
    // Confirm and cancel only.
    uint32_t Buttons(uint32_t callback) {
        const uint32_t at = records_.Take(24);
        // With no items, a count of 0 and no cursor, the callback is all this selection carries.
        out_.Selection(at, 0, 0, 0, 0, 0, callback);
        return at;
    }
    uint32_t Style(const WidgetStyleSpec& s) {
        const uint32_t at = records_.Take(44);
        out_.Style(at, s);
        return at;
    }
    uint32_t Table(const std::vector<std::pair<int16_t, uint32_t>>& entries) {
        // Eight bytes for each state and eight more to close the table.
        const uint32_t at = records_.Take(uint32_t(8 * entries.size() + 8));
        out_.Table(at, entries);
        return at;
    }
    // The same style in each of the states.
    uint32_t Shown(std::initializer_list<int16_t> states, const WidgetStyleSpec& s) {
        // The style is written once and all the entries point to it, so changing that record would
        // change the widget in all these states.
        const uint32_t style = Style(s);
        std::vector<std::pair<int16_t, uint32_t>> entries;
        for (int16_t state : states) {
            entries.push_back({state, style});
        }
        return Table(entries);
    }
    void Widget(uint32_t at, const WidgetStyleSpec& s, uint32_t table) { out_.Widget(at, s, table); }

  private:
    FragmentWindow& w_;
    WidgetWriter out_;
    // This range also covers most of the callback addresses in Fn. The records can lie there
    // because this code stores those addresses as plain numbers and writes no routines behind
    // them.
    WidgetSpace records_{0x83001000, 0x8300B000};
    // This pool begins where the records end and stops at kOtherWidgets, so none of the three
    // areas can grow without moving its neighbour.
    WidgetSpace materials_{0x8300B000, 0x8300B400};
    std::array<uint32_t, 3> image_{}, text_{};
    uint32_t frame_ = 0;
};

// The records the draw and bounds callbacks read by address: lists (an end where nothing is
// drawn), rectangles, the sprite references and the fragment's data.
void PutFixedRecords(FragmentWindow& w, Builder& b) {
    // The fixed pictures are 0x40 bytes apart, which leaves room for a picture and the end that
    // follows it.
    b.Picture(0x8300BC40, 0, 0, kMobilePanelRgb);  // the card panel's frame
    b.Picture(0x8300BC80, 30, 0, kMobileSlotRgb);   // a stored side's slot
    b.End(0x8300BCC0);
    for (uint32_t at : {0x8300BE3Cu, 0x8300BE5Cu, 0x8300BE7Cu, 0x8300BE9Cu}) {
        b.End(at);
    }
    b.Label(0, 20, 16, 0x8300BEBC);
    for (uint32_t at : {0x8300C3FCu, 0x8300C41Cu, 0x8300C43Cu, 0x8300CEA0u, 0x8300CEC0u, 0x8300EA14u, 0x8300EA34u,
                        0x8300EA54u, 0x8300F118u, 0x8300F138u, 0x8300F360u, 0x8300F380u}) {
        b.End(at);
    }
    b.Picture(0x8300CEE0, -30, -20, kMobileSlotRgb);       // a creature's slot
    b.Picture(0x8300CF20, -30, -20, kMobileBreachSlotRgb);  // a slot whose level is outside the range
    b.Labels(0x8300D908, 4, 10, 20, 250);  // the top menu's texts by cursor
    b.Labels(0x8300DBE4, 4, 14, 20, 16);   // its notes
    b.Label(20, 20, 10, 0x8300EE88);        // the rules error
    b.Label(21, 0, 0, 0x8300F88C);          // "vs" of the card rows
    b.End(0x8300F8AC);
    // The rectangles: the card list beside the menu, the card rows' places on the action and
    // confirm screens, the chosen team's card, the header, the managers' cursors and clip.
    PutRect(w, 0x8300F918, 320, 90, 300, 300);
    PutRect(w, 0x8300F8C8, kMobilePanelX, kMobilePanelY, 480, 300);
    PutRect(w, 0x8300F8D0, kMobilePanelX, kMobilePanelY, 480, 300);
    PutRect(w, 0x8300F8C0, kMobileTeamCardX, kMobileTeamCardY, 180, 270);
    // The bound is inclusive: five rectangles, from 0x8300F928 to 0x8300F948, all get the header
    // strip's size.
    for (uint32_t at = 0x8300F928; at <= 0x8300F948; at += 8) {
        PutRect(w, at, 0, 0, 640, 60);
    }
    PutRect(w, 0x8300C3EC, 8, 40, 270, 70);
    PutRect(w, 0x8300C3F4, 0, 40, 290, 300);
    PutRect(w, 0x8300C0F4, 8, 40, 200, 26);
    PutRect(w, 0x8300C0FC, 8, 40, 200, 26);
    PutRect(w, 0x8300C45C, 8, 40, 120, 50);
    // The sprite references: the item mark and the background tile.
    w.Put16(0x8300F82C, kMobileMarkFile);
    // The second halfword is the image number. It is 0 because Put stores these sprite files with
    // a single image.
    w.Put16(0x8300F82E, 0);
    w.Put16(0x8300F84C, kMobileTileFile);
    w.Put16(0x8300F84E, 0);
    // The notice of no usable cartridge, the guides (UI script, pages), the managers' help texts.
    w.PutText(0x8300F950, "NO CARTRIDGE");
    for (uint32_t g = 0; g < 7; g++) {
        // Each guide takes two halfwords, the script and then its page count. Guide 2 writes 212
        // at 0x8300F7C4 and 3 at 0x8300F7C6.
        w.Put16(0x8300F7BC + 4 * g, uint16_t(210 + g));
        w.Put16(0x8300F7BE + 4 * g, 3);
    }
    for (uint32_t k = 0; k < 36; k++) {
        w.Put16(0x8300D4EC + 4 * k, uint16_t(kTextFile));
        // The 36 references run through entries 30 to 41 three times, so k = 13 names entry 31
        // again.
        w.Put16(0x8300D4EE + 4 * k, uint16_t(30 + k % 12));
    }
}

// The menus by state: one widget holds every selection (only one runs a state's input), each state
// its own rectangle, update and draw.
uint32_t MenuTable(Builder& b, bool library_call) {
    namespace M = MobileField;
    // The shared position is narrowed once here, because the styles take 16-bit coordinates.
    const int16_t x = kMobileMenuX, y = kMobileMenuY, mw = kMobileMenuW, mh = kMobileMenuH;
    // The defaults suit a plain framed menu, so most states pass a selection alone. The enter
    // callback comes last, which is why state 19 has to spell out the default draw and update to
    // reach it.
    auto menu = [&](uint32_t selection, uint32_t draw = Fn::kDrawTopMenuNote, uint32_t update = Fn::kUpdateRulesChoice,
                    uint32_t enter = 0) {
        return b.Style({enter, update, draw, Fn::kBoundsCardList, x, y, mw, mh, 0, b.Frame(), selection, 0, 0});
    };
    // A list whose rows the list widgets draw: the selection alone, over them.
    auto rows = [&](uint32_t selection, uint32_t update, int16_t rx, int16_t ry, int16_t rw, int16_t rh) {
        // The rectangle and the menu's pitch must agree with the row widgets in PutWidgets. State
        // 10 starts at y = 90 with a pitch of 100, like the card rows at 90, 190 and 290; state 16
        // uses 60 and 48, like the team rows.
        return b.Style({0, update, 0, Fn::kBoundsCardList, rx, ry, rw, rh, 0, 0, selection, 0, 0});
    };
    // The one place where library_call matters: state 1 names a widget library routine as its
    // update instead of the fragment's own callback. Everything else in the window stays the same.
    const uint32_t top = b.Style({0, library_call ? uint32_t(WidgetFns::kStepStateAnimation) : uint32_t(Fn::kUpdateRulesChoice),
                                  Fn::kDrawTopMenuText, Fn::kBoundsCardList, x, y, mw, mh, 0, b.Frame(),
                                  b.Menu(4, M::kTop, Fn::kChooseTopMenu, 50), 0, 0});
    const uint32_t back = menu(b.Buttons(Fn::kBackToPrevious));
    // This style and the confirm one below are each used by three states, one for each manager, so
    // those states share a selection record and, for confirm, a cursor byte.
    const uint32_t to_manager = menu(b.Buttons(Fn::kBackToManager));
    const uint32_t confirm = menu(b.Menu(2, M::kConfirmCursor, Fn::kConfirmManageAction, 50));
    // States 8, 14, 15, 17, 27, 34, 38 and 42 have no entry. In them the widget falls back to its
    // default, which is off the screen and has no selection.
    return b.Table({
        {1, top},
        {2, menu(b.Menu(2, M::kCardSource, Fn::kChooseCardSource, 50))},
        {3, menu(b.Menu(2, M::kTeamSource, Fn::kChooseTeamSource, 50))},
        {4, menu(b.Menu(3, M::kManageKind, Fn::kChooseManageKind, 50))},
        {5, menu(b.Menu(6, M::kGuide, Fn::kChooseGuide, 44))},
        {6, back},
        {7, menu(b.Menu(3, M::kPromptCursor, Fn::kChooseSavePrompt, 50))},
        {9, b.Style({0, Fn::kUpdateGuidePages, Fn::kDrawGuidePages, Fn::kBoundsCardList, x, y, 580, mh, 0, b.Frame(),
                     b.Buttons(Fn::kLeaveGuidePages), 0, 0})},
        {10, rows(b.Menu(3, M::kCardRow, Fn::kChooseCard, 100), Fn::kUpdateCardList, 320, 90, 300, 300)},
        {11, menu(b.Menu(3, M::kActionCursor, Fn::kChooseCardAction, 50))},
        {12, menu(b.Menu(2, M::kCardSide, Fn::kChooseCardSide, 50))},
        {13, menu(b.Menu(3, M::kBattleCursor, Fn::kConfirmCardBattle, 50, 0, M::kDisabledMask))},
        {16, rows(b.Menu(8, M::kTeamRow, Fn::kChooseConsoleTeam, 48), Fn::kUpdateRulesChoice, 330, 60, 300, 400)},
        {18, b.Style({0, Fn::kUpdateRulesChoice, Fn::kDrawRulesChoice, Fn::kBoundsCardList, 480, 80, 150, 300, 0,
                      b.Frame(), b.Menu(12, M::kRulesChoice, Fn::kChooseRules, 21), 0, 0})},
        {19, menu(b.Menu(3, M::kBattleCursor, Fn::kConfirmTeamBattle, 50, 0, M::kDisabledMask), Fn::kDrawTopMenuNote,
                  Fn::kUpdateRulesChoice, Fn::kEnterTeamConfirm)},
        {20, menu(b.Menu(4, M::kManageAction, Fn::kChooseManageAction, 50))},
        {21, to_manager},
        {22, rows(b.Menu(6, M::kCombinedCard, Fn::kViewCard, 50), Fn::kUpdateViewCardList, 20, 60, 600, 400)},
        {23, menu(b.Buttons(Fn::kLeaveCardDetail))},
        {24, rows(b.Menu(3, M::kCartCardRow, Fn::kChooseCartridgeCard, 71), Fn::kUpdateRulesChoice, kMobileCartBoxX,
                  kMobileBoxY, 290, 300)},
        {25, rows(b.Menu(3, M::kConsoleCardRow, Fn::kChooseConsoleCard, 71, 0x8300C29C), Fn::kUpdateConsoleCardList,
                  kMobileConsoleBoxX, kMobileBoxY, 290, 300)},
        {26, confirm},
        {28, menu(b.Menu(4, M::kManageAction, Fn::kChooseManageAction, 50))},
        {29, to_manager},
        {30, rows(b.Menu(9, M::kCombinedTeam, Fn::kViewTeam, 40), Fn::kUpdateRulesChoice, 20, 60, 600, 400)},
        {31, menu(b.Buttons(Fn::kLeaveTeamDetail))},
        {32, rows(b.Menu(8, M::kConsoleTeamRow, Fn::kChooseConsoleTeamEntry, 40, 0x8300C314), Fn::kUpdateRulesChoice,
                  kMobileConsoleBoxX, kMobileBoxY, 290, 400)},
        {33, confirm},
        {35, menu(b.Menu(4, M::kManageAction, Fn::kChooseManageAction, 50))},
        {36, to_manager},
        {37, rows(b.Menu(13, M::kViewRulesCursor, Fn::kViewRulesEntry, 26), Fn::kUpdateRulesChoice, 20, 60, 600, 400)},
        {39, rows(b.Menu(5, M::kCartRulesRow, Fn::kChooseCartridgeRules, 26), Fn::kUpdateRulesChoice, kMobileCartBoxX,
                  kMobileBoxY, 290, 300)},
        {40, rows(b.Menu(8, M::kConsoleRulesRow, Fn::kChooseConsoleRules, 26, 0x8300C01C), Fn::kUpdateRulesChoice,
                  kMobileConsoleBoxX, kMobileBoxY, 290, 300)},
        {41, confirm},
    });
}

// The order of the widget calls is the order of both tables, and the short table is the first 27
// of the long one. A widget meant for both must therefore come before the three cartridge boxes at
// the end.
void PutWidgets(FragmentWindow& w, bool library_call) {
    Builder b(w);
    PutFixedRecords(w, b);
    const int16_t by = kMobileBoxY;
    auto box = [&](int16_t bx) { return WidgetStyleSpec{0, 0, 0, Fn::kBoundsCardList, bx, by, 290, 400, 0, 0, 0, 0, 0}; };
    // Takes the style by value, so the box passed in is left as it was.
    auto with = [](WidgetStyleSpec s, uint32_t draw) {
        s.draw = draw;
        return s;
    };
    std::vector<uint32_t> order;
    uint32_t next = kOtherWidgets;
    // Without an address the widget goes to the next free place; with one, the free pointer stays
    // put. Of the 30 widgets, 11 are rows at fixed addresses, and the other 19 reach from
    // 0x8300B400 to 0x8300B7DC, short of the fixed records at 0x8300BC40.
    auto widget = [&](const WidgetStyleSpec& s, uint32_t table, uint32_t at = 0) {
        if (at == 0) {
            at = next;
            next += kWidgetBytes;
        }
        b.Widget(at, s, table);
        order.push_back(at);
    };
    // A table address of 0 means there are no states to look up, so the style given here has to be
    // the on-screen one. The header and the rules error are set up in the same way.
    widget({0, 0, Fn::kDrawBackground, Fn::kBoundsRulesError, 0, 0, 640, 480, -2, 0, 0, 0, 0}, 0);
    widget({0, 0, Fn::kDrawHeader, Fn::kBoundsRulesError, 0, 0, 640, 60, -2, 0, 0, 0, 0}, 0);
    widget(Away(0), MenuTable(b, library_call));
    // The card rows: 100 pixels apart on the list, the chosen one moved to the panel's place.
    for (uint32_t i = 0; i < 3; i++) {
        // In states 11 to 13 the style is off the screen, and moving the chosen row to the panel
        // is left to the bounds callback, which is why Away is given the row's own callback here.
        const uint32_t table = b.Table({
            {10, b.Style({0, 0, Fn::kDrawCardRows, Fn::kBoundsCardRow, 320, int16_t(90 + 100 * i), 300, 100, 0, 0, 0,
                          0, 0})},
            {11, b.Style(Away(Fn::kDrawCardRows, Fn::kBoundsCardRow))},
            {12, b.Style(Away(Fn::kDrawCardRows, Fn::kBoundsCardRow))},
            {13, b.Style(Away(Fn::kDrawCardRows, Fn::kBoundsCardRow))},
        });
        // The rows need this fixed, evenly spaced block because the fragment's callbacks reach
        // them by address: row 2 is at 0x8300D1CC.
        widget(Away(Fn::kDrawCardRows, Fn::kBoundsCardRow), table, kCardRows + kWidgetBytes * i);
    }
    // The team rows of the console's list, the chosen one moved to its card's place.
    for (uint32_t i = 0; i < 8; i++) {
        const WidgetStyleSpec away = Away(Fn::kDrawTeamRow, Fn::kBoundsTeamRow);
        const uint32_t table = b.Table({
            {16, b.Style({0, 0, Fn::kDrawTeamRow, Fn::kBoundsTeamRow, 330, int16_t(60 + 48 * i), 300, 48, 0, 0, 0, 0,
                          0})},
            {17, b.Style(away)}, {18, b.Style(away)}, {19, b.Style(away)},
        });
        widget(away, table, kTeamRows + kWidgetBytes * i);
    }
    // The team card spans x = 110 to 290, so the party at 300 stands beside it with a gap of 10
    // pixels.
    const int16_t px = kMobileOwnPartyX, py = kMobileOwnPartyY;
    widget(Away(Fn::kDrawOwnParty), b.Shown({13, 17, 18, 19}, {0, 0, Fn::kDrawOwnParty, Fn::kBoundsCardList, px, py,
                                                               180, 270, 0, 0, 0, b.Label(2, 0, 0), 0}));
    widget(Away(Fn::kDrawCardSide), b.Shown({12}, {0, 0, Fn::kDrawCardSide, Fn::kBoundsCardList, px, py, 180, 270, 0, 0,
                                                   0, b.Label(3, 0, 0), 0}));
    widget(Away(Fn::kDrawGuidePages), b.Shown({9}, {0, 0, Fn::kDrawGuidePages, Fn::kBoundsCardList, 40, 70, 560, 380,
                                                    0, 0, 0, b.Label(4, 0, 0), 0}));
    // State 23 is left out on purpose of this list and of the cartridge's: the card detail widget
    // appears then, and the boxes move off the screen. State 31 does the same for the teams.
    widget(Away(Fn::kDrawConsoleCards),
           b.Shown({20, 21, 22, 24, 25, 26, 27}, with(box(kMobileConsoleBoxX), Fn::kDrawConsoleCards)));
    widget(Away(Fn::kDrawConsoleTeams),
           b.Shown({28, 29, 30, 32, 33, 34}, with(box(kMobileConsoleBoxX), Fn::kDrawConsoleTeams)));
    widget(Away(Fn::kDrawConsoleRules),
           b.Shown({35, 36, 37, 39, 40, 41, 42}, with(box(kMobileConsoleBoxX), Fn::kDrawConsoleRules)));
    widget(Away(Fn::kDrawNotice), b.Shown({1}, {0, 0, Fn::kDrawNotice, Fn::kBoundsCardList, 330, 400, 280, 40, 0, 0, 0,
                                                b.Label(5, 0, 0), 0}));
    widget(Away(Fn::kDrawViewCard), b.Shown({23}, {0, 0, Fn::kDrawViewCard, Fn::kBoundsCardList, kMobilePanelX,
                                                   kMobilePanelY, 480, 300, 0, 0, 0, 0, 0}));
    widget(Away(Fn::kDrawViewTeam), b.Shown({31}, {0, 0, Fn::kDrawViewTeam, Fn::kBoundsCardList, kMobileTeamCardX,
                                                   kMobileTeamCardY, 180, 270, 0, 0, 0, 0, 0}));
    widget(Away(Fn::kDrawCardListCount), b.Shown({10}, {0, 0, Fn::kDrawCardListCount, Fn::kBoundsCardList, 320, 60, 300,
                                                        30, 0, 0, 0, 0, 0}));
    widget(Away(Fn::kDrawConsoleArrows), b.Shown({10}, {0, 0, Fn::kDrawConsoleArrows, Fn::kBoundsCardList, 320, 390,
                                                        300, 30, 0, 0, 0, 0, 0}));
    widget({0, 0, Fn::kDrawRulesError, Fn::kBoundsRulesError, 0, 0, 640, 60, 0, 0, 0, 0, 0}, 0);
    // In state 1 the menu widget draws the top menu's text, so the note needs a widget of its own,
    // to the right of the menu, which ends at x = 290.
    widget(Away(Fn::kDrawTopMenuNote), b.Shown({1}, {0, 0, Fn::kDrawTopMenuNote, Fn::kBoundsCardList, 330, 90, 280, 300,
                                                     0, b.Frame(), 0, 0, 0}));
    // The cartridge's boxes: in the long table only.
    widget(Away(Fn::kDrawCartridgeTeam),
           b.Shown({28, 29, 30, 32, 33, 34}, with(box(kMobileCartBoxX), Fn::kDrawCartridgeTeam)));
    widget(Away(Fn::kDrawCartridgeRules),
           b.Shown({35, 36, 37, 39, 40, 41, 42}, with(box(kMobileCartBoxX), Fn::kDrawCartridgeRules)));
    widget(Away(Fn::kDrawCartridgeCards),
           b.Shown({20, 21, 22, 24, 25, 26, 27}, with(box(kMobileCartBoxX), Fn::kDrawCartridgeCards)));
    // The loop below indexes 30 entries without checking, so a widget added or dropped above has
    // to stop here rather than shift the tables or read past the list.
    if (order.size() != 30) {
        throw Clash("the mobile-link window needs 30 widgets");
    }
    for (uint32_t i = 0; i < 30; i++) {
        w.Put32(kLongTable + 4 * i, order[i]);
        if (i < 27) {
            w.Put32(kShortTable + 4 * i, order[i]);
        }
    }
}

void Put(Cart& cart, bool library_call) {
    // The 0x100 here pairs with the 0x100 that MobileLinkWindow takes off the ROM range, so the
    // two should change together. The check below catches an image that has outgrown the range.
    Bytes image = MobileLinkWindow(library_call).Image(0x100);
    if (image.size() > kRomEnd_fragment7 - kRomStart_fragment7) {
        throw Clash("fragment7 does not fit its range");
    }
    // An earlier step may already have put a fragment7 in the cart. In that case its contents are
    // replaced under the same name instead of being placed a second time.
    if (cart.Has("fragment7")) {
        cart.Replace("fragment7", std::move(image));
    } else {
        cart.Place(kRomStart_fragment7, std::move(image), "fragment7");
    }
    // 96 pixels make twelve cells of 8 x 14.
    SpriteImage digits = Flat(96, 14);
    const std::pair<uint16_t, SpriteImage> sprites[] = {
        {kMobileDigitFile, digits},           {kMobileMarkFile, Flat(8, 8)},       {118, Flat(32, 32)},
        {51, Flat(12, 12)},                   {254, Flat(12, 12)},                 {154, Flat(12, 12)},
        {kMobileTileFile, Flat(32, 32)},      {kMobilePictureFile, Flat(32, 32)},  {kWidgetBorderFile, Flat(24, 24)},
        {kWidgetItemFile, Flat(24, 16)},
    };
    for (const auto& [file, image_of] : sprites) {
        // Each file holds a single image, which is why the sprite references in the window use
        // image 0.
        cart.SetArchiveFile(kSprites, file, SpriteFile({image_of}));
    }
    std::vector<SpriteImage> faces;
    // The position in kMobileFaceRgb becomes the image number within the file, so reordering the
    // colours changes which face is shown.
    for (const Rgb& c : kMobileFaceRgb) {
        SpriteImage face;
        face.width = face.height = 64;
        const uint16_t texel = Rgba5551(c.r, c.g, c.b);
        for (int i = 0; i < 64 * 64; i++) {
            // Texels are stored high byte first, the console's byte order. These are filled by
            // hand because Flat can give nothing but white.
            face.pixels.push_back(uint8_t(texel >> 8));
            face.pixels.push_back(uint8_t(texel));
        }
        faces.push_back(face);
    }
    cart.SetArchiveFile(kImages, kMobileFaceFile, SpriteFile(faces));
}

}  // namespace

FragmentWindow MobileLinkWindow(bool library_call) {
    // The window starts at the fragment's link address, so the absolute 0x8300xxxx addresses used
    // above can be written as they stand.
    FragmentWindow w(kLinkAddress_fragment7, kRomEnd_fragment7 - kRomStart_fragment7 - 0x100);
    PutWidgets(w, library_call);
    return w;
}

void MobileLinkArea(Cart& cart) {
    Put(cart, false);
}

void MobileLinkLibraryCallArea(Cart& cart) {
    Put(cart, true);
}

}  // namespace SynthCart
