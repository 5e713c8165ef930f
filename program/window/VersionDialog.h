// The about box: the product line, the version with the program file's date
// and the notice, each on one line, laid out from the sizes of its texts and
// centred on the main window. It keeps no position of its own.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

// The places of the about box's controls, in pixels, from the sizes of its
// three labels and its button: the lines 4 and 8 pixels apart, 10 pixels of
// margin beside the widest, the button 8 pixels under the last line and 5
// above the bottom, everything centred in the width.
struct VersionLayout {
    QRect label1, label2, label3, button;
    QSize client;  // the dialog's client area
};
VersionLayout layoutVersionDialog(int label1Top, QSize label1, QSize label2, QSize label3, QSize button);

class VersionDialog : public QDialog {
    Q_OBJECT
public:
    // owner is the window the box is centred on and enables on closing.
    explicit VersionDialog(QWidget* owner);

    void Form_Load();
    void Command1_Click();
    void Form_QueryUnload();
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void enableOwner();
    void centreOnOwner();

    QPointer<QWidget> owner_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QPushButton* command1_;
};
