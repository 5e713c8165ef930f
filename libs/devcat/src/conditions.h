// Condition texts of the model files ("1000 <= x < 10000", "x >= 1e6").
#ifndef DRAVIK_CONDITIONS_H
#define DRAVIK_CONDITIONS_H

#include <string_view>

namespace dravik {

// True when v satisfies the condition. Comparisons are exact on doubles; an
// operator other than = <> > >= < <= never holds, nor does a text of fewer
// than three tokens.
bool checkCondition(std::string_view condition, double v);

}  // namespace dravik

#endif
