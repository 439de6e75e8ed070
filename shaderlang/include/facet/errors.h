#pragma once

#include <exception>
#include <string>

namespace facet {

// Errors of the template text and of evaluation. Carries its own copy of the message.
class SyntaxError : public std::exception {
public:
    explicit SyntaxError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Errors of the run itself (no data, no include loader, index out of bounds). The message is a
// fixed text with static lifetime, so throwing never allocates.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(const char* message) noexcept : message_(message) {}
    const char* what() const noexcept override { return message_; }

private:
    const char* message_;
};

} // namespace facet
