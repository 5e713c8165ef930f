// Compilation of an expression into postfix code cells.
#ifndef VELLIX_COMPILER_H
#define VELLIX_COMPILER_H

#include <cstddef>
#include <cstdint>

namespace vellix {

enum CellKind : int16_t {
    kCellOperator = 1,  // code: operator, count: operands
    kCellFunction = 2,  // code: function index, count: arguments
    kCellConstant = 3,  // value
    kCellVariable = 4,  // code: variable index
    kCellEnd = 5,
    kCellHeader = 1484,  // code: size of the code area in bytes, 0 after a failed compilation
};

struct Cell {
    int16_t kind;
    int16_t code;
    int16_t count;
    double value;
};

constexpr int kCodeCells = 1024;

struct Code {
    Cell cells[kCodeCells];
    int size = 0;
};

// Compiles the expression at text[pos] into a header, its cells and an end
// cell, folding operators whose operands are all constants. Returns 0 or an
// error code; end is where compiling stopped.
int compile(const char* text, size_t pos, Code& code, size_t& end);

}  // namespace vellix

#endif
