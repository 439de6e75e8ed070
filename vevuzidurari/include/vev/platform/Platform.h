#pragma once

// What the operating system provides to the rest of the program, behind one interface. Shared code
// calls these and never the system directly; each member is implemented once per platform, in
// posix/ (Linux and other POSIX systems) and win32/ (Windows), and CMake compiles one folder.
//
// Sections and members:
//   Process      ExecutableDirectory, ProcessorCount, SetProcessorCountOverride, ProcessId, StartSelf,
//                EnvironmentValue, EnvironmentHas, EnvironmentRaw, SetEnvironment, EnvironmentEntries,
//                ModuleBase, CaptureStack, TieForkedChildren, AttachConsoleOutput
//   Files        OpenFile, OpenRegularFileForReading, ReadWholeRegularFile, ReadRegularFileStart,
//                OpenFileForWritingNoLink, StreamDescriptor, WriteDescriptor, ReadAt, DescriptorSize,
//                ReadRegularFile, WriteRegularFile, RenameFile, RenameFileNoReplace, SetAsideFile,
//                BesideEarlierCopies, WriteAndReplace, ReplaceCacheFile, SimulateFullDisk,
//                AvailableBytes, StampFile, NormalPath, TakeInstanceLock, ReleaseInstanceLock,
//                CopyStandardError, SetStandardErrorCopy
//   Memory       MapBuffer, SealBuffer, UnmapBuffer, ReserveLowAddressSpace, KeepFreedHeapMemory,
//                MemoryReadable, ProgramDataRanges
//   Threads      MonotonicNanoseconds, SleepUntilNanoseconds, SetPreciseWakeUps,
//                BoostCurrentThreadPriority, SetCurrentThreadName, CurrentThreadStackTop
//   Windows      WatchSessionEnd
//   Faults       Fault, FaultRegisters, FaultFrame, InstallFaultHandler, ChainFaultHandler,
//                InstallThreadFaultStack, InstallStopHandlers, FaultCodeOfSignal, ReadFaultRegisters,
//                ProgramBase, PrepareFaultReports, WalkFaultStack, FaultReportMayTearDown, WriteStderr
//
// Adding a member: declare it here with its contract, implement it in both folders (the Windows
// build, scripts/windows, compiles win32/ and runs its tests under Wine), and test it in tests/.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vev::Platform {

// ---- Process

// The folder holding the running program's executable, in UTF-8 and without a trailing
// separator; "." when the system cannot tell.
std::string ExecutableDirectory();

// The processors this process may run on: its affinity mask where the system has one (a process
// confined by a container or taskset counts only its own), else the machine's count; under
// Windows the active processors of every processor group, not only of the group the calling
// thread runs in (a machine of more than 64 has several). 0 when unknown. Callers clamp to their
// own minimum.
int ProcessorCount();
// Makes ProcessorCount answer `count` from now on, as a machine of that many processors would (a
// test's large machine); 0 gives the system's own count back. Any thread.
void SetProcessorCountOverride(int count);

// The process's id, as the system's tools show it.
long ProcessId();

// Starts this program again with the one argument, inheriting the environment and the working
// folder. False when the program's path is unknown, too long, or the start failed (then *error
// holds the system's error code, else 0).
bool StartSelf(const char* argument, unsigned long* error);

// The value of an environment variable in UTF-8; empty when it is unset. The framework reads the
// environment only through these three (the console runtime through its cached rt_env).
std::string EnvironmentValue(const char* name);
// Whether it is set, with any value. Does not allocate: usable in a fault report.
bool EnvironmentHas(const char* name);
// The C library's own value (null when unset), for switches whose value is ASCII (numbers,
// names); valid until the environment changes. Paths are read with EnvironmentValue.
const char* EnvironmentRaw(const char* name);

// Sets an environment variable of this process (and the processes it starts) to a UTF-8 value;
// null removes it. Main thread, before other threads read the environment.
void SetEnvironment(const char* name, const char* value);

// Every variable of this process's environment as it is now, one "NAME=VALUE" entry each, the
// value in UTF-8 as EnvironmentValue gives it (Windows' entries for the drives' working folders,
// "=C:=C:\\...", are no variables and left out). For a copy taken at one moment: the runtime's
// snapshot for its own threads (rt_env). Not while another thread changes the environment.
std::vector<std::string> EnvironmentEntries();

// The load address of the module (the program or a shared library) holding `address`; 0 when the
// address lies in none. Traces print addresses relative to it.
uintptr_t ModuleBase(const void* address);

// While the count of the calling thread is above 0 (each true adds one, each false takes one
// away), a child process that this thread forks ends with this process: the system ends it
// (SIGKILL) when this process ends, however that comes. A message box that the window library
// shows from a forked helper (SDL's X11 boxes) so goes with a process ended while it is open,
// instead of staying on screen and holding what the process held. The first call sets up the
// fork hook (false on a count of 0 does nothing else): make one early, outside any fault, so that
// a call in a fault report sets up nothing. (Windows: nothing to do, its boxes belong to the
// process itself.)
void TieForkedChildren(bool on);

// Where standard output and standard error go after AttachConsoleOutput.
enum class ConsoleOutput {
    Unchanged,  // left as they were: standard error is a file or a pipe, or the system hands a
                // program its terminal itself (POSIX)
    Attached,   // reopened on the console of the process that started this one
    Allocated,  // reopened on a console of this process's own
    None,       // none attached or opened: the streams stay as they were (without handles, as a
                // program started from the desktop has them, what is written is dropped)
};

// The console output of a window program (Windows, where the program is linked as one and so gets
// no console of its own): when standard error is neither a disk file nor a pipe, attaches to the
// console of the process that started it (a command prompt), or, when that fails and the
// environment's PORT_CONSOLE is exactly "1", opens a console of its own. On either, standard
// output and standard error are reopened on that console (standard error unbuffered) and become
// the process's standard handles. A file or a pipe (a redirection, a test's capture) is used as it
// is, whatever PORT_CONSOLE says. Elsewhere nothing happens. Main thread, first thing in main,
// before anything is written.
ConsoleOutput AttachConsoleOutput();

// Stores up to `max` addresses of the calling thread's stack, innermost first: the caller's own
// frame, then the return addresses above it; returns how many. Safe in a fault handler once
// PrepareFaultReports ran.
int CaptureStack(void** frames, int max);

// ---- Files

// Opens a standard I/O stream for a path given in UTF-8 (through the wide-character open on
// Windows; POSIX paths are bytes and pass through); null when the open fails or an argument is null.
// "x" after "w" creates the file exclusively on every platform: null when the path exists.
std::FILE* OpenFile(const char* utf8Path, const char* mode);

// Opens a file for binary reading only when it is a regular file (a link to one is followed): a
// folder, a pipe or a device is refused at once, without waiting on it. On failure returns null and
// sets `reason` to a short lower-case text: "is a folder", "not a regular file", or the system's
// message for the error ("no such file or directory", "permission denied").
std::FILE* OpenRegularFileForReading(const char* utf8Path, std::string& reason);

// Reads a regular file whole (a link to one is followed) into `bytes`: what OpenRegularFileForReading
// refuses is refused at once, without waiting on it, and so is a file of more than `maxSize` bytes,
// before any of it is read (a file that grows past `maxSize` while it is read is refused too). On
// failure `bytes` is empty and `reason` holds OpenRegularFileForReading's reasons, "larger than
// <maxSize> bytes", or the system's message for a failed read.
bool ReadWholeRegularFile(const char* utf8Path, uint64_t maxSize, std::vector<uint8_t>& bytes, std::string& reason);

// As ReadWholeRegularFile, but reads only the first `count` bytes of the file (all of a shorter
// one) and refuses no size: a header of a large image.
bool ReadRegularFileStart(const char* utf8Path, size_t count, std::vector<uint8_t>& bytes, std::string& reason);

// Opens a file for binary writing only (never read; created when missing, emptied when present)
// without following a link: a link, a folder, a pipe or a device is refused at once, without
// waiting on it. On failure returns null and sets `reason` as OpenRegularFileForReading does ("is a
// link" for a link).
std::FILE* OpenFileForWritingNoLink(const char* utf8Path, std::string& reason);

// The descriptor under an open stream, for writes that must bypass its buffer.
int StreamDescriptor(std::FILE* file);

// Writes to a descriptor directly, without buffering or allocation (usable in a fault handler);
// what cannot be written is dropped.
void WriteDescriptor(int descriptor, const void* data, size_t size);

// Reads up to `size` bytes at `offset` of an open descriptor in one call to the system where it
// can (the bytes and the position are one request); several threads may read one descriptor at
// once. Returns how many bytes were read, fewer only at the end of the file, or -1 on an error.
// The descriptor's own position is left alone on POSIX and may move on Windows: read a file
// opened for this only through it.
int64_t ReadAt(int descriptor, uint64_t offset, void* into, size_t size);

// The size in bytes of the file open on a descriptor; -1 when it cannot be told.
int64_t DescriptorSize(int descriptor);

// Reads a regular file whole through one handle, never through a link: a link, a pipe, a device or
// a file of 2 GiB or more is refused (false) without blocking.
bool ReadRegularFile(const std::filesystem::path& path, std::vector<char>& bytes);

// Writes `size` bytes over a regular file (created when missing), never through a link and never
// into a pipe or a device. False on any failure; what was written so far then stays.
bool WriteRegularFile(const std::filesystem::path& path, const void* data, size_t size);

// Gives a file another name in one step, replacing a file that had the new name; false on any
// failure (a folder under either name among them), and the file then keeps its name.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

enum class RenameResult {
    Renamed,  // the file (or folder) has the new name
    Taken,    // something has the new name already: it stays, and so does the file
    Failed,   // the system refused (the file missing among its reasons); nothing changed
};
// Gives a file or a folder another name in one step, never replacing what has that name already
// (a file, a folder, a link). `reason` gets the system's message on Failed.
RenameResult RenameFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                                 std::string& reason);

// Sets a file or a folder aside under the first of "<path><tail>", "<path><tail>-2", ... "-999"
// that names nothing (RenameFileNoReplace: a copy set aside earlier is never replaced). Returns the
// new path; empty when it could not be moved: the file keeps its name (nothing is ever written over
// it here), and `reason` says why ("every name from <name><tail> to <name><tail>-999 is taken"
// when none is free). `earlier`, when given, gets how many of the names found taken on the way hold
// a file: the copies set aside before this one (a folder, a link or a pipe of such a name is no
// copy). Shared code over RenameFileNoReplace (SetAside.cpp).
std::filesystem::path SetAsideFile(const std::filesystem::path& path, const std::string& tail, size_t* earlier,
                                   std::string& reason);
// What a sentence that names a copy set aside adds for the copies beside it: "" for none,
// ", beside an earlier copy", ", beside <n> earlier copies".
std::string BesideEarlierCopies(size_t earlier);

// What tells the file at a path from another file and from itself changed: which file it is on
// its volume, and what changes with its bytes, its attributes, its owner or its access (never
// with a read). Two stamps of one path compare equal while nothing of that changed.
struct FileStamp {
    bool exists = false;   // something is there (links followed) and could be looked at
    uint64_t volume = 0;   // the device (the volume's serial number)
    uint64_t file = 0;     // the file on it (inode; file index)
    uint64_t size = 0;
    int64_t modified = 0;  // the last write, in nanoseconds
    int64_t changed = 0;   // the last change of its status (a rename, its mode or flags, an owner)
    uint32_t mode = 0;     // the kind and permissions (the attributes)
    uint32_t owner = 0;
    uint32_t group = 0;
    uint64_t links = 0;
    bool held = false;  // another program holds it open so that it cannot be replaced (Windows)

    // The same file, whatever changed in it.
    bool SameFile(const FileStamp& other) const {
        return exists && other.exists && volume == other.volume && file == other.file;
    }
    bool operator==(const FileStamp& other) const = default;
};
// The stamp of what `path` names now (a link followed); `exists` false when nothing is there or it
// cannot be looked at. Opens nothing for writing; may open the file to look (Windows).
FileStamp StampFile(const std::filesystem::path& path);

// The path without "." elements, repeated separators and "name/.." steps, naming the file the
// system opens for the path itself: on POSIX a ".." after a symbolic link goes to the parent of
// what the link names, so such a link is resolved through the file system first (a link that
// names nothing leaves the path as it was given); on Windows, whose calls fold ".." by the letters
// before they look at the disk, the lexical form (lexically_normal).
std::filesystem::path NormalPath(const std::filesystem::path& path);

enum class ReplaceResult {
    Written,        // the new contents are in place under the target's name
    CannotCreate,   // the temporary could not be created (it exists, is a link, or the folder is not writable)
    WriteFailed,    // writing or flushing the temporary failed
    DiskFull,       // writing or flushing the temporary failed for want of room (the disk or a quota is full)
    Aborted,        // the caller's check before the replace refused
    CannotReplace,  // the temporary could not be renamed over the target
    NotRegularFile, // the target exists and is no regular file (a folder, a device, a pipe, a link to one)
};

// Writes `size` bytes of `data` to `temp` and moves it over `target` durably: the temporary is
// created exclusively and never through a link, its bytes are forced to disk, it is renamed over
// the target in one step, and the folder is flushed so the rename survives a power loss. Only a
// regular file is replaced: a target that is a link must name one (the rename then replaces the
// link; callers that save through links resolve them first), and anything else is left alone.
// `beforeReplace`, when given, runs once the temporary is on disk and before the rename; returning
// false aborts. On every result but Written the temporary is removed and the target is left exactly
// as it was. `errorCode`, when given, receives the system's error number of a failed replace.
// Thread-safe for distinct temporaries; callers serialise writes to one target themselves.
ReplaceResult WriteAndReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                              const void* data, size_t size, const std::function<bool()>& beforeReplace = {},
                              long* errorCode = nullptr);

// As WriteAndReplace (the temporary created exclusively and never through a link, removed on every
// result but Written, renamed over the target in one step), without forcing anything to disk: for
// cache files, whose readers check each file whole and rebuild one that a power loss left short.
ReplaceResult ReplaceCacheFile(const std::filesystem::path& target, const std::filesystem::path& temp,
                               const void* data, size_t size);

// For tests of what a full disk does: from now on the temporaries of WriteAndReplace and
// ReplaceCacheFile take `bytesLeft` more bytes in all, and a write past them fails as on a full
// disk (DiskFull, the temporary removed); a negative count ends it. Any thread.
void SimulateFullDisk(int64_t bytesLeft);

// The bytes new files in `folder` may still take: what the system says the calling user may write
// there (a quota included where the system counts it), or what SimulateFullDisk left when that is
// less; -1 when it cannot be told (no such folder among the reasons). A check before a write, never
// a promise: another process may take the room meanwhile.
int64_t AvailableBytes(const std::filesystem::path& folder);

enum class InstanceLock {
    Taken,          // this process holds the lock now
    HeldByAnother,  // another running process holds it
    Blocked,        // something that is no file holds the lock's name (a folder, a link, a pipe)
    Unavailable,    // the lock file cannot be opened or locked (a folder that cannot be written)
};

// Takes the system's exclusive lock on the file at `utf8Path` (created when missing, never through
// a link; a lock file that may only be read still takes the lock) and holds it until
// ReleaseInstanceLock or the end of the process: the system drops it when the process ends in any
// way, a crash included, so a lock never outlives its holder. The lock is not handed to programs
// this one starts. Returns at once; `reason` gets the system's message for Unavailable and, for
// Blocked, what is there: "is a folder", "is a link" or "is not a regular file" (Windows takes
// the lock on a link itself and never says "is a link"). One lock per process: a second call
// while one is held returns Taken.
InstanceLock TakeInstanceLock(const char* utf8Path, std::string& reason);
// Gives the lock up (before the program starts a copy of itself that takes it); nothing when none
// is held.
void ReleaseInstanceLock();

// From here on every line the program writes to standard error through the C library's stream
// (`stderr`: its own messages and those of the libraries it uses) is also handed to the copy set
// with SetStandardErrorCopy, once its end of line is written and after it reached standard error
// itself. Until a copy is set the lines are kept (the first 64 KiB) and handed over when it is.
// Raw writes to the descriptor (the fault reports') are not copied. False where the system
// cannot do it (Windows); nothing changes then. Main thread, before other threads write.
bool CopyStandardError();
// The copy (null: none). It runs on the writing thread, must not write to standard error itself,
// and is called for one line at a time, without its end of line.
void SetStandardErrorCopy(void (*copy)(const char* line, size_t size));

// ---- Memory

// A zeroed, writable buffer of `size` bytes in pages of its own; null when size is 0 or the system
// refuses. SealBuffer makes it read-only (a later write faults instead of changing it; false when
// the system refused, the buffer then stays writable); UnmapBuffer releases it (null is ignored).
void* MapBuffer(size_t size);
bool SealBuffer(void* buffer, size_t size);
void UnmapBuffer(void* buffer, size_t size);

// Reserves, with no access, every free region of the address space between 64 KiB and 4 GiB, so
// that every later host allocation lies at or above 4 GiB (a 32-bit value is then a console
// address, never a host pointer); on Windows it also uses up the room the existing heaps have
// below 4 GiB, which malloc and new would hand out first. The calling thread's stack stays where
// it is. Call before any thread starts.
void ReserveLowAddressSpace();

// Lets the C library keep the memory freed at the top of its heaps (up to 64 MiB a heap) and serve
// blocks up to 32 MiB from them, instead of handing freed memory back to the system at once: a
// thread that takes and frees the same megabytes every frame (a software graphics driver's) then
// reuses its pages instead of faulting them in again each time. These are the values the C
// library's own adjustment ends at; nothing changes where the system's allocator keeps its own
// measure (Windows). Call once at start-up; any thread may allocate meanwhile.
void KeepFreedHeapMemory();

// Whether `size` bytes at `address` can be read now, without faulting (any thread; null is not).
bool MemoryReadable(const void* address, size_t size);

// Appends the writable parts of the program's own image (its globals: data and bss; not those of
// shared libraries) to `ranges` as [start, end) address pairs. A scan for pointers held only in
// globals reads them.
void ProgramDataRanges(std::vector<std::pair<uintptr_t, uintptr_t>>& ranges);

// ---- Threads and time

// The monotonic high-resolution clock, in nanoseconds from an unspecified start.
int64_t MonotonicNanoseconds();

// Sleeps until MonotonicNanoseconds() reaches `deadline` (returns at once when it has passed); an
// interruption by a signal sleeps on. Resolution well below a millisecond.
void SleepUntilNanoseconds(int64_t deadline);

// Raises the calling thread's priority for timing-critical threads (on Windows also the system
// timer's resolution to 1 ms, once per process); returns whether the raise worked. A raise needs
// privileges an ordinary user may lack; a failure is harmless.
bool BoostCurrentThreadPriority();

// Lets the calling thread's timed waits wake as close to their time as the system can (on Linux
// a timer slack of 1 us instead of 50 us, and the shortest time slice, 100 us, so that a wake-up
// on a busy machine runs at once instead of after the running thread's slice; its share of the
// processor is unchanged; Windows' high-resolution timers need nothing). For a thread that paces
// pictures; a failure is harmless.
void SetPreciseWakeUps();

// Names the calling thread for debuggers and the system's tools (cut to what the system keeps:
// 15 bytes on Linux). A failure is ignored.
void SetCurrentThreadName(const char* name);

// The highest address of the calling thread's stack (one past its end: stacks grow down from
// here); 0 when the system cannot tell.
uintptr_t CurrentThreadStackTop();

// ---- Windows

// Watches a program window for the end of the session (shutdown, log-off) and clears *running
// then, where the system does not report it through SDL (Windows, where `nativeWindow` is the
// window's HWND). Does nothing elsewhere or when nativeWindow is null. Main thread, once per window.
void WatchSessionEnd(void* nativeWindow, bool* running);

// ---- Faults
//
// A processor fault (an access violation, an illegal instruction, a division by zero) reaches one
// handler of ours: on POSIX through handlers of SIGSEGV, SIGBUS, SIGILL and SIGFPE on the thread's
// alternate stack, on Windows through the unhandled-exception filter. Inside a handler only
// async-signal-safe work is allowed on POSIX: no locks the faulting thread may hold, no allocation
// where it can be avoided.

// Exception codes as the reports print them (the Windows codes; POSIX signals map to them).
inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005u;
inline constexpr uint32_t kExceptionInPageError = 0xC0000006u;
inline constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002u;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001Du;
inline constexpr uint32_t kExceptionPrivilegedInstruction = 0xC0000096u;
inline constexpr uint32_t kExceptionArrayBoundsExceeded = 0xC000008Cu;
inline constexpr uint32_t kExceptionFltDivideByZero = 0xC000008Eu;
inline constexpr uint32_t kExceptionFltInexactResult = 0xC000008Fu;
inline constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090u;
inline constexpr uint32_t kExceptionFltOverflow = 0xC0000091u;
inline constexpr uint32_t kExceptionFltUnderflow = 0xC0000093u;
inline constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094u;
inline constexpr uint32_t kExceptionIntOverflow = 0xC0000095u;

// The registers of the faulting thread, in the order the reports list them.
struct FaultRegisters {
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint32_t eflags;
};

// What a fault handler is handed.
struct Fault {
    uint32_t code = 0;           // exception code (see above)
    uintptr_t address = 0;       // the faulting instruction
    uintptr_t faultAddress = 0;  // the data address of an access fault, else 0
    int signal = 0;              // the POSIX signal (0 on Windows)
    void* info = nullptr;        // siginfo_t* (POSIX) or EXCEPTION_RECORD* (Windows)
    void* context = nullptr;     // ucontext_t* (POSIX) or CONTEXT* (Windows)
};

using FaultHandler = void (*)(const Fault& fault);

// Makes `handler` the one that faults reach and returns the handler it replaces, to chain to with
// ChainFaultHandler: one of ours, the process's earlier handlers (a sanitizer's, a debugger's) as
// one entry, or null when there were none. Installing the handler that is already current returns
// that handler itself. A handler that returns ends the fault the system's way (POSIX: the signal's
// default action, a core dump; Windows: the process ends), except when it was called through
// ChainFaultHandler, where it returns to its caller. Main thread, outside any fault.
FaultHandler InstallFaultHandler(FaultHandler handler);

// Calls a handler that was current before ours (as returned by InstallFaultHandler) with the same
// fault and returns when it returns. Null is ignored.
void ChainFaultHandler(FaultHandler previous, const Fault& fault);

// Gives the calling thread a stack of its own for fault handlers, so that a fault (a stack
// overflow included) can still be reported. Every thread the program starts calls this first;
// calling it twice, or on a thread that has one already, does nothing. It is released when the
// thread ends. (Nothing to set up on Windows, whose filter runs on the faulting thread's stack.)
void InstallThreadFaultStack();

// Runs `terminate` when the process is asked to end (SIGTERM) and `interrupt` on Ctrl+C (SIGINT),
// each with the signal's number.
void InstallStopHandlers(void (*terminate)(int), void (*interrupt)(int));

// From here on, a write to a pipe or FIFO whose reader has gone fails (EPIPE) instead of ending
// the process; the outside drivers call it before they open their pipes. (Windows has no such
// signal: nothing to do.)
void IgnoreBrokenPipes();

// Fixed mapping of a fatal POSIX signal and its si_code to the exception code the reports print;
// 0 for anything else (and always on Windows, whose faults carry their code).
uint32_t FaultCodeOfSignal(int signal, int signalCode);

// Reads the registers out of a fault's context; zeros when there is none.
FaultRegisters ReadFaultRegisters(const void* context);

// The program's load address (its load bias on POSIX, its module handle on Windows), cached by the
// first call. PrepareFaultReports makes that call, so a fault only reads it.
uintptr_t ProgramBase();

// Loads in advance what a fault report would load (the unwinder, the program's base), so that a
// fault does not. Called by InstallFaultHandler; harmless to call again.
void PrepareFaultReports();

// One frame of a fault's traceback.
struct FaultFrame {
    uintptr_t address = 0;           // the function's start when `name` is known, else the frame's address
    const char* name = nullptr;      // the function, demangled when possible; null when unknown
    const char* module = nullptr;    // full path of the file holding the frame; null when unknown
    const char* file = nullptr;      // the source file, where the debug data has it; else null
    int line = 0;                    // its line, when `file` is set
};

// Walks the faulting thread's stack from the faulting instruction outwards (the handler's own
// frames are skipped) and calls `visit` for each of up to `max` frames, symbolised from the
// modules' symbol tables (functions with internal linkage included) or, on Windows, from the debug
// data in the program's "debug" folder. The frame's strings live until `visit` returns.
void WalkFaultStack(const Fault& fault, int max, void (*visit)(const FaultFrame& frame, void* user), void* user);

// Whether a fault report may release what other threads still use (shut the logger down): true on
// Windows, whose filter is an ordinary call; false inside a POSIX signal handler.
bool FaultReportMayTearDown();

// Writes text to standard error without buffering or allocation: usable inside a fault handler.
void WriteStderr(const char* text);

}  // namespace Vev::Platform
