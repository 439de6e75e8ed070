#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace Vev {

// A failed COM call: the text is "HRESULT failure: 0x%08X" with the code, after the caller's
// message and a blank when there is one; it keeps the code. The code is the 32-bit HRESULT (a long
// on Windows, the same width).
class HResultException : public std::runtime_error {
  public:
    explicit HResultException(int32_t result) : std::runtime_error(Text(result)), mResult(result) {}
    HResultException(int32_t result, const std::string& message)
        : std::runtime_error(message + " " + Text(result)), mResult(result) {}
    int32_t GetResult() const { return mResult; }

  private:
    static std::string Text(int32_t result) {
        char text[32];
        std::snprintf(text, sizeof text, "HRESULT failure: 0x%08X", static_cast<unsigned>(result));
        return text;
    }
    int32_t mResult;
};

}  // namespace Vev
