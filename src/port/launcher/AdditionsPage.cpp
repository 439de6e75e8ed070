// The launcher's game additions page ("ENHANCEMENTS"): the additions on and off by tab, with a
// warning before the continues glitch is switched back on. Each choice is stored through the
// addition's setter, which writes the configuration file.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "port/enhancements/EnhancementSettings.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/platform/Platform.h"

namespace Port {

namespace {

struct Addition {
    const char* label;
    const char* id;
    const EnhancementFlag* flag;
    const char* description;
};

// The order here is the order on the page, and each entry takes 52 units of height.
const Addition kQualityOfLife[] = {
    {"Order queueing", "queue", &kOrderQueue,
     "Against the COM, press Z while the turn plays out to pick your next order (A / B, then its\nbutton). It is "
     "entered as soon as your menu comes up; Z takes it back, L goes back a step."},
    {"Summary bars", "bars", &kSummaryBars,
     "During a battle, a card for each Vintari of both sides beside the picture (in the room a\nwider window leaves): "
     "its model, HP, status, the moves seen so far and the Speed estimate."},
    {"Trainer memory", "memory", &kTrainerMemory,
     "On a cup's or the castle's \"Choose from which entry?\", press a C button to see what you have\nlearned about "
     "its trainers: their teams, the moves seen and Speed estimates. Kept beside the save."},
    {"Stick as D-pad", "analog-to-digital", &kAnalogToDigital,
     "The analog stick also works as the D-pad in the menus, except where the game uses the stick\nitself "
     "(mini-games, My Room's cursor) and on the hue choice card."},
};

// Each string is drawn as one line, with no wrapping in this code. The lines start 63 below the
// top in steps of 20, so the sixth is at 163 and the question at 199; a seventh would fit at 183,
// while an eighth at 203 would run into the question.
const char* const kWarning[] = {
    "The continue system is one of the most memorable things in the Brevast games. It gives a tangible reward",
    "for superior play through risk management and hedging so that players optimize for completing a brevast",
    "battle without having any of their Vintari faint. The existence of this glitch undermines this critical",
    "feature of the game and was clearly an oversight by the developers. We strongly encourage you to engage",
    "with the continue system and bet that you will find it a joy to work with that allows for greater player",
    "expression.",
};

}  // namespace

// Draws one On/Off row and moves y down by pitch, so that the caller can draw the next row at y.
// Returns 0 for On, 1 for Off and a negative number when nothing was picked.
int LauncherWindow::AdditionRow(float& y, float pitch, const char* label, const char* id, const std::string& description,
                                bool on) {
    DrawText(30.0f, y + 5.0f, label, LauncherFont::Body, kMainText);
    DrawText(386.0f, y + 1.0f, description, LauncherFont::Small, kDimText);
    // On comes first, so index 0 means on, the reverse of the flag's own 0 and 1. The callers turn
    // it back.
    const int chosen = ChoiceRow(id, {"On", "Off"}, on ? 0 : 1, 206.0f, y, 64.0f);
    y += pitch;
    return chosen;
}

void LauncherWindow::FlagRow(float& y, float pitch, const char* label, const char* id, const EnhancementFlag& flag,
                             const char* description) {
    const int chosen = AdditionRow(y, pitch, label, id, description, enh_flag_enabled(flag) != 0);
    // The setter runs only on a pick, since it writes the configuration file and this code runs
    // each time the page is drawn.
    if (chosen >= 0) {
        enh_set_flag(flag, chosen == 0 ? 1 : 0);
    }
}

void LauncherWindow::DrawContinuesWarning(float top) {
    for (size_t i = 0; i < std::size(kWarning); i++) {
        DrawText(40.0f, top + 63.0f + 20.0f * static_cast<float>(i), kWarning[i], LauncherFont::Small, kMainText);
    }
    DrawText(40.0f, top + 199.0f, "Are you sure you want to re-enable the infinite continues glitch?", LauncherFont::Body,
             kMainText);
    if (ButtonAt("Yes##continues", 40.0f, top + 239.0f, 94.0f, 28.0f)) {
        // Set before the fix is switched off, so that the setter's write of the configuration file
        // takes it along. From then on DrawGameplayRows switches the fix off without asking.
        Setting::Set(Setting::kContinueGlitchWarned, true);
        enh_set_continue_glitch_fix(0);
        mContinuesWarning = false;
    }
    // The fix stays on and kContinueGlitchWarned stays unset, so the next pick of Off asks again.
    if (ButtonAt("No##continues", 144.0f, top + 239.0f, 94.0f, 28.0f)) {
        mContinuesWarning = false;
    }
}

void LauncherWindow::DrawEnhancementsPage(float top, float width) {
    // A true result closes the page. An unanswered warning is dropped as well, or the page would
    // open on it the next time.
    if (PageFrame(top, width, "ENHANCEMENTS", 156.0f, "Additions to the original game. Turn off any you do not want.")) {
        mPageEnhancements = false;
        mContinuesWarning = false;
        return;
    }
    // The warning takes the place of the tabs and rows until it is answered or the page is closed.
    if (mContinuesWarning) {
        DrawContinuesWarning(top);
        return;
    }
    // The variable picks the starting tab once. Applied at each drawing, it would undo the user's
    // own choice of tab.
    if (!mAdditionsTabApplied) {
        mAdditionsTabApplied = true;
        if (Vev::Platform::EnvironmentHas("PORT_LAUNCHER_ENHANCEMENTS_PAGE")) {
            // atoi gives 0 for text that is not a number, and the clamp keeps the index within the
            // four tabs: "7" opens tab 3 and "-1" opens tab 0.
            mAdditionsTab = std::clamp(std::atoi(Vev::Platform::EnvironmentValue("PORT_LAUNCHER_ENHANCEMENTS_PAGE").c_str()), 0, 3);
        }
    }
    const int tab = ChoiceRow("enh-page", {"Quality of Life", "Gameplay", "Stat Exp", "Aesthetics"}, mAdditionsTab, 30.0f,
                              top + 56.0f, 110.0f);
    // A negative value means that no tab was picked. A new tab is stored before the branches
    // below, so its rows are drawn in the same pass.
    if (tab >= 0) {
        mAdditionsTab = tab;
    }
    float y = top + 98.0f;
    if (mAdditionsTab == 0) {
        for (const Addition& a : kQualityOfLife) {
            FlagRow(y, 52.0f, a.label, a.id, *a.flag, a.description);
        }
    } else if (mAdditionsTab == 1) {
        DrawGameplayRows(y);
    } else if (mAdditionsTab == 2) {
        DrawStatExpTab(top);
    } else {
        DrawText(30.0f, y + 5.0f, "Hue choice", LauncherFont::Body, kMainText);
        const int hue = Setting::Get(Setting::kHueChoice);
        // The setting holds 2 for restricted, 1 for unrestricted and 0 for off, while the row
        // lists them from restricted to off, so 2 is shown at index 0 and 0 at index 2. An unknown
        // value shows as Off.
        const int shown = hue == 2 ? 0 : hue == 1 ? 1 : 2;
        const int chosen = ChoiceRow("hue", {"Restricted", "Unrestricted", "Off"}, shown, 206.0f, y, 96.0f);
        DrawText(518.0f, y + 1.0f,
                 "Pick each Vintari's colour on its card in the team entry screens:\nL / R (15\u00B0 steps), the stick "
                 "(smooth) or the D-pad (1\u00B0), Z for the game's own.\nRestricted: only the hues a nickname can give "
                 "that species.\nKept in a file beside the save.",
                 LauncherFont::Small, kDimText);
        if (chosen >= 0) {
            // The inverse of the mapping above, index 0 storing 2 and index 2 storing 0; the two
            // have to change together.
            Setting::Set(Setting::kHueChoice, chosen == 0 ? 2 : chosen == 1 ? 1 : 0);
            CVarSave();
        }
        // The description above has four lines, so this row takes 72 units instead of the 52 used
        // for the flags.
        y += 72.0f;
        FlagRow(y, 52.0f, "HDQ shiny colours\n(experimental)", "hdq-shiny", kHdqShiny,
               "EXPERIMENTAL: shiny Vintari take their colours from the shiny palettes of the three Game Boy\n"
               "editions of the second generation instead of the game's own hue turn.\n"
               "Some look wrong, as a Game Boy palette has two colours. Needs a cartridge of one of those\n"
                "editions in a Transfer Pak slot. Off by default.");
    }
}

void LauncherWindow::DrawGameplayRows(float& y) {
    const bool fix = enh_continue_glitch_fix_enabled() != 0;
    const int continues = AdditionRow(
        y, 44.0f, "Continues glitch fix", "continues",
        "In a Brevast cup, \"Continue w/o suspending\" uses up a continue as Continue does, so a\nlost battle can no "
        "longer be retried for free (the infinite continues glitch).",
        fix);
    // Switching the fix on needs no warning.
    if (continues == 0) {
        // Picking Off when the fix is already off does nothing; without the test on fix it could
        // bring up the warning for no change.
        enh_set_continue_glitch_fix(1);
    } else if (continues == 1 && fix) {
        if (Setting::Get(Setting::kContinueGlitchWarned)) {
            enh_set_continue_glitch_fix(0);
        } else {
            // The fix stays on until the warning is answered with Yes. The rest of this tab is
            // still drawn in this pass, and the warning replaces it from the next one.
            mContinuesWarning = true;
        }
    }

    DrawText(30.0f, y + 5.0f, "Continues in castle", LauncherFont::Body, kMainText);
    // The mode serves as the index of the choice and the picked index is stored as the mode, so 0
    // is Off, 1 is On and 2 is Cup. Reordering the labels would change what a stored mode means.
    const int mode = enh_glc_continues_mode();
    const int chosen = ChoiceRow("glc-continues", {"Off", "On", "Cup"}, mode, 206.0f, y, 50.0f);
    DrawText(386.0f, y + 1.0f,
             "Rewards continues for clearing Gym Leader Castle fights without a single Vintari fainting. \"On\" "
             "keeps\nthe current format, while \"Cup\" redesigns the castle to behave like the Brevast Cups, where "
             "players\nfight trainers in sets of 8 in a row. Additional trainers are added so each cup has 8 trainers.",
             LauncherFont::Small, kDimText);
    if (chosen >= 0) {
        enh_set_glc_continues_mode(chosen);
    }
    // This row is drawn by hand because AdditionRow offers only On and Off, so the step to the
    // next row is made here.
    y += 44.0f;

    const Addition rows[] = {
        {"Harder vs Rival", "rival", &kHarderRival,
         "Your rival brings six Vintari instead of three, in round 1 and in round 2:\n"
         "three more join his team each time. Off by default."},
        {"Seeded Challenge Cup", "seeded-cup", &kSeededCup,
         "Press Z on the Challenge Cup's division screen to type a seed: the same seed gives the same\nteams, yours "
         "and every trainer's. Without one, a division gets a random seed. Off by default."},
        {"Mobile Brevast", "mobile-brevast", &kMobileBrevast,
         "Restores the main menu's MOBILE BREVAST (cut from the US release) for a Vintari Quessel cart:\nedit teams, "
         "rules and a profile and battle with them. Its data is kept in <save>.mobile,\nstarting from your party; the "
         "save itself is never touched. Off by default."},
        {"Grevlet-Ombrane\ninteraction fix", "grevlet-ombrane", &kGrevletOmbraneFix,
         "When Ombrane lands, the Grevlet check uses the target's own item, as in Hemlar, Dovrin\nand Quessel. The "
         "original checks the item of the last move's target that turn instead."},
    };
    // y carries on from the two rows above: they start at 98 and 142 below the top, so these start
    // at 186 and the fourth is at 318.
    for (const Addition& a : rows) {
        FlagRow(y, 44.0f, a.label, a.id, *a.flag, a.description);
    }
}

}  // namespace Port
