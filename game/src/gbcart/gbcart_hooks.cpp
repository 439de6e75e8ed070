#include "gbcart/gbcart_hooks.h"

#include <filesystem>
#include <system_error>

#include "vev/platform/Platform.h"

namespace {

GbCartHooks g_hooks;

namespace fs = std::filesystem;

// The platform's durable replace through a temporary of a fixed name beside the file; one that a
// killed write left behind is removed first (a regular file only: anything else in its place
// refuses the write).
bool PlatformWrite(const std::string& path, const void* data, size_t size, std::string* message) {
    const fs::path target = fs::u8path(path);
    fs::path temp = target;
    temp += ".norvane-tmp";
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(temp, ec))) {
        fs::remove(temp, ec);
    }
    const Vev::Platform::ReplaceResult r = Vev::Platform::WriteAndReplace(target, temp, data, size);
    if (r == Vev::Platform::ReplaceResult::Written) {
        return true;
    }
    if (message != nullptr) {
        *message = r == Vev::Platform::ReplaceResult::NotRegularFile ? "not a regular file: " + path
                                                                      : "cannot write " + path;
    }
    return false;
}

}  // namespace

const GbCartHooks& GbCartHooks_Get() {
    return g_hooks;
}

void GbCartHooks_Set(const GbCartHooks& hooks) {
    g_hooks = hooks;
}

bool GbCartHooks_Card(int32_t port, GbCartCard* out) {
    return g_hooks.card != nullptr && g_hooks.card(port, out);
}

bool GbCartHooks_WriteFile(const std::string& path, const void* data, size_t size, std::string* message) {
    return g_hooks.write_file != nullptr ? g_hooks.write_file(path, data, size, message)
                                         : PlatformWrite(path, data, size, message);
}
