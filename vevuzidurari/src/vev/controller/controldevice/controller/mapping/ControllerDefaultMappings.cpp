/*
 * Holds the tables of default input bindings in two layers. The Vev class stores button tables as
 * given and supplies stick defaults when the keyboard or SDL axis table for sticks is empty; the
 * LUX class overrides three button setters to supply button defaults as well. An empty table there
 * means "use the defaults", not "no bindings". The constructors fill the tables through the
 * setters, base layer first, so the derived constructor repeats the three button setters to reach
 * its own versions.
 */
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"

#include "libultra/os_cont.h"

namespace Vev {

ControllerDefaultMappings::ControllerDefaultMappings(KeyboardKeyToButtonTable keyboardKeyToButton,
                                                     KeyboardKeyToAxisDirectionTable keyboardKeyToAxisDirection,
                                                     SDLButtonToButtonTable sdlButtonToButton,
                                                     SDLButtonToAxisDirectionTable sdlButtonToAxisDirection,
                                                     SDLAxisDirectionToButtonTable sdlAxisDirectionToButton,
                                                     SDLAxisDirectionToAxisDirectionTable sdlAxisDirectionToAxisDirection) {
    // Virtual calls in a constructor reach this class's setters, also for a derived object.
    SetDefaultKeyboardKeyToButtonMappings(std::move(keyboardKeyToButton));
    SetDefaultKeyboardKeyToAxisDirectionMappings(std::move(keyboardKeyToAxisDirection));
    SetDefaultSDLButtonToButtonMappings(std::move(sdlButtonToButton));
    SetDefaultSDLButtonToAxisDirectionMappings(std::move(sdlButtonToAxisDirection));
    SetDefaultSDLAxisDirectionToButtonMappings(std::move(sdlAxisDirectionToButton));
    SetDefaultSDLAxisDirectionToAxisDirectionMappings(std::move(sdlAxisDirectionToAxisDirection));
}

// Six empty tables: the button tables stay empty and the two stick tables get this class's
// defaults.
ControllerDefaultMappings::ControllerDefaultMappings() : ControllerDefaultMappings({}, {}, {}, {}, {}, {}) {}

// Unlike the axis direction setters, this stores an empty table as it is, which clears the earlier
// one.
void ControllerDefaultMappings::SetDefaultKeyboardKeyToButtonMappings(KeyboardKeyToButtonTable table) {
    mKeyboardKeyToButton = std::move(table);
}

// An empty table resets only the left stick's entry; entries set earlier for another stick remain.
void ControllerDefaultMappings::SetDefaultKeyboardKeyToAxisDirectionMappings(KeyboardKeyToAxisDirectionTable table) {
    if (!table.empty()) {
        mKeyboardKeyToAxisDirection = std::move(table);
        return;
    }
    // A, D, W, S.
    mKeyboardKeyToAxisDirection[LEFT_STICK] = {{LEFT, 0x1E}, {RIGHT, 0x20}, {UP, 0x11}, {DOWN, 0x1F}};
}

void ControllerDefaultMappings::SetDefaultSDLButtonToButtonMappings(SDLButtonToButtonTable table) {
    mSDLButtonToButton = std::move(table);
}

// There is no default here, so an empty table leaves the stored one unchanged rather than clearing
// it.
void ControllerDefaultMappings::SetDefaultSDLButtonToAxisDirectionMappings(SDLButtonToAxisDirectionTable table) {
    if (!table.empty()) {
        mSDLButtonToAxisDirection = std::move(table);
    }
}

void ControllerDefaultMappings::SetDefaultSDLAxisDirectionToButtonMappings(SDLAxisDirectionToButtonTable table) {
    mSDLAxisDirectionToButton = std::move(table);
}

void ControllerDefaultMappings::SetDefaultSDLAxisDirectionToAxisDirectionMappings(
    SDLAxisDirectionToAxisDirectionTable table) {
    if (!table.empty()) {
        mSDLAxisDirectionToAxisDirection = std::move(table);
        return;
    }
    // SDL's axes: 0 left x, 1 left y, 2 right x, 3 right y; y is positive downwards.
    mSDLAxisDirectionToAxisDirection[LEFT_STICK] = {
        {LEFT, {0, -1}}, {RIGHT, {0, 1}}, {UP, {1, -1}}, {DOWN, {1, 1}}};
    // Each pair is an axis and the sign of the movement: {3, -1} is axis 3 below zero, which is
    // up, as y grows downwards.
    mSDLAxisDirectionToAxisDirection[RIGHT_STICK] = {
        {LEFT, {2, -1}}, {RIGHT, {2, 1}}, {UP, {3, -1}}, {DOWN, {3, 1}}};
}

}  // namespace Vev

namespace LUX {

// The three button tables go to the base as copies because the body passes them on once more;
// moved here, a caller's table could arrive there empty and be replaced by the defaults. The axis
// direction tables are finished in the base and can be moved.
ControllerDefaultMappings::ControllerDefaultMappings(Vev::KeyboardKeyToButtonTable keyboardKeyToButton,
                                                     Vev::KeyboardKeyToAxisDirectionTable keyboardKeyToAxisDirection,
                                                     Vev::SDLButtonToButtonTable sdlButtonToButton,
                                                     Vev::SDLButtonToAxisDirectionTable sdlButtonToAxisDirection,
                                                     Vev::SDLAxisDirectionToButtonTable sdlAxisDirectionToButton,
                                                     Vev::SDLAxisDirectionToAxisDirectionTable sdlAxisDirectionToAxisDirection)
    : Vev::ControllerDefaultMappings(keyboardKeyToButton, std::move(keyboardKeyToAxisDirection), sdlButtonToButton,
                                     std::move(sdlButtonToAxisDirection), sdlAxisDirectionToButton,
                                     std::move(sdlAxisDirectionToAxisDirection)) {
    // Now as this class: its own defaults for the three button tables.
    SetDefaultKeyboardKeyToButtonMappings(std::move(keyboardKeyToButton));
    SetDefaultSDLButtonToButtonMappings(std::move(sdlButtonToButton));
    SetDefaultSDLAxisDirectionToButtonMappings(std::move(sdlAxisDirectionToButton));
}

ControllerDefaultMappings::ControllerDefaultMappings() : ControllerDefaultMappings({}, {}, {}, {}, {}, {}) {}

// Replaces the whole table either way: a caller's table is not merged with the defaults, so a
// button it leaves out has no key.
void ControllerDefaultMappings::SetDefaultKeyboardKeyToButtonMappings(Vev::KeyboardKeyToButtonTable table) {
    if (!table.empty()) {
        Vev::ControllerDefaultMappings::SetDefaultKeyboardKeyToButtonMappings(std::move(table));
        return;
    }
    mKeyboardKeyToButton = {
        {A_BUTTON, {0x2D}},        // X
        {B_BUTTON, {0x2E}},        // C
        {L_TRIG, {0x12}},          // E
        {R_TRIG, {0x13}},          // R
        {Z_TRIG, {0x2C}},          // Z
        {START_BUTTON, {0x39}},    // Space
        {U_CBUTTONS, {0x148}},     // up arrow
        {D_CBUTTONS, {0x150}},     // down arrow
        {L_CBUTTONS, {0x14B}},     // left arrow
        {R_CBUTTONS, {0x14D}},     // right arrow
        {U_JPAD, {0x14}},          // T
        {D_JPAD, {0x22}},          // G
        {L_JPAD, {0x21}},          // F
        {R_JPAD, {0x23}},          // H
    };
}

// By default L_TRIG sits on the shoulder button; R_TRIG and Z_TRIG are absent here and come from
// the trigger axes in SetDefaultSDLAxisDirectionToButtonMappings.
void ControllerDefaultMappings::SetDefaultSDLButtonToButtonMappings(Vev::SDLButtonToButtonTable table) {
    if (!table.empty()) {
        Vev::ControllerDefaultMappings::SetDefaultSDLButtonToButtonMappings(std::move(table));
        return;
    }
    // SDL's south, east, left shoulder, start and the d-pad.
    mSDLButtonToButton = {
        {A_BUTTON, {0}}, {B_BUTTON, {1}}, {L_TRIG, {9}},  {START_BUTTON, {6}},
        {U_JPAD, {11}},  {D_JPAD, {12}},  {L_JPAD, {13}}, {R_JPAD, {14}},
    };
}

// The base class also maps axes 2 and 3 to the right stick, so with both defaults one push up
// stands for U_CBUTTONS and right stick up at once: {3, -1} is in both tables.
void ControllerDefaultMappings::SetDefaultSDLAxisDirectionToButtonMappings(Vev::SDLAxisDirectionToButtonTable table) {
    if (!table.empty()) {
        Vev::ControllerDefaultMappings::SetDefaultSDLAxisDirectionToButtonMappings(std::move(table));
        return;
    }
    // The triggers (4 left, 5 right) and the right stick (2 x, 3 y).
    mSDLAxisDirectionToButton = {
        {R_TRIG, {{5, 1}}},      {Z_TRIG, {{4, 1}}},      {U_CBUTTONS, {{3, -1}}},
        {D_CBUTTONS, {{3, 1}}},  {L_CBUTTONS, {{2, -1}}}, {R_CBUTTONS, {{2, 1}}},
    };
}

}  // namespace LUX
