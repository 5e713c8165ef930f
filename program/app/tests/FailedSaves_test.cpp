// Every file the program writes, saved as the user saves it in the running
// program, where the save cannot succeed: on a full disk, over a file the
// user made read-only and onto a loop of links. Each writer leaves the old
// file byte for byte, leaves no temporary file, keeps the current file names
// and says so in exactly one box; once it can, it saves and the file keeps
// its owner, group and permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "FullDisk.h"
#include "TestFiles.h"
#include "core/CreatePages.h"
#include "core/FileDialogService.h"
#include "core/FileKind.h"
#include "core/SplinePoints.h"
#include "core/state.h"
#include "interface/tests/PrintQt.h"
#include "print/QtPrinterObject.h"
#include "window/tests/StartedMainWindow.h"

namespace {

const bool preloaded = fulldisk::preloadShim(ONDREL_ENOSPC_SHIM);

using testfiles::fileBytes;
using testfiles::writeBytes;

QStringList currentNames() { return {WaveFileName, SystemFileName, TextFileName, ExprFileName, PwfFileName}; }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the running program holds to save: a page in effect, two control
// points, and a wave.
void giveTheToolsSomethingToSave() {
    CreatePage& page = PageList[3];
    page.Visited = page.Effect = -1;
    page.WaveKind = kWaveSin;
    page.PageStart = 0;
    page.PageEnd = 100;
    page.Param[kParamSize] = 100;
    SplinePointCount = 2;
    SplineX[0] = 0;
    SplineY[0] = 100;
    SplineX[1] = DeviceInfo.MemorySize;
    SplineY[1] = 100;
}

class FailedSaves : public StartedMainWindow {
protected:
    // One writer as the user reaches it.
    struct Writer {
        const char* name;
        const char* file;  // in a folder of its own; nullptr: the settings file
        // The one box, for the path and the system's reason.
        std::function<QString(const QString& path, const QString& reason)> message;
        std::function<void(FailedSaves& test, const QString& path)> save;
        // What the program holds before the save, when it matters.
        std::function<void(const QString& path)> prepare = [](const QString&) {};
    };

    void SetUp() override {
        startWindow();
        use_dialogs_ = std::make_unique<ScopedFileDialogService>(&dialogs_);
    }
    void TearDown() override {
        programPrinter().qprinter()->setOutputFileName(QString());
        use_dialogs_.reset();
        StartedMainWindow::TearDown();
    }

    // A tool's Save: the save dialog of `kind` answered with `path`.
    void saveThroughTheDialog(int16_t kind, const QString& path) {
        dialogs_.choose(path);
        ASSERT_NE(windowSeams().files, nullptr);
        windowSeams().files->File_Save(kind, 0);
    }

    // A command of the main window's File menu, the save dialog it shows
    // (if any) answered with `path`.
    void menu(const char* action, const QString& path = QString()) {
        if (!path.isEmpty()) dialogs_.choose(path);
        window_->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }

    // File > Print with the PDF file chosen, OK pressed in the print dialog.
    void printToPdf(const QString& path) {
        programPrinter().qprinter()->setOutputFileName(path);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
            pressed = true;
        });
        window_->findChild<QAction*>(QStringLiteral("Menu_Print"))->trigger();
        EXPECT_TRUE(pressed);
    }

    static std::vector<Writer> writers() {
        const auto writeError = [](const QString&, const QString&) {
            return QStringLiteral("File Write error.\r");
        };
        const auto pathWriteError = [](const QString& path, const QString&) {
            return "[" + path + "] File Write error.\r";
        };
        return {
            {"settings", nullptr,
             [](const QString& path, const QString& reason) {
                 return "The settings could not be saved.\r" + path + "\r" + reason +
                        "\rThe settings file is left as it was; changes made now are kept only until the "
                        "program ends.\r";
             },
             [](FailedSaves&, const QString&) {
                 static int serial = 0;
                 Registry()->Setting("System", "SerialNum", "MY" + QString::number(++serial));
             }},
            {"wave data .wdb, Save As", "wave.wdb", writeError,
             [](FailedSaves& t, const QString& path) { t.menu("Menu_FileSaveAs", path); }},
            {"wave data .wdb, Save under its name", "named.wdb", writeError,
             [](FailedSaves& t, const QString&) { t.menu("Menu_FileSave"); },
             [](const QString& path) { WaveFileName = path; }},
            {"wave data .txt, Save As", "wave.txt", writeError,
             [](FailedSaves& t, const QString& path) { t.menu("Menu_FileSaveAs2", path); }},
            {"system file .ocb", "setup.ocb", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFileSystemSetup, path); }},
            {"expression list .wfn", "pages.wfn", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFileExprList, path); }},
            {"PWF parameters .pwf", "params.pwf", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFilePwfParams, path); }},
            {"control points .prn", "points.prn", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFileCtrlPointText, path); }},
            {"control points .csv", "points.csv", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFileCtrlPointText, path); }},
            {"control points .tsv", "points.tsv", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.saveThroughTheDialog(kFileCtrlPointText, path); }},
            // The file's fault, not the printer's.
            {"printout to a PDF file", "printout.pdf", pathWriteError,
             [](FailedSaves& t, const QString& path) { t.printToPdf(path); }},
        };
    }

    enum class Obstacle { FullDisk, ReadOnlyFile, LinkLoop, PlantedLink };

    // Runs every writer against an old file where the obstacle stops the
    // save; `error` is the reason the system gives. A loop of links, or a
    // link that another user put in a shared sticky folder to the old file
    // moved aside, stands in the file's place while the save is tried, and
    // must stay. Once the
    // obstacle is gone the save replaces the file, which keeps its owner,
    // group and permissions.
    void everyWriterKeepsTheOldFile(Obstacle obstacle, int error) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(w.name);
            QString path;
            if (w.file) {
                const QString folder = work_.filePath(QString::fromLatin1(w.name).replace(' ', '_'));
                ASSERT_TRUE(QDir().mkpath(folder));
                path = folder + "/" + QString::fromLatin1(w.file);
                writeBytes(path, QByteArray("the user's old ") + w.file + "\r\n");
            } else {
                path = Registry()->fileName();
                ASSERT_TRUE(QFile::exists(path)) << "the start wrote the settings";
            }
            giveTheToolsSomethingToSave();
            w.prepare(path);
            const QString folder = QFileInfo(path).absolutePath();
            const QByteArray old = fileBytes(path);
            const QStringList entries =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            const QStringList names = currentNames();
            const qsizetype boxes = boxes_.shownTexts().size();
            const QByteArray native = QFile::encodeName(path);
            struct stat st {};
            ASSERT_EQ(::stat(native.constData(), &st), 0);
            if (obstacle == Obstacle::ReadOnlyFile) {
                ASSERT_EQ(::chmod(native.constData(), 0444), 0);
            }
            const QString aside = path + ".aside";
            const QString loopEnd = path + ".loop";
            if (obstacle == Obstacle::LinkLoop) {
                ASSERT_TRUE(QFile::rename(path, aside));
                ASSERT_TRUE(QFile::link(QFileInfo(loopEnd).fileName(), path));
                ASSERT_TRUE(QFile::link(QFileInfo(path).fileName(), loopEnd));
            }
            struct stat folderBefore {};
            const QByteArray nativeFolder = QFile::encodeName(folder);
            ASSERT_EQ(::stat(nativeFolder.constData(), &folderBefore), 0);
            if (obstacle == Obstacle::PlantedLink) {
                ASSERT_TRUE(QFile::rename(path, aside));
                ASSERT_TRUE(QFile::link(aside, path));
                ASSERT_EQ(::lchown(native.constData(), kPlanter, static_cast<gid_t>(-1)), 0);
                ASSERT_EQ(::chmod(nativeFolder.constData(), 01777), 0);
            }
            {
                std::unique_ptr<fulldisk::FullFolder> full;
                if (obstacle == Obstacle::FullDisk)
                    full = std::make_unique<fulldisk::FullFolder>(folder.toStdString());
                w.save(*this, path);
            }
            if (obstacle == Obstacle::LinkLoop) {
                EXPECT_EQ(QFileInfo(path).symLinkTarget(), loopEnd) << "the links stay";
                EXPECT_EQ(QFileInfo(loopEnd).symLinkTarget(), path) << "the links stay";
                ASSERT_TRUE(QFile::remove(path) && QFile::remove(loopEnd));
                ASSERT_TRUE(QFile::rename(aside, path));
            }
            if (obstacle == Obstacle::PlantedLink) {
                ASSERT_EQ(::chmod(nativeFolder.constData(), folderBefore.st_mode & 07777), 0);
                EXPECT_EQ(QFileInfo(path).symLinkTarget(), aside) << "the link stays";
                EXPECT_EQ(fileBytes(aside), old) << "the file the link names stays";
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::rename(aside, path));
            }
            ASSERT_EQ(::chmod(native.constData(), st.st_mode & 07777), 0);
            EXPECT_EQ(fileBytes(path), old) << "the old file byte for byte";
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries)
                << "no temporary file is left";
            EXPECT_EQ(currentNames(), names) << "the current names stay";
            EXPECT_EQ(dialogs_.pendingAnswers(), 0u) << "the save dialog was shown";
            EXPECT_EQ(boxes_.shownTexts().mid(boxes),
                      QStringList{w.message(QDir::toNativeSeparators(path), systemReason(error))})
                << "exactly one message";

            // Without the obstacle the same save replaces the file, silently,
            // and the file stays its owner's: as root another user's (as a
            // program run with sudo saves it), as a user with their group.
            const Ownership kept = ownershipToKeep();
            ASSERT_EQ(::chown(native.constData(), kept.owner, kept.group), 0);
            ASSERT_EQ(::chmod(native.constData(), 0640), 0);
            const qsizetype shown = boxes_.shownTexts().size();
            w.save(*this, path);
            EXPECT_NE(fileBytes(path), old) << "saved once the obstacle is gone";
            EXPECT_EQ(boxes_.shownTexts().size(), shown);
            struct stat saved {};
            ASSERT_EQ(::stat(native.constData(), &saved), 0);
            EXPECT_EQ(saved.st_uid, kept.owner);
            EXPECT_EQ(saved.st_gid, kept.group);
            EXPECT_EQ(saved.st_mode & 07777, 0640u);
        }
    }

    // Another user, who may put links into a shared sticky folder.
    static constexpr uid_t kPlanter = 12345;

    struct Ownership {
        uid_t owner;
        gid_t group;
    };
    // Root: another user and group; a user: their own, with another group
    // of theirs when they have one.
    static Ownership ownershipToKeep() {
        if (::geteuid() == 0) return {12345, 23456};
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
        if (count > 0 && ::getgroups(count, groups.data()) == count)
            for (gid_t g : groups)
                if (g != ::getegid()) return {::geteuid(), g};
        return {::geteuid(), ::getegid()};
    }

    ScriptedFileDialogService dialogs_;
    std::unique_ptr<ScopedFileDialogService> use_dialogs_;
};

TEST_F(FailedSaves, AFullDiskLeavesEveryOldFileAsItWas) {
    ASSERT_TRUE(fulldisk::shimLoaded(ONDREL_ENOSPC_SHIM)) << "the test program restarts itself with the shim";
    everyWriterKeepsTheOldFile(Obstacle::FullDisk, ENOSPC);
}

// A file without any write bit, as a read-only attribute leaves it: refused
// for root as for every user.
TEST_F(FailedSaves, AReadOnlyFileIsRefusedByEveryWriter) {
    everyWriterKeepsTheOldFile(Obstacle::ReadOnlyFile, EACCES);
}

// A loop of links names no file: a rename over it would replace the link.
TEST_F(FailedSaves, ALoopOfLinksIsRefusedByEveryWriter) {
    everyWriterKeepsTheOldFile(Obstacle::LinkLoop, ELOOP);
}

// A link that another user planted in a shared sticky folder (as /tmp is)
// would have the save replace a file of the saver's: refused. Only root can
// make another user's link; a user's own link in such a folder is followed.
TEST_F(FailedSaves, ALinkAnotherUserPlantedInASharedFolderIsRefusedByEveryWriter) {
    if (::geteuid() == 0) {
        everyWriterKeepsTheOldFile(Obstacle::PlantedLink, EACCES);
        return;
    }
    const QString shared = work_.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString file = work_.filePath(QStringLiteral("wave.wdb"));
    writeBytes(file, "the user's old wave");
    ASSERT_TRUE(QFile::link(file, shared + "/wave.wdb"));
    const qsizetype boxes = boxes_.shownTexts().size();
    menu("Menu_FileSaveAs", shared + "/wave.wdb");
    EXPECT_EQ(boxes_.shownTexts().size(), boxes);
    EXPECT_NE(fileBytes(file), QByteArray("the user's old wave")) << "saved through the user's own link";
    EXPECT_EQ(QFileInfo(shared + "/wave.wdb").symLinkTarget(), file) << "the link stays";
}

}  // namespace
