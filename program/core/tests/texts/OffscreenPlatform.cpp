// These tests drive widgets without showing them to anyone: they run on the
// offscreen platform even where a display is around, unless the caller chose
// a platform. Set before main() creates the QApplication.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool offscreenChosen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return true;
}();
}  // namespace
