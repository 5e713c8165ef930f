// Every file the program reads whole, fed a file larger than any valid file
// of its kind (a hole of that size: no disk is used, and nothing of it is
// read): the load is refused by the file's size, before any memory is taken
// for it, and changes nothing. The same kind's file of the largest valid
// size, its content followed by zero bytes, still loads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "TestFiles.h"
#include "core/FileDialogService.h"
#include "core/FileKind.h"
#include "core/SplinePoints.h"
#include "core/UsbtmcIdTable.h"
#include "core/clsRegistryFile.h"
#include "core/state.h"
#include "create/PwfDefinitions.h"
#include "create/PwfFile.h"
#include "create/PwfUtil.h"
#include "create/SplineText.h"
#include "inifile.h"
#include "model_reader.h"
#include "window/tests/StartedMainWindow.h"

namespace {

using testfiles::writeBytes;

// The points, the PWF definitions with their values and choice, and the
// current file names: all that a refused load must leave as it was.
struct Held {
    std::vector<double> points;
    std::vector<QString> definitions;
    int choice = -1;
    QStringList names;
    bool operator==(const Held&) const = default;
};

Held held() {
    Held h;
    for (int i = 0; i < SplinePointCount; ++i) h.points.insert(h.points.end(), {SplineX[i], SplineY[i]});
    for (const PwfDefinition& d : PwfDefinitions) {
        QString text = d.Name + '"' + d.ExprTemplate;
        for (const PwfParam& p : d.Params) text += '|' + QString::number(p.Value);
        h.definitions.push_back(text);
    }
    h.choice = pwfDefinitionList().selectedIndex();
    h.names = {TextFileName, PwfFileName};
    return h;
}

class OversizedFiles : public StartedMainWindow {
public:
    // A load as the user starts it: the open dialog of `kind` answered with
    // `path`.
    void openThroughTheDialog(int16_t kind, const QString& path) {
        dialogs_.choose(path);
        ASSERT_NE(windowSeams().files, nullptr);
        windowSeams().files->File_Open(kind);
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u) << "the open dialog was shown";
    }

protected:
    void SetUp() override {
        startWindow();
        use_dialogs_ = std::make_unique<ScopedFileDialogService>(&dialogs_);
        // Points in samples and codes, as the files below hold them.
        DeviceInfo.XUnit = 0;
        DeviceInfo.YUnit = 0;
        Load_PwfDefinitions(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
        SplinePointCount = 2;
        SplineX[0] = 0;
        SplineY[0] = 9;
        SplineX[1] = DeviceInfo.MemorySize;
        SplineY[1] = 9;
    }
    void TearDown() override {
        use_dialogs_.reset();
        StartedMainWindow::TearDown();
    }

    ScriptedFileDialogService dialogs_;
    std::unique_ptr<ScopedFileDialogService> use_dialogs_;
};

// A valid file of the kind, from the shipped definitions.
QByteArray shippedDefinitions() {
    QFile f(QStringLiteral(ONDREL_SOURCE_DIR "/data/pwf.fnc"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(OversizedFiles, EveryLoadTheUserChoosesRefusesItNamingTheFile) {
    struct Loader {
        const char* name;
        const char* file;
        std::size_t limit;
        QByteArray valid;  // a good file of the kind
        std::function<void(OversizedFiles&, const QString& path)> load;
        // What the good file loaded.
        std::function<bool()> loaded;
    };
    const QByteArray definitions = shippedDefinitions();
    ASSERT_TRUE(definitions.contains("\nSine\"")) << "the shipped pwf.fnc";
    const Loader loaders[] = {
        {"control points, Interpolate > File > Open", "points.csv", kMaxSplineTextBytes, "0,5\r\n100,7\r\n",
         [](OversizedFiles& t, const QString& path) { t.openThroughTheDialog(kFileCtrlPointText, path); },
         [] { return SplinePointCount == 3 && SplineX[1] == 100 && SplineY[1] == 7; }},
        {"PWF parameters, File > Open of the PWF window", "params.pwf", kMaxPwfFileBytes,
         pwfFileBytes(1, PwfDefinitions[1].Name,
                      [] {
                          PwfDefinition d = PwfDefinitions[1];
                          d.Params[0].Value = 7;
                          return d;
                      }()),
         [](OversizedFiles& t, const QString& path) { t.openThroughTheDialog(kFilePwfParams, path); },
         [] { return pwfDefinitionList().selectedIndex() == 1 && PwfDefinitions[1].Params[0].Value == 7; }},
        {"PWF definitions pwf.fnc, read as the PWF window opens", "pwf.fnc", kMaxPwfDefinitionsBytes,
         QByteArray(definitions).replace("\nSine\"", "\nSine wave\""),
         [](OversizedFiles&, const QString& path) { Load_PwfDefinitions(path); },
         [] { return PwfDefinitions[0].Name == "Sine wave"; }},
    };
    for (const Loader& l : loaders) {
        SCOPED_TRACE(l.name);
        const QString path = work_.filePath(QString::fromLatin1(l.file));
        writeBytes(path, l.valid);
        ASSERT_TRUE(QFile::resize(path, qint64(l.limit) + 1));
        const Held before = held();
        const qsizetype boxes = boxes_.shownTexts().size();
        l.load(*this, path);
        EXPECT_EQ(boxes_.shownTexts().mid(boxes), QStringList{"[" + path + "] File Read error.\r"});
        EXPECT_TRUE(held() == before) << "nothing changed";

        ASSERT_TRUE(QFile::resize(path, qint64(l.limit)));
        l.load(*this, path);
        EXPECT_EQ(boxes_.shownTexts().size(), boxes + 1) << "no further box";
        EXPECT_TRUE(l.loaded()) << "the file of the largest size loaded";
    }
}

// The program's own files, read at start or on every use: one larger than
// any of its kind reads as one that cannot be read, and one of the largest
// size is read.
TEST(OversizedProgramFiles, AreReadAsUnreadable) {
    struct Reader {
        const char* name;
        const char* file;
        std::size_t limit;
        QByteArray valid;
        // True when the reader took the file.
        std::function<bool(const QString& folder, const QString& path)> reads;
        // What fills the file of the largest size after its content: zero
        // bytes (a hole), or blanks for a reader that refuses those.
        char filler = '\0';
    };
    const Reader readers[] = {
        {"settings file", "Ondrel.ini", kMaxSettingsBytes, "[System]\nSerialNum=SN1\n",
         [](const QString&, const QString& path) {
             SettingsIni ini;
             QString reason;
             const bool read = ini.load(path, &reason);
             // The reason shown with the settings message.
             EXPECT_EQ(reason.isEmpty(), read);
             return read && ini.value("System", "SerialNum") == QStringLiteral("SN1");
         }},
        {"USB identifier table", "USBTMC.ID", kMaxUsbtmcIdBytes, "QM5510,0x1234\n",
         [](const QString& folder, const QString&) {
             const QString before = QDir::currentPath();
             QDir::setCurrent(folder);
             const bool lost = Read_UsbtmcIdFile();
             QDir::setCurrent(before);
             return !lost && UsbtmcIdTable.value(0).identifier == QStringLiteral("0x1234");
         }},
        {"simulated instrument's replies", "answers.ini", kMaxProfileFileBytes, "[ADRS2]\n*IDN?=Q\n",
         [](const QString&, const QString& path) {
             return Ini_GetProfileString(QFile::encodeName(path).toStdString(), "ADRS2", "*IDN?", "none",
                                         100) == "Q";
         }},
        {"model file", "MODEL.SYS", dravik::kMaxModelFileBytes,
         [] {
             QFile f(QStringLiteral(ONDREL_SOURCE_DIR "/data/QM5510.SYS"));
             return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
         }(),
         [](const QString& folder, const QString&) {
             dravik::Catalogue catalogue;
             const dravik::LoadReport r =
                 dravik::loadCatalogue(catalogue, {QFile::encodeName(folder).toStdString()});
             return r.result == dravik::kLoadOk && catalogue.models.size() == 1;
         },
         ' '},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QString::fromLatin1(r.file));
        writeBytes(path, r.valid);
        ASSERT_TRUE(QFile::resize(path, qint64(r.limit) + 1));
        EXPECT_FALSE(r.reads(dir.path(), path)) << "one byte over the limit";
        if (r.filler == '\0') {
            ASSERT_TRUE(QFile::resize(path, qint64(r.limit)));
        } else {
            writeBytes(path, r.valid + QByteArray(qsizetype(r.limit) - r.valid.size(), r.filler));
        }
        EXPECT_TRUE(r.reads(dir.path(), path)) << "the largest size";
    }
}

}  // namespace
