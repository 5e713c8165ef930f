// The open and save dispatch: names, filters and proposed names by kind,
// and which reader or writer each choice reaches, with the other windows'
// readers and writers replaced by recording fakes.
#include "files/FileDispatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FilesTestSupport.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"

using namespace files_test;

namespace {

// The extension is compared without regard to case and begins after the first dot of the last path
// component. So /data/my.wave.wdb has the extension "wave.wdb" and does not match "wdb", while
// dots in folder names do not count. A name that ends with a dot has the empty extension, and a
// name that is nothing but ".wdb" matches "wdb".
TEST(CheckExtension, TakesEverythingAfterTheFirstDotOfTheName) {
    struct Case {
        const char* name;
        const char* path;
        const char* ext;
        bool expected;
    } cases[] = {
        {"plain", "/data/wave.wdb", "wdb", true},
        {"upper case", "/data/wave.WDB", "wdb", true},
        {"mixed case", "/data/wave.Txt", "txt", true},
        {"other extension", "/data/wave.txt", "wdb", false},
        {"two dots", "/data/my.wave.wdb", "wdb", false},
        {"two dots, whole tail", "/data/my.wave.wdb", "wave.wdb", true},
        {"no dot", "/data/wave", "wdb", false},
        {"dot only in the folder", "/data.wdb/wave", "wdb", false},
        {"relative name", "a.csv", "csv", true},
        {"ends with a dot", "/data/wave.", "", true},
        {"hidden file", "/data/.wdb", "wdb", true},
        {"empty path", "", "wdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Check_Extension(QString::fromUtf8(c.path), QString::fromUtf8(c.ext)), c.expected) << c.name;
}

// Only a three-letter extension is split off: /data/a.txt gives /data/a with the suffix txt, while
// /data/a.wave stays whole and gets the suffix passed in, wdb. The split looks at the end of the
// name, unlike Check_Extension, so /d/x.y.wdb becomes /d/x.y. The suffix keeps the case it was
// typed in.
TEST(SetDialogFileName, ProposesTheNameWithoutItsExtensionOrTheDocumentsUntitled) {
    const QString untitled = Get_MyDocumentsPath() + "/Untitled";
    struct Case {
        const char* name;
        QString current;
        QString fileName;
        QString suffix;
    } cases[] = {
        {"untitled", "Untitled", untitled, "wdb"},
        {"three-letter extension", "/data/a.txt", "/data/a", "txt"},
        {"extension in upper case", "/data/a.WDB", "/data/a", "WDB"},
        {"no extension", "/data/wave", "/data/wave", "wdb"},
        {"four-letter extension", "/data/a.wave", "/data/a.wave", "wdb"},
        {"the path without the last four characters of a .wdb", "/d/x.y.wdb", "/d/x.y", "wdb"},
    };
    for (const Case& c : cases) {
        const DialogFileName d = Set_DialogFileName(c.current, QStringLiteral("wdb"));
        EXPECT_EQ(d.fileName, c.fileName) << c.name;
        EXPECT_EQ(d.defaultSuffix, c.suffix) << c.name;
    }
}

// Proposals here are this folder, a slash and a name, so an empty result would propose a file in
// the root folder.
TEST(MyDocumentsPath, IsAFolderWithoutOuterBlanks) {
    const QString path = Get_MyDocumentsPath();
    EXPECT_FALSE(path.isEmpty());
    EXPECT_EQ(path, path.trimmed());
}

// A filter text alternates descriptions and patterns, separated by bars, and the dialog counts
// those pairs from 1. The kinds 42 and -1 get the wave-data filters, so an unknown kind is no
// error. The format matters when wave data is saved: 0 offers .wdb and 1 offers .txt. When wave
// data is opened, two entries share the pattern *.txt, so the entry chosen, not the pattern, has
// to tell integer from real text.
TEST(FileFilters, EveryKindInBothLanguagesByteForByte) {
    struct Case {
        const char* name;
        int16_t kind;
        FileDialogMode mode;
        int16_t format;
        const char* english;
        const char* japanese;
    } cases[] = {
        {"open, kind 0", kFileExprList, FileDialogMode::Open, 0,
         "Expression files(*.wfn)|*.wfn|All files(*.*)|*.*", "ﾃｷｽﾄ独自形式(*.wfn)|*.wfn|全てのﾌｧｲﾙ(*.*)|*.*"},
        {"open, kind 5", kFileSystemSetup, FileDialogMode::Open, 0,
         "System files(*.ocb)|*.ocb|All files(*.*)|*.*", "ｼｽﾃﾑﾌｧｲﾙ(*.ocb)|*.ocb|全てのﾌｧｲﾙ(*.*)|*.*"},
        {"open, kind 2", kFileCtrlPointText, FileDialogMode::Open, 0,
         "Text files(*.prn)|*.prn|All files(*.*)|*.*", "ﾃｷｽﾄﾌｧｲﾙ(*.prn)|*.prn|全てのﾌｧｲﾙ(*.*)|*.*"},
        {"open and save, kind 4", kFilePwfParams, FileDialogMode::Open, 0, "PWF Parameter files(*.pwf)|*.pwf",
         "ﾃｷｽﾄ独自形式(*.pwf)|*.pwf"},
        {"open and save, kind 4", kFilePwfParams, FileDialogMode::Save, 0, "PWF Parameter files(*.pwf)|*.pwf",
         "ﾃｷｽﾄ独自形式(*.pwf)|*.pwf"},
        {"open, wave data", kFileWaveData, FileDialogMode::Open, 0,
         "Binary files(*.wdb)|*.wdb|Text Integer data files(*.txt)|*.txt|Text Real data "
         "files(*.txt)|*.txt|All files(*.*)|*.*",
         "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb|ﾃｷｽﾄ 整数形式(*.txt)|*.txt|ﾃｷｽﾄ "
         "実数形式(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*"},
        {"open, wave data int16_t{42}", int16_t{42}, FileDialogMode::Open, 0,
         "Binary files(*.wdb)|*.wdb|Text Integer data files(*.txt)|*.txt|Text Real data "
         "files(*.txt)|*.txt|All files(*.*)|*.*",
         "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb|ﾃｷｽﾄ 整数形式(*.txt)|*.txt|ﾃｷｽﾄ "
         "実数形式(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*"},
        {"save, kind 0", kFileExprList, FileDialogMode::Save, 0, "Expression files(*.wfn)|*.wfn",
         "ﾃｷｽﾄ独自形式(*.wfn)|*.wfn"},
        {"save, kind 5", kFileSystemSetup, FileDialogMode::Save, 0, "System files(*.ocb)|*.ocb",
         "ｼｽﾃﾑﾌｧｲﾙ(*.ocb)|*.ocb"},
        {"save, kind 2", kFileCtrlPointText, FileDialogMode::Save, 0,
         "Text files(Space delimited)(*.prn)|*.prn", "ﾃｷｽﾄﾌｧｲﾙ（ｽﾍﾟｰｽ区切り）(*.prn)|*.prn"},
        {"save, wave data as WDB", kFileWaveData, FileDialogMode::Save, 0, "Binary files(*.wdb)|*.wdb",
         "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb"},
        {"save, wave data as WDB int16_t{-1}", int16_t{-1}, FileDialogMode::Save, 0,
         "Binary files(*.wdb)|*.wdb", "ﾊﾞｲﾅﾘ独自形式(*.wdb)|*.wdb"},
        {"save, wave data as TXT", kFileWaveData, FileDialogMode::Save, 1, "Text files(*.txt)|*.txt",
         "ﾃｷｽﾄ形式(*.txt)|*.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fileFilterText(c.kind, c.mode, c.format, true).toUtf8(), QByteArray(c.english));
        EXPECT_EQ(fileFilterText(c.kind, c.mode, c.format, false).toUtf8(), QByteArray(c.japanese));
    }
}

// What a command did with the hook of another tool: "@" in the calls and
// messages stands for the chosen file's path.
struct HookCase {
    const char* name;
    int16_t kind;
    const char* file;
    int hookResult;        // what the reader or writer answers
    QStringList calls;     // the hooks called, in order
    QStringList messages;  // the boxes shown
    QString* currentName;  // the name that takes the path, if any
    bool done;             // the command's result
};

// Runs the tables of the open and the save commands through one checker. The base class supplies
// the scripted dialogs and message boxes, the log of hook calls and the temporary folder.
class FileDispatch : public ScriptedFilesTest {
protected:
    // Calls and messages are compared as whole lists, so an extra call, an extra box or a changed
    // order fails just as a missing one does.
    void expectCase(const HookCase& c, const std::function<bool(int16_t)>& command) {
        SCOPED_TRACE(c.name);
        // The rows of a table share one test, so each starts from a fresh state; a name taken by
        // an earlier row would otherwise fail the Untitled check of the next.
        resetProgramState();
        log_.calls.clear();
        log_.result = c.hookResult;
        boxes_.clear();
        const QString file = path(c.file);
        // The answer has to be in place before the command runs, since the command asks for its
        // file at once.
        dialogs_.choose(file);
        EXPECT_EQ(command(c.kind), c.done);
        // The row is const, so the marks are replaced by the real path in copies.
        QStringList calls = c.calls, messages = c.messages;
        calls.replaceInStrings("@", file);
        messages.replaceInStrings("@", file);
        EXPECT_EQ(log_.calls, calls);
        EXPECT_EQ(boxes_.shownTexts(), messages);
        // Names are matched by address: the one the row points to must hold the path and the other
        // four must still be Untitled. A row with nullptr expects all five untouched.
        for (QString* name : {&TextFileName, &PwfFileName, &ExprFileName, &WaveFileName, &SystemFileName})
            EXPECT_EQ(*name, name == c.currentName ? file : QStringLiteral("Untitled"));
    }
};

// Opening proposes the current name without its extension. Saving an expression list keeps the
// whole name, and saving wave data swaps in the extension of the format, so /w/a.txt becomes
// /w/a.wdb for kSaveWdb. The suffix follows the current name where that has an extension, as tsv
// does for /w/points.tsv.
TEST_F(FileDispatch, DialogsShowTheKindsFilterNameAndFlags) {
    const QString docs = Get_MyDocumentsPath() + "/Untitled";
    // PwfFileName and SystemFileName are left Untitled, which the rows that expect a proposal in
    // the documents folder depend on.
    ExprFileName = "/w/list.wfn";
    TextFileName = "/w/points.tsv";
    WaveFileName = "/w/a.txt";
    struct Case {
        const char* name;
        bool open;
        int16_t kind;
        int16_t format;
        QString fileName;
        QString suffix;
        int filterIndex;
    } cases[] = {
        {"open expression list", true, kFileExprList, 0, "/w/list", "wfn", 1},
        {"open system setup, untitled", true, kFileSystemSetup, 0, docs, "ocb", 1},
        {"open control points: first filter", true, kFileCtrlPointText, 0, "/w/points", "tsv", 0},
        {"open PWF parameters", true, kFilePwfParams, 0, docs, "pwf", 1},
        {"open wave data named .txt: integer text entry", true, kFileWaveData, 0, "/w/a", "txt", 2},
        {"save expression list keeps the name", false, kFileExprList, 0, "/w/list.wfn", "wfn", 1},
        {"save system setup, untitled", false, kFileSystemSetup, 0, docs, "ocb", 1},
        {"save control points named .tsv", false, kFileCtrlPointText, 0, "/w/points", "tsv", 2},
        {"save PWF parameters, untitled", false, kFilePwfParams, 0, docs, "pwf", 1},
        {"save as WDB replaces the extension", false, kFileWaveData, kSaveWdb, "/w/a.wdb", "wdb", 1},
        {"save as TXT keeps it", false, kFileWaveData, kSaveTxt, "/w/a.txt", "txt", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancel ends each command after its request is recorded, so no reader or writer runs and
        // the names set above hold for every row.
        dialogs_.cancel();
        if (c.open)
            File_Open(c.kind);
        else
            File_Save(c.kind, c.format);
        ASSERT_FALSE(dialogs_.requests().empty());
        // Requests pile up over the rows; the last one belongs to the command just run.
        const FileDialogRequest& r = dialogs_.requests().back();
        EXPECT_EQ(r.mode, c.open ? FileDialogMode::Open : FileDialogMode::Save);
        EXPECT_EQ(r.filter, fileFilterText(c.kind, r.mode, c.format, true));
        EXPECT_EQ(r.fileName, c.fileName);
        EXPECT_EQ(r.defaultSuffix, c.suffix);
        EXPECT_EQ(r.filterIndex, c.filterIndex);
        // The flags depend on the direction alone: the same value is expected for every kind.
        EXPECT_EQ(r.flags, c.open ? 0x5C04u : 0x6C06u);
    }
}

// The counterpart of the .txt row in the table above, which expects entry 2.
TEST_F(FileDispatch, WaveDataOpenProposesTheBinaryEntryForAWdbName) {
    WaveFileName = "/w/a.wdb";
    dialogs_.cancel();
    File_Open(kFileWaveData);
    EXPECT_EQ(dialogs_.requests().back().filterIndex, 1);
}

TEST_F(FileDispatch, JapaneseDialogsGetTheJapaneseFilters) {
    EnglishMode = false;
    dialogs_.cancel();
    File_Save(kFileWaveData, kSaveTxt);
    EXPECT_EQ(dialogs_.requests().back().filter.toUtf8(), QByteArray("ﾃｷｽﾄ形式(*.txt)|*.txt"));
}

TEST_F(FileDispatch, CancelChangesNothingAndShowsNothing) {
    // Taken once, ahead of eleven cancelled commands (five kinds opened and saved, then the text
    // format), so a lasting change by any of them fails the comparison at the end.
    const ProgramSnapshot before = snapshot();
    for (int16_t kind :
         {kFileExprList, kFileCtrlPointText, kFilePwfParams, kFileSystemSetup, kFileWaveData}) {
        SCOPED_TRACE(kind);
        dialogs_.cancel();
        EXPECT_FALSE(File_Open(kind));
        dialogs_.cancel();
        EXPECT_FALSE(File_Save(kind, 0));
    }
    // The loop saved wave data in format 0, the binary one; this adds the text format.
    dialogs_.cancel();
    EXPECT_FALSE(File_Save(kFileWaveData, kSaveTxt));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_TRUE(log_.calls.isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

// The reader's answer decides the end: 0 is success, 71 a refusal, and -1 ends without a box. A
// refusal shows the path and the message for expression lists and PWF parameters, but no box for
// control points. Success stores the path for control points and PWF parameters, while an opened
// expression list leaves ExprFileName alone and calls changeParameter instead. The extension is
// checked before any reader is called, and a wrong one has a different outcome for each kind:
// silence, "Invalid file extension." or "Invalid filename."
TEST_F(FileDispatch, OpenReachesTheReaderOfTheKindOrTheExtensionsMessage) {
    const HookCase cases[] = {
        {"expression list",
         kFileExprList,
         "l.wfn",
         0,
         {"readExprFile(@)", "changeParameter"},
         {},
         nullptr,
         true},
        {"expression list, upper-case extension",
         kFileExprList,
         "l.WFN",
         0,
         {"readExprFile(@)", "changeParameter"},
         {},
         nullptr,
         true},
        {"expression list, wrong extension: nothing", kFileExprList, "l.txt", 0, {}, {}, nullptr, false},
        {"expression list refused: its path and the message, the page as it was",
         kFileExprList,
         "l.wfn",
         71,
         {"readExprFile(@)"},
         {"[@] File Read error.\r"},
         nullptr,
         false},
        {"PWF parameters, a result that is neither 0 nor 71: no message",
         kFilePwfParams,
         "a.pwf",
         -1,
         {"loadPwfFile(@)"},
         {},
         nullptr,
         false},
        {"control points, csv",
         kFileCtrlPointText,
         "p.csv",
         0,
         {"loadSplineText(@)"},
         {},
         &TextFileName,
         true},
        {"control points, tsv",
         kFileCtrlPointText,
         "p.tsv",
         0,
         {"loadSplineText(@)"},
         {},
         &TextFileName,
         true},
        {"control points, prn",
         kFileCtrlPointText,
         "p.prn",
         0,
         {"loadSplineText(@)"},
         {},
         &TextFileName,
         true},
        {"control points, unreadable: name kept",
         kFileCtrlPointText,
         "p.prn",
         71,
         {"loadSplineText(@)"},
         {},
         nullptr,
         false},
        {"control points, wrong extension",
         kFileCtrlPointText,
         "p.dat",
         0,
         {},
         {"Invalid file extension.\r"},
         nullptr,
         false},
        {"PWF parameters", kFilePwfParams, "a.pwf", 0, {"loadPwfFile(@)"}, {}, &PwfFileName, true},
        {"PWF parameters, wrong extension",
         kFilePwfParams,
         "a.txt",
         0,
         {},
         {"Invalid filename.\r"},
         nullptr,
         false},
        {"PWF parameters, unreadable",
         kFilePwfParams,
         "a.pwf",
         71,
         {"loadPwfFile(@)"},
         {"[@] File Read error.\r"},
         nullptr,
         false},
    };
    for (const HookCase& c : cases) expectCase(c, [](int16_t kind) { return File_Open(kind); });
}

// The writer's answer -1 ends quietly, while 1 and 72 both give the write error with the path. A
// name is taken only after 0, and here an expression list does take its name, unlike on opening.
// Control points accept a typed .csv although the filter offers .prn, but refuse .txt. System
// setup appears only with a wrong extension, because its record goes to a real file and not
// through a hook; a later test covers that.
TEST_F(FileDispatch, SaveReachesTheWriterOfTheKindAndReportsItsFailure) {
    const HookCase cases[] = {
        {"expression list, no page in effect: nothing written, no message",
         kFileExprList,
         "l.wfn",
         -1,
         {"saveExprFile(@)"},
         {},
         nullptr,
         false},
        {"expression list", kFileExprList, "l.wfn", 0, {"saveExprFile(@)"}, {}, &ExprFileName, true},
        {"expression list fails: name kept",
         kFileExprList,
         "l.wfn",
         72,
         {"saveExprFile(@)"},
         {"[@] File Write error.\r"},
         nullptr,
         false},
        {"expression list, wrong extension",
         kFileExprList,
         "l.txt",
         0,
         {},
         {"Invalid filename.\r"},
         nullptr,
         false},
        {"control points, a typed csv",
         kFileCtrlPointText,
         "p.csv",
         0,
         {"saveSplineText(@)"},
         {},
         &TextFileName,
         true},
        {"control points fail",
         kFileCtrlPointText,
         "p.prn",
         1,
         {"saveSplineText(@)"},
         {"[@] File Write error.\r"},
         nullptr,
         false},
        {"control points, wrong extension",
         kFileCtrlPointText,
         "p.txt",
         0,
         {},
         {"Invalid filename.\r"},
         nullptr,
         false},
        {"PWF parameters", kFilePwfParams, "a.pwf", 0, {"savePwfFile(@)"}, {}, &PwfFileName, true},
        {"PWF parameters fail",
         kFilePwfParams,
         "a.pwf",
         72,
         {"savePwfFile(@)"},
         {"[@] File Write error.\r"},
         nullptr,
         false},
        {"system setup, wrong extension",
         kFileSystemSetup,
         "s.txt",
         0,
         {},
         {"Invalid filename.\r"},
         nullptr,
         false},
    };
    for (const HookCase& c : cases) expectCase(c, [](int16_t kind) { return File_Save(kind, 0); });
}

TEST_F(FileDispatch, MissingReaderEndsTheCommandQuietly) {
    // Empty hooks replace the recording ones for the length of this test. The extensions below are
    // the right ones, so each command passes that check and ends at the hook that is not there.
    ScopedFileHooks none{FileHooks{}};
    for (auto [kind, file] : {std::pair{kFileExprList, "a.wfn"}, std::pair{kFileCtrlPointText, "a.prn"},
                              std::pair{kFilePwfParams, "a.pwf"}}) {
        dialogs_.choose(path(file));
        EXPECT_FALSE(File_Open(kind));
        dialogs_.choose(path(file));
        EXPECT_FALSE(File_Save(kind, 0));
    }
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_EQ(snapshot().names, QStringList(5, "Untitled"));
}

// A round trip through a real file: values are set, saved, wiped and read back.
TEST_F(FileDispatch, SystemSetupSavedAndOpenedSelectsTheModelInTheDialog) {
    const QString file = path("setup.ocb");
    DeviceInfo.OffsetOn = 1;
    DeviceInfo.Frequency = 1234.5;
    RC_IntfcType = 4;
    dialogs_.choose(file);
    ASSERT_TRUE(File_Save(kFileSystemSetup, 0));
    EXPECT_EQ(SystemFileName, file);
    const std::string bytes = fileBytes(file);
    ASSERT_EQ(bytes.size(), 352u);
    // The length 8 is given because the literal begins with a zero byte, where a plain C string
    // would end. The name starts at offset 2, the place where Is_KnownModelFile also looks for it.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x05QM5510", 8)) << "word 0: back-end 4 + 1, model 0";

    // Without this reset the checks below would also pass on the values assigned at the top,
    // whatever the file held.
    resetProgramState();
    const ProgramSnapshot fresh = snapshot();
    dialogs_.choose(file);
    ASSERT_TRUE(File_Open(kFileSystemSetup));
    // The model is selected first and the dialog filled after it. There is no systemDialogOk call,
    // which the load of a binary wave adds.
    EXPECT_EQ(log_.calls, QStringList({"selectModel(0)", "setSystemDialogValues"}));
    EXPECT_EQ(DeviceInfo.OffsetOn, 1);
    EXPECT_EQ(DeviceInfo.Frequency, 1234.5);
    EXPECT_EQ(RC_IntfcType, 4);
    EXPECT_EQ(SystemFileName, file);
    // A setup file holds settings and no samples, so the wave must still be the one from just
    // after the reset.
    EXPECT_EQ(snapshot().wave, fresh.wave);
}

// One file has 100 of the 352 bytes and the other does not exist; both end in the same message.
// The empty call log shows that the refusal comes before selectModel, so the model lists are not
// touched either.
TEST_F(FileDispatch, SystemSetupThatCannotBeReadNamesTheFileAndChangesNothing) {
    writeBytes(path("short.ocb"), std::string(100, 'x'));
    const ProgramSnapshot before = snapshot();
    for (const char* name : {"short.ocb", "missing.ocb"}) {
        SCOPED_TRACE(name);
        boxes_.clear();
        dialogs_.choose(path(name));
        EXPECT_FALSE(File_Open(kFileSystemSetup));
        EXPECT_EQ(boxes_.shownTexts(), QStringList("[" + path(name) + "] File Read error.\r"));
        EXPECT_EQ(snapshot(), before);
    }
    // Fails if the read opens its file in a way that creates it.
    EXPECT_FALSE(QFile::exists(path("missing.ocb")));
    EXPECT_TRUE(log_.calls.isEmpty());
}

TEST_F(FileDispatch, SystemSetupThatCannotBeSavedKeepsTheOldFileAndName) {
    SystemFileName = path("kept.ocb");
    writeBytes(path("kept.ocb"), "old setup");
    // A folder stands where the first file should go, and the second lies in a folder that does
    // not exist, so neither can be written.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ocb"));
    for (const char* name : {"folder.ocb", "missing/s.ocb"}) {
        SCOPED_TRACE(name);
        boxes_.clear();
        dialogs_.choose(path(name));
        EXPECT_FALSE(File_Save(kFileSystemSetup, 0));
        EXPECT_EQ(boxes_.shownTexts(), QStringList("[" + path(name) + "] File Write error.\r"));
        EXPECT_EQ(SystemFileName, path("kept.ocb"));
    }
    EXPECT_EQ(fileBytes(path("kept.ocb")), "old setup");
    // Hidden files are listed too, since a temporary file may have a name with a leading dot. The
    // folder is not counted, so the single entry is kept.ocb.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";
}

// The file has the full 352 bytes, and a refused read would show "File Read error.", so the empty
// box list means that the extension alone ended the command. Saving under a wrong extension does
// show a message.
TEST_F(FileDispatch, SystemSetupWithAnotherExtensionIsNotOpened) {
    writeBytes(path("setup.txt"), std::string(352, ' '));
    dialogs_.choose(path("setup.txt"));
    EXPECT_FALSE(File_Open(kFileSystemSetup));
    EXPECT_TRUE(boxes_.shown().empty());
    EXPECT_EQ(SystemFileName, "Untitled");
}

// With a .txt file, entry 3 is the only one that leads to the real-valued reader; the other three
// give integer text, even the binary one.
TEST_F(FileDispatch, WaveDataFilterEntryChoosesTheReader) {
    // Two lines fill a memory of two points, so stretchToMemorySize leaves the samples alone and
    // the wave holds the codes as read.
    DeviceInfo.MemorySize = 2;
    // "0.5" and "-1": as integers 0 and -1, as real values half and minus full scale.
    writeBytes(path("w.txt"), "0.5\r\n-1\r\n");
    // The real entry scales by the largest magnitude, here 1: 0.5 becomes 0.5 * 32767 = 16383.5,
    // which rounds half to even to 16384, and -1 becomes -32767.
    struct Case {
        const char* name;
        int filterIndex;
        std::vector<int16_t> wave;
    } cases[] = {
        {"binary entry, a .txt name: integer text", 1, {0, -1}},
        {"integer text entry", 2, {0, -1}},
        {"real text entry", 3, {16384, -32767}},
        {"all files entry: integer text", 4, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is in none of the expected waves, so a load that changes nothing cannot pass.
        setWave({7, 7});
        log_.calls.clear();
        dialogs_.choose(path("w.txt"), c.filterIndex);
        EXPECT_TRUE(File_Open(kFileWaveData));
        EXPECT_EQ(waveSamples(2), c.wave);
        EXPECT_EQ(WaveFileName, path("w.txt"));
        EXPECT_TRUE(log_.calls.contains("saveUndo"));
        // The title is set last because the load first stores the new path in WaveFileName.
        EXPECT_EQ(log_.calls.back(), "setMainTitle");
    }
}

TEST_F(FileDispatch, WaveDataSavedThroughTheDialogAsEitherFormat) {
    DeviceInfo.MemorySize = 3;
    setWave({1, -1, 300});
    dialogs_.choose(path("w.txt"));
    ASSERT_TRUE(File_Save(kFileWaveData, kSaveTxt));
    // -1 appears as 65535, the unsigned reading of the same 16 bits, and each line ends with CR
    // LF.
    EXPECT_EQ(fileBytes(path("w.txt")), "1\r\n65535\r\n300\r\n");
    EXPECT_EQ(WaveFileName, path("w.txt"));
    // The other kinds take the path without its last four characters as their proposal, so "w.txt"
    // gives "w".
    EXPECT_EQ(ExprFileName, path("w"));

    // A typed extension that does not fit is refused, not replaced. Save_WaveFile checks it before
    // writing, so no file appears and the name of the earlier save stays.
    dialogs_.choose(path("w.bin"));
    EXPECT_FALSE(File_Save(kFileWaveData, kSaveWdb));
    EXPECT_EQ(boxes_.shownTexts(), QStringList("Invalid file extension.\r"));
    EXPECT_FALSE(QFile::exists(path("w.bin")));
    EXPECT_EQ(WaveFileName, path("w.txt"));
}

TEST_F(FileDispatch, SaveAsksForANameOnlyForUntitled) {
    DeviceInfo.MemorySize = 2;
    setWave({3, 4});
    // The dialog proposes wdb, but the extension of the chosen name decides the format, so this
    // wave is written as text.
    dialogs_.choose(path("first.txt"));
    ASSERT_TRUE(Save_CurrentWaveFile());
    EXPECT_EQ(dialogs_.requests().size(), 1u) << "Untitled: the Save As dialog";
    EXPECT_EQ(dialogs_.requests()[0].defaultSuffix, "wdb");
    EXPECT_EQ(WaveFileName, path("first.txt"));

    // New samples make the second save visible: the file must change although no dialog was shown.
    setWave({5, 6});
    ASSERT_TRUE(Save_CurrentWaveFile());
    EXPECT_EQ(dialogs_.requests().size(), 1u) << "a named wave is saved without a dialog";
    EXPECT_EQ(fileBytes(path("first.txt")), "5\r\n6\r\n");
}

TEST_F(FileDispatch, CommandLineFileIsLoadedAndAMissingOneCreatesNothing) {
    DeviceInfo.MemorySize = 2;
    // Lines that end with LF alone load like the CR LF lines that a save writes.
    writeBytes(path("start.txt"), "9\n8\n");
    EXPECT_TRUE(Load_CommandLineFile(path("start.txt")));
    EXPECT_EQ(waveSamples(2), std::vector<int16_t>({9, 8}));
    EXPECT_EQ(WaveFileName, path("start.txt"));

    resetProgramState();
    EXPECT_FALSE(Load_CommandLineFile(path("missing.wdb")));
    // A missing file gets the read error alone: Read_BinaryWaveFile shows the unknown-model
    // message only for a file that exists and can be read. The text has no path in front, unlike
    // the one for a system setup.
    EXPECT_EQ(boxes_.shownTexts(), QStringList("File Read error.\r"));
    EXPECT_FALSE(QFile::exists(path("missing.wdb")));
    EXPECT_EQ(WaveFileName, "Untitled");

    // An empty argument loads nothing, yet it is not ignored: the stale name set here must be gone
    // and all five names Untitled afterwards.
    WaveFileName = "/x.wdb";
    EXPECT_FALSE(Load_CommandLineFile(QString()));
    EXPECT_EQ(snapshot().names, QStringList(5, "Untitled"));
}

}  // namespace
