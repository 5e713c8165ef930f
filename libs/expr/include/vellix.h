/* libVellix: the waveform expression language and the digital bit-pattern
 * language.
 *
 * Expressions are single-byte, zero-terminated texts over doubles with one
 * variable, x, 21 built-in functions, built-in constants and user constants,
 * optionally preceded by a block of constant definitions "[name = expr; ...]".
 * Numbers are read the same way whatever the process locale says.
 *
 * Results (16-bit): 0 success, 100..109 an expression error (see below),
 * 110..118 a pattern error, -1 a malformed constant block.
 * End positions are counted in characters from the start of the whole text.
 *
 * Sample blocks are global-memory handles (platform/globalmem.h) of signed
 * 16-bit codes. A value is stored clamped to -32768..32767 with halves rounded
 * away from zero; NaN is stored as -32768. Ranges that reach outside the block
 * are cut to the block.
 *
 * The library keeps the user constants (until ClearConstant) and its random
 * generator between calls; it is meant for one thread.
 */
#ifndef VELLIX_H
#define VELLIX_H

#include <stdint.h>

#if defined(VELLIX_BUILD)
#define VELLIX_API __attribute__((visibility("default")))
#else
#define VELLIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Error codes of the expression language. */
enum {
    VELLIX_ERR_PRIMARY = 100,       /* no "(", known name or number where an operand must stand */
    VELLIX_ERR_CALL = 101,          /* function name without "(", or arguments not closed by ")" */
    VELLIX_ERR_PAREN = 102,         /* "(" not closed by ")" */
    VELLIX_ERR_ARGS = 103,          /* too few arguments ("," expected) */
    VELLIX_ERR_DIV_ZERO = 104,      /* division by exactly 0 */
    VELLIX_ERR_CODE_FULL = 105,     /* compiled code too large, or nesting too deep */
    VELLIX_ERR_NO_HEADER = 106,     /* compiled code without its header */
    VELLIX_ERR_STACK = 107,         /* evaluation stack over- or underflow */
    VELLIX_ERR_BAD_CELL = 108,      /* compiled code holds an unknown cell */
    VELLIX_ERR_COLON = 109,         /* "?" without ":" */
    VELLIX_ERR_PAT_FULL = 110,      /* pattern code does not fit */
    VELLIX_ERR_PAT_COUNT = 113,     /* pattern count above 32767 */
    VELLIX_ERR_PAT_BRACE = 114,     /* "{" without "}" */
    VELLIX_ERR_PAT_BIT = 115,       /* unknown character between braces */
    VELLIX_ERR_PAT_OP = 116,        /* unknown pattern operation while running */
    VELLIX_ERR_PAT_STATEMENT = 117, /* a statement that cannot be read at its first character */
    VELLIX_ERR_PAT_FAILED = 118,    /* bad expression or bracket, or a loop that never ends */
    VELLIX_ERR_PREFIX = -1          /* malformed constant block */
};

/* One value of a text (x is not defined). The result is stored rounded
 * (EvalOne, EvalOneL) or as is (EvalOneD); after an error the error code is
 * stored as the value. A malformed constant block stores nothing. */
VELLIX_API int16_t EvalOne(const char* text, int16_t* result, int16_t* endPos);
VELLIX_API int16_t EvalOneL(const char* text, int32_t* result, int16_t* endPos);
VELLIX_API int16_t EvalOneD(const char* text, double* result, int16_t* endPos);

/* Fills samples ceil(start) up to below ceil(start + count) with the
 * expression of x = the sample index, compiled once. */
VELLIX_API int16_t EvalArray1(double start, double count, intptr_t wave, int16_t* endPos, const char* text);

/* Fills samples ceil(x0) + i for i = 0, 1, ... while i < n, with
 * x = x0 + i * dx, compiled once. */
VELLIX_API int16_t EvalArray2(double x0, double dx, double n, intptr_t wave, int16_t* endPos,
                              const char* text);

/* Fills samples start .. start + count - 1 with x = the index, reading the
 * text anew for every sample. */
VELLIX_API int16_t EvalArray(int32_t start, int32_t count, intptr_t wave, int16_t* endPos, const char* text);

/* Forgets every user constant; returns 0. */
VELLIX_API int16_t ClearConstant(void);

/* Sets the random generator's state (1 when the library loads). */
VELLIX_API void EvalInitRandom(int32_t seed);

/* Edits the words start .. start + count - 1 of a block with a bit pattern. */
VELLIX_API int16_t DigitalPattern(const char* pattern, int32_t start, intptr_t wave, int32_t count,
                                  int16_t* endPos);

#ifdef __cplusplus
}
#endif

#endif
