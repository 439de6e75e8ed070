#pragma once

// Atomic save writing and what the player is told of their files: the FlashRAM, SRAM and EEPROM
// writers write through here, a failure is a sentence for the player (a full disk told as such),
// and the program's end waits for a write of several steps (SaveWriteHold, EndAfterSaveWrites).
// A notice that is no failure (RecordFileNotice) is shown once by the main loop over the picture,
// and by the launcher over its own while it is open, wrapped to the window's width; one that tells
// of what lasts (HoldFileNotice) stays there while its teller keeps it up.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Writes a complete save file without ever leaving a half-written target: the bytes go to a
// temporary file beside the target (".norvane-save-<token>"), are forced to disk and then moved
// over the target in one step. A target that is a symbolic link is written through: the file the
// link names is replaced (its temporary and backups beside that file) and the link stays. Before
// the first replacement of a target in this run the old file is copied into "<target>.backups/<token>.bak", where the newest five copies are kept.
// Returns true when the new contents are in place (message untouched); false with a sentence for
// the user in `message` that names the target or its folder (a folder that takes no new file:
// "Cannot create a file in <folder>."), never the temporary, the previous target left as it was.
// All writes of the process are serialised. `still`, when given, runs once the new bytes are on
// disk, before the backup and again right before they replace the target (or take its name): false
// refuses the write with the sentence it set in its argument, and nothing is replaced (a caller's
// check that the file is still the one it read).
bool WriteSaveFileAtomic(const std::filesystem::path& target, const void* data, size_t size,
                         std::string& message, const std::function<bool(std::string&)>& still = {});

// Before a save that cuts `target` to `size` bytes (a save file longer than its image, of which
// only the image's worth was read): when the file there is longer, it is copied whole, durably
// and outside the backups' rotation, to "<target>.original" (or "<target>.original-<token>" when
// that name holds other bytes), and `notice` gets the line that tells the player where; a copy
// of the same bytes already there is enough (nothing said again). True with `notice` empty when
// the file is not longer (or not there). False with a sentence for the user in `message` when the
// copy cannot be made: the caller then does not write the save, which stays as it is.
bool KeepLongSaveOriginal(const std::filesystem::path& target, size_t size, std::string& notice,
                          std::string& message);

// Writes a save of `size` bytes over `target` as WriteSaveFileAtomic does, keeping a longer file
// there whole first (KeepLongSaveOriginal; its failure is this write's, the file left as it is).
// Where that whole is goes to the player (RecordFileNotice) and to standard error ("[<tag>] ...")
// once the save that cuts the file is on disk: after a failed write, at the target's next write
// that takes. The FlashRAM, SRAM and EEPROM writers write through it.
bool WriteCutSaveFileAtomic(const std::filesystem::path& target, const void* data, size_t size, const char* tag,
                            std::string& message);

// Removes what writes of `target` that this program folder's earlier runs killed half-way left
// behind: the temporaries beside it and the partial backups in its backups folder that carry this
// run's folder mark (SetSaveFolderMark), whatever their age, wherever the save lies. Only for a
// start that holds the program folder's instance lock: no other copy of that folder can be at work
// then. Another folder's copy's (and an unmarked writer's) are left to the age rule; nothing else
// is touched, and nothing at all without a mark.
void RemoveSaveLeftovers(const std::filesystem::path& target);

// Marks this process's temporaries and partial backups as written for the program folder
// `folder` (".norvane-save-<token>-<mark>", ".<token>-<mark>.bak.part", the mark 8 hex digits of
// the folder's name; an empty folder: no mark). With `sweep` (the start holds that folder's
// instance lock, so no other copy of it is at work) the first write beside each save of the run
// also removes the marked ones an earlier run of that folder left beside it and in its backups
// folder, however fresh, wherever the save lies; what other folders' copies left is left to the
// age rule. Main thread, before the first save is written.
void SetSaveFolderMark(const std::filesystem::path& folder, bool sweep);
// The mark of the program folder `folder` (empty for an empty folder).
std::string SaveFolderMark(const std::filesystem::path& folder);

// Whether writes of `size` bytes over `target` would find what they need now: the target a
// regular file or nothing, a new file made beside it (made and removed at once), and room on the
// disk for those bytes and, before the target's first replace of the run, for the copy of the file
// there that its backups folder keeps (which must then be a folder or nothing, and take a file).
// False with a sentence for the user in `message`. A look, not a promise: the room may go
// meanwhile.
bool SaveWriteFits(const std::filesystem::path& target, size_t size, std::string& message);

// A write of one file or of several that must end whole before the program does (a battery save
// and its companion written as one pair). While one is held on any thread, EndAfterSaveWrites
// waits for it; holds nest on a thread. A hold asked for once the end began never returns (the
// write would be cut off).
class SaveWriteHold {
public:
    SaveWriteHold();
    ~SaveWriteHold();
    SaveWriteHold(const SaveWriteHold&) = delete;
    SaveWriteHold& operator=(const SaveWriteHold&) = delete;
};

// Ends the process with `code` (std::_Exit; the first code asked for wins) once no save write is
// held, saying once on standard error that it waits when one is (at most a minute of the clock
// from the first wait, however many calls wait: a write that hangs does not keep the program for
// ever). Called on a thread that holds a write (a stop signal's handler that interrupted it), it
// returns at once and the process ends when that thread's outermost hold ends. Async-signal-safe:
// the stop signals' handlers call it.
void EndAfterSaveWrites(int code);
// For tests of that minute: the clock the wait reads (nanoseconds; null: the system's monotonic
// clock) and what it does between two looks (null: sleeps a millisecond).
void SetSaveEndClockForTests(int64_t (*now)(), void (*pause)());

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

// A notice about the player's files that stays over the picture while what it tells lasts (a
// failed write that a screen waits on), under a key of its teller's ("gbcart-port-2"): raised, or
// its text replaced in place, by HoldFileNotice; kept up by KeepFileNotice (nothing unless one is
// held under the key); taken down at once by DropFileNotice (what it told is over). The window
// shows it at full strength for a while after each raise or keep (kFileNoticeHoldSeconds), then
// lets it fade as the others: a teller that keeps it up once a frame keeps it told. Any thread.
void HoldFileNotice(const std::string& key, const std::string& text);
void KeepFileNotice(const std::string& key);
void DropFileNotice(const std::string& key);
// What the window is to do of the held notices since the last call, one per key, by key: show the
// text at full strength (raised or kept up since), or take the notice down (an empty text).
struct FileNoticeHold {
    std::string key, text;
    bool operator==(const FileNoticeHold&) const = default;
};
std::vector<FileNoticeHold> TakeFileNoticeHolds();

// A new token: nanoseconds since 1970 (microsecond resolution), "-", a process-wide counter.
// Tokens sort by time as text and are unique within the process.
std::string UniqueSaveToken();
