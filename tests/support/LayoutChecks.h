// Checks of a shown window's layout as a user would look at it: every
// visible control lies inside its parent, and every one-line caption of a
// label or button has the width its text needs. Used by the tests that take
// the documentation pictures, so a caption that grows in one language or
// font fails there with the control's name.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>

namespace layout_checks {

inline std::string describe(const QWidget* w) {
    const QRect g = w->geometry();
    return w->objectName().toStdString() + " (" + w->metaObject()->className() + ") at " +
           std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
           std::to_string(g.height());
}

// Controls set by hand past their parent's edge are cut off.
inline void expectInsideParents(const QWidget* top) {
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        const QWidget* parent = w->parentWidget();
        if (parent == nullptr || w->isWindow() || !w->isVisibleTo(top)) continue;
        // Scroll areas and combo boxes place their own insides.
        if (qobject_cast<const QAbstractScrollArea*>(parent) != nullptr || parent->inherits("QComboBox") ||
            parent->parentWidget() == nullptr ||
            qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            continue;
        EXPECT_TRUE(parent->rect().contains(w->geometry()))
            << describe(w) << " outside " << parent->objectName().toStdString() << " " << parent->width()
            << "x" << parent->height();
    }
}

// One-line captions are not cut short: a label, button, check box or
// option is at least as wide as its text (mnemonic marks aside) with the
// room the style draws around it.
inline void expectCaptionsFit(const QWidget* top) {
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(top)) continue;
        QString text;
        int needed = 0;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->wordWrap() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText)
                continue;
            text = label->text();
            needed = 2 * (label->margin() + label->frameWidth());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (!button->icon().isNull()) continue;
            text = button->text();
            // Check boxes and options ask exactly for their mark and text;
            // a push button's text needs a few pixels of its frame beside it.
            if (w->inherits("QCheckBox") || w->inherits("QRadioButton")) {
                if (!text.isEmpty()) {
                    EXPECT_GE(w->width(), w->sizeHint().width())
                        << describe(w) << " \"" << text.toStdString() << "\" needs " << w->sizeHint().width();
                }
                continue;
            }
            needed = 8;
        } else {
            continue;
        }
        if (text.isEmpty() || text.contains(u'\n') || text.startsWith(u'<')) continue;
        const QString shown = QString(text).remove(QStringLiteral("&&")).remove(u'&');
        needed += w->fontMetrics().horizontalAdvance(shown);
        EXPECT_GE(w->width(), needed) << describe(w) << " \"" << text.toStdString() << "\" needs " << needed;
    }
}

inline void expectLaidOutForTheUser(const QWidget* top) {
    SCOPED_TRACE(top->objectName().toStdString());
    expectInsideParents(top);
    expectCaptionsFit(top);
}

}  // namespace layout_checks
