// Real running copies: separate processes (the helper program) share one
// store through the config folder and coordinate through it.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <memory>
#include <vector>

#include "core/clsRegistry.h"
#include "settings_test_support.h"

namespace {

// Starts helper processes that share one settings store and checks what each of them sees of the
// others. Every process gets the test's config folder through its environment and talks in single
// lines, so a command sent is matched with the next unread line of output. The "ready" line
// therefore has to be read before the first command's answer. The fixture's stored() reads the INI
// file directly, which lets a test compare a process's answers with what is really on disk.
class Copy {
public:
    explicit Copy(const QString& configHome, const QStringList& arguments = {},
                  const QList<QPair<QString, QString>>& extraEnv = {}) {
        // The test's own environment is the base and extraEnv goes in last, so a value given there
        // wins over an inherited one of the same name.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", configHome);
        for (const auto& [name, value] : extraEnv) env.insert(name, value);
        process_.setProcessEnvironment(env);
        // Only stdout carries answers; stderr goes straight to the test's own stderr and cannot be
        // mistaken for one.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(SETTINGS_COPY_HELPER, arguments);
    }
    // A failed ASSERT leaves the test early with the helper still running, so it is killed here
    // and does not outlive its test.
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The first line: "ready WINH COUNT".
    QStringList ready() { return answer().split(' '); }
    // Does not wait for an answer, so several copies can be set to work at the same time. An
    // answer left unread is what the next ask() would get.
    void send(const QByteArray& line) {
        process_.write(line + "\n");
        process_.waitForBytesWritten(5000);
    }
    QString answer() {
        // Output may arrive in pieces, so this waits until a whole line is there. The 20 seconds
        // apply to each wait; a timeout or an ended process gives a text that matches no expected
        // answer.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(20000)) return "<no answer>";
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString ask(const QByteArray& line) {
        send(line);
        return answer();
    }
    // "bye" is printed before the helper releases its settings object, so only the end of the
    // process shows that the store has its final state.
    bool quit() {
        if (ask("quit") != "bye") return false;
        return process_.waitForFinished(20000) && process_.exitCode() == 0;
    }
    // Ended by itself with this exit code.
    bool endedWith(int code) { return process_.waitForFinished(20000) && process_.exitCode() == code; }
    void killHard() {
        process_.kill();  // SIGKILL: no clean-up code of the copy runs
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

class CopiesTest : public ConfigFolderTest {
protected:
    // QSettings reads an unquoted value with commas as a string list; joining it gives back one
    // text such as "1200,900,0,0". "<absent>" keeps a missing key apart from an empty value.
    QString stored(const QString& key) {
        QSettings s(iniPath(), QSettings::IniFormat);
        QVariant v = s.value(key);
        if (!v.isValid()) return "<absent>";
        if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
        return v.toString();
    }
};

TEST_F(CopiesTest, TwoProcessesCountUpAndDown) {
    Copy a(configHome());
    EXPECT_EQ(a.ready(), (QStringList{"ready", "1", "1"}));
    Copy b(configHome());
    EXPECT_EQ(b.ready(), (QStringList{"ready", "2", "2"}));
    EXPECT_EQ(a.ask("count"), "count 2");
    EXPECT_EQ(a.ask("form MainWindow 1200 900"), "form");
    EXPECT_EQ(b.ask("form MainWindow 3000 3000"), "form");
    ASSERT_TRUE(b.quit());
    EXPECT_EQ(a.ask("count"), "count 1");
    EXPECT_EQ(stored("FormProperty/MainWindow"), "<absent>")
        << "a copy that is not the last saves no positions";
    ASSERT_TRUE(a.quit());
    EXPECT_EQ(stored("System/WinCount"), "0");
    EXPECT_EQ(stored("FormProperty/MainWindow"), "1200,900,0,0") << "the last copy saves its positions";
}

// On a full disk every save fails: each copy counts and takes the bus from
// memory, the file stays as it was.
TEST_F(CopiesTest, FullDiskCopiesCountAndTakeTheBusFromMemory) {
    writeIniByHand("[System]\nGpibBoard=2\nWinCount=0\nWinHandle=0\n");
    const QByteArray before = iniText().toUtf8();
    // The address sanitizer refuses to start when another library is preloaded ahead of it, hence
    // the added option. The variables go to the helpers only, so the test itself can still write
    // the file.
    const QList<QPair<QString, QString>> fullDisk = {
        {"LD_PRELOAD", ONDREL_ENOSPC_SHIM},
        {"ONDREL_ENOSPC_DIR", QFileInfo(configHome() + "/Ondrel").canonicalFilePath()},
        {"ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0"}};
    Copy a(configHome(), {}, fullDisk);
    EXPECT_EQ(a.ready(), (QStringList{"ready", "1", "1"}));
    Copy b(configHome(), {}, fullDisk);
    // WINH is 1 again because the number a drew never reached the file, which still says 0. The
    // count of 2 does not depend on the file.
    EXPECT_EQ(b.ready(), (QStringList{"ready", "1", "2"})) << "counted among the running copies";
    EXPECT_EQ(a.ask("take 5"), "take 1");
    EXPECT_EQ(a.ask("busy"), "busy 1");
    EXPECT_EQ(b.ask("take 6"), "take 0") << "the other copy's hold is seen";
    EXPECT_EQ(b.ask("busy"), "busy 1");
    EXPECT_EQ(a.ask("count"), "count 1");
    EXPECT_EQ(a.ask("give"), "give");
    EXPECT_EQ(a.ask("busy"), "busy 0");
    EXPECT_EQ(a.ask("form MainWindow 10 20"), "form");
    ASSERT_TRUE(b.quit());
    ASSERT_TRUE(a.quit());
    EXPECT_EQ(iniText().toUtf8(), before);
}

// Two copies that end together must not each take the other for the last one, or nobody would save
// the positions.
TEST_F(CopiesTest, CopiesEndingTogetherStillSaveThePositions) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Copy a(configHome());
        Copy b(configHome());
        ASSERT_EQ(a.ready().value(0), "ready");
        ASSERT_EQ(b.ready().value(0), "ready");
        // The top differs in each round, so a position left from the round before cannot pass:
        // round 1 expects "101,". The left value is not checked, since either copy may be the
        // last.
        const QByteArray top = QByteArray::number(100 + round);
        ASSERT_EQ(a.ask("form MainWindow " + top + " 1"), "form");
        ASSERT_EQ(b.ask("form MainWindow " + top + " 2"), "form");
        // Both get the command before either is waited for, so that their releases can overlap.
        // The "bye" lines stay unread.
        a.send("quit");
        b.send("quit");
        ASSERT_TRUE(a.endedWith(0));
        ASSERT_TRUE(b.endedWith(0));
        EXPECT_EQ(stored("System/WinCount"), "0");
        EXPECT_TRUE(stored("FormProperty/MainWindow").startsWith(top + ",")) << "one of them was the last";
    }
}

TEST_F(CopiesTest, RacingCopiesTakeTheBusExactlyOnce) {
    constexpr int kCopies = 4;
    constexpr int kRounds = 5;
    std::vector<std::unique_ptr<Copy>> copies;
    for (int i = 0; i < kCopies; ++i) {
        copies.push_back(std::make_unique<Copy>(configHome()));
        ASSERT_EQ(copies.back()->ready().value(0), "ready");
    }
    for (int round = 0; round < kRounds; ++round) {
        // All requests go out before the first answer is read; ask() would make the copies try one
        // after the other. If copy 2 wins, the stored address is 12.
        SCOPED_TRACE(round);
        // Every copy asks at once; each answers after its own attempt.
        for (int i = 0; i < kCopies; ++i) copies[i]->send("take " + QByteArray::number(10 + i));
        int winner = -1, winners = 0;
        for (int i = 0; i < kCopies; ++i) {
            QString answer = copies[i]->answer();
            ASSERT_TRUE(answer == "take 1" || answer == "take 0") << answer.toStdString();
            if (answer == "take 1") winner = i, ++winners;
        }
        // Has to stop the test on failure, because without a winner the index below would be -1.
        ASSERT_EQ(winners, 1);
        EXPECT_EQ(stored("GPIB0/Address"), QString::number(10 + winner)) << "the winner's address is kept";
        EXPECT_EQ(stored("GPIB0/Busy"), "True");
        for (int i = 0; i < kCopies; ++i) EXPECT_EQ(copies[i]->ask("busy"), "busy 1");
        EXPECT_EQ(copies[winner]->ask("give"), "give");
        // The neighbour wraps round, so copy 0 is asked when copy 3 has won. The bus must be free
        // again for the next round.
        EXPECT_EQ(copies[(winner + 1) % kCopies]->ask("busy"), "busy 0");
    }
    for (auto& c : copies) EXPECT_TRUE(c->quit());
    EXPECT_EQ(stored("System/WinCount"), "0");
}

// The file still says locked and counted after the kill. The next start finds no living copy, so
// it counts from 1 again and clears the lock.
TEST_F(CopiesTest, KilledLoneCopyLeavesNothingStuckForTheNextStart) {
    {
        Copy a(configHome());
        ASSERT_EQ(a.ready(), (QStringList{"ready", "1", "1"}));
        ASSERT_EQ(a.ask("take 3"), "take 1");
        a.killHard();
    }
    EXPECT_EQ(stored("GPIB0/Busy"), "True") << "the killed copy could not tidy up";
    Copy next(configHome());
    EXPECT_EQ(next.ready(), (QStringList{"ready", "1", "1"}));
    EXPECT_EQ(next.ask("busy"), "busy 0");
    EXPECT_EQ(next.ask("take 4"), "take 1");
    EXPECT_TRUE(next.quit());
    EXPECT_EQ(stored("GPIB0/Busy"), "False");
    EXPECT_EQ(stored("System/WinCount"), "0");
}

TEST_F(CopiesTest, CopyKilledBesideAnotherGivesUpItsBusAndItsCount) {
    Copy a(configHome());
    ASSERT_EQ(a.ready().value(0), "ready");
    {
        Copy b(configHome());
        ASSERT_EQ(b.ready(), (QStringList{"ready", "2", "2"}));
        ASSERT_EQ(b.ask("take 7"), "take 1");
        EXPECT_EQ(a.ask("take 8"), "take 0");
        b.killHard();
    }
    EXPECT_EQ(a.ask("busy"), "busy 0") << "the dead holder's lock is recovered";
    EXPECT_EQ(a.ask("take 8"), "take 1");
    Copy c(configHome());
    // The handle goes on from the stored 2 to 3, while the count covers only the living copies, a
    // and c.
    EXPECT_EQ(c.ready(), (QStringList{"ready", "3", "2"})) << "the dead copy is no longer counted";
    EXPECT_TRUE(c.quit());
    EXPECT_EQ(a.ask("form MainWindow 500 600"), "form");
    EXPECT_TRUE(a.quit());
    EXPECT_EQ(stored("System/WinCount"), "0");
    EXPECT_EQ(stored("GPIB0/Busy"), "False");
    EXPECT_EQ(stored("FormProperty/MainWindow"), "500,600,0,0") << "the last copy still saves";
}

// exit() does not destroy the local objects of main, so an object held there would not be
// released. This is why the helper is told to use the run's object.
TEST_F(CopiesTest, FatalExitRestoresTheCountAndGivesTheBusBack) {
    Copy a(configHome());
    ASSERT_EQ(a.ready().value(0), "ready");
    Copy b(configHome(), {"--run-object"});
    ASSERT_EQ(b.ready(), (QStringList{"ready", "2", "2"}));
    ASSERT_EQ(b.ask("take 6"), "take 1");
    // The helper prints nothing for this command, so ask() would find no answer.
    b.send("exit");
    ASSERT_TRUE(b.endedWith(2));
    // Read before a is asked anything, since a's own look at the store could recover the dead
    // copy's entries and hide a missing clean-up.
    EXPECT_EQ(stored("System/WinCount").toStdString() + "/" + stored("GPIB0/Busy").toStdString(), "1/False")
        << "the store is right at once, before any other copy looks";
    EXPECT_EQ(a.ask("count"), "count 1");
    EXPECT_EQ(a.ask("busy"), "busy 0");
    EXPECT_TRUE(a.quit());
}

// The object in the test process counts as the first copy, so the helper starts as number 2 and is
// refused the bus held here.
TEST_F(CopiesTest, ProcessAndObjectInOneStoreCountTogether) {
    clsRegistry own;
    Copy other(configHome());
    EXPECT_EQ(other.ready(), (QStringList{"ready", "2", "2"}));
    ASSERT_TRUE(own.TakeGpibBus(2));
    EXPECT_EQ(other.ask("take 5"), "take 0");
    EXPECT_TRUE(other.quit());
    EXPECT_EQ(own.WinCount(), 1);
}

}  // namespace
