#include "compiler.h"

#include "parser.h"
#include "vellix.h"

namespace vellix {

namespace {

// Emits cells in the order the parser completes its operands: postfix.
class Compiler {
public:
    struct Value {};

    explicit Compiler(Code& code) : code_(code) {}

    int emit(const Cell& cell) {
        if (code_.size >= kCodeCells) return VELLIX_ERR_CODE_FULL;
        code_.cells[code_.size++] = cell;
        return 0;
    }

    int constant(double v, Value&) { return emit({kCellConstant, 0, 0, v}); }
    int variable(int index, Value&) { return emit({kCellVariable, int16_t(index), 0, 0.0}); }

    int unary(int op, const Value&, Value&) {
        if (topAreConstants(1)) {
            top(0) = applyUnary(op, top(0));
            return 0;
        }
        return emit({kCellOperator, int16_t(op), 1, 0.0});
    }

    int binary(int op, const Value&, const Value&, Value&) {
        if (topAreConstants(2)) {
            const double a = top(1);
            const double b = top(0);
            double r;
            if (op == kOpDiv) {
                // Before any "?" a constant division by zero is an error; after one it
                // may sit in a branch that is never chosen, so it folds to the IEEE quotient.
                if (b == 0.0 && !conditionalSeen_) return VELLIX_ERR_DIV_ZERO;
                r = a / b;
            } else {
                r = applyBinary(op, a, b);
            }
            --code_.size;
            top(0) = r;
            return 0;
        }
        return emit({kCellOperator, int16_t(op), 2, 0.0});
    }

    int conditional(const Value&, const Value&, const Value&, Value&) {
        if (topAreConstants(3)) {
            const double r = applyConditional(top(2), top(1), top(0));
            code_.size -= 2;
            top(0) = r;
            return 0;
        }
        return emit({kCellOperator, kOpCond, 3, 0.0});
    }

    // A call with constant arguments is made once here (so rnd(1) draws once
    // per compilation); noise has no arguments and is never folded.
    int function(int index, const Value*, Value&) {
        const int arity = functionInfo(index).arity;
        if (arity > 0 && topAreConstants(arity)) {
            double args[3];
            for (int i = 0; i < arity; ++i) args[i] = top(arity - 1 - i);
            const double r = callFunction(index, args);
            code_.size -= arity - 1;
            top(0) = r;
            return 0;
        }
        return emit({kCellFunction, int16_t(index), int16_t(arity), 0.0});
    }

    void sawQuestion() { conditionalSeen_ = true; }

private:
    // The last n cells are constants; in postfix code they are then exactly
    // the n operands of the operator about to be emitted.
    bool topAreConstants(int n) const {
        if (code_.size - 1 < n) return false;  // the header is never an operand
        for (int i = 1; i <= n; ++i)
            if (code_.cells[code_.size - i].kind != kCellConstant) return false;
        return true;
    }
    double& top(int i) { return code_.cells[code_.size - 1 - i].value; }

    Code& code_;
    bool conditionalSeen_ = false;
};

}  // namespace

int compile(const char* text, size_t pos, Code& code, size_t& end) {
    code.size = 0;
    Compiler compiler(code);
    compiler.emit({kCellHeader, int16_t(sizeof(Cell) * kCodeCells), 0, 0.0});
    Parser<Compiler> parser(text, pos, compiler);
    Compiler::Value result;
    int err = parser.parse(result) ? 0 : parser.error();
    end = parser.position();
    if (!err) err = compiler.emit({kCellEnd, 0, 0, 0.0});
    if (err) code.cells[0].code = 0;
    return err;
}

}  // namespace vellix
