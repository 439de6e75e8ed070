#pragma once

// Waits that hold the main loop, such as a message box waiting for the player. They are counted so
// that the stop signals can tell when a request for the orderly end would never be seen: while one
// lasts, SIGTERM and SIGINT end the process at once (FatalHandlers.h).
void modal_wait_begin();
void modal_wait_end();
bool modal_wait_active();
