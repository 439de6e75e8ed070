/*
 * Holds the path of the latest dropped file and offers it to registered handlers in registration
 * order until one accepts it. Storing a new path triggers the handlers at once, and an unclaimed
 * drop is logged and, if there is a GUI, shown as a notification. The path is a C string owned
 * here, so it must come from malloc or strdup to match free.
 */
#include "vev/window/FileDrop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <spdlog/spdlog.h>

#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

FileDrop::FileDrop(std::shared_ptr<Window> window) : Component("FileDrop", nullptr), mWindow(std::move(window)) {}

FileDrop::~FileDrop() {
    std::free(mDroppedFile);
}

bool FileDrop::SetDroppedFile(const char* path) {
    // The new path is copied before the old one is freed: it may be the old one itself.
    char* copy = ::strdup(path);
    if (mDroppedFile != nullptr) {
        SPDLOG_WARN("Overwriting dropped file: {} with {}", mDroppedFile, copy);
        std::free(mDroppedFile);
    }
    mDroppedFile = copy;
    // Set before the handlers run, so a handler that clears the drop is not overruled afterwards.
    mNewDrop = true;
    return CallHandlers();
}

bool FileDrop::CallHandlers() {
    // A handler may register or unregister handlers: walk a copy.
    const std::vector<FileDropHandler> handlers = mHandlers;
    // Because this is a snapshot, a handler unregistered during the walk is still called in this
    // round.
    for (FileDropHandler handler : handlers) {
        if (handler(mDroppedFile)) {
            return true;
        }
    }
    // The path is null here if a handler cleared the drop and still returned false.
    SPDLOG_WARN("Dropped file {} not handled by any registered.", mDroppedFile != nullptr ? mDroppedFile : "");
    std::shared_ptr<Window> window = GetWindow();
    if (auto gui = window->GetGuiBase()) {
        gui->ShowNotification(30.0f, "Unsupported file dropped, ignoring");
    }
    return false;
}

void FileDrop::ClearDroppedFile() {
    std::free(mDroppedFile);
    mDroppedFile = nullptr;
    mNewDrop = false;
}

bool FileDrop::RegisterDropHandler(FileDropHandler handler) {
    if (std::find(mHandlers.begin(), mHandlers.end(), handler) != mHandlers.end()) {
        return false;
    }
    mHandlers.push_back(handler);
    return true;
}

bool FileDrop::UnregisterDropHandler(FileDropHandler handler) {
    auto it = std::find(mHandlers.begin(), mHandlers.end(), handler);
    if (it == mHandlers.end()) {
        return false;
    }
    mHandlers.erase(it);
    return true;
}

std::shared_ptr<Window> FileDrop::GetWindow() const {
    return RequireDependency(mWindow, "Window");
}

}  // namespace Vev
