// A sentence the game has for the player that ends the run (a part of the game this program does
// not hold): a game thread hands it over, the program's main thread shows it in the program's
// message box (and on standard error) and then closes the window, so that the program ends as when
// the player closes it. Only the first notice of a run is kept.
#pragma once

#include <string>

void rt_end_with_notice(const char* title, const char* text);
// The main thread's side: true, with the notice, once after one was handed over.
bool rt_take_end_notice(std::string* title, std::string* text);
// Tests: no notice handed over yet.
void rt_end_notice_reset_for_tests();
