#include "ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "WindowSeams.h"

namespace {

// The available area that shows the most of `frame`; empty when none shows
// any of it.
QRect areaShowing(const QRect& frame, const QList<QRect>& areas, const QRect& primaryArea) {
    QRect best;
    qint64 bestShown = 0;
    const auto consider = [&](const QRect& area) {
        const QRect shown = area.intersected(frame);
        const qint64 pixels = qint64(shown.width()) * shown.height();
        if (!shown.isEmpty() && pixels > bestShown) {
            best = area;
            bestShown = pixels;
        }
    };
    for (const QRect& area : areas) consider(area);
    consider(primaryArea);
    return best;
}

// The available area of the screen that shows `point`, else the primary one.
QRect areaAt(const QPoint& point, const QList<QRect>& areas, const QRect& primaryArea) {
    for (const QRect& area : areas)
        if (area.contains(point)) return area;
    return primaryArea;
}

// `frame` moved (and, when larger, cut down) to lie inside `area`.
QRect keptInside(QRect frame, const QRect& area) {
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
    return frame;
}

}  // namespace

QRect placedWindowFrame(const WindowPlacementRequest& r) {
    // A window not sized yet still occupies its corner.
    const QSize size = r.frameSize.expandedTo(QSize(1, 1));
    const bool noScreen = r.availableAreas.isEmpty() && r.primaryArea.isEmpty();
    if (r.saved) {
        QRect frame(*r.saved, size);
        if (noScreen) return frame;
        const QRect area = areaShowing(frame, r.availableAreas, r.primaryArea);
        if (!area.isEmpty()) {
            // The title bar stays where the user can grab it: a frame
            // whose top lies above the area it shows on comes down to it.
            if (frame.top() < area.top()) frame.moveTop(area.top());
            return frame;
        }
    }

    const bool hasMain = !r.mainFrame.isEmpty();
    const QRect area =
        hasMain ? areaAt(r.mainFrame.center(), r.availableAreas, r.primaryArea) : r.primaryArea;
    QRect frame(QPoint(), area.isEmpty() ? size : size.boundedTo(area.size()));
    if (!hasMain) {
        frame.moveTopLeft(area.topLeft());
    } else if (r.anchoring == WindowAnchoring::BesideMain) {
        // Right of the main window where the screen has room, else left of
        // it, else as far right as the screen allows; level with its top.
        frame.moveTop(r.mainFrame.top());
        if (area.isEmpty() || r.mainFrame.right() + frame.width() <= area.right())
            frame.moveLeft(r.mainFrame.right() + 1);
        else if (r.mainFrame.left() - frame.width() >= area.left())
            frame.moveRight(r.mainFrame.left() - 1);
        else
            frame.moveRight(area.right());
    } else {
        frame.moveCenter(r.mainFrame.center());
    }
    return area.isEmpty() ? frame : keptInside(frame, area);
}

namespace {

QMargins frameMargins(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window the placement goes by: the one this window was opened from,
// else the program's main window; only one that is on the screen.
const QWidget* mainWindowFor(const QWidget* window) {
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parent && parent != window && parent->isVisible()) return parent;
    const auto* main = windowSeams().main ? dynamic_cast<const QWidget*>(windowSeams().main) : nullptr;
    if (main && main != window && main->isVisible()) return main;
    return nullptr;
}

void applyPlacement(QWidget* window, std::optional<QPoint> saved, WindowAnchoring anchoring) {
    // A window nobody has sized yet holds Qt's stock 640x480, which is no
    // size of its own: it opens at the size its contents ask for.
    const QSize hint = window->sizeHint();
    const QSize own = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize(0, 0);
    if (hint.isValid()) window->resize(own.expandedTo(hint));
    const bool hasScreens = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr &&
                            !QGuiApplication::screens().isEmpty();
    if (!hasScreens) {
        window->move(saved.value_or(QPoint()));
        return;
    }
    const QWidget* main = mainWindowFor(window);
    // The window manager's frame is known once a window has been shown; a
    // window shown for the first time gets one like the main window's.
    const QMargins ownMargins = frameMargins(window);
    const QMargins margins = ownMargins.isNull() && main ? frameMargins(main) : ownMargins;

    WindowPlacementRequest request;
    request.saved = saved;
    request.frameSize = window->size().grownBy(margins);
    if (main) request.mainFrame = main->frameGeometry();
    request.anchoring = anchoring;
    for (const QScreen* screen : QGuiApplication::screens())
        request.availableAreas << screen->availableGeometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        request.primaryArea = primary->availableGeometry();

    const QRect frame = placedWindowFrame(request);
    const QSize inner = frame.size().shrunkBy(margins).expandedTo(window->minimumSize());
    if (window->testAttribute(Qt::WA_WState_Created) && ownMargins.isNull() && window->windowHandle()) {
        // A window that exists on the screen side but has no frame yet: the
        // window system is asked to put the frame's corner there (moving the
        // widget would put its inner area there, and the title bar above the
        // screen). The widget holds the same rectangle, so that showing it
        // does not move it back.
        window->setGeometry(QRect(frame.topLeft(), inner));
        // The native window takes the same size first: a size of its own
        // that differs from the widget's when it is shown makes Qt place it
        // anew by its inner area, the title bar above the saved corner.
        window->windowHandle()->resize(inner);
        window->windowHandle()->setFramePosition(frame.topLeft());
        return;
    }
    // Otherwise the corner is the frame's: the window system places it
    // there (a window not made yet), or Qt knows the frame (one shown before).
    if (inner != window->size()) window->resize(inner);
    window->move(frame.topLeft());
}

const QString kPlaceWhenShown = QStringLiteral("placeWhenShown");

// Places a window once more as it is shown.
class PlaceWhenShown : public QObject {
public:
    PlaceWhenShown(QWidget* window, std::optional<QPoint> saved, WindowAnchoring anchoring)
        : QObject(window), saved_(saved), anchoring_(anchoring) {
        setObjectName(kPlaceWhenShown);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            applyPlacement(static_cast<QWidget*>(watched), saved_, anchoring_);
            deleteLater();
        }
        return false;
    }

private:
    std::optional<QPoint> saved_;
    WindowAnchoring anchoring_;
};

}  // namespace

void placeWindowOnScreen(QWidget* window, std::optional<QPoint> saved, WindowAnchoring anchoring) {
    if (!window) return;
    // A placement still waiting for the show gives way to this one.
    for (QObject* earlier : window->findChildren<QObject*>(kPlaceWhenShown, Qt::FindDirectChildrenOnly)) {
        window->removeEventFilter(earlier);
        delete earlier;
    }
    applyPlacement(window, saved, anchoring);
    if (!window->isVisible()) new PlaceWhenShown(window, saved, anchoring);
}
