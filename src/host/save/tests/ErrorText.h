#pragma once

// The text of the save model's error that an action throws, or "(no error)".

#include <functional>
#include <string>

#include "host/save/SaveValue.h"

namespace SaveModelTesting {

inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const brevast_save::Error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace SaveModelTesting
