// The one recursive-descent parser of the expression language. It serves the
// interpreter, which computes while it reads, and the compiler, which emits
// postfix code; the back end decides what an operand and an operator mean.
//
// A back end provides:
//   using Value;
//   int constant(double v, Value& out);
//   int variable(int index, Value& out);
//   int unary(int op, const Value& a, Value& out);
//   int binary(int op, const Value& a, const Value& b, Value& out);
//   int conditional(const Value& c, const Value& a, const Value& b, Value& out);
//   int function(int index, const Value* args, Value& out);
//   void sawQuestion();
// Each returns 0 or an error code, raised at the parser's current position.
#ifndef VELLIX_PARSER_H
#define VELLIX_PARSER_H

#include <cstddef>

#include "operators.h"
#include "tables.h"
#include "text.h"
#include "vellix.h"

namespace vellix {

// Deeper nesting of parentheses, arguments and conditionals is refused with
// VELLIX_ERR_CODE_FULL, so no text can exhaust the call stack. The bound lies
// above what the compiled code can hold (1024 cells), so the code area and
// the evaluation stack, not this guard, decide how deep a formula may go:
// 255 conditionals chained in their else branches run, 256 overflow the
// stack (VELLIX_ERR_STACK).
constexpr int kMaxNesting = 1024;

template <class Backend>
class Parser {
public:
    using Value = typename Backend::Value;

    Parser(const char* text, size_t pos, Backend& backend) : text_(text), pos_(pos), backend_(backend) {}

    // Parses one expression. On an error the position is where it was raised.
    bool parse(Value& out) { return parseConditional(out); }
    size_t position() const { return pos_; }
    int error() const { return error_; }

private:
    struct BinaryOp {
        int code;
        int level;
        int length;
    };

    bool fail(int code, size_t at) {
        error_ = code;
        pos_ = at;
        return false;
    }
    bool check(int code) { return code == 0 || fail(code, pos_); }
    void skip() { pos_ = skipBlanks(text_, pos_); }

    bool parseConditional(Value& out) {
        if (depth_ >= kMaxNesting) return fail(VELLIX_ERR_CODE_FULL, pos_);
        ++depth_;
        const bool ok = parseConditionalBody(out);
        --depth_;
        return ok;
    }

    bool parseConditionalBody(Value& out) {
        Value c;
        if (!parseBinary(kLowestLevel, c)) return false;
        skip();
        if (text_[pos_] != '?') {
            out = c;
            return true;
        }
        ++pos_;
        backend_.sawQuestion();
        Value a;
        if (!parseConditional(a)) return false;
        skip();
        if (text_[pos_] != ':') return fail(VELLIX_ERR_COLON, pos_);
        ++pos_;
        Value b;
        if (!parseConditional(b)) return false;
        return check(backend_.conditional(c, a, b, out));
    }

    static constexpr int kLowestLevel = 2;

    // The binary operator at the cursor, if any. "<>", "=", "&" and "|" alone are none.
    bool matchBinary(BinaryOp& op) const {
        const char c = text_[pos_];
        const char n = c ? text_[pos_ + 1] : '\0';
        switch (c) {
            case '|':
                if (n == '|') {
                    op = {kOpOr, 2, 2};
                    return true;
                }
                return false;
            case '&':
                if (n == '&') {
                    op = {kOpAnd, 3, 2};
                    return true;
                }
                return false;
            case '=':
                if (n == '=') {
                    op = {kOpEq, 4, 2};
                    return true;
                }
                return false;
            case '!':
                if (n == '=') {
                    op = {kOpNe, 4, 2};
                    return true;
                }
                return false;
            case '<':
                op = n == '=' ? BinaryOp{kOpLe, 5, 2} : BinaryOp{kOpLt, 5, 1};
                return true;
            case '>':
                op = n == '=' ? BinaryOp{kOpGe, 5, 2} : BinaryOp{kOpGt, 5, 1};
                return true;
            case '+':
                op = {kOpAdd, 6, 1};
                return true;
            case '-':
                op = {kOpSub, 6, 1};
                return true;
            case '*':
                op = {kOpMul, 7, 1};
                return true;
            case '/':
                op = {kOpDiv, 7, 1};
                return true;
            case '^':
                op = {kOpPow, 8, 1};
                return true;
            default:
                return false;
        }
    }

    // Every binary level is left-associative; operands of the highest are unary expressions.
    bool parseBinary(int minLevel, Value& out) {
        Value lhs;
        if (!parseUnary(lhs)) return false;
        for (;;) {
            skip();
            BinaryOp op;
            if (!matchBinary(op) || op.level < minLevel) break;
            pos_ += size_t(op.length);
            Value rhs;
            if (!parseBinary(op.level + 1, rhs)) return false;
            Value result;
            if (!check(backend_.binary(op.code, lhs, rhs, result))) return false;
            lhs = result;
        }
        out = lhs;
        return true;
    }

    // Prefix operators are read in a loop (any number of them) and applied
    // innermost first once the primary is known.
    bool parseUnary(Value& out) {
        skip();
        const size_t first = pos_;
        while (text_[pos_] == '!' || text_[pos_] == '-' || text_[pos_] == '+') {
            ++pos_;
            skip();
        }
        const size_t last = pos_;
        Value v;
        if (!parsePrimary(v)) return false;
        for (size_t p = last; p > first;) {
            const char c = text_[--p];
            if (c == '+' || isBlank(c)) continue;
            Value r;
            if (!check(backend_.unary(c == '-' ? kOpNeg : kOpNot, v, r))) return false;
            v = r;
        }
        out = v;
        return true;
    }

    bool parsePrimary(Value& out) {
        skip();
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            Value v;
            if (!parseConditional(v)) return false;
            skip();
            if (text_[pos_] != ')') return fail(VELLIX_ERR_PAREN, pos_);
            ++pos_;
            out = v;
            return true;
        }
        if (isLetter(c)) return parseName(out);
        double value;
        const size_t end = readNumber(text_, pos_, value);
        if (end == pos_) return fail(VELLIX_ERR_PRIMARY, pos_);
        pos_ = end;
        return check(backend_.constant(value, out));
    }

    // A name is a variable, a function, a user constant or a built-in constant, in that order.
    bool parseName(Value& out) {
        const size_t start = pos_;
        const size_t end = nameEnd(text_, pos_);
        const size_t len = end - start;
        const char* name = text_ + start;
        const int var = findVariable(name, len);
        if (var >= 0) {
            pos_ = end;
            return check(backend_.variable(var, out));
        }
        const int fn = findFunction(name, len);
        if (fn >= 0) {
            pos_ = skipBlanks(text_, end);
            if (text_[pos_] != '(') return fail(VELLIX_ERR_CALL, start);
            ++pos_;
            return parseArguments(fn, out);
        }
        double value;
        if (findConstant(name, len, value) || findBuiltinConstant(name, len, value)) {
            pos_ = end;
            return check(backend_.constant(value, out));
        }
        return fail(VELLIX_ERR_PRIMARY, start);
    }

    bool parseArguments(int fn, Value& out) {
        const int arity = functionInfo(fn).arity;
        Value args[3];
        for (int i = 0; i < arity; ++i) {
            if (i > 0) {
                skip();
                if (text_[pos_] != ',') return fail(VELLIX_ERR_ARGS, pos_);
                ++pos_;
            }
            if (depth_ >= kMaxNesting) return fail(VELLIX_ERR_CODE_FULL, pos_);
            if (!parseConditional(args[i])) return false;
        }
        skip();
        if (text_[pos_] != ')') return fail(VELLIX_ERR_CALL, pos_);
        ++pos_;
        return check(backend_.function(fn, args, out));
    }

    const char* text_;
    size_t pos_;
    Backend& backend_;
    int error_ = 0;
    int depth_ = 0;
};

}  // namespace vellix

#endif
