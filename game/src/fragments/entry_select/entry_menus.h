// The entry select's menus (team panel, registration menu, team list, source chooser notices), the
// records of the fragment's data that the choice window reads: each a header (place, alignment,
// cancel answer and sound, message file 15) and its lines one after another (message entry, sound,
// answer, alignment).
#pragma once

#include <cstdint>

struct ChoiceMenu;

enum EntryMenu : int32_t {
    kMenuRegisteredForBattle,  // 33: 1 (147)
    kMenuRegisteredInBox,      // 33: 1 (2)
    kMenuNotRegistered,        // 34: 1 (2); also the registration menu's box-full notice
    kMenuLevelSum,             // 35: 1 (2), number variable 3 the limit
    kMenuAnother,              // 66: 1; 67: -1
    kMenuReviewHint,           // 31, shown without an answer
    kMenuTeam0,                // the team panel's menus 0-5
    kMenuTeam5 = kMenuTeam0 + 5,
    kMenuListTake0,            // the team list in mode 0, cursor row 0 and row 1
    kMenuListTake1,
    kMenuListManage0,          // the team list in modes 1 and 2, cursor row 0 and row 1
    kMenuListManage1,
    kMenuAfterDeletion,        // 68: 1; 69: -1
    kMenuNothingSelectable,    // the source chooser's notices: 96, 57 and 58, each -1 (2)
    kMenuSlotError,
    kMenuSlotUnreadable,
    kEntryMenuCount,
};

const ChoiceMenu* EntrySelect_GetMenu(int32_t menu);
