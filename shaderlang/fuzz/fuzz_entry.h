#pragma once

#include <cstddef>
#include <cstdint>

namespace facet::fuzz {

// Runs the lexer, the parser and the template processor on one arbitrary input. Errors of the
// language are expected and swallowed; anything else (a crash, another exception) escapes.
void RunOne(const std::uint8_t* data, std::size_t size);

} // namespace facet::fuzz
