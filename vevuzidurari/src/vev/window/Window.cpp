#include "vev/window/Window.h"

#include <stdexcept>

#include "vev/config/Config.h"

namespace Vev {

Window::Window(std::shared_ptr<Gui> gui, std::shared_ptr<Config> config)
    : Component("Window", nullptr), mGui(std::move(gui)), mConfig(std::move(config)) {}

Window::~Window() = default;

void Window::SaveWindowSettings() {
    if (!mConfig) {
        throw std::runtime_error("Window requires Config dependency");
    }
    if (!mConfig->IsInitialized()) {
        throw std::runtime_error("Window requires Config to be initialized");
    }
    const bool fullscreen = IsFullscreen();
    mConfig->SetBool("Window.Fullscreen.Enabled", fullscreen);
    if (fullscreen) {
        mConfig->SetInt("Window.Fullscreen.Width", static_cast<int32_t>(GetWidth()));
        mConfig->SetInt("Window.Fullscreen.Height", static_cast<int32_t>(GetHeight()));
    } else {
        mConfig->SetInt("Window.Width", static_cast<int32_t>(GetWidth()));
        mConfig->SetInt("Window.Height", static_cast<int32_t>(GetHeight()));
        mConfig->SetInt("Window.PositionX", GetPosX());
        mConfig->SetInt("Window.PositionY", GetPosY());
    }
}

}  // namespace Vev
