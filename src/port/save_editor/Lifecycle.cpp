// The editor's lifecycle over the save model's documents: Open, the dirty state (RefreshDirty), Save
// with the change-on-disk check and the atomic writer's backups, Discard, and close.

#include <chrono>
#include <filesystem>
#include <system_error>

#include "port/save/AtomicSave.h"
#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "port/save_editor/SaveEditorImpl.h"

namespace Port {

namespace {

// The path is UTF-8. u8string() returns char8_t text in C++20, so its units are copied one by one
// into a plain string.
std::string FileNameOf(const std::string& path) {
    const std::u8string name = std::filesystem::u8path(path).filename().u8string();
    return std::string(name.begin(), name.end());
}

bool IsFile(const std::string& path) {
    // The error_code overload makes a failed lookup answer false instead of throwing; an empty
    // path is false too.
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(std::filesystem::u8path(path), ec) && !ec;
}

// The edits of `document` carried onto the loaded image: the view as edited, with the image and each
// element's copy states as loaded, so that the model applies every changed element through its
// edit path on top of the bytes that were read.
Json OnLoadedImage(const Json& document, const Json& loaded) {
    Json doc = document;
    doc["image"] = loaded.at("image");
    doc["valid_elements"] = loaded.at("valid_elements");
    for (const ElementRow& row : ElementList(loaded)) {
        // Indexing a mutable document with a missing pointer would create the element, so elements
        // absent from the edited view are skipped.
        if (doc.contains(row.pointer)) {
            Json& element = doc[row.pointer];
            element["status"] = loaded[row.pointer].at("status");
            element["live"] = loaded[row.pointer].at("live");
        }
    }
    return doc;
}

// A Game Boy save's document from its bytes, as its generation reads it.
Json DecodeGbSave(const SaveEditor::Impl::GbSaveEntry& entry, const brevast_save::Bytes& bytes) {
    // An entry starts at generation 1, so any save not marked as second generation goes to the
    // first generation's decoder.
    if (entry.generation == 2) {
        return brevast_save::DecodeGen2Save(brevast_save::Gen2Save(bytes, entry.kind == "quessel"));
    }
    return brevast_save::DecodeGen1Save(brevast_save::Gen1Save(bytes));
}

Json ReadGbSave(const SaveEditor::Impl::GbSaveEntry& entry) {
    return DecodeGbSave(entry, brevast_save::ReadFileBytes(entry.save_path));
}

}  // namespace

std::string ChangedOnDiskText(const std::string& display_path) {
    return display_path + " changed on disk since it was opened. Discard to load it again.";
}

SaveEditor::Impl::Impl()
    : now_ms([] {
          // The steady clock ignores changes to the system time. Its start is arbitrary, so these
          // values can only be compared with each other.
          return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
      }) {}

bool SaveEditor::Impl::Open(const std::string& n64, const std::vector<GameBoySlot>& slots, int selected,
                            std::string& error_text) {
    // Everything is read into a fresh state first; the editor changes only when all of it loaded.
    Impl fresh;
    fresh.n64_path = n64;
    fresh.display_path = n64.empty() ? std::string() : FileNameOf(n64);
    // A save that cannot be edited is named with its reason, never just left out.
    std::string left_out;
    const auto leave_out = [&](const GbSaveEntry& entry, const std::string& reason) {
        left_out += (left_out.empty() ? "" : " ") + entry.label + "'s save " + entry.display_path +
                    " was left out: " + reason + ".";
    };
    for (const GameBoySlot& slot : slots) {
        // A slot without a file is skipped without a message, so gb_saves can be shorter than
        // slots and their indices need not match.
        if (!IsFile(slot.save_path)) {
            continue;
        }
        GbSaveEntry entry;
        entry.label = slot.label;
        entry.save_path = slot.save_path;
        entry.display_path = FileNameOf(slot.save_path);
        const Json edition = brevast_save::IdentifyGbRom(slot.cartridge_path, slot.save_path);
        entry.title = brevast_save::ValueOr(edition, "title", "").get<std::string>();
        entry.kind = brevast_save::ValueOr(edition, "kind", "").get<std::string>();
        // The second-generation check runs only when the first lookup gives no kind. The
        // generation must be set before ReadGbSave, which chooses its decoder by it.
        if (entry.kind.empty()) {
            entry.kind = brevast_save::Gen2RomEdition(slot.cartridge_path);
            if (!entry.kind.empty()) {
                entry.generation = 2;
                entry.title = entry.kind == "dovrin"   ? "Vintari Dovrin"
                              : entry.kind == "hemlar" ? "Vintari Hemlar"
                                                       : "Vintari Quessel";
            }
        }
        // Without a flash save only a recognised edition is edited.
        if (n64.empty() && entry.kind.empty()) {
            leave_out(entry, "its cartridge is not a Game Boy edition the editor knows");
            continue;
        }
        try {
            // This first read keeps one unreadable save from failing the rest. Reload below reads
            // every entry again, and an exception there fails the whole Open.
            entry.loaded = ReadGbSave(entry);
        } catch (const std::exception& e) {
            leave_out(entry, e.what());
            continue;
        }
        fresh.gb_saves.push_back(std::move(entry));
    }
    try {
        // Thrown into the catch just below, so that having nothing to edit takes the same error
        // path as a failed load.
        if (fresh.n64_path.empty() && fresh.gb_saves.empty()) {
            throw brevast_save::Error(left_out.empty() ? "No Game Boy save to edit"
                                                       : "No Game Boy save to edit. " + left_out);
        }
        fresh.Reload();
    } catch (const std::exception& e) {
        error_text = e.what();
        return false;
    }

    // The members are moved one by one because copying the whole state would leave style_ref
    // pointing into the local `fresh`. It also keeps the host style, the clock and the box
    // positions.
    open = true;
    n64_path = std::move(fresh.n64_path);
    display_path = std::move(fresh.display_path);
    flash = std::move(fresh.flash);
    loaded = std::move(fresh.loaded);
    document = std::move(fresh.document);
    gb_saves = std::move(fresh.gb_saves);
    dirty = false;
    mon_dialog.reset();
    chooser.reset();
    confirm.reset();
    status.clear();
    status_until = 0;
    // A successful open can still show an error line, naming the saves that were left out.
    error = left_out;
    page = n64_path.empty() ? "gb0" : "overview";
    if (n64_path.empty() && !gb_saves.empty()) {
        display_path = gb_saves.front().display_path;
    }
    // Matched by path, since slots can be skipped: if slot 0 has no file and slot 1 loads,
    // selected 1 finds gb_saves[0] and opens page "gb0". A negative, out-of-range or left-out
    // selection keeps the default page.
    if (selected >= 0 && size_t(selected) < slots.size()) {
        for (size_t i = 0; i < gb_saves.size(); i++) {
            if (gb_saves[i].save_path == slots[size_t(selected)].save_path) {
                page = "gb" + std::to_string(i);
            }
        }
    }
    scroll_reset = page;
    return true;
}

// Reads every save from disk again and drops all edits. Exceptions pass to the caller; Open, Save
// and Discard each catch them.
void SaveEditor::Impl::Reload() {
    if (n64_path.empty()) {
        flash.reset();
        // Without a flash save both loaded and document become null, so they compare equal and
        // never count as a change.
        loaded = nullptr;
    } else {
        flash = brevast_save::FlashModel::FromFile(n64_path);
        loaded = flash->Export();
    }
    document = loaded;
    for (GbSaveEntry& entry : gb_saves) {
        entry.loaded = ReadGbSave(entry);
        entry.document = entry.loaded;
    }
    RefreshDirty();
}

void SaveEditor::Impl::RefreshDirty() {
    // Compared by value, so an edit that is undone by hand makes the editor clean again.
    dirty = document != loaded;
    for (const GbSaveEntry& entry : gb_saves) {
        dirty = dirty || entry.document != entry.loaded;
    }
}

brevast_save::FlashModel SaveEditor::Impl::EditedFlash() const {
    brevast_save::FlashModel model = brevast_save::FlashModel::Import(OnLoadedImage(document, loaded));
    // The document's image changes only through Repair.
    if (document.at("image") != loaded.at("image")) {
        model.Repair();
    }
    return model;
}

void SaveEditor::Impl::Save() {
    try {
        // Everything is encoded and checked before the first file is written.
        struct Pending {
            std::string name;
            std::function<bool(std::string&)> write;
            // Once written, what was written counts as loaded: a later failure leaves this file clean.
            std::function<void()> written;
        };
        std::vector<Pending> pending;
        if (flash) {
            // Checked even when the flash document has no edits, so a flash file changed elsewhere
            // also stops the Game Boy saves from being written.
            const brevast_save::Bytes disk = brevast_save::ReadFileBytes(n64_path);
            if (disk != flash->Image()) {
                throw brevast_save::Error(ChangedOnDiskText(display_path));
            }
            if (document != loaded) {
                // Shared, because both callbacks below use the model after this scope has ended.
                auto edited = std::make_shared<brevast_save::FlashModel>(EditedFlash());
                const std::vector<std::string> problems = edited->SelfCheck();
                if (!problems.empty()) {
                    throw brevast_save::Error(problems.front());
                }
                if (edited->Image() != disk) {
                    pending.push_back({display_path,
                                       [this, edited](std::string& message) { return edited->Write(n64_path, message); },
                                       [this, edited] {
                                           // If a later file fails, flash already equals the bytes
                                           // written here, so the next Save passes its
                                           // change-on-disk check.
                                           flash = brevast_save::FlashModel::FromImage(edited->Image());
                                           loaded = flash->Export();
                                           document = loaded;
                                       }});
                }
            }
        }
        for (GbSaveEntry& entry : gb_saves) {
            if (entry.document == entry.loaded) {
                continue;
            }
            const brevast_save::Bytes disk = brevast_save::ReadFileBytes(entry.save_path);
            // Unlike the flash save, this compares decoded documents: a byte difference that does
            // not show in the document is accepted, and the edits are encoded over the bytes just
            // read.
            if (DecodeGbSave(entry, disk) != entry.loaded) {
                throw brevast_save::Error(ChangedOnDiskText(entry.display_path));
            }
            auto bytes = std::make_shared<brevast_save::Bytes>(
                entry.generation == 2
                    ? brevast_save::Gen2Save(disk, entry.kind == "quessel").ApplyEdit(entry.loaded, entry.document).bytes
                    : brevast_save::EncodeGen1Save(disk, entry.loaded, entry.document));
            if (*bytes != disk) {
                // The pointer stays valid because gb_saves does not change size before the writes
                // are done.
                GbSaveEntry* target = &entry;
                pending.push_back({entry.display_path,
                                   [target, bytes](std::string& message) {
                                       return WriteSaveFileAtomic(std::filesystem::u8path(target->save_path),
                                                                  bytes->data(), bytes->size(), message);
                                   },
                                   [target, bytes] {
                                       target->loaded = DecodeGbSave(*target, *bytes);
                                       target->document = target->loaded;
                                   }});
            }
        }

        std::string names;
        // Files are written in the order they were queued, the flash save first. The first failure
        // ends the loop, so the files after it stay unwritten and keep their edits.
        for (const Pending& file : pending) {
            std::string message;
            if (!file.write(message)) {
                throw brevast_save::Error(message);
            }
            file.written();
            names += (names.empty() ? "" : " and ") + file.name;
        }
        // Edits that encoded to the same bytes were never queued; this reload drops them, and the
        // status then reads "Nothing to save" if no file was written.
        Reload();
        Notify(names.empty() ? "Nothing to save"
                             : "Saved " + names + " (earlier versions are kept in the .backups folder beside each file)");
        error.clear();
    } catch (const std::exception& e) {
        // Some files may have been written before the failure, so the dirty state is worked out
        // again from what remains.
        RefreshDirty();
        error = std::string("The save could not be written: ") + e.what();
    }
}

void SaveEditor::Impl::Discard() {
    try {
        Reload();
        error.clear();
    } catch (const std::exception& e) {
        error = e.what();
    }
}

void SaveEditor::Impl::RequestClose() {
    if (!dirty) {
        open = false;
        return;
    }
    ConfirmPanel panel;
    panel.message = "Save the changes before closing?";
    panel.confirm_label = "Save and close";
    panel.on_confirm = [this] {
        Save();
        // Save catches its own exceptions, so an empty error line is the only sign of success.
        // After a failure the editor stays open with the message showing.
        if (error.empty()) {
            open = false;
        }
    };
    panel.on_other = [this] { open = false; };
    panel.other_label = "Close without saving";
    confirm = std::move(panel);
    if (style_ref->modal_changed) {
        style_ref->modal_changed();
    }
}

// Closes one layer per call, in the order confirmation, chooser, creature editor. With a chooser
// over the creature editor, the first call closes the chooser, the second the creature editor, and
// the third requests the close.
void SaveEditor::Impl::Back() {
    bool closed = true;
    if (confirm) {
        confirm.reset();
    } else if (chooser) {
        chooser.reset();
    } else if (mon_dialog) {
        mon_dialog.reset();
    } else {
        closed = false;
    }
    if (closed) {
        if (style_ref->modal_changed) {
            style_ref->modal_changed();
        }
        return;
    }
    RequestClose();
}

void SaveEditor::Impl::Notify(const std::string& text) {
    status = text;
    // At a clock value of 10000 the status runs until 13000, three seconds later.
    status_until = now_ms() + 3000;
}

void SaveEditor::Impl::ShowError(const std::string& text) {
    error = text;
}

// ---- The public object

SaveEditor::SaveEditor() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying impl_ needs the complete Impl type.
SaveEditor::~SaveEditor() = default;

SaveEditor& SaveEditor::Instance() {
    static SaveEditor editor;
    return editor;
}

bool SaveEditor::Open(const std::string& n64_path, const std::vector<GameBoySlot>& slots, int selected,
                      std::string& error) {
    return impl_->Open(n64_path, slots, selected, error);
}

bool SaveEditor::IsOpen() const {
    return impl_->open;
}

void SaveEditor::Close() {
    // Closes without asking. The edits stay in memory until the next successful Open replaces
    // them.
    impl_->open = false;
}

void SaveEditor::RequestClose() {
    impl_->RequestClose();
}

void SaveEditor::Draw(const EditorHostStyle& style, ImVec2 top_left, ImVec2 bottom_right) {
    // The style is copied so that style_ref stays valid between draws, when RequestClose and Back
    // call its modal_changed.
    impl_->style = style;
    impl_->style_ref = &impl_->style;
    impl_->Draw(top_left, bottom_right);
}

// Answers whether the editor took the input, not whether it closed: true also when only a panel
// was dismissed or the confirmation appeared.
bool SaveEditor::Back() {
    if (!impl_->open) {
        return false;
    }
    impl_->Back();
    return true;
}

bool SaveEditor::HasUnsavedChanges() const {
    // Closing without saving leaves dirty set, so a closed editor must be ruled out first.
    return impl_->open && impl_->dirty;
}

}  // namespace Port
