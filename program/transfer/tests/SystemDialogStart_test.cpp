// The setup dialog in the program's own wiring: the saved model, address and
// memory size come back at start through the dialog's model change, and the
// close of the main window writes them again. Opening the dialog and leaving
// it with Cancel changes nothing, and what the dialog offers follows the
// model.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <vector>

#include "core/DeviceInfo.h"
#include "core/EditorState.h"
#include "core/FileDialogService.h"
#include "core/SiblingCheck.h"
#include "core/SystemFileRecord.h"
#include "core/state.h"
#include "globalmem.h"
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
    void storeSystem(const QString& key, const QString& value) {
        QSettings s(settingsFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("System/") + key, value);
    }
    // A start with the saved model and memory-size index (nullptr: none saved).
    void startWith(const char* model, const char* size) {
        {
            QSettings s(settingsFile(), QSettings::IniFormat);
            s.remove(QStringLiteral("Sysinfo"));
        }
        if (model) store("sys_no", QString::fromLatin1(model));
        if (size) store("memory_width_no", QString::fromLatin1(size));
        // A program starts with an empty record.
        DeviceInfo_Clear(DeviceInfo);
        startWindow();
    }

    // The Setup command of the main window, as the user gives it.
    SystemDialog* openSetup() {
        window_->control<QAction>(QStringLiteral("Menu_System"))->trigger();
        SystemDialog* dialog = systemDialog();
        EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
        return dialog;
    }
    static void press(SystemDialog* dialog, const char* button) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    template <class T>
    static T* in(SystemDialog* dialog, const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QStringList items(QComboBox* list) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
        return shown;
    }

    // The record as its 352-byte image: every member compared at once.
    static QByteArray recordImage() {
        uint8_t image[kDeviceImageBytes];
        DeviceInfo_ToImage(DeviceInfo, image);
        return QByteArray(reinterpret_cast<const char*>(image), qsizetype(sizeof image));
    }
    // A ramp over the whole wave buffer, drawn, so that a cleared stretch
    // shows.
    void drawRamp() {
        {
            GMemLock<int16_t> wave(WaveHandle[CurWave]);
            for (size_t i = 0; i < wave.count(); ++i) wave[i] = int16_t(int(i % 60000) - 30000);
        }
        window_->Refresh_MainWindow();
    }
    static std::vector<int16_t> wave() {
        GMemLock<int16_t> w(WaveHandle[CurWave]);
        return std::vector<int16_t>(w.data(), w.data() + w.count());
    }
    QString shownText(const char* field) { return control<QLineEdit>(field)->text(); }
    static QByteArray fileBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    EXPECT_EQ(DeviceInfo.MemorySize, 262144);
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

// A start that restores a memory size takes that size, and Setup left with
// Cancel gives back the record, the wave and the view exactly as they were
// when it opened.
TEST_F(SystemDialogStartTest, CancelAfterARestoredMemorySizeChangesNothing) {
    struct Case {
        const char* name;
        const char *model, *size;
        int32_t memorySize;
    };
    const Case cases[] = {
        {"SG4100 with its second size", "2", "1", 16384},
        {"SG4100 with its largest size", "2", "3", 262144},
        {"SG4100 with its first size", "2", "0", 4096},
        {"own model, first start", nullptr, nullptr, 524288},
        {"own model with a smaller size saved", "0", "2", 524288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.size);
        EXPECT_EQ(DeviceInfo.MemorySize, c.memorySize);
        EXPECT_EQ(BlockCount, blockCountFor(c.memorySize));
        drawRamp();
        const QByteArray record = recordImage();
        const std::vector<int16_t> samples = wave();
        const ViewWindowRange view = ViewWindow;
        const QString start = shownText("Txt_Start_X");
        const QString end = shownText("Txt_End_X");
        const QString scope = shownText("Txt_Scope");
        SystemDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        press(dialog, "Btn_Cancel");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(recordImage().toHex(' ').toStdString(), record.toHex(' ').toStdString());
        EXPECT_TRUE(wave() == samples) << "the wave changed";
        EXPECT_EQ(ViewWindow.XStart, view.XStart);
        EXPECT_EQ(ViewWindow.XEnd, view.XEnd);
        EXPECT_EQ(ViewWindow.YStart, view.YStart);
        EXPECT_EQ(ViewWindow.YEnd, view.YEnd);
        EXPECT_EQ(shownText("Txt_Start_X").toStdString(), start.toStdString());
        EXPECT_EQ(shownText("Txt_End_X").toStdString(), end.toStdString());
        EXPECT_EQ(shownText("Txt_Scope").toStdString(), scope.toStdString());
        stopWindow();
    }
}

// The control-point format is offered only to the models that take control
// points (the own models); any other model gets the array alone, with its
// memory-size list free and showing the record's size, also after a model
// change in the open dialog.
TEST_F(SystemDialogStartTest, TransferFormatsFollowTheModel) {
    const QStringList both{"Array", "Ctrl Point"};
    const QStringList array{"Array"};
    struct Case {
        const char* name;
        const char* model;
        int switchTo;  // -1: no model change in the open dialog
        QStringList formats;
        const char* chosen;
        bool sizeFree;
        const char* sizeShown;
    };
    const Case cases[] = {
        {"QM5510", "0", -1, both, "Ctrl Point", false, "524288"},
        {"QM5520", "1", -1, both, "Ctrl Point", false, "524288"},
        {"SG4100", "2", -1, array, "Array", true, "16384"},
        {"QM5510, then SG4100 chosen", "0", 2, array, "Array", true, "262144"},
        {"SG4100, then QM5510 chosen", "2", 0, both, "Ctrl Point", false, "524288"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, "1");
        SystemDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        if (c.switchTo >= 0) in<QComboBox>(dialog, "Comb_System")->setCurrentIndex(c.switchTo);
        in<QTabWidget>(dialog, "SSTab")->setCurrentIndex(2);
        auto* formats = in<QComboBox>(dialog, "Comb_Trns");
        auto* sizes = in<QComboBox>(dialog, "Comb_MSize");
        EXPECT_EQ(items(formats).join(u'|').toStdString(), c.formats.join(u'|').toStdString());
        EXPECT_EQ(formats->currentText().toStdString(), c.chosen);
        EXPECT_EQ(sizes->isEnabled(), c.sizeFree);
        EXPECT_EQ(in<QLabel>(dialog, "Label_MSize")->isEnabled(), c.sizeFree);
        EXPECT_EQ(sizes->currentText().toStdString(), c.sizeShown);
        press(dialog, "Btn_Cancel");
        stopWindow();
    }
}

// The simulated instrument answers at a bus address: switching to it shows
// an address within the model's bus limits, never -1.
TEST_F(SystemDialogStartTest, SimulatedInterfaceShowsAnAddressWithinTheModelsLimits) {
    storeSystem(QStringLiteral("IntfcSetupExtra"), QStringLiteral("LOG_FILE=sim.log"));
    struct Case {
        const char* name;
        const char* model;
        const char* from;  // the interface chosen before
        int16_t min, max, address;
    };
    const Case cases[] = {
        {"SG4100 from USB(TMC)", "2", "USB(TMC)", 0, 30, 10},
        {"QM5510 from USB(TMC)", "0", "USB(TMC)", 1, 30, 2},
        {"QM5520 from USB(TMC)", "1", "USB(TMC)", 1, 30, 2},
        {"SG4100 from NI GPIB", "2", "NI GPIB", 0, 30, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, nullptr);
        SystemDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        auto* kinds = in<QComboBox>(dialog, "Comb_Intfc");
        kinds->setCurrentIndex(kinds->findText(QString::fromLatin1(c.from)));
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("Simulated")));
        ASSERT_EQ(RC_IntfcType, 4);
        auto* address = in<QLineEdit>(dialog, "Txt_GPIB(0)");
        EXPECT_TRUE(address->isVisible());
        EXPECT_EQ(address->text().toStdString(), std::to_string(c.address));
        EXPECT_EQ(DeviceInfo.DeviceAddress, c.address);
        EXPECT_EQ(DeviceInfo.DeviceAddressMin, c.min);
        EXPECT_EQ(DeviceInfo.DeviceAddressMax, c.max);
        press(dialog, "Btn_Cancel");
        stopWindow();
    }
}

// One state saved as .wdb before Setup was ever opened, as .ocb from the
// open dialog, and as .wdb again after the dialog was left: the same record
// every time, byte for byte, its memory-size ratio 1 (the memory sent at its
// own size).
TEST_F(SystemDialogStartTest, SavesOfOneStateAreTheSameWhetherOrNotSetupWasOpened) {
    struct Case {
        const char* name;
        const char *model, *size;
        const char* leave;
    };
    const Case cases[] = {
        {"own model, first start, Cancel", nullptr, nullptr, "Btn_Cancel"},
        {"own model, first start, OK", nullptr, nullptr, "Btn_OK"},
        {"own model, its largest size saved", "0", "7", "Btn_Cancel"},
        {"SG4100 with its second size, Cancel", "2", "1", "Btn_Cancel"},
        {"SG4100 with its second size, OK", "2", "1", "Btn_OK"},
    };
    ScriptedFileDialogService dialogs;
    ScopedFileDialogService useDialogs(&dialogs);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.model, c.size);
        drawRamp();
        const QString before = work_.filePath(QStringLiteral("before%1.wdb").arg(run));
        const QString setup = work_.filePath(QStringLiteral("setup%1.ocb").arg(run));
        const QString after = work_.filePath(QStringLiteral("after%1.wdb").arg(run));
        ++run;
        dialogs.choose(before);
        window_->control<QAction>(QStringLiteral("Menu_FileSaveAs"))->trigger();
        SystemDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        dialogs.choose(setup);
        in<QAction>(dialog, "Menu_FileSave")->trigger();
        press(dialog, c.leave);
        EXPECT_FALSE(dialog->isVisible());
        dialogs.choose(after);
        window_->control<QAction>(QStringLiteral("Menu_FileSaveAs"))->trigger();

        const QByteArray first = fileBytes(before);
        const QByteArray second = fileBytes(after);
        const QByteArray system = fileBytes(setup);
        ASSERT_GT(first.size(), qsizetype(kSystemRecordBytes));
        ASSERT_EQ(system.size(), qsizetype(kSystemRecordBytes));
        EXPECT_EQ(first.left(kSystemRecordBytes).toHex(' ').toStdString(), system.toHex(' ').toStdString());
        EXPECT_TRUE(first == second) << "the .wdb saved after Setup differs";
        // MemorySizeRatio: bytes 348 and 349, little-endian.
        EXPECT_EQ(uint8_t(first[348]), 1);
        EXPECT_EQ(uint8_t(first[349]), 0);
        stopWindow();
    }
}

}  // namespace
