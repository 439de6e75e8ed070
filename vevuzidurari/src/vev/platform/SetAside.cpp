// The member of the files section built only on another member, the same on every system.
#include <string>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

std::filesystem::path SetAsideFile(const std::filesystem::path& path, const std::string& tail,
                                   std::vector<std::filesystem::path>* earlier, std::string& reason) {
    constexpr int kMostCopies = 999;
    const std::u8string base = path.u8string() + std::u8string(tail.begin(), tail.end());
    for (int n = 1; n <= kMostCopies; n++) {
        std::u8string name = base;
        if (n > 1) {
            const std::string number = std::to_string(n);
            name += u8'-';
            name += std::u8string(number.begin(), number.end());
        }
        const std::filesystem::path aside(name);
        switch (RenameFileNoReplace(path, aside, reason)) {
            case RenameResult::Renamed:
                return aside;
            case RenameResult::Taken:
                if (earlier != nullptr) {
                    earlier->push_back(aside);
                }
                continue;
            case RenameResult::Failed:
                return {};
        }
    }
    reason = std::to_string(kMostCopies) + " copies are set aside there already";
    return {};
}

}  // namespace Vev::Platform
