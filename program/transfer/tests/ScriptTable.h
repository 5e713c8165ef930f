// A command script table as the catalogue fills it: keys of up to 8 bytes,
// texts of up to 64 bytes with the catalogue's double quotes around them.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/DeviceService.h"

inline GpibScript scriptTable(std::initializer_list<std::pair<const char*, const char*>> rows) {
    GpibScript table;
    int row = 0;
    for (const auto& [key, text] : rows) {
        std::memcpy(table.image.data() + row * GpibScript::kKeyBytes, key,
                    std::min<size_t>(std::strlen(key), GpibScript::kKeyBytes));
        std::memcpy(
            table.image.data() + GpibScript::kRows * GpibScript::kKeyBytes + row * GpibScript::kTextBytes,
            text, std::min<size_t>(std::strlen(text), GpibScript::kTextBytes));
        ++row;
    }
    table.Count = row;
    return table;
}
