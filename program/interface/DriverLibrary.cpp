/*
 * Opens the library that the services name for a back-end kind and releases it to the caller only
 * if no binding failed.
 */
#include "DriverLibrary.h"

#include <QFile>

#include "IntfcServices.h"

DriverLibrary::DriverLibrary(int16_t kind) {
    std::string error;
    const QString name = intfcServices().driverLibrary(kind);
    library_ = DynLib::open(QFile::encodeName(name).toStdString(), &error);
    if (!library_) throw IntfcRuntimeError(QString::fromLocal8Bit(error.c_str()));
}

// Ownership moves out here, so `bind` and `optional` must not be called afterwards: `library_` is
// then null.
std::unique_ptr<DynLib> DriverLibrary::take() {
    if (!missing_.empty()) throw IntfcRuntimeError(QString::fromLocal8Bit(missing_.c_str()));
    return std::move(library_);
}
