#pragma once

// The one way the system tells the user about a fatal or data-losing moment: the text goes to
// standard error, then an error message box without a parent window and with one OK button
// (skipped with PORT_NO_MESSAGE_BOX: a box blocks where nobody can answer it).

#include <string>

void port_message_box(const char* title, const std::string& text);
