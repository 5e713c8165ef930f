#include "ScreenPlacement.h"

QPoint visibleWindowPosition(const QRect& saved, const QList<QRect>& availableAreas,
                             const QRect& primaryArea) {
    // A window not sized yet still occupies its corner.
    const QRect frame(saved.topLeft(), saved.size().expandedTo(QSize(1, 1)));
    if (availableAreas.isEmpty() && primaryArea.isEmpty()) return saved.topLeft();
    for (const QRect& area : availableAreas)
        if (area.intersects(frame)) return saved.topLeft();
    if (primaryArea.intersects(frame)) return saved.topLeft();
    return primaryArea.topLeft();
}
