// The setup dialog in the program's own wiring: the saved model, address and
// memory size come back at start through the dialog's model change, and the
// close of the main window writes them again.
#include <QComboBox>
#include <QSettings>

#include "core/DeviceInfo.h"
#include "transfer/SystemDialog.h"
#include "window/tests/StartedMainWindow.h"

namespace {

class SystemDialogStartTest : public StartedMainWindow {
protected:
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

}  // namespace
