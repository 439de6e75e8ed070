#pragma once

// The overlay windows' makers, for enh_create_overlays (each window is its unit's own class).

#include <memory>

#include "vev/window/gui/GuiWindow.h"

std::shared_ptr<Vev::GuiWindow> enh_make_summary_bars_window();
std::shared_ptr<Vev::GuiWindow> enh_make_seed_entry_window();
