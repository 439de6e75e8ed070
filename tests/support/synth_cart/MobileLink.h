// The mobile-link screens' window in the synthetic image ("mobile-link"): fragment7's 27- and
// 30-widget tables, whose widgets name only the fragment's own callbacks (those run the widget
// library's selection step and drawing themselves), the records the callbacks read at their fixed
// addresses, and the sprite files the screens load. "mobile-link-library-call" is the same window
// with one widget naming a routine of the widget library, which the screens refuse.
//
// The selections' cursor and mask positions name the fields of the screens' state by host offset
// (console byte 12 + p is host byte p + 20); the screens' tests check them against the state.
#pragma once

#include <cstdint>

#include "synth_cart/Cart.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

// Host offsets in the screens' state of the fields the selections name.
namespace MobileField {
enum : int32_t {
    kTop = 65, kCardSource = 66, kTeamSource = 67, kCardRow = 68, kTeamRow = 71, kManageKind = 73,
    kManageAction = 74, kCombinedCard = 75, kCombinedTeam = 76, kCartCardRow = 78, kConsoleCardRow = 79,
    kCartRulesRow = 80, kConsoleRulesRow = 81, kCardSide = 82, kGuide = 83, kConsoleTeamRow = 84,
    kRulesChoice = 85, kDisabledMask = 261916,
    // Menus that keep no cursor of their own use spare bytes of the selections.
    kPromptCursor = 69, kActionCursor = 70, kConfirmCursor = 72, kBattleCursor = 77, kViewRulesCursor = 87,
};
}  // namespace MobileField

// Where the widgets sit on their screens, for the read-back: the menu, the card panel of the card
// battle's action menu (state 11), the chosen team's card on the rules choice (states 17-19) with
// the own party beside it, and the managers' two card boxes.
inline constexpr int kMobileMenuX = 30, kMobileMenuY = 90, kMobileMenuW = 260, kMobileMenuH = 300;
inline constexpr int kMobilePanelX = 80, kMobilePanelY = 70;
inline constexpr int kMobileTeamCardX = 110, kMobileTeamCardY = 80;
inline constexpr int kMobileOwnPartyX = 300, kMobileOwnPartyY = 80;
inline constexpr int kMobileBoxY = 60, kMobileCartBoxX = 20, kMobileConsoleBoxX = 330;
// The tiled background's tint (the screens' own), the card panel's and the slot backgrounds'
// pictures (a level breach has its own), and the menu items' colour.
inline constexpr Rgb kMobileBackgroundRgb{110, 140, 210};
inline constexpr Rgb kMobilePanelRgb{60, 40, 120};
inline constexpr Rgb kMobileSlotRgb{40, 110, 60};
inline constexpr Rgb kMobileBreachSlotRgb{150, 40, 40};
// The sprite files: the digit strip (file 239, white cells 8 x 14 and the symbol), the item mark
// (file 240, 8 x 8 white), the background tile (32 x 32 white) and the pictures (32 x 32 white).
inline constexpr uint16_t kMobileDigitFile = 239;
inline constexpr uint16_t kMobileMarkFile = 240;
inline constexpr uint16_t kMobileTileFile = 476;
inline constexpr uint16_t kMobilePictureFile = 477;
// The trainer pictures: archive 15's file 64, three flat 64 x 64 faces (the player's look 0 and 1,
// a card side's image by its picture byte).
inline constexpr uint16_t kMobileFaceFile = 64;
inline constexpr Rgb kMobileFaceRgb[3] = {{248, 152, 40}, {40, 200, 200}, {240, 96, 200}};

FragmentWindow MobileLinkWindow(bool library_call);
void MobileLinkArea(Cart& cart);
void MobileLinkLibraryCallArea(Cart& cart);

}  // namespace SynthCart
