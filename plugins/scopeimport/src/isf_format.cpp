// Tamrel: ISF files, a text header followed by the samples of its CURVE block.
#include "scope_headers.h"

namespace scopeimport {
const ScopeFormat kScopeFormat = {"TEK TDS(*.ISF)", "ISF", 1, parseIsfHeader};
}
