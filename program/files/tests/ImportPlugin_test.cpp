// The import of our own ISF and WFM files through the real plug-in host and
// the real plug-ins as the build puts them beside the program.
#include "files/ImportPlugin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FilesTestSupport.h"
#include "Unprivileged.h"
#include "core/FileDialogService.h"
#include "core/Language.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"
#include "files/FileDispatch.h"
#include "scope_fixtures.h"

using namespace files_test;
using namespace scope_fixtures;

namespace {

// Drives Import_Plugin from folder to finished wave, with only the open dialog and the message
// boxes scripted. A test writes an ISF or WFM image into its folder, queues the dialog answer
// (path and filter entry), calls the import and then compares the wave memory, the names, the
// logged hook calls and the boxes. The answer must be queued before the call, since the dialog
// runs inside it. Import_Plugin returns true when nothing was imported, so a successful import is
// an EXPECT_FALSE.
const QString kPlugins = QStringLiteral(ONDREL_BIN_DIR "/PlugIn");
constexpr int kIsfEntry = 1;  // plug-ins in name order: Tamrel (ISF), Tamrex (WFM)
constexpr int kWfmEntry = 2;

// Builds on the scripted dialogs, boxes and hook log of ScriptedFilesTest, and adds a wave name to
// lose and a helper for input files.
class ImportPlugin : public ScriptedFilesTest {
protected:
    void SetUp() override {
        ScriptedFilesTest::SetUp();
        // A name other than "Untitled" lets a test see that a successful import renames the wave,
        // and lets the snapshots show that a failed one does not.
        WaveFileName = "/w/before.wdb";
    }
    // Returns the full path, so the call can stand directly as the dialog's answer. A second call
    // with the same name gives the same path, which the two-round test relies on.
    QString file(const char* name, const std::string& bytes) {
        writeBytes(path(name), bytes);
        return path(name);
    }
};

TEST_F(ImportPlugin, DialogListsThePlugInsAndTheIsfFileFillsTheStartOfTheWave) {
    DeviceInfo.MemorySize = 16384;
    const std::vector<int16_t> samples = ramp(1234);
    dialogs_.choose(file("scope.isf", isfFile(1234, samples, true)), kIsfEntry);
    // Taken before the import, because the samples behind the file's 1234 points are later
    // compared with these values.
    const std::vector<int16_t> before = waveSamples(16384);

    EXPECT_FALSE(Import_Plugin(kPlugins)) << "false: imported";
    const FileDialogRequest& r = dialogs_.requests().at(0);
    EXPECT_EQ(r.title, "IMPORT");
    EXPECT_EQ(r.filter, "TEK TDS(*.ISF) |*.ISF|TEK TDS(*.WFM) |*.WFM|");
    EXPECT_EQ(r.filterIndex, 0);
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_EQ(r.flags, kOpenDialogFlags);

    const std::vector<int16_t> wave = waveSamples(16384);
    EXPECT_EQ(std::vector<int16_t>(wave.begin(), wave.begin() + 1234), samples);
    // The file covers positions 0 to 1233 of 16384, so the remaining 15150 samples must be the
    // ones read before the import. A host that cleared or stretched the wave would fail here.
    EXPECT_EQ(std::vector<int16_t>(wave.begin() + 1234, wave.end()),
              std::vector<int16_t>(before.begin() + 1234, before.end()))
        << "the samples past the file keep their values";
    EXPECT_EQ(WaveFileName, "Untitled");
    // The exact list matters: an import that called saveUndo or resetUndo as well would add an
    // entry and fail.
    EXPECT_EQ(log_.calls, QStringList("setMainTitle")) << "no undo copy";
    EXPECT_TRUE(boxes_.shown().empty());
}

// A file longer than the memory loses points instead of being cut off: 10000 points go into 4096
// places, and the kept ones are spread over the whole file.
TEST_F(ImportPlugin, WfmFileOfMorePointsThanTheMemoryIsThinned) {
    DeviceInfo.MemorySize = 4096;
    const std::vector<int16_t> samples = ramp(10000, 3);
    dialogs_.choose(file("scope.wfm", wfmFile(10000, samples)), kWfmEntry);
    EXPECT_FALSE(Import_Plugin(kPlugins));
    // Reads as many samples as the file has, not as the memory size has, so that the 5904
    // positions behind the kept samples can be checked too.
    const std::vector<int16_t> wave = waveSamples(10000);
    // Kept: the first file sample of each new whole part of p * 4096 / 10000.
    for (auto [k, p] : {std::pair{0, 0}, {1, 3}, {2, 5}, {3, 8}, {4, 10}, {5, 13}, {9, 22}})
        EXPECT_EQ(wave[k], samples[p]) << "position " << k;
    // The last place is filled from near the file's end: 9998 * 4096 / 10000 is 4095.18, while
    // 9997 gives 4094.77 and still belongs to place 4094.
    EXPECT_EQ(wave[4095], samples[9998]);
    EXPECT_EQ(std::vector<int16_t>(wave.begin() + 4096, wave.end()), std::vector<int16_t>(10000 - 4096, 0))
        << "zeros after the kept samples up to the file's count";
}

TEST_F(ImportPlugin, JapaneseTitle) {
    EnglishMode = false;
    // Cancelling is enough here, because the request with its title is recorded before the answer
    // counts.
    dialogs_.cancel();
    Import_Plugin(kPlugins);
    EXPECT_EQ(dialogs_.requests().at(0).title, QStringLiteral("インポート"));
}

TEST_F(ImportPlugin, NothingImportedChangesNothing) {
    const QString refused = file("garbage.isf", "this is no oscilloscope file");
    // A well-formed ISF file, so the case that hands it to the WFM entry fails through the choice
    // of plug-in and not through damaged bytes.
    const QString isf = file("scope.isf", isfFile(100, ramp(100), false));
    QTemporaryDir empty;
    struct Case {
        const char* name;
        QString folder;
        std::optional<std::pair<QString, int>> choice;  // nothing: Cancel
        QStringList messages;
    } cases[] = {
        {"cancel", kPlugins, std::nullopt, {}},
        {"a file the plug-in refuses", kPlugins, std::pair{refused, kIsfEntry}, {"Invalid file format.\r"}},
        {"an ISF file given to the WFM plug-in",
         kPlugins,
         std::pair{isf, kWfmEntry},
         {"Invalid file format.\r"}},
        {"no plug-in in the folder", empty.path(), std::nullopt, {"There is no plug-in DLL file.\r"}},
        {"no folder at all", empty.filePath("none"), std::nullopt, {"There is no plug-in DLL file.\r"}},
    };
    // One snapshot serves all the cases. Since none of them may change the program, a change made
    // by one case would also show in the cases after it.
    const ProgramSnapshot before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        if (c.choice)
            dialogs_.choose(c.choice->first, c.choice->second);
        else
            dialogs_.cancel();
        EXPECT_TRUE(Import_Plugin(c.folder)) << "true: nothing imported";
        EXPECT_EQ(boxes_.shownTexts(), c.messages);
        EXPECT_TRUE(snapshot() == before);
        EXPECT_TRUE(log_.calls.isEmpty());
        // Messages without a choice pick out the two cases that have no plug-in. The plain cancel
        // has no message, and the refused files have a choice.
        if (!c.messages.isEmpty() && c.choice == std::nullopt) {
            // With no plug-in the dialog never shows: the scripted answer stays.
            EXPECT_EQ(dialogs_.pendingAnswers(), 1u);
            // A fresh service drops the unused cancel. Left in the queue, it would make the next
            // case without plug-ins count two pending answers instead of one.
            dialogs_ = ScriptedFileDialogService();
        }
    }
}

// A file the program may not read is not said to be of a wrong format.
TEST_F(ImportPlugin, AFileThatCannotBeReadGivesTheReadError) {
    // The child without root may not reach the build folder: it imports
    // through copies of the plug-ins in a folder it reaches.
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const QString top = QFile::decodeName(scratch.path().c_str());
    const QString plugins = top + "/PlugIn";
    ASSERT_TRUE(QDir().mkdir(plugins));
    for (const QString& name : QDir(kPlugins).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(kPlugins + u'/' + name, plugins + u'/' + name)) << name.toStdString();
    const QString locked = top + "/locked.isf";
    writeBytes(locked, isfFile(100, ramp(100), false));
    // Mode 0200 lets the owner write but not read, so the file exists and yet cannot be opened for
    // reading.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0200), 0);
    const ProgramSnapshot before = snapshot();
    // What the import shows and changes, as text.
    auto importOf = [&](const QString& chosen) {
        // Everything is judged inside the lambda and returned as text, because what the child
        // changes in its own memory cannot be seen by the parent's checks.
        boxes_.clear();
        dialogs_.choose(chosen, kIsfEntry);
        const bool nothing = Import_Plugin(plugins);
        return (boxes_.shownTexts().join(u'|') + (nothing ? " nothing imported" : " imported") +
                (snapshot() == before ? " unchanged" : " changed"))
            .toStdString();
    };
    const std::string expected = "File Read error.\r nothing imported unchanged";
    // A file that does not exist needs no special rights to fail, so this case runs in the test
    // process itself.
    EXPECT_EQ(importOf(top + "/gone.isf"), expected);
    // Without read permission: read without root, as a user reads it.
    const std::optional<std::string> answer = unprivileged::runUnprivileged([&] { return importOf(locked); });
    // An empty answer means the child delivered no result, which must not be mistaken for a wrong
    // message.
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, expected);
}

TEST_F(ImportPlugin, HostIsReleasedSoASecondImportWorks) {
    DeviceInfo.MemorySize = 4096;
    for (int round = 0; round < 2; ++round) {
        // Each round passes its own second argument to ramp, 2 and then 3, so the second
        // comparison does not merely ask for the first round's data again.
        const std::vector<int16_t> samples = ramp(600, round + 2);
        dialogs_.choose(file("scope.isf", isfFile(600, samples, true)), kIsfEntry);
        EXPECT_FALSE(Import_Plugin(kPlugins));
        EXPECT_EQ(waveSamples(600), samples);
    }
}

}  // namespace
