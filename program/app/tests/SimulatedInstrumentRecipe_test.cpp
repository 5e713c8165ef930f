// The README's recipe for the simulated instrument, followed word for word:
// its shell lines run as they stand (in a home folder of the test's own), the
// program finds the reply file that the build put beside it (the test brings
// none), and for every model of the README's table, at the address the table
// gives, the setup dialog transfers the wave and the settings without a
// message, runs the loop test with LoopTest added as the README says, and
// Read Data ends with the message the README quotes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>

#include "app/ProgramWindows.h"
#include "core/ScriptedMessageService.h"
#include "core/WindowSeams.h"
#include "core/state.h"
#include "interface/WaitService.h"
#include "transfer/InterfaceWiring.h"
#include "window/MainWindow.h"

namespace {

const QString kHeading = QStringLiteral("### Trying the transfers without an instrument");

struct Model {
    QString name;
    QString address;
};

// What the README's section says, read from README.md itself.
struct Recipe {
    QString shell;          // the lines of its sh block
    QList<Model> models;    // its model and address table
    bool loopTest = false;  // it says how to switch the loop test on
    QString readDataText;   // the message it quotes for Read Data
};

Recipe readRecipe() {
    QFile file(QStringLiteral(ONDREL_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    Recipe recipe;
    const qsizetype from = readme.indexOf(kHeading);
    EXPECT_GE(from, 0) << "README.md has no section \"" << kHeading.toStdString() << "\"";
    if (from < 0) return recipe;
    const qsizetype to = readme.indexOf(QStringLiteral("\n## "), from);
    const QString section = readme.mid(from, to < 0 ? -1 : to - from);

    const qsizetype open = section.indexOf(QStringLiteral("```sh\n"));
    const qsizetype close = section.indexOf(QStringLiteral("\n```"), open + 1);
    if (open >= 0 && close > open) recipe.shell = section.mid(open + 6, close - open - 6 + 1);
    static const QRegularExpression row(QStringLiteral("^\\| (\\w+) \\| (\\d+) \\|$"),
                                        QRegularExpression::MultilineOption);
    for (auto m = row.globalMatch(section); m.hasNext();) {
        const auto match = m.next();
        recipe.models.append({match.captured(1), match.captured(2)});
    }
    // The prose as one line, whatever its line breaks.
    const QString prose = section.simplified();
    recipe.loopTest = prose.contains(QStringLiteral("`LoopTest=true` added to the same section"));
    static const QRegularExpression readData(
        QStringLiteral("cannot serve \\*Read Data\\*[^\"]*\"([^\"]+)\""));
    const auto quoted = readData.match(prose);
    if (quoted.hasMatch()) recipe.readDataText = quoted.captured(1).simplified();
    return recipe;
}

class SimulatedInstrumentRecipe : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool wired = [] {
            Wire_InterfaceLibrary();
            return true;
        }();
        (void)wired;
        previousHome_ = qgetenv("HOME");
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(home_.path());
        // Waits go by at once, the events still running, as a user would not notice.
        clock_.onPump = [] { QCoreApplication::processEvents(); };
        WaitService::instance().setClock(clock_.clock());
    }
    void TearDown() override {
        stop();
        WaitService::instance().resetClock();
        QDir::setCurrent(previousDir_);
        qputenv("HOME", previousHome_);
        if (previousConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig_);
    }

    // Shell lines run by bash in the home folder, as the user runs them.
    void runShell(const QString& lines) {
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.remove("XDG_CONFIG_HOME");
        bash.setProcessEnvironment(env);
        bash.setWorkingDirectory(home_.path());
        bash.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), lines});
        ASSERT_TRUE(bash.waitForFinished(60000));
        ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
    }

    // The editor started; its setup dialog open with the model, the
    // simulated interface and the address chosen.
    QWidget* startWithTheSetupFor(const Model& model) {
        windows_ = std::make_unique<ProgramWindows>();
        main_ = Main(*windows_, QString());
        EXPECT_NE(main_, nullptr);
        if (!main_) return nullptr;
        auto* setup = main_->findChild<QAction*>(QStringLiteral("Menu_System"));
        EXPECT_NE(setup, nullptr);
        if (!setup) return nullptr;
        setup->trigger();
        auto* dialog = windowSeams().system ? dynamic_cast<QWidget*>(windowSeams().system) : nullptr;
        EXPECT_TRUE(dialog && dialog->isVisible()) << "Setup > Setup opened nothing";
        if (!dialog) return nullptr;
        const auto choose = [&](const char* name, const QString& item) {
            auto* list = dialog->findChild<QComboBox*>(QString::fromLatin1(name));
            const int index = list ? list->findText(item) : -1;
            EXPECT_GE(index, 0) << name << " offers no " << item.toStdString();
            if (index >= 0) list->setCurrentIndex(index);
        };
        choose("Comb_System", model.name);
        choose("Comb_Intfc", QStringLiteral("Simulated"));
        if (auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("Txt_GPIB(0)"))) {
            address->setText(model.address);
            QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(address, &left);
        }
        EXPECT_EQ(DeviceInfo.DeviceAddress, model.address.toInt()) << "the address was not taken";
        return dialog;
    }

    void stop() {
        endRun(windows_);
        main_ = nullptr;
    }

    static void press(QWidget* dialog, const char* button) {
        auto* b = dialog->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b && b->isEnabled()) << button;
        b->click();
    }

    std::string busLog() const {
        QFile f(QDir(home_.path()).filePath(QStringLiteral("ondrel-bus.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<no bus trace>");
    }

    void appendToSettings(const QByteArray& lines) {
        QFile ini(QDir(home_.path()).filePath(QStringLiteral(".config/Ondrel/Ondrel.ini")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(lines);
    }

    ScriptedMessageService boxes_;
    ScopedMessageService useBoxes_{&boxes_};

private:
    QTemporaryDir home_;
    QByteArray previousHome_;
    QByteArray previousConfig_;
    QString previousDir_;
    ManualWaitClock clock_;
    std::unique_ptr<ProgramWindows> windows_;
    MainWindow* main_ = nullptr;
};

TEST_F(SimulatedInstrumentRecipe, EveryShippedModelTransfersAsTheReadmeSays) {
    const Recipe recipe = readRecipe();
    ASSERT_FALSE(recipe.shell.isEmpty()) << "the section has no sh block";
    ASSERT_FALSE(recipe.readDataText.isEmpty()) << "the section quotes no message for Read Data";
    ASSERT_TRUE(recipe.loopTest) << "the section does not say how to run the loop test";
    QStringList listed;
    for (const Model& m : recipe.models) listed << m.name;
    // Every model the program ships.
    const QStringList shipped =
        QDir(QStringLiteral(ONDREL_SOURCE_DIR "/data")).entryList({QStringLiteral("*.SYS")}, QDir::Files);
    for (const QString& file : shipped)
        EXPECT_TRUE(listed.contains(QFileInfo(file).baseName()))
            << file.toStdString() << " is not in the table";

    ASSERT_NO_FATAL_FAILURE(runShell(recipe.shell));
    for (const Model& model : recipe.models) {
        const std::string name = model.name.toStdString();
        QWidget* dialog = startWithTheSetupFor(model);
        ASSERT_NE(dialog, nullptr) << name;

        boxes_.clear();
        press(dialog, "Btn_Trans(1)");  // Transfer Data
        EXPECT_EQ(boxes_.shownTexts().join("|").toStdString(), "") << name << ", the wave:\n" << busLog();
        const std::string wave = busLog();
        EXPECT_NE(
            wave.find("GP_Receive_Str \"" + std::string(name == "SG4100" ? "KESTRON," : "QUAMORA,") + name),
            std::string::npos)
            << name << ": the identity did not come from the reply file\n"
            << wave;
        EXPECT_NE(wave.find("GP_Send_Binary_Data"), std::string::npos) << name << ": no data went out\n"
                                                                       << wave;
        EXPECT_EQ(wave.find("no reply to"), std::string::npos) << name << "\n" << wave;

        boxes_.clear();
        press(dialog, "Btn_Trans(0)");  // Oscillator Setup
        EXPECT_EQ(boxes_.shownTexts().join("|").toStdString(), "") << name << ", the settings:\n" << busLog();
        EXPECT_NE(busLog().find("FREQ"), std::string::npos) << name << ": no frequency went out\n"
                                                            << busLog();
        EXPECT_EQ(busLog().find("no reply to"), std::string::npos) << name << "\n" << busLog();

        boxes_.clear();
        press(dialog, "Btn_Trans(2)");  // Read Data
        ASSERT_EQ(boxes_.shown().size(), 1u)
            << name << ", Read Data: " << boxes_.shownTexts().join("|").toStdString();
        EXPECT_EQ(boxes_.shownTexts().first().simplified().toStdString(), recipe.readDataText.toStdString())
            << name;
        stop();
    }

    // The loop test: LoopTest=true in the same section; Transfer Data
    // repeats the transfer until it is pressed again.
    appendToSettings("[System]\nLoopTest=true\n");
    for (const Model& model : recipe.models) {
        const std::string name = model.name.toStdString();
        QWidget* dialog = startWithTheSetupFor(model);
        ASSERT_NE(dialog, nullptr) << name;
        boxes_.clear();
        int transfers = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmGPIBExit") && w->isVisible())
                    transfers = std::max(transfers, w->windowTitle().toInt());
            if (transfers >= 2) {
                watch.stop();
                press(dialog, "Btn_Trans(1)");  // the second press ends the test
            }
        });
        watch.start();
        press(dialog, "Btn_Trans(1)");
        watch.stop();
        EXPECT_GE(transfers, 2) << name << ": the loop test did not repeat the transfer";
        EXPECT_EQ(boxes_.shownTitles().join("|").toStdString(), "LoopTest")
            << name << ": " << boxes_.shownTexts().join("|").toStdString() << "\n"
            << busLog();
        stop();
    }
}

}  // namespace
