// Direct evaluation of an expression text and the constant-definition block
// that may precede any expression or pattern.
#ifndef VELLIX_INTERPRETER_H
#define VELLIX_INTERPRETER_H

#include <cstddef>

namespace vellix {

// Evaluates the expression at text[pos]. Returns 0 or an error code; end is
// where parsing stopped (at the error when there was one).
int interpret(const char* text, size_t pos, double& value, size_t& end);

// Reads "[name = expr; ...]" at text[pos] when one stands there, defining each
// constant. pos moves to where the expression starts. False when malformed.
bool parseConstantPrefix(const char* text, size_t& pos);

}  // namespace vellix

#endif
