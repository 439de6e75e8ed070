// The graphics-utility matrix library as the game's code compiles it. Float matrices are
// mf[row][column] with row vectors (translation in row 3); Mtx is the console's fixed-point form.
#pragma once

#include "libultra/ultratypes.h"

// 16.16 fixed point: words 0-7 the integer halves, words 8-15 the fraction halves, two elements
// per word, the first in the upper 16 bits. Host byte order.
typedef u32 Mtx_t[4][4];
typedef union {
    Mtx_t m;
    long long int force_structure_alignment;
} Mtx;

typedef float MtxF_t[4][4];

typedef struct {
    u8 col[3];
    s8 pad1;
    u8 colc[3];
    s8 pad2;
    s8 dir[3];
    s8 pad3;
} Light_t;

typedef union {
    Light_t l;
    long long int force_structure_alignment[2];
} Light;

typedef struct {
    Light l[2];
} LookAt;

#ifdef __cplusplus
extern "C" {
#endif

void guMtxIdentF(float mf[4][4]);
void guMtxIdent(Mtx* m);
void guMtxF2L(float mf[4][4], Mtx* m);
void guMtxL2F(float mf[4][4], Mtx* m);
void guMtxCatF(float m[4][4], float n[4][4], float r[4][4]);
void guMtxCatL(Mtx* m, Mtx* n, Mtx* res);
void guMtxXFMF(float mf[4][4], float x, float y, float z, float* ox, float* oy, float* oz);
void guNormalize(float* x, float* y, float* z);
void guScaleF(float mf[4][4], float x, float y, float z);
void guScale(Mtx* m, float x, float y, float z);
void guTranslateF(float mf[4][4], float x, float y, float z);
void guTranslate(Mtx* m, float x, float y, float z);
void guRotateF(float mf[4][4], float a, float x, float y, float z);
void guRotate(Mtx* m, float a, float x, float y, float z);
void guRotateRPYF(float mf[4][4], float r, float p, float h);
void guRotateRPY(Mtx* m, float r, float p, float h);
void guOrthoF(float mf[4][4], float l, float r, float b, float t, float n, float f, float scale);
void guOrtho(Mtx* m, float l, float r, float b, float t, float n, float f, float scale);
// Answers the perspective normalisation, which it also stores through perspNorm when that is
// not null.
u16 guPerspectiveF(float mf[4][4], u16* perspNorm, float fovy, float aspect, float near, float far, float scale);
void guPerspective(Mtx* m, u16* perspNorm, float fovy, float aspect, float near, float far, float scale);
void guLookAtReflectF(float mf[4][4], LookAt* l, float xEye, float yEye, float zEye, float xAt, float yAt,
                      float zAt, float xUp, float yUp, float zUp);
void guLookAtReflect(Mtx* m, LookAt* l, float xEye, float yEye, float zEye, float xAt, float yAt, float zAt,
                     float xUp, float yUp, float zUp);

// The pseudo-random generator: s' = (((4s + 3) * (4s + 2)) mod 2^32) >> 2, answered and kept as the
// new seed. The seed is the program's own (0x0A6B99CD at start); the two helpers read and replace
// it, so a caller can draw from a sequence of its own and put the game's back. No lock: game
// threads run one at a time.
u32 guRandom(void);
void gu_random_set_seed(u32 seed);
u32 gu_random_get_seed(void);

#ifdef __cplusplus
}
#endif
