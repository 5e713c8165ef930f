// Loading a back-end's driver library (named by the settings) and binding its
// functions by name. A missing library or function is a run-time failure
// carrying the loader's text.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "IntfcTypes.h"
#include "dynlib.h"

class DriverLibrary {
public:
    // Loads the library of the back-end kind; throws IntfcRuntimeError.
    explicit DriverLibrary(int16_t kind);

    // Binds `function` to the export `name`; a missing one is remembered.
    template <typename Function>
    DriverLibrary& bind(Function& function, const char* name) {
        std::string error;
        function = library_->function<Function>(name, &error);
        if (!function && missing_.empty()) missing_ = error;
        return *this;
    }
    // An export that may be missing (no failure when it is).
    void* optional(const char* name) const { return library_->symbol(name); }

    // The loaded library, once every bound function was found; throws
    // IntfcRuntimeError otherwise.
    std::unique_ptr<DynLib> take();

private:
    std::unique_ptr<DynLib> library_;
    std::string missing_;
};
