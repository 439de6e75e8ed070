#include <windows.h>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

std::string ExecutableDirectory() {
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return ".";
    }
    std::wstring path(buffer, length);
    const auto cut = path.find_last_of(L'\\');
    if (cut != std::wstring::npos) {
        path.resize(cut);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0,
                                          nullptr, nullptr);
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), static_cast<int>(path.size()), result.data(), bytes, nullptr,
                        nullptr);
    return result;
}

int ProcessorCount() {
    return static_cast<int>(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

}  // namespace Vev::Platform
