/*
 * Evaluates an expression while it is being parsed: the parser hands operands to a backend that
 * computes plain doubles, so no code cells are built. The exported calls share one path that
 * clears the variables, reads an optional constant block, evaluates the rest and stores the value
 * in the caller's type. Constant definitions are evaluated the same way.
 */
#include "interpreter.h"

#include "parser.h"
#include "rounding.h"
#include "tables.h"
#include "text.h"
#include "vellix.h"

namespace vellix {

namespace {

// Computes each operator as soon as its operands are read.
struct Interpreter {
    using Value = double;

    int constant(double v, double& out) {
        out = v;
        return 0;
    }
    int variable(int index, double& out) {
        out = *variableRef(index);
        return 0;
    }
    int unary(int op, double a, double& out) {
        out = applyUnary(op, a);
        return 0;
    }
    int binary(int op, double a, double b, double& out) {
        // Tested before applyBinary so that a zero divisor, -0.0 included, ends the parse with an
        // error.
        if (op == kOpDiv && b == 0.0) return VELLIX_ERR_DIV_ZERO;
        out = applyBinary(op, a, b);
        return 0;
    }
    // Both branches have been evaluated by now; an error in either already failed the parse.
    int conditional(double c, double a, double b, double& out) {
        out = applyConditional(c, a, b);
        return 0;
    }
    int function(int index, const double* args, double& out) {
        out = callFunction(index, args);
        return 0;
    }
    // Nothing to record: division by zero is an error here with or without a "?", whereas the
    // compiler changes its folding after one.
    void sawQuestion() {}
};

// A malformed prefix returns before endPos or result is written. A failed evaluation writes both:
// endPos gets the stopping point and result the error code, passed through store like a value.
// Either pointer may be null.
template <typename T, typename Store>
int16_t evalOne(const char* text, T* result, int16_t* endPos, Store store) {
    if (!text) text = "";
    clearVariables();
    size_t pos = 0;
    if (!parseConstantPrefix(text, pos)) return VELLIX_ERR_PREFIX;
    double value = 0;
    size_t end = pos;
    const int err = interpret(text, pos, value, end);
    if (endPos) *endPos = toPosition(end);
    if (err) value = err;
    if (result) *result = store(value);
    return int16_t(err);
}

}  // namespace

int interpret(const char* text, size_t pos, double& value, size_t& end) {
    Interpreter backend;
    Parser<Interpreter> parser(text, pos, backend);
    double v = 0;
    const bool ok = parser.parse(v);
    end = parser.position();
    value = ok ? v : 0.0;
    return ok ? 0 : parser.error();
}

// Each constant is stored before the next definition is read, so those ahead of a malformed one
// stay defined although pos is left unchanged. "[]" is accepted and defines nothing.
bool parseConstantPrefix(const char* text, size_t& pos) {
    size_t p = skipBlanks(text, pos);
    if (text[p] != '[') {
        pos = p;
        return true;
    }
    ++p;
    for (;;) {
        p = skipBlanks(text, p);
        if (text[p] == ']') {
            pos = p + 1;
            return true;
        }
        const size_t nameStart = p;
        const size_t nameStop = nameEnd(text, p);
        const size_t len = nameStop - nameStart;
        // Longer names are refused here, so defineConstant never shortens one from a prefix.
        if (len == 0 || len > kMaxConstantName) return false;
        p = skipBlanks(text, nameStop);
        if (text[p] != '=') return false;
        double value;
        size_t end;
        if (interpret(text, p + 1, value, end) != 0) return false;
        // The semicolon is required after the last definition too: "[a = 1;]" is complete, "[a =
        // 1]" is not.
        if (text[end] != ';') return false;
        if (!defineConstant(text + nameStart, len, value)) return false;
        p = end + 1;
    }
}

}  // namespace vellix

extern "C" int16_t EvalOne(const char* text, int16_t* result, int16_t* endPos) {
    return vellix::evalOne(text, result, endPos, vellix::roundToInt16);
}

extern "C" int16_t EvalOneL(const char* text, int32_t* result, int16_t* endPos) {
    return vellix::evalOne(text, result, endPos, vellix::roundToInt32);
}

extern "C" int16_t EvalOneD(const char* text, double* result, int16_t* endPos) {
    return vellix::evalOne(text, result, endPos, [](double v) { return v; });
}
