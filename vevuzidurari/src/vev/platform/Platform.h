#pragma once

// What the operating system provides to the rest of the program, behind one interface. Shared code
// calls these and never the system directly; each member is implemented once per platform, in
// posix/ (Linux and other POSIX systems) and win32/ (Windows), and CMake compiles one folder.
//
// Members:
//   ExecutableDirectory   the folder of the running program
//   ProcessorCount        the processors this process may run on
//   WriteAndReplace       durable write-and-replace of a whole file
//
// Adding a member: declare it here with its contract, implement it in both folders (a Windows
// body that cannot be built here yet still goes into win32/), and test it in tests/.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace Vev::Platform {

// The folder holding the running program's executable, in UTF-8 and without a trailing
// separator; "." when the system cannot tell.
std::string ExecutableDirectory();

// The processors this process may run on: its affinity mask where the system has one (a process
// confined by a container or taskset counts only its own), else the machine's count; 0 when
// unknown. Callers clamp to their own minimum.
int ProcessorCount();

enum class ReplaceResult {
    Written,        // the new contents are in place under the target's name
    CannotCreate,   // the temporary could not be created (it exists, is a link, or the folder is not writable)
    WriteFailed,    // writing or flushing the temporary failed
    Aborted,        // the caller's check before the replace refused
    CannotReplace,  // the temporary could not be renamed over the target
};

// Writes `size` bytes of `data` to `temp` and moves it over `target` durably: the temporary is
// created exclusively and never through a link, its bytes are forced to disk, it is renamed over
// the target in one step, and the folder is flushed so the rename survives a power loss.
// `beforeReplace`, when given, runs once the temporary is on disk and before the rename; returning
// false aborts. On every result but Written the temporary is removed and the target is left exactly
// as it was. `errorCode`, when given, receives the system's error number of a failed replace.
// Thread-safe for distinct temporaries; callers serialise writes to one target themselves.
ReplaceResult WriteAndReplace(const std::filesystem::path& target, const std::filesystem::path& temp,
                              const void* data, size_t size, const std::function<bool()>& beforeReplace = {},
                              long* errorCode = nullptr);

}  // namespace Vev::Platform
