// What the board demo program gives the players once board play opens its goal dial.
#pragma once

#include <cstdint>

namespace HubBoardDemo {

constexpr int32_t kTokens[4] = {2, 0, 4, 1};

}  // namespace HubBoardDemo
