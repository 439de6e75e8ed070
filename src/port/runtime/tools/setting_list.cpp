// Prints the settings registry, one entry a line, its fields joined by tabs:
//     name  key  home  type  default  first-start
// (Setting::Row in port/runtime/setting_registry.h). The docs test reads it to check the launcher's
// map of settings against the registry.
#include <cstdio>

#include "port/runtime/setting_registry.h"

int main() {
    for (const Setting::Row& row : Setting::AllSettings()) {
        std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", row.name, row.key.c_str(), row.home, row.type, row.fallback.c_str(),
                    row.firstStart.c_str());
    }
    return 0;
}
