#pragma once

// Waits that hold the main loop, such as a message box waiting for the player. They are counted so
// that the stop signals can tell when a request for the orderly end would never be seen: while one
// lasts, SIGTERM and SIGINT end the process at once (FatalHandlers.h). A process that the waiting
// thread forks meanwhile (the helper that shows an X11 message box) ends with the program, so the
// box does not outlive it (Vev::Platform::TieForkedChildren).
void modal_wait_begin();
void modal_wait_end();
bool modal_wait_active();
