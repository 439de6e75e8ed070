// The process on Windows: the executable folder, processor count, environment, restart, module
// base and stack capture.
#include <windows.h>
#include <process.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

namespace {

std::atomic<int> gProcessorCountOverride{0};

// The running program's full path, in UTF-16; empty when it does not fit or is unknown.
std::wstring ProgramPath() {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) {
        return {};
    }
    return std::wstring(buffer.data(), length);
}

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), bytes, nullptr,
                        nullptr);
    return result;
}

}  // namespace

std::string ExecutableDirectory() {
    std::wstring path = ProgramPath();
    if (path.empty()) {
        return ".";
    }
    const auto cut = path.find_last_of(L'\\');
    if (cut != std::wstring::npos) {
        path.resize(cut);
    }
    return ToUtf8(path);
}

int ProcessorCount() {
    if (const int given = gProcessorCountOverride.load(std::memory_order_relaxed)) {
        return given;
    }
    // Every group's: std::thread::hardware_concurrency under this toolchain counts only one.
    return static_cast<int>(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

void SetProcessorCountOverride(int count) {
    gProcessorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

long ProcessId() {
    return static_cast<long>(_getpid());
}

void TieForkedChildren(bool) {}

bool StartSelf(const char* argument, unsigned long* error) {
    const std::wstring path = ProgramPath();
    if (path.empty()) {
        *error = 0;
        return false;
    }
    // The argument is ours (a fixed switch), never the user's: quoting it whole is enough.
    std::wstring command = L"\"" + path + L"\" ";
    for (const char* c = argument; c != nullptr && *c != '\0'; ++c) {
        command.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        *error = GetLastError();
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Environment names are ASCII switches and folders' names.
std::wstring WideName(const char* name) {
    std::wstring wide;
    for (const char* c = name; *c != '\0'; ++c) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    }
    return wide;
}

std::string EnvironmentValue(const char* name) {
    const wchar_t* value = _wgetenv(WideName(name).c_str());
    return value != nullptr ? ToUtf8(value) : std::string();
}

bool EnvironmentHas(const char* name) {
    wchar_t wide[64];
    size_t length = 0;
    for (; name[length] != '\0' && length + 1 < 64; ++length) {
        wide[length] = static_cast<wchar_t>(static_cast<unsigned char>(name[length]));
    }
    wide[length] = L'\0';
    return _wgetenv(wide) != nullptr;
}

const char* EnvironmentRaw(const char* name) {
    return std::getenv(name);
}

void SetEnvironment(const char* name, const char* value) {
    // The C runtime's copy, which getenv reads, and with it the process's own block.
    const std::wstring wideName = WideName(name);
    std::wstring wideValue;
    if (value != nullptr) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, value, -1, nullptr, 0);
        if (n > 0) {
            wideValue.resize(static_cast<size_t>(n));
            MultiByteToWideChar(CP_UTF8, 0, value, -1, wideValue.data(), n);
            wideValue.resize(static_cast<size_t>(n - 1));
        }
    }
    // An empty value removes the variable, as the C runtime defines it.
    _wputenv_s(wideName.c_str(), wideValue.c_str());
}

std::vector<std::string> EnvironmentEntries() {
    // The process's own block, which SetEnvironment changes together with the C runtime's copy:
    // entries one after the other, each ended by a zero, the block by an empty one.
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) {
        return entries;
    }
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        if (entry[0] != L'=') {
            entries.push_back(ToUtf8(entry));
        }
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

uintptr_t ModuleBase(const void* address) {
    HMODULE module = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module)) {
        return reinterpret_cast<uintptr_t>(module);
    }
    return 0;
}

// Not inlined, so that the one frame skipped is this function's own.
__declspec(noinline) int CaptureStack(void** frames, int max) {
    return max > 0 ? static_cast<int>(RtlCaptureStackBackTrace(1, static_cast<DWORD>(max), frames, nullptr)) : 0;
}

}  // namespace Vev::Platform
