// The test screens: the entries the tests' overlay registers for the fragments the mode
// dispatchers load (tests/map/fragment*.json). Each records its call and answers from the script
// of its fragment (mode_test.cpp).
#pragma once

#include <cstdint>

#define MODE_SCREENS(X) X(1) X(2) X(3) X(4) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(27) X(31) X(39) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(70) X(71) X(72) X(73) X(74) X(75) X(76) X(77) X(78) X(79) X(80) X(81) X(84) X(85) X(86) X(87)

#define MODE_SCREEN_DECLARE(n) uint32_t ModeScreen_fragment##n(uint64_t a1, uint64_t a2);
MODE_SCREENS(MODE_SCREEN_DECLARE)
#undef MODE_SCREEN_DECLARE

