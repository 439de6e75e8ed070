/*
 * Makes the three overlay windows and hands them to the GUI once; the g_created flag turns later
 * calls away until the tests' reset.
 */
#include "app/enhancements_gui/Overlays.h"

#include "app/enhancements_gui/OverlayWindows.h"
#include "vev/window/gui/Gui.h"

namespace {

bool g_created = false;

}  // namespace

void enh_overlays_icons_reset_for_tests();
void enh_overlays_pictures_reset_for_tests();

void enh_create_overlays(Vev::Gui* gui) {
    // A null GUI leaves the flag unset, so a later call can still create them.
    if (gui == nullptr || g_created) {
        return;
    }
    g_created = true;
    for (const auto& window :
         {enh_make_summary_bars_window(), enh_make_memory_screen_window(), enh_make_seed_entry_window()}) {
        gui->AddGuiWindow(window);
        window->Show();
    }
}

void enh_overlays_reset_for_tests() {
    g_created = false;
    enh_overlays_icons_reset_for_tests();
    enh_overlays_pictures_reset_for_tests();
}
