/*
 * Builds the tables that tie keyboard keys, gamepad buttons and gamepad axes to the console pad,
 * and the names of its buttons. Both functions use the same mask constants, so a mapping and its
 * name cannot drift apart.
 */
#include "app/DefaultMappings.h"

namespace {

// Each mask is a single bit of the 16-bit button word; 0x0080 is the one bit left unassigned.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kStart = 0x1000;
constexpr uint16_t kDUp = 0x0800, kDDown = 0x0400, kDLeft = 0x0200, kDRight = 0x0100;
constexpr uint16_t kL = 0x0020, kR = 0x0010, kLZ = 0x0040;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;

}  // namespace

std::shared_ptr<LUX::ControllerDefaultMappings> engine_build_default_mappings() {
    Vev::KeyboardKeyToButtonTable keyToButton = {
        {kA, {0x2D}},        {kB, {0x2C}},        {kZ, {0x39, 0x36}},  {kLZ, {0x2A}},    {kStart, {0x1C}},
        {kDUp, {0x148}},     {kDDown, {0x150}},   {kDLeft, {0x14B}},   {kDRight, {0x14D}}, {kL, {0x10}},
        {kR, {0x12}},        {kCUp, {0x17}},      {kCDown, {0x25}},    {kCLeft, {0x24}}, {kCRight, {0x26}},
    };
    Vev::KeyboardKeyToAxisDirectionTable keyToAxis = {
        {Vev::LEFT_STICK, {{Vev::UP, 0x11}, {Vev::DOWN, 0x1F}, {Vev::LEFT, 0x1E}, {Vev::RIGHT, 0x20}}},
    };
    // Z, LZ and the four C buttons have no entry here, as axisToButton below gives them an axis
    // instead.
    Vev::SDLButtonToButtonTable buttonToButton = {
        {kA, {0}},      {kB, {1}},       {kStart, {6}}, {kDUp, {11}}, {kDDown, {12}},
        {kDLeft, {13}}, {kDRight, {14}}, {kL, {9}},     {kR, {10}},
    };
    // Left empty because no gamepad button moves the stick, but the constructor still takes the
    // table.
    Vev::SDLButtonToAxisDirectionTable buttonToAxis;
    // Each pair is an axis and the sign of its direction. The LZ pair {4, 1} and the LZ key 0x2A
    // (42) are also what engine_migrate_lz_port looks for, so change them together.
    Vev::SDLAxisDirectionToButtonTable axisToButton = {
        {kZ, {{5, 1}}},     {kLZ, {{4, 1}}},     {kCUp, {{3, -1}}},
        {kCDown, {{3, 1}}}, {kCLeft, {{2, -1}}}, {kCRight, {{2, 1}}},
    };
    // SDL's vertical axis grows downwards, so up is -1.
    Vev::SDLAxisDirectionToAxisDirectionTable axisToAxis = {
        {Vev::LEFT_STICK,
         {{Vev::UP, {1, -1}}, {Vev::DOWN, {1, 1}}, {Vev::LEFT, {0, -1}}, {Vev::RIGHT, {0, 1}}}},
    };
    return std::make_shared<LUX::ControllerDefaultMappings>(std::move(keyToButton), std::move(keyToAxis),
                                                            std::move(buttonToButton), std::move(buttonToAxis),
                                                            std::move(axisToButton), std::move(axisToAxis));
}

std::unordered_map<uint16_t, std::string> engine_button_names() {
    return {
        {kA, "A"},         {kB, "B"},           {kL, "L"},         {kR, "R"},         {kZ, "Z"},
        {kLZ, "LZ"},       {kStart, "Start"},   {kCLeft, "CLeft"}, {kCRight, "CRight"}, {kCUp, "CUp"},
        {kCDown, "CDown"}, {kDLeft, "DLeft"},   {kDRight, "DRight"}, {kDUp, "DUp"},   {kDDown, "DDown"},
    };
}
