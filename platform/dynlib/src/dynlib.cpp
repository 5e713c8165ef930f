/*
 * Wraps dlopen, dlsym and dlclose in an owning object: open() creates it only around a loaded
 * handle and the destructor releases that handle, so addresses from symbol() must not be used
 * after it is gone.
 */
#include "dynlib.h"

#include <dlfcn.h>

std::unique_ptr<DynLib> DynLib::open(const std::string& name, std::string* error) {
    if (name.empty()) {
        if (error) *error = "no library name given";
        return nullptr;
    }
    dlerror();
    // RTLD_NOW makes unresolved functions fail here and not at a later call.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror() also clears it, so the text is fetched once.
        const char* text = dlerror();
        if (error) *error = text ? text : (name + ": cannot be loaded");
        return nullptr;
    }
    return std::unique_ptr<DynLib>(new DynLib(handle, name));
}

DynLib::~DynLib() {
    if (handle_) dlclose(handle_);
}

void* DynLib::symbol(const char* name, std::string* error) const {
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && error) {
        const char* text = dlerror();
        *error = text ? text : (name_ + ": no symbol " + name);
    }
    return address;
}
