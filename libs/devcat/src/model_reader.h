// The model-file reader: builds the catalogue from the text of model files.
#ifndef DRAVIK_MODEL_READER_H
#define DRAVIK_MODEL_READER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"

namespace dravik {

// Reads one model file's bytes and appends its system blocks to the
// catalogue. `lineCounter` counts the lines read (it holds the line of the
// error when the result is negative). Returns 0 or a negative load code;
// models read completely before an error stay in the catalogue.
int32_t readModelText(std::string_view bytes, Catalogue& catalogue, int32_t& lineCounter);

// The model files of a folder: names that end in ".sys" in any case, in
// case-insensitive name order (full paths).
std::vector<std::string> findModelFiles(const std::string& folder);

// The whole load: the files of the first folder that has any, in order.
// An empty folder name means the current directory.
LoadReport loadCatalogue(Catalogue& catalogue, const std::vector<std::string>& folders);

}  // namespace dravik

#endif
