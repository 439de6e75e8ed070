/*
 * Opens a file by its UTF-8 path on each platform, going through wide characters on Windows, where
 * plain fopen would read the path in the ANSI code page.
 */
#include "port/save/PortFile.h"

#ifdef _WIN32
#include <windows.h>

#include <string>

std::FILE* port_fopen(const char* utf8_path, const char* mode) {
    if (utf8_path == nullptr || mode == nullptr) {
        return nullptr;
    }
    // The length -1 makes the count include the ending zero: "a.sav" gives 6. A failed conversion
    // gives 0 and no file.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8_path, -1, nullptr, 0);
    if (n <= 0) {
        return nullptr;
    }
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_path, -1, wide.data(), n);
    std::wstring wmode;
    for (const char* m = mode; *m != '\0'; ++m) {
        wmode.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*m)));
    }
    return _wfopen(wide.c_str(), wmode.c_str());
}
#else
std::FILE* port_fopen(const char* utf8_path, const char* mode) {
    if (utf8_path == nullptr || mode == nullptr) {
        return nullptr;
    }
    // POSIX paths are byte strings; UTF-8 passes through unchanged.
    return std::fopen(utf8_path, mode);
}
#endif

void save_written_hook() {}
