#include "InterfaceWiring.h"

#include "core/clsRegistry.h"
#include "interface/GPIBLib.h"

namespace {

// Made after the library, so it is destroyed before it: a release that runs
// later at exit (a fatal start-up end) finds no call to a library that is gone.
struct LocalCallLink {
    LocalCallLink() {
        clsRegistry::setLocalCall([] { gpibLib().Local(); });
    }
    ~LocalCallLink() { clsRegistry::setLocalCall(nullptr); }
};

}  // namespace

void Wire_InterfaceLibrary() {
    gpibLib();
    static LocalCallLink link;
}
