#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// Writes a complete save file without ever leaving a half-written target: the bytes go to a
// temporary file beside the target (".norvane-save-<token>"), are forced to disk and then moved
// over the target in one step. Before the first replacement of a target in this run the old file
// is copied into "<target>.backups/<token>.bak", where the newest five copies are kept.
// Returns true when the new contents are in place (message untouched); false with a sentence for
// the user in `message`, the previous target left as it was. All writes of the process are
// serialised.
bool WriteSaveFileAtomic(const std::filesystem::path& target, const void* data, size_t size,
                         std::string& message);

// Before a save that cuts `target` to `size` bytes (a save file longer than its image, of which
// only the image's worth was read): when the file there is longer, it is copied whole, durably
// and outside the backups' rotation, to "<target>.original" (or "<target>.original-<token>" when
// that name holds other bytes), and `notice` gets the line that tells the player where; a copy
// of the same bytes already there is enough (nothing said again). True with `notice` empty when
// the file is not longer (or not there). False with a sentence for the user in `message` when the
// copy cannot be made: the caller then does not write the save, which stays as it is.
bool KeepLongSaveOriginal(const std::filesystem::path& target, size_t size, std::string& notice,
                          std::string& message);

// Removes what writes of `target` killed half-way left behind: the temporaries of this writer
// beside it (".norvane-save-<token>") and the partial backups (".<token>.bak.part") in its backups
// folder, whatever their age. Only for a start that holds the program folder's instance lock: no
// other writer can be at work then. Nothing else is touched.
void RemoveSaveLeftovers(const std::filesystem::path& target);

// What a save failure was: a write that did not finish, or a save on disk that cannot be read
// (kept as it is and never written over).
enum class SaveErrorKind { WriteFailed, UnreadableSave };

// Keeps the first save-failure message of the run until it is taken; later ones are dropped while
// one is pending.
void RecordSaveError(const std::string& message, SaveErrorKind kind = SaveErrorKind::WriteFailed);

// Returns the pending save-failure message (empty when none) and clears the slot; `kind`, when
// given, gets the message's kind.
std::string TakeSaveError(SaveErrorKind* kind = nullptr);

// The save-failure box's text: the message, then what the player can do about a failure of its kind.
std::string SaveErrorText(const std::string& message, SaveErrorKind kind);

// A sentence about the player's files that is no failure (a long save's whole kept under a name
// of its own, settings taken from their backup), handed over from any thread; the main loop shows
// each one once over the picture.
void RecordFileNotice(const std::string& text);
// The sentences handed over since the last call, in order.
std::vector<std::string> TakeFileNotices();

// A new token: nanoseconds since 1970 (microsecond resolution), "-", a process-wide counter.
// Tokens sort by time as text and are unique within the process.
std::string UniqueSaveToken();
