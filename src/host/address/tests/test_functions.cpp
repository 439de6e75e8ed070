#include "test_functions.h"

// Distinct bodies, so that no two are folded into one address.
static int g_calls[8];
void test_resident_fn() { g_calls[0] += 1; }
void test_resident_fn2() { g_calls[6] += 1; }
void Frag3_Entry() { g_calls[1] += 1; }
void Frag7_Entry() { g_calls[7] += 1; }
void test_frag_fn() { g_calls[2] += 1; }
void test_planted_a() { g_calls[3] += 1; }
void test_planted_b() { g_calls[4] += 1; }
void test_planted_c() { g_calls[5] += 1; }
int g_test_global = 7;
