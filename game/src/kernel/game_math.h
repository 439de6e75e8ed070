// Small helpers the whole game uses: draws from the console library's generator (guRandom), the
// table-driven arctangent that turns a 2-D vector into a 16-bit binary angle (0x10000 a full
// turn), a float absolute value, and the resident query of the Transfer Pak scan. guRandom and its
// seed helpers are the console library's (ultra).
//
// The arctangent reads ArctanTable of the game's resident data: entry i is the binary angle of
// atan(i / 1024), entry 1024 an eighth of a turn. No locks: game threads run one at a time.
#pragma once

#include <cstdint>

uint16_t Rand_GetU16();
// In [0, 65535/65536], steps of 1/65536; never 1.
float Rand_GetUnitFloat();

// atan(a / b) for 0 <= a / b <= 1; b = 0 (either sign) answers entry 0 without dividing.
uint16_t Math_AtanRatio(float a, float b);
// The angle of the vector (a, b) measured from the first axis toward the second (atan2(b, a)),
// folded onto the table by octant. A negative zero counts as zero.
uint16_t Math_Atan2(float a, float b);
float Math_AbsFloat(float x);

// Always 0: the Transfer Pak scan examines port 4's pak only when this answers 0.
int32_t func_8000B690();
