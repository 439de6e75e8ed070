#pragma once

// The overlay windows' makers, for enh_create_overlays (each window is its unit's own class).

#include <imgui.h>

#include <memory>

#include "vev/window/gui/GuiWindow.h"

// A window over the whole viewport that takes no input and draws no background of its own.
constexpr ImGuiWindowFlags kOverlayWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoMouseInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;

std::shared_ptr<Vev::GuiWindow> enh_make_summary_bars_window();
std::shared_ptr<Vev::GuiWindow> enh_make_memory_screen_window();
std::shared_ptr<Vev::GuiWindow> enh_make_seed_entry_window();
