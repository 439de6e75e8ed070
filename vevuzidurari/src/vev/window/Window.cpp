/*
 * Ties a window to its GUI, mouse state and configuration, leaving both GUI and mouse manager
 * optional. Initialisation adds the GUI as a child and hands the mouse manager a pointer back to
 * the window. Settings are written into the configuration first and reach storage with its Save
 * call. Configuration access goes through one checked getter, which throws when the dependency is
 * absent or not yet initialised.
 */
#include "vev/window/Window.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "vev/config/Config.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/MouseStateManager.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

Window::Window(std::shared_ptr<GuiBase> gui, std::shared_ptr<MouseStateManager> mouseStateManager,
               std::shared_ptr<Config> config)
    : Component("Window", nullptr), mGui(std::move(gui)), mMouseStateManager(std::move(mouseStateManager)),
      mAvailableWindowBackends(std::make_shared<std::vector<int32_t>>()), mConfig(std::move(config)) {}

Window::Window(std::shared_ptr<GuiBase> gui, std::shared_ptr<Config> config)
    : Window(std::move(gui), std::make_shared<MouseStateManager>(), std::move(config)) {}

Window::Window(std::shared_ptr<Config> config) : Window(nullptr, std::move(config)) {}

Window::~Window() {
    if (mGui) {
        mGui->ShutdownImGui();
    }
    // The context drops the logger before its other children.
    if (auto* log = spdlog::default_logger_raw()) {
        log->debug("destruct window");
    }
}

void Window::OnInit(const nlohmann::json& args) {
    Component::OnInit(args);
    MarkInitialized();
    if (mGui) {
        bool present = false;
        if (auto children = GetChildren().GetAll()) {
            for (const auto& child : *children) {
                // Compared by id, so a GUI that is already a child is not added a second time.
                if (child && child->GetId() == mGui->GetId()) {
                    present = true;
                    break;
                }
            }
        }
        if (!present) {
            GetChildren().Add(mGui);
        }
    }
    auto self = std::dynamic_pointer_cast<Window>(GetSharedSelfOrThrow());
    if (mMouseStateManager) {
        mMouseStateManager->SetWindow(self);
    }
}

// Callers get a usable configuration or an exception, so they need no null check.
// SaveSettingsOnClose catches the exception; SetWindowBackend and GetSavedWindowBackend let it
// through.
std::shared_ptr<Config> Window::GetConfig() const {
    if (!mConfig) {
        throw std::runtime_error("Window requires Config dependency");
    }
    if (!mConfig->IsInitialized()) {
        throw std::runtime_error("Window requires Config to be initialized");
    }
    return mConfig;
}

void Window::SaveWindowToConfig() {
    auto config = GetConfig();
    const bool fullscreen = IsFullscreen();
    WriteSetting(*config, FrameworkSetting::kFullscreen, fullscreen);
    // Fullscreen size has its own keys and no position is stored for it, so the windowed size and
    // place survive a fullscreen session.
    if (fullscreen) {
        WriteSetting(*config, FrameworkSetting::kFullscreenWidth, static_cast<int32_t>(GetWidth()));
        WriteSetting(*config, FrameworkSetting::kFullscreenHeight, static_cast<int32_t>(GetHeight()));
    } else {
        WriteSetting(*config, FrameworkSetting::kWidth, static_cast<int32_t>(GetWidth()));
        WriteSetting(*config, FrameworkSetting::kHeight, static_cast<int32_t>(GetHeight()));
        WriteSetting(*config, FrameworkSetting::kPositionX, GetPosX());
        WriteSetting(*config, FrameworkSetting::kPositionY, GetPosY());
    }
}

// Window and GUI settings must both be written before Save. An exception at any step skips the
// rest and is only logged, so closing can go on.
void Window::SaveSettingsOnClose() {
    try {
        SaveWindowToConfig();
        if (mGui) {
            mGui->SaveSettings();
        }
        GetConfig()->Save();
    } catch (const std::exception& e) {
        spdlog::error("Could not save the window settings: {}", e.what());
    }
}

void Window::SetWindowBackend(int32_t backendId) {
    // Fetched first: if it throws, mWindowBackend keeps its old value.
    auto config = GetConfig();
    mWindowBackend = backendId;
    WriteSetting(*config, FrameworkSetting::kBackendId, backendId);
    WriteSetting(*config, FrameworkSetting::kBackendName, GetWindowBackendName());
    config->Save();
}

bool Window::IsAvailableWindowBackend(int32_t backendId) const {
    // Negative ids are refused outright, which keeps the -1 returned by GetSavedWindowBackend from
    // counting as a backend.
    if (backendId < 0) {
        return false;
    }
    for (int32_t id : *mAvailableWindowBackends) {
        if (id == backendId) {
            return true;
        }
    }
    return false;
}

int32_t Window::GetSavedWindowBackend() {
    const int32_t saved = ReadSetting(*GetConfig(), FrameworkSetting::kBackendId);
    if (IsAvailableWindowBackend(saved)) {
        return saved;
    }
    spdlog::trace("Could not find available WindowBackend matching id from config file ({}). Returning default "
                 "WindowBackend.",
                 saved);
    // The first list entry is the default: with ids 0 and 2 available and 1 saved, the result is
    // 0. An empty list gives -1.
    return mAvailableWindowBackends->empty() ? -1 : mAvailableWindowBackends->front();
}

// Without a mouse manager this and the cursor getter below report false, and their setters do
// nothing.
bool Window::GetMouseAutoCapture() const {
    return mMouseStateManager && mMouseStateManager->GetMouseCaptureSetting();
}

void Window::SetMouseAutoCapture(bool capture) {
    if (mMouseStateManager) {
        mMouseStateManager->SetMouseCaptureSetting(capture);
    }
}

bool Window::GetForceCursorVisibility() const {
    return mMouseStateManager && mMouseStateManager->GetCursorAutoHideDisabled();
}

void Window::SetForceCursorVisibility(bool visible) {
    if (mMouseStateManager) {
        mMouseStateManager->SetCursorAutoHideDisabled(visible);
    }
}

}  // namespace Vev
