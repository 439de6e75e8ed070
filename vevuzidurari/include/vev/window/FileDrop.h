#pragma once

#include <memory>
#include <vector>

#include "vev/core/Component.h"

namespace Vev {

class Window;

// Takes a dropped file's path; true when it has taken the file.
using FileDropHandler = bool (*)(const char* path);

// Receives the files dropped onto the window: keeps the last path and offers it to the handlers in
// registration order until one takes it. A file no one takes gets a warning and a notification.
class FileDrop : public Component {
  public:
    explicit FileDrop(std::shared_ptr<Window> window);
    ~FileDrop() override;

    // Keeps a copy of the path, marks it new and offers it to the handlers.
    bool SetDroppedFile(const char* path);
    bool CallHandlers();
    const char* GetDroppedFile() const { return mDroppedFile; }
    bool HasDroppedFile() const { return mNewDrop; }
    void ClearDroppedFile();

    bool RegisterDropHandler(FileDropHandler handler);
    bool UnregisterDropHandler(FileDropHandler handler);

    std::shared_ptr<Window> GetWindow() const;

  private:
    std::vector<FileDropHandler> mHandlers;
    char* mDroppedFile = nullptr;
    bool mNewDrop = false;
    std::shared_ptr<Window> mWindow;
};

}  // namespace Vev
