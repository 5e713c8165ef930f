// A shared library loaded at run time, with its functions looked up by name.
#pragma once

#include <memory>
#include <string>

class DynLib {
public:
    // Loads `name` (a path, or a file name searched the usual way). Nothing,
    // with the loader's text in `error`, when it cannot be loaded.
    static std::unique_ptr<DynLib> open(const std::string& name, std::string* error = nullptr);
    ~DynLib();
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    // The address of an exported symbol; nullptr (and the text in `error`)
    // when the library has none of that name.
    void* symbol(const char* name, std::string* error = nullptr) const;

    // A function of the given type, or nullptr.
    template <typename Function>
    Function function(const char* name, std::string* error = nullptr) const {
        return reinterpret_cast<Function>(symbol(name, error));
    }

    const std::string& name() const { return name_; }

private:
    DynLib(void* handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    void* handle_;
    std::string name_;
};
