/*
 * Keeps a fixed table that maps names to the caller's doubles; it stores just the pointer, so each
 * double must outlive its binding.
 */
#include <cstring>

#include "tables.h"

namespace vellix {

namespace {

struct Variable {
    char name[32];
    double* ref;
};

Variable g_variables[kMaxVariables];
int g_variableCount = 0;

}  // namespace

void clearVariables() { g_variableCount = 0; }

int bindVariable(const char* name, double* ref) {
    const size_t len = std::strlen(name);
    int index = findVariable(name, len);
    if (index < 0) {
        // One byte is kept for the terminator, so 31 characters is the longest name; -1 therefore
        // also reports an overlong one.
        if (g_variableCount >= kMaxVariables || len >= sizeof g_variables[0].name) return -1;
        index = g_variableCount++;
        std::memcpy(g_variables[index].name, name, len + 1);
    }
    g_variables[index].ref = ref;
    return index;
}

int findVariable(const char* text, size_t len) {
    for (int i = 0; i < g_variableCount; ++i)
        if (std::strlen(g_variables[i].name) == len && std::memcmp(g_variables[i].name, text, len) == 0)
            return i;
    return -1;
}

double* variableRef(int index) { return g_variables[index].ref; }

}  // namespace vellix
