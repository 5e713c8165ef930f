// A main window started in the test process as the program starts it: the
// shipped model files in a private working folder, a private config folder,
// the scripted message boxes, the windows wired as the program wires them,
// then the main window's load and first showing.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <memory>

#include "app/ProgramWindows.h"
#include "core/EditorState.h"
#include "core/ScriptedMessageService.h"
#include "core/SiblingCheck.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "transfer/SystemDialog.h"
#include "window/MainWindow.h"

class StartedMainWindow : public ::testing::Test {
protected:
    // `size`, when given, is set before the first showing; `commandLine` is
    // what the program was started with; `locale` is the LC_ALL the start
    // reads its language from. A window started again after stopWindow keeps
    // the working and config folders.
    void startWindow(QSize size = {}, const QString& commandLine = QString(), const char* locale = "C.UTF-8") {
        ASSERT_TRUE(work_.isValid());
        ASSERT_TRUE(config_.isValid());
        if (previousDir_.isEmpty()) {
            const QDir data(QStringLiteral(ONDREL_SOURCE_DIR "/data"));
            for (const QString& name : data.entryList({"*.SYS", "USBTMC.ID"}, QDir::Files))
                ASSERT_TRUE(QFile::copy(data.filePath(name), work_.filePath(name)));
            previousDir_ = QDir::currentPath();
            QDir::setCurrent(work_.path());
            qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
            qputenv("LC_ALL", locale);
        }
        // The start ends when the sibling program's window shows; the X
        // tests of the same run open such windows on the shared display, so
        // this window's start sees a desktop of its own: an empty one.
        setWindowTitleProvider([](QStringList&) { return true; });
        use_ = std::make_unique<ScopedMessageService>(&boxes_);
        windows_ = std::make_unique<ProgramWindows>();
        window_ = windows_->main();
        window_->Form_Load(commandLine);
        if (size.isValid()) window_->resize(size);
        window_->show();
        QApplication::processEvents();
    }

    // The end of the run: the windows, the wave memories and the settings
    // object go.
    void stopWindow() {
        if (!windows_) return;
        endRun(windows_);
        window_ = nullptr;
        use_.reset();
    }

    void TearDown() override {
        stopWindow();
        setWindowTitleProvider(nullptr);
        if (!previousDir_.isEmpty()) QDir::setCurrent(previousDir_);
    }

    template <class T>
    T* control(const QString& name) {
        T* found = window_->control<T>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    template <class T>
    T* control(const char* name) {
        return control<T>(QString::fromLatin1(name));
    }

    QTemporaryDir work_;
    QTemporaryDir config_;
    QString previousDir_;
    ScriptedMessageService boxes_;
    std::unique_ptr<ScopedMessageService> use_;
    // The dialogs as the window seams hold them (null once unloaded).
    static SystemDialog* systemDialog() {
        return dynamic_cast<SystemDialog*>(windowSeams().system);
    }
    static QDialog* splineDialog() { return dynamic_cast<QDialog*>(windowSeams().spline); }

    std::unique_ptr<ProgramWindows> windows_;
    MainWindow* window_ = nullptr;
};
