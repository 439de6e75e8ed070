#include <sched.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <thread>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

std::string ExecutableDirectory() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<size_t>(length));
    const auto cut = path.find_last_of('/');
    if (cut != std::string::npos) {
        path.resize(cut);
    }
    return path;
}

int ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace Vev::Platform
