#pragma once

namespace Port {

// The text that "--help" prints.
extern const char* const kUsageText;

}  // namespace Port
