// Operator codes of compiled code and the meaning of each operator over
// doubles. The interpreter, the constant folding and the sample machine all
// compute through these, so the three agree to the last bit.
#ifndef VELLIX_OPERATORS_H
#define VELLIX_OPERATORS_H

#include <cmath>

namespace vellix {

enum OpCode {
    kOpCond = 0,
    kOpOr = 1,
    kOpAnd = 2,
    kOpEq = 3,
    kOpNe = 4,
    kOpGt = 5,
    kOpGe = 6,
    kOpLt = 7,
    kOpLe = 8,
    kOpAdd = 9,
    kOpSub = 10,
    kOpMul = 11,
    kOpDiv = 12,
    kOpPow = 13,
    kOpNeg = 14,
    kOpNot = 15,
};

inline double truth(bool b) { return b ? 1.0 : 0.0; }

// Division as compiled code runs it: a divisor of 0 gives 0.
inline double divideOrZero(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

// A binary operator by the compiled-code rules.
inline double applyBinary(int op, double a, double b) {
    switch (op) {
        case kOpOr:
            return truth(a != 0.0 || b != 0.0);
        case kOpAnd:
            return truth(a != 0.0 && b != 0.0);
        case kOpEq:
            return truth(a == b);
        case kOpNe:
            return truth(a != b);
        case kOpGt:
            return truth(a > b);
        case kOpGe:
            return truth(a >= b);
        case kOpLt:
            return truth(a < b);
        case kOpLe:
            return truth(a <= b);
        case kOpAdd:
            return a + b;
        case kOpSub:
            return a - b;
        case kOpMul:
            return a * b;
        case kOpDiv:
            return divideOrZero(a, b);
        case kOpPow:
            return std::pow(a, b);
        default:
            return 0.0;
    }
}

inline double applyUnary(int op, double a) { return op == kOpNeg ? -a : truth(a == 0.0); }

inline double applyConditional(double c, double a, double b) { return c != 0.0 ? a : b; }

}  // namespace vellix

#endif
