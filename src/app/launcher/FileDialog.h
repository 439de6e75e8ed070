#pragma once

// The launcher's one pending file-open dialog. OpenFileDialog records the target (a settings text)
// and starts SDL's asynchronous dialog; its answer, which may come on another thread, is stored
// under the record's mutex and applied by the launcher window at the start of its next frame.
// When SDL cannot show a dialog at all (no desktop portal and no zenity), the launcher's own path
// entry takes its place and answers through the same record. A path typed there is kept absolute
// (the working folder of a later start may differ) and as the system opens it: a ".." after a link
// is not folded away by its letters (Vev::Platform::NormalPath), nor in the stored paths.

#include <mutex>
#include <string>

struct SDL_Window;

// The first of SDL's windows, or none.
SDL_Window* first_sdl_window();

namespace Port {

struct FileFilter {
    const char* name;
    const char* pattern;  // "z64", "flash;fla;sav", "*"
};

struct PendingDialog {
    std::mutex mutex;
    std::string* target = nullptr;  // none: idle
    int kind = 0;                   // 0 a path; 1 a save to import
    bool ready = false;
    std::string path;   // the chosen file; empty when cancelled
    // The path entry: open while SDL could not show a dialog.
    bool entry = false;
    std::string entryReason;  // SDL's error
    std::string startFolder;
    std::string filterNames;
};

PendingDialog& launcher_pending_dialog();

// Starts a dialog for the target unless one is pending (then false). The start folder is the
// folder of the target's text, else of the fallback path.
bool OpenFileDialog(std::string* target, const FileFilter (&filters)[2], const std::string& fallback, int kind);
// The dialog's answer: a path, or empty for a cancel. Any thread.
void launcher_dialog_answer(const std::string& path);
// SDL could not show a dialog: the path entry opens with SDL's reason. Any thread.
void launcher_dialog_unavailable(const std::string& reason);
// Tests: back to idle.
void launcher_dialog_reset_for_tests();

}  // namespace Port
