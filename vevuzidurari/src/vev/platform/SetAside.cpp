// The members of the files section built only on other members, the same on every system.
#include <string>
#include <system_error>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

std::filesystem::path SetAsideFile(const std::filesystem::path& path, const std::string& tail, size_t* earlier,
                                   std::string& reason) {
    constexpr int kMostCopies = 999;
    if (earlier != nullptr) {
        *earlier = 0;
    }
    const std::u8string base = path.u8string() + std::u8string(tail.begin(), tail.end());
    const auto nameOf = [&](int n) {
        std::u8string name = base;
        if (n > 1) {
            const std::string number = std::to_string(n);
            name += u8'-';
            name += std::u8string(number.begin(), number.end());
        }
        return std::filesystem::path(name);
    };
    for (int n = 1; n <= kMostCopies; n++) {
        const std::filesystem::path aside = nameOf(n);
        switch (RenameFileNoReplace(path, aside, reason)) {
            case RenameResult::Renamed:
                return aside;
            case RenameResult::Taken: {
                // Only a file there is a copy set aside before; a folder, a link or a pipe of the
                // name is something else the player keeps.
                std::error_code ec;
                if (earlier != nullptr && std::filesystem::symlink_status(aside, ec).type() ==
                                              std::filesystem::file_type::regular) {
                    ++*earlier;
                }
                continue;
            }
            case RenameResult::Failed:
                return {};
        }
    }
    const auto utf8 = [](const std::filesystem::path& p) {
        const std::u8string text = p.u8string();
        return std::string(text.begin(), text.end());
    };
    reason = "every name from " + utf8(nameOf(1).filename()) + " to " + utf8(nameOf(kMostCopies).filename()) +
             " is taken";
    return {};
}

std::string BesideEarlierCopies(size_t earlier) {
    if (earlier == 0) {
        return {};
    }
    return earlier == 1 ? ", beside an earlier copy" : ", beside " + std::to_string(earlier) + " earlier copies";
}

}  // namespace Vev::Platform
