/*
 * Keeps named constants in a fixed table shared by the whole process and looks names up there or
 * in a read-only built-in list. A definition overwrites the entry of the same name or appends a
 * new one, so stored names stay unique. The two lookups are separate, so the caller decides which
 * list wins.
 */
#include <cstring>

#include "tables.h"
#include "vellix.h"

namespace vellix {

namespace {

struct Constant {
    char name[kMaxConstantName + 1];
    double value;
};

Constant g_constants[kMaxConstants];
int g_constantCount = 0;

struct BuiltinConstant {
    const char* name;
    double value;
};

// Looked up in this order, after the user constants.
const BuiltinConstant kBuiltins[] = {
    {"pi", 3.141592653589793}, {"c", 299792458.0},  {"G", 6.67259e-11},        {"h", 6.6260755e-34},
    {"NA", 6.0221367e+23},     {"k", 1.380658e-23}, {"r", 0.5772156649015329},
};

// text need not end at len, so lengths are compared first: "p" does not match "pi", and memcmp
// stays inside stored.
bool sameName(const char* stored, const char* text, size_t len) {
    return std::strlen(stored) == len && std::memcmp(stored, text, len) == 0;
}

}  // namespace

bool defineConstant(const char* name, size_t len, double value) {
    if (len > kMaxConstantName) len = kMaxConstantName;
    for (int i = 0; i < g_constantCount; ++i)
        if (sameName(g_constants[i].name, name, len)) {
            g_constants[i].value = value;
            return true;
        }
    // Tested after the search, so a full table still accepts a new value for an existing name.
    if (g_constantCount >= kMaxConstants) return false;
    Constant& c = g_constants[g_constantCount++];
    std::memcpy(c.name, name, len);
    c.name[len] = '\0';
    c.value = value;
    return true;
}

bool findConstant(const char* text, size_t len, double& value) {
    for (int i = 0; i < g_constantCount; ++i)
        if (sameName(g_constants[i].name, text, len)) {
            value = g_constants[i].value;
            return true;
        }
    return false;
}

bool findBuiltinConstant(const char* text, size_t len, double& value) {
    for (const auto& b : kBuiltins)
        if (sameName(b.name, text, len)) {
            value = b.value;
            return true;
        }
    return false;
}

// Old entries stay in memory, but lookups stop at the count and later definitions overwrite them.
void clearConstants() { g_constantCount = 0; }

}  // namespace vellix

extern "C" int16_t ClearConstant(void) {
    vellix::clearConstants();
    return 0;
}
