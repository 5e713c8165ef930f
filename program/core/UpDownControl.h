// A pair of arrow buttons that step a value kept elsewhere. The arrows take
// no focus, so a click leaves the focus (and any text being typed) where it
// is; the window's FieldCommit takes that text before the press, so a step
// starts from the value typed. The owner decides what a step does.
#pragma once

#include <QWidget>

class QToolButton;

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void upClicked();
    void downClicked();

private:
    QToolButton* up_;
    QToolButton* down_;
};
