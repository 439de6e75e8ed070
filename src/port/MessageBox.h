#pragma once

// The one way the system tells the user about a fatal or data-losing moment: the text goes to
// standard error, then an error message box without a parent window and with one OK button
// (skipped with PORT_NO_MESSAGE_BOX: a box blocks where nobody can answer it). The box reads on
// the screen it is shown on whatever names and paths the text holds: where the box sets each line
// as given (SDL's box on X11), a line wider than the screen has room for is broken
// (fast/MessageBoxLines.h), standard error keeping the text as it is.

#include <functional>
#include <string>
#include <string_view>

void port_message_box(const char* title, const std::string& text);

// The text with each line no wider than `room` by `width`, broken as the game overlay breaks a
// notification (at spaces, then after a path's separators, then between characters:
// Vev::GameOverlay::WrapText); the text as it is when the room is 0 (nothing known).
std::string port_message_box_lines(const std::string& text, float room,
                                   const std::function<float(std::string_view)>& width);
