// Host functions and a global that the test maps register.
#pragma once

void test_resident_fn();
void test_resident_fn2();
void Frag3_Entry();
void Frag7_Entry();
void test_frag_fn();
void test_planted_a();
void test_planted_b();
void test_planted_c();
extern int g_test_global;
