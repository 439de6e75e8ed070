#include "vev/window/Window.h"

namespace Vev {

Window::Window(std::shared_ptr<Gui> gui, std::shared_ptr<Config> config)
    : Component("Window", nullptr), mGui(std::move(gui)), mConfig(std::move(config)) {}

Window::~Window() = default;

void Window::SaveWindowSettings() {
}

}  // namespace Vev
