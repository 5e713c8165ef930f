// Tamrex: WFM files, a binary header with the samples at a fixed offset.
#include "scope_headers.h"

namespace scopeimport {
const ScopeFormat kScopeFormat = {"TEK TDS(*.WFM)", "WFM", 1, parseWfmHeader};
}
