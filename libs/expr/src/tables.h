// The library-wide tables: bound variables, user and built-in constants,
// built-in functions and the random generator.
#ifndef VELLIX_TABLES_H
#define VELLIX_TABLES_H

#include <cstddef>
#include <cstdint>

namespace vellix {

// ---- variables: names bound to a double that the caller updates ----
constexpr int kMaxVariables = 32;
void clearVariables();
// Index of the binding, or -1 when the table is full. Rebinding keeps the index.
int bindVariable(const char* name, double* ref);
// Index of the variable named text[0..len), or -1.
int findVariable(const char* text, size_t len);
double* variableRef(int index);

// ---- user constants (kept until cleared) and built-in constants ----
constexpr int kMaxConstants = 256;
constexpr size_t kMaxConstantName = 31;
// Defines or replaces; false when the table is full.
bool defineConstant(const char* name, size_t len, double value);
bool findConstant(const char* text, size_t len, double& value);
bool findBuiltinConstant(const char* text, size_t len, double& value);
void clearConstants();

// ---- built-in functions ----
enum FunctionIndex {
    kFnNoise,
    kFnSin,
    kFnCos,
    kFnTan,
    kFnAtn,
    kFnSqr,
    kFnExp,
    kFnLog,
    kFnLog10,
    kFnCeil,
    kFnFloor,
    kFnSign,
    kFnPower,
    kFnPhase,
    kFnRect,
    kFnTri,
    kFnTri2,
    kFnMin,
    kFnMax,
    kFnSqw,
    kFnRnd,
    kFunctionCount
};
struct FunctionInfo {
    const char* name;
    int arity;
};
const FunctionInfo& functionInfo(int index);
// Index of the function named text[0..len), or -1.
int findFunction(const char* text, size_t len);
// Whether the function draws from the random generator.
inline bool drawsRandom(int index) { return index == kFnNoise || index == kFnRnd; }
double callFunction(int index, const double* args);

// The single-argument functions, so loops over samples call them directly.
double fnSign(double a);
double fnPower(double a, double b);
double fnPhase(double a, double b);
double fnRect(double t, double d);
double fnTri(double t, double s);
double fnTri2(double t, double s);
double fnMin(double a, double b);
double fnMax(double a, double b);
double fnSqw(double t, double duty, double edge);
double fnRnd();
double fnNoise();

// ---- random generator ----
// One draw: 0..32767.
int drawRandom();

}  // namespace vellix

#endif
