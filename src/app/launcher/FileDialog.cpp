/*
 * Carries one file request from its start to its answer through a single shared record. A non-null
 * target marks the record as busy: OpenFileDialog sets it, and answers arriving without one are
 * dropped. DialogDone sorts SDL's result into an answer or a switch to the path entry, and every
 * access here to the record's fields holds its mutex.
 */
#include "app/launcher/FileDialog.h"

#include <filesystem>

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_error.h>
#include <SDL3/SDL_video.h>

// The array belongs to the caller and is freed here; the window itself remains SDL's.
SDL_Window* first_sdl_window() {
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Window* first = windows != nullptr && count > 0 ? windows[0] : nullptr;
    SDL_free(windows);
    return first;
}

namespace Port {

namespace {

// A null list is an error, while a list whose first entry is null is a cancel. The error text is
// read at once because SDL keeps it per thread.
void SDLCALL DialogDone(void*, const char* const* files, int) {
    if (files == nullptr) {
        launcher_dialog_unavailable(SDL_GetError());
        return;
    }
    launcher_dialog_answer(files[0] != nullptr ? files[0] : "");
}

// Going through char8_t makes the path treat the text as UTF-8 on every platform. "/a/b.z64" gives
// "/a"; a bare file name gives an empty string.
std::string ParentFolder(const std::string& text) {
    if (text.empty()) {
        return "";
    }
    const std::filesystem::path path(std::u8string(text.begin(), text.end()));
    const std::u8string parent = path.parent_path().u8string();
    return std::string(parent.begin(), parent.end());
}

}  // namespace

PendingDialog& launcher_pending_dialog() {
    static PendingDialog dialog;
    return dialog;
}

bool OpenFileDialog(std::string* target, const FileFilter (&filters)[2], const std::string& fallback, int kind) {
    PendingDialog& d = launcher_pending_dialog();
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        // An answer alone does not free the record: ready is set but the target stays, so new
        // requests are refused until it is cleared. The target string must outlive the request.
        if (d.target != nullptr) {
            return false;
        }
        d.target = target;
        d.kind = kind;
        d.ready = false;
        d.entry = false;
        d.path.clear();
        folder = ParentFolder(target->empty() ? fallback : *target);
        d.startFolder = folder;
        d.filterNames = std::string(filters[0].name) + ", " + filters[1].name;
    }
    // SDL copies what it needs before it returns; the callback may run at once (on this thread,
    // when no dialog can be shown), so the lock is not held here.
    const SDL_DialogFileFilter sdlFilters[2] = {{filters[0].name, filters[0].pattern},
                                                {filters[1].name, filters[1].pattern}};
    SDL_ShowOpenFileDialog(DialogDone, nullptr, first_sdl_window(), sdlFilters, 2,
                           folder.empty() ? nullptr : folder.c_str(), false);
    return true;
}

void launcher_dialog_answer(const std::string& path) {
    PendingDialog& d = launcher_pending_dialog();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.target == nullptr) {
        return;
    }
    d.path = path;
    d.entry = false;
    d.ready = true;
}

void launcher_dialog_unavailable(const std::string& reason) {
    PendingDialog& d = launcher_pending_dialog();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.target == nullptr) {
        return;
    }
    // The request stays pending with ready unset, waiting for launcher_dialog_answer to deliver
    // the typed path.
    d.entry = true;
    d.entryReason = reason;
}

void launcher_dialog_reset_for_tests() {
    PendingDialog& d = launcher_pending_dialog();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.target = nullptr;
    d.ready = false;
    d.entry = false;
    d.path.clear();
}

}  // namespace Port
