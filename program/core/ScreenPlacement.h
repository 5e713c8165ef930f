// Where a window with a saved position is shown when the screens have changed
// since it was saved (a monitor unplugged, a smaller resolution).
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The top-left corner for a window whose frame would cover `saved`: the
// saved corner when that rectangle meets the available area of any screen,
// otherwise the top left of the primary screen's available area, so that a
// window is never opened where no screen shows it. Without any screen the
// saved corner stays.
QPoint visibleWindowPosition(const QRect& saved, const QList<QRect>& availableAreas,
                             const QRect& primaryArea);
