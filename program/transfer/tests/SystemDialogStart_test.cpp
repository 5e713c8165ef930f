// The setup dialog in the program's own wiring: the saved model, address and
// memory size come back at start through the dialog's model change, and the
// close of the main window writes them again.
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "core/DeviceInfo.h"
#include "core/SiblingCheck.h"
#include "transfer/SystemDialog.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class SystemDialogStartTest : public StartedMainWindow {
protected:
    // The start-up ends when the sibling program's window shows; on a shared
    // display another test may just show one. No other program's window here.
    void SetUp() override {
        StartedMainWindow::SetUp();
        setWindowTitleProvider([](QStringList&) { return true; });
    }
    void TearDown() override {
        StartedMainWindow::TearDown();
        setWindowTitleProvider(nullptr);
    }
    QString settingsFile() const { return config_.path() + QStringLiteral("/Ondrel/Ondrel.ini"); }
    void store(const QString& key, const QString& value) {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("Sysinfo/") + key, value);
    }
    QString stored(const QString& key) const {
        QSettings s(settingsFile(), QSettings::IniFormat);
        return s.value(QStringLiteral("Sysinfo/") + key).toString();
    }
};

// File > Print of the open dialog: the print dialog over it, the setup
// dialog disabled meanwhile and enabled again afterwards.
TEST_F(SystemDialogStartTest, PrintFromTheOpenDialog) {
    startWindow();
    auto* dialog = dynamic_cast<SystemDialog*>(windowSeams().system);
    ASSERT_NE(dialog, nullptr);
    dialog->Show_SystemSetup();
    bool shown = false;
    bool setupDisabled = false;
    bool cancelEnabled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* print = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (print == nullptr || print->objectName() != "PrintDialog") return;
        poll.stop();
        shown = true;
        setupDisabled = !dialog->isEnabled();
        auto* cancel = print->findChild<QPushButton*>("Btn_Cancel");
        cancelEnabled = cancel->isEnabled();
        print->reject();
    });
    poll.start();
    dialog->findChild<QAction*>("Menu_FilePrint")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(setupDisabled);
    EXPECT_TRUE(cancelEnabled) << "the print dialog must not be disabled with its opener";
    EXPECT_TRUE(dialog->isEnabled());
    dialog->Btn_Cancel_Click();
}

TEST_F(SystemDialogStartTest, SavedModelComesBackAndTheCloseWritesItAgain) {
    store("sys_no", "2");
    store("Gpib_Address", "7");
    store("memory_width_no", "3");
    startWindow();
    auto* dialog = dynamic_cast<SystemDialog*>(windowSeams().system);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(DeviceInfo.DeviceIndex, 2);
    EXPECT_EQ(deviceTextTrimmed(DeviceInfo.ModelName), "SG4100");
    EXPECT_EQ(DeviceInfo.DeviceAddress, 7);
    EXPECT_EQ(DeviceInfo.MemorySizeIndex, 3);
    EXPECT_EQ(dialog->Comb_MSize->currentText(), "262144");
    EXPECT_EQ(dialog->Comb_Intfc->currentText(), "USB(TMC)");

    // Another model chosen and kept with OK; the close writes it.
    dialog->Comb_System->setCurrentIndex(0);
    dialog->Btn_OK_Click();
    boxes_.answer(QMessageBox::Yes);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(stored("sys_no"), "0");
    EXPECT_EQ(stored("memory_width_no"), "7");
    EXPECT_EQ(stored("Gpib_Address"), QString::number(DeviceInfo.DeviceAddress));
}

// Stored values the start cannot use fall back (a model or size index outside
// the lists, or no number, counts as absent; an address outside the
// interface's range gives the model's default), and the close writes what
// the start made of them.
TEST_F(SystemDialogStartTest, UnusableStoredValuesFallBackAndTheCloseWritesTheFallback) {
    struct Case {
        const char* name;
        const char *model, *address, *size;
        int16_t modelAfter, addressAfter, sizeAfter;
        const char* sizeShown;
    };
    const Case cases[] = {
        {"model past the list, address past the USB range", "99", "40", "1", 0, 0, 7, "524288"},
        {"negative model and size", "-2", "3", "-1", 0, 3, 7, "524288"},
        {"words", "SG", "x", "big", 0, 0, 7, "524288"},
        {"size past the model's list", "2", "20", "9", 2, 20, 0, "4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store("sys_no", QString::fromLatin1(c.model));
        store("Gpib_Address", QString::fromLatin1(c.address));
        store("memory_width_no", QString::fromLatin1(c.size));
        startWindow();
        auto* dialog = dynamic_cast<SystemDialog*>(windowSeams().system);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(DeviceInfo.DeviceIndex, c.modelAfter);
        EXPECT_EQ(dialog->Comb_System->currentIndex(), c.modelAfter);
        EXPECT_EQ(DeviceInfo.DeviceAddress, c.addressAfter);
        EXPECT_EQ(DeviceInfo.MemorySizeIndex, c.sizeAfter);
        EXPECT_EQ(dialog->Comb_MSize->currentText(), c.sizeShown);
        boxes_.answer(QMessageBox::Yes);
        EXPECT_TRUE(window_->close());
        EXPECT_EQ(stored("sys_no"), QString::number(c.modelAfter));
        EXPECT_EQ(stored("Gpib_Address"), QString::number(c.addressAfter));
        EXPECT_EQ(stored("memory_width_no"), QString::number(c.sizeAfter));
        stopWindow();
    }
}

}  // namespace
