// The settings object within one process: defaults, round trips, values
// written by hand, window positions, the bus lock between two objects.
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/clsRegistry.h"
#include "settings_test_support.h"

namespace {

using SettingsTest = ConfigFolderTest;

// Checks clsRegistry objects within one process, comparing what their getters return with the INI
// file as stored() reads it back. Each living object counts as a running copy: a second one made
// beside the first stands for a second program start, and the end of the last one saves the window
// positions. The tests therefore depend on the order in which objects are made and released, and
// many use an inner block or reset() to end one at a chosen moment. Files written by hand go in
// before the object that has to load them.
QString stored(const QString& path, const QString& key) {
    QSettings s(path, QSettings::IniFormat);
    QVariant v = s.value(key);
    if (!v.isValid()) return "<absent>";
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
    return v.toString();
}

TEST_F(SettingsTest, EmptyStoreGivesTheDefaultsAndCountsTheFirstCopy) {
    clsRegistry reg;
    EXPECT_EQ(reg.GpibBoard(), 3);
    EXPECT_EQ(reg.SerialNum(), "");
    EXPECT_EQ(reg.GpibAddress(), -1);
    // A setting that is not in the store reads as the text "False", not as an empty text; callers
    // have to expect that even for an index.
    EXPECT_EQ(reg.Setting("Sysinfo", "sys_no"), "False");
    EXPECT_EQ(reg.IntfcSetupExtra(), "");
    EXPECT_EQ(reg.GpibPad(0), 0);
    EXPECT_EQ(reg.FormTop("MainWindow"), 0);
    EXPECT_EQ(reg.FormLeft("MainWindow"), 0);
    EXPECT_FALSE(reg.GpibBusy());
    EXPECT_FALSE(reg.GpibHost());
    EXPECT_FALSE(reg.DebugMode());
    EXPECT_FALSE(reg.LoopTest());
    EXPECT_EQ(reg.GpibId(), 0);
    EXPECT_EQ(reg.WinH(), 1);
    EXPECT_EQ(reg.WinCount(), 1);
    // The counters and the four free locks are in the file while the object is still alive,
    // because other copies read them there.
    EXPECT_EQ(stored(iniPath(), "System/WinHandle"), "1");
    EXPECT_EQ(stored(iniPath(), "System/WinCount"), "1");
    for (int b = 0; b < 4; ++b) EXPECT_EQ(stored(iniPath(), QString("GPIB%1/Busy").arg(b)), "False") << b;
}

// Each value written by one run is read back by the next run.
TEST_F(SettingsTest, ValuesRoundTripToTheNextRun) {
    // The write step and the check step get different objects, so a check sees only what went
    // through the file.
    struct Case {
        const char* name;
        std::function<void(clsRegistry&)> write;
        std::function<void(clsRegistry&)> check;
    };
    const std::vector<Case> cases = {
        {"interface kind", [](clsRegistry& r) { r.GpibBoard(1); },
         [](clsRegistry& r) { EXPECT_EQ(r.GpibBoard(), 1); }},
        {"USB serial", [](clsRegistry& r) { r.SerialNum("MY47000123"); },
         [](clsRegistry& r) { EXPECT_EQ(r.SerialNum(), "MY47000123"); }},
        {"serial with comma and non-ASCII",
         [](clsRegistry& r) { r.SerialNum(QString::fromUtf8("A,B \xc2\xb5 \xe6\xb3\xa2")); },
         [](clsRegistry& r) { EXPECT_EQ(r.SerialNum(), QString::fromUtf8("A,B \xc2\xb5 \xe6\xb3\xa2")); }},
        {"controller address", [](clsRegistry& r) { r.GpibAddress(21); },
         [](clsRegistry& r) { EXPECT_EQ(r.GpibAddress(), 21); }},
        {"model index", [](clsRegistry& r) { r.Setting("Sysinfo", "sys_no", "2"); },
         [](clsRegistry& r) { EXPECT_EQ(r.Setting("Sysinfo", "sys_no"), "2"); }},
        {"memory-size index", [](clsRegistry& r) { r.Setting("Sysinfo", "memory_width_no", "5"); },
         [](clsRegistry& r) { EXPECT_EQ(r.Setting("Sysinfo", "memory_width_no"), "5"); }},
        {"text that looks like a list",
         [](clsRegistry& r) {
             // QSettings would take an unquoted text with commas for a list. It is written through
             // the general setter and read through the special getter, and must come back as one
             // unchanged text.
             r.Setting("System", "IntfcSetupExtra", "LOG_FILE = /tmp/bus.log, VIEW_ERR_DIALOG = 1");
         },
         [](clsRegistry& r) {
             EXPECT_EQ(r.IntfcSetupExtra(), "LOG_FILE = /tmp/bus.log, VIEW_ERR_DIALOG = 1");
         }},
        {"window position of the last copy",
         [](clsRegistry& r) {
             // Positions are saved when the last copy ends, not when they are set, so this case
             // depends on the first object being gone before the check.
             r.FormTop("MainWindow", 1200);
             r.FormLeft("MainWindow", 900);
         },
         [](clsRegistry& r) {
             EXPECT_EQ(r.FormTop("MainWindow"), 1200);
             EXPECT_EQ(r.FormLeft("MainWindow"), 900);
         }},
        {"bus address board 1",
         [](clsRegistry& r) {
             // The board number chooses the section, so the address goes to GPIB1. A new object
             // starts on board 0 and must select board 1 again to see the 3.
             r.GpibId(1);
             r.GpibAddress(3);
         },
         [](clsRegistry& r) {
             EXPECT_NE(r.GpibAddress(), 3) << "board 0 untouched";
             r.GpibId(1);
             EXPECT_EQ(r.GpibAddress(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends this object before the next one starts; otherwise the next
            // would be a second copy and no position would have been saved. The screen is set
            // large enough that 1200 and 900 are not taken for off-screen.
            clsRegistry run;
            run.setScreenSizeTwips(30000, 20000);
            c.write(run);
        }
        clsRegistry next;
        next.setScreenSizeTwips(30000, 20000);
        c.check(next);
    }
}

// Values as a person (or an older version) wrote them into the INI file.
TEST_F(SettingsTest, ValuesWrittenByHandReadAsTheProgramExpects) {
    struct Case {
        const char* name;
        const char* ini;
        std::function<void(clsRegistry&)> check;
    };
    // Only the word "true", in any letter case, counts as set; "yes", "on" and "1" do not. Numbers
    // that do not fit 16 bits are held at the limit, so 99999 reads as 32767, while text that is
    // no number gives the default: -1 for the address, 3 for the interface kind.
    const std::vector<Case> cases = {
        {"Busy TRUE is locked", "[GPIB0]\nBusy=TRUE\n", [](clsRegistry& r) { EXPECT_TRUE(r.GpibBusy()); }},
        {"Busy true is locked", "[GPIB0]\nBusy=true\n", [](clsRegistry& r) { EXPECT_TRUE(r.GpibBusy()); }},
        {"Busy yes is free", "[GPIB0]\nBusy=yes\n", [](clsRegistry& r) { EXPECT_FALSE(r.GpibBusy()); }},
        {"Busy 1 is free", "[GPIB0]\nBusy=1\n", [](clsRegistry& r) { EXPECT_FALSE(r.GpibBusy()); }},
        {"locked by hand cannot be taken", "[GPIB0]\nBusy=True\nAddress=0\n",
         [](clsRegistry& r) {
             EXPECT_FALSE(r.TakeGpibBus(5));
             EXPECT_FALSE(r.GpibHost());
             EXPECT_EQ(r.GpibAddress(), 0) << "a refused take records nothing";
         }},
        {"other board's lock", "[GPIB2]\nBusy=True\n",
         [](clsRegistry& r) {
             // A lock belongs to one board: it is not seen from board 0 and shows up once board 2
             // is selected.
             EXPECT_FALSE(r.GpibBusy());
             r.GpibId(2);
             EXPECT_TRUE(r.GpibBusy());
         }},
        {"address", "[GPIB0]\nAddress=12\n", [](clsRegistry& r) { EXPECT_EQ(r.GpibAddress(), 12); }},
        {"address no number", "[GPIB0]\nAddress=abc\n",
         [](clsRegistry& r) { EXPECT_EQ(r.GpibAddress(), -1); }},
        {"address too large saturates", "[GPIB0]\nAddress=99999\n",
         [](clsRegistry& r) { EXPECT_EQ(r.GpibAddress(), 32767); }},
        {"interface kind with blanks", "[System]\nGpibBoard=\" 2 \"\n",
         [](clsRegistry& r) { EXPECT_EQ(r.GpibBoard(), 2); }},
        {"interface kind 2.5 halves to even", "[System]\nGpibBoard=2.5\n",
         [](clsRegistry& r) { EXPECT_EQ(r.GpibBoard(), 2); }},
        {"interface kind no number", "[System]\nGpibBoard=USB\n",
         [](clsRegistry& r) { EXPECT_EQ(r.GpibBoard(), 3); }},
        {"switches in any case", "[System]\nDebugMode=TRUE\nLoopTest=tRuE\n",
         [](clsRegistry& r) {
             EXPECT_TRUE(r.DebugMode());
             EXPECT_TRUE(r.LoopTest());
         }},
        {"switch other text", "[System]\nDebugMode=1\nLoopTest=on\n",
         [](clsRegistry& r) {
             EXPECT_FALSE(r.DebugMode());
             EXPECT_FALSE(r.LoopTest());
         }},
        {"model index text", "[Sysinfo]\nsys_no=1\nGpib_Address=8\n",
         [](clsRegistry& r) {
             EXPECT_EQ(r.Setting("Sysinfo", "sys_no"), "1");
             EXPECT_EQ(r.Setting("Sysinfo", "Gpib_Address"), "8");
             // A key missing from a section that does exist still reads as "False".
             EXPECT_EQ(r.Setting("Sysinfo", "memory_width_no"), "False");
         }},
        {"set-up extras keep their commas",
         "[System]\nIntfcSetupExtra=LOG_FILE = /tmp/Bus.log,INI_FILE = /tmp/Answers.ini\n",
         [](clsRegistry& r) {
             EXPECT_EQ(r.IntfcSetupExtra(), "LOG_FILE = /tmp/Bus.log,INI_FILE = /tmp/Answers.ini");
         }},
        {"broken lines are skipped", "[System\nGpibBoard=0\n[System]\nSerialNum=X1\n=\n",
         [](clsRegistry& r) { EXPECT_EQ(r.SerialNum(), "X1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A first copy runs, so the second one does not reset the bus locks.
        clsRegistry first;
        // Written only after the first object has started, because its start would have set a
        // hand-written Busy=True back to False.
        writeIniByHand(c.ini);
        clsRegistry second;
        // The limits are far larger than any position used here, so the off-screen rule plays no
        // part.
        second.setScreenSizeTwips(100000, 100000);
        c.check(second);
        second.release();
        first.release();
    }
}

// "Top,Left,Extra2,Extra1" as a person may have written it.
TEST_F(SettingsTest, SavedPositionTextsAreSplitIntoFourNumbers) {
    struct Case {
        const char* name;
        const char* line;
        int32_t top, left, extra2, extra1;
    };
    // The order in the text is top, left, Extra2, Extra1, and a field that is missing takes the
    // first number: "1200,900" gives 1200 for both extras. Halves round to the even neighbour, so
    // 12.5 becomes 12 and 13.5 becomes 14. The smallest 32-bit value is written as a subtraction
    // because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"one number is every field", "W=300", 300, 300, 300, 300},
        {"four numbers unquoted", "W=1200,900,7,8", 1200, 900, 7, 8},
        {"two numbers", "W=\"1200,900\"", 1200, 900, 1200, 1200},
        {"fractions halve to even, junk reads 0", "W=\"12.5xy,13.5, abc,-2e2\"", 12, 14, 0, -200},
        {"huge numbers saturate", "W=\"1e300,-1e300\"", 2147483647, -2147483647 - 1, 2147483647, 2147483647},
        {"empty value", "W=", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        writeIniByHand(QString("[FormProperty]\n") + c.line + "\n");
        clsRegistry reg;
        // The file holds a single position line, so its entry is the first in the table.
        const FormEntry& e = reg.formTable()[0];
        EXPECT_EQ(e.Name, "W") << c.name;
        EXPECT_EQ(e.Top, c.top) << c.name;
        EXPECT_EQ(e.Left, c.left) << c.name;
        EXPECT_EQ(e.Extra2, c.extra2) << c.name;
        EXPECT_EQ(e.Extra1, c.extra1) << c.name;
        reg.setScreenSizeTwips(100000, 100000);
        // The saturated top lies beyond the screen and would read as 0 through the getter, so that
        // case is checked in the table only.
        if (c.top < 100000 && c.left < 100000) {
            EXPECT_EQ(reg.FormTop("W"), c.top) << c.name;
            EXPECT_EQ(reg.FormLeft("W"), c.left) << c.name;
        }
        reg.release();
    }
}

// An unclosed section header and a junk line must stop neither the reading of the good section
// after them nor the save when the object ends.
TEST_F(SettingsTest, LastCopySavesPositionsAlsoIntoAFileWithBrokenLines) {
    writeIniByHand("[System\nGpibBoard=0\n\xff\xfe junk\n[System]\nSerialNum=X1\n");
    {
        clsRegistry reg;
        EXPECT_EQ(reg.SerialNum(), "X1");
        reg.FormTop("MainWindow", 450);
    }
    // Only the top was set, so the other three fields are saved as 0.
    EXPECT_EQ(stored(iniPath(), "FormProperty/MainWindow"), "450,0,0,0");
    EXPECT_EQ(stored(iniPath(), "System/WinCount"), "0");
}

// A released object has already given back what it held, so a later take is refused and leaves no
// lock behind.
TEST_F(SettingsTest, ReleasedObjectTakesNoBus) {
    clsRegistry reg;
    reg.release();
    EXPECT_FALSE(reg.TakeGpibBus(1));
    EXPECT_FALSE(reg.GpibHost());
    clsRegistry next;
    EXPECT_FALSE(next.GpibBusy());
}

TEST_F(SettingsTest, CecBoardAddressComesFromTheGpibApplication) {
    // The board addresses come from a second file, Gpib.ini. A value that is no number and a
    // missing section both read as 0.
    writeIniByHand("[GPIB0]\npad=21\n[GPIB1]\npad=x\n", "Gpib.ini");
    clsRegistry reg;
    EXPECT_EQ(reg.GpibPad(0), 21);
    EXPECT_EQ(reg.GpibPad(1), 0);
    EXPECT_EQ(reg.GpibPad(2), 0);
}

// Held by pointers so that each copy can be ended at a chosen point, here the second one before
// the first.
TEST_F(SettingsTest, SecondCopyCountsUpAndOnlyTheLastSavesPositions) {
    auto first = std::make_unique<clsRegistry>();
    first->FormTop("MainWindow", 1500);
    auto second = std::make_unique<clsRegistry>();
    EXPECT_EQ(second->WinH(), 2);
    EXPECT_EQ(second->WinCount(), 2);
    EXPECT_EQ(stored(iniPath(), "System/WinHandle"), "2");
    second->FormTop("CreateDialog", 700);
    // One copy still runs, so this end lowers the count to 1 and drops the position of
    // CreateDialog.
    second.reset();
    EXPECT_EQ(stored(iniPath(), "System/WinCount"), "1");
    EXPECT_EQ(stored(iniPath(), "FormProperty/CreateDialog"), "<absent>") << "not the last copy";
    first.reset();
    EXPECT_EQ(stored(iniPath(), "System/WinCount"), "0");
    EXPECT_EQ(stored(iniPath(), "FormProperty/MainWindow"), "1500,0,0,0");
}

TEST_F(SettingsTest, OffScreenPositionReadsAsZeroAndStaysZero) {
    struct Case {
        const char* name;
        int32_t top, left;
        int32_t wantTop, wantLeft;
    };
    // With a width of 16000, a left of 14999 is kept and 15001 becomes 0, so the limit lies about
    // 1000 twips inside the right edge. Negative values are kept as they are. Top and left are
    // judged separately: one may be reset while the other stays.
    const Case cases[] = {
        {"inside", 10999, 14999, 10999, 14999},           {"top below the screen", 14000, 100, 0, 100},
        {"left beyond the width", 100, 15001, 100, 0},    {"negative kept", -500, -20, -500, -20},
        {"largest values", 2147483647, 2147483647, 0, 0},
    };
    for (const Case& c : cases) {
        clsRegistry reg;
        reg.setScreenSizeTwips(16000, 12000);
        reg.FormTop("W", c.top);
        reg.FormLeft("W", c.left);
        EXPECT_EQ(reg.FormTop("W"), c.wantTop) << c.name;
        EXPECT_EQ(reg.FormLeft("W"), c.wantLeft) << c.name;
        // Checked after the getters, since reading an off-screen value also replaces it in the
        // table.
        EXPECT_EQ(reg.formTable()[0].Top, c.wantTop) << c.name << ": the entry itself is corrected";
    }
}

TEST_F(SettingsTest, TenWindowsKeepPositionsAndFurtherOnesAreAlwaysNew) {
    {
        clsRegistry reg;
        reg.setScreenSizeTwips(100000, 100000);
        // W00 to W09 fill slots 0 to 9. W10 goes into slot 10 and is then replaced there by W11.
        for (int i = 0; i < 12; ++i) reg.FormTop(QString("W%1").arg(i, 2, 10, QChar('0')), 100 + i);
        EXPECT_EQ(reg.FormTop("W05"), 105);
        // The 111 set just before is lost, because each access to a name outside the first ten
        // starts slot 10 afresh.
        EXPECT_EQ(reg.FormTop("W11"), 0) << "slot 10 takes every further window anew";
        EXPECT_EQ(reg.formTable()[10].Name, "W11");
    }
    // Read only after the inner block, since the positions reach the file when the object ends.
    QSettings s(iniPath(), QSettings::IniFormat);
    s.beginGroup("FormProperty");
    EXPECT_EQ(s.childKeys().size(), 10) << "slot 10 is never saved";
    EXPECT_EQ(s.value("W09").toString(), "109,0,0,0");
}

// The old entry is never asked for in this run, yet all four of its numbers must survive the save
// beside the new entry.
TEST_F(SettingsTest, EntriesNotOpenedAreWrittenBackAsLoaded) {
    writeIniByHand("[FormProperty]\nOld=\"10,20,30,40\"\n");
    {
        clsRegistry reg;
        reg.setScreenSizeTwips(100000, 100000);
        reg.FormLeft("MainWindow", 77);
    }
    EXPECT_EQ(stored(iniPath(), "FormProperty/Old"), "10,20,30,40");
    EXPECT_EQ(stored(iniPath(), "FormProperty/MainWindow"), "0,77,0,0");
}

TEST_F(SettingsTest, WindowPositionsTravelInTwips) {
    clsRegistry reg;
    // Large enough that no position in this test counts as off-screen.
    reg.setScreenSizeTwips(1000000, 1000000);
    QWidget w;
    w.setObjectName("PrintDialog");
    // An inch is 1440 twips and logicalDpiX() pixels, so a top of 2880 twips becomes 2 * dpi
    // pixels. At 96 dpi the window goes to x 96, y 192.
    int dpi = w.logicalDpiX();
    reg.FormTop(&w, 1440 * 2);
    reg.FormLeft(&w, 1440);
    reg.placeWindow(&w);
    EXPECT_EQ(w.pos(), QPoint(dpi, 2 * dpi));
    // The way back: half an inch from the left is 720 twips, and three inches from the top are
    // 4320.
    w.move(dpi / 2, dpi * 3);
    reg.keepWindowPosition(&w);
    EXPECT_EQ(reg.FormLeft("PrintDialog"), 720);
    EXPECT_EQ(reg.FormTop("PrintDialog"), 1440 * 3);
}

// A window saved on a monitor that is gone (here far left of every screen)
// opens at the top left of the primary screen's available area instead.
TEST_F(SettingsTest, WindowSavedWhereNoScreenShowsOpensOnThePrimaryScreen) {
    clsRegistry reg;
    QWidget w;
    w.setObjectName("ViewWindow");
    w.resize(300, 200);
    reg.FormTop(&w, 1440);
    // A hundred inches to the left, or -9600 pixels at 96 dpi. The getter keeps negative values,
    // so placeWindow() itself has to notice that no screen shows the window.
    reg.FormLeft(&w, -1440 * 100);
    reg.placeWindow(&w);
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(w.pos(), QGuiApplication::primaryScreen()->availableGeometry().topLeft());
}

TEST_F(SettingsTest, BusIsTakenByOneCopyAndGivenBackOnRelease) {
    int localCalls = 0;
    // The hook is shared by all objects of the class, so the counter shows whether any of them
    // called it.
    clsRegistry::setLocalCall([&] { ++localCalls; });
    auto holder = std::make_unique<clsRegistry>();
    clsRegistry other;
    ASSERT_TRUE(holder->TakeGpibBus(4));
    EXPECT_TRUE(holder->GpibHost());
    EXPECT_TRUE(other.GpibBusy());
    EXPECT_FALSE(other.TakeGpibBus(9)) << "a held bus cannot be taken twice";
    EXPECT_FALSE(other.GpibHost());
    EXPECT_EQ(other.GpibAddress(), 4) << "the holder's controller address";
    // Writing "not busy" from an object that is not the holder has no effect on the lock.
    other.GpibBusy(false);
    EXPECT_TRUE(holder->GpibBusy()) << "a copy that does not hold the bus cannot free it";
    other.release();
    EXPECT_EQ(localCalls, 0) << "only the holder returns the instrument to local";
    holder.reset();
    EXPECT_EQ(localCalls, 1);
    EXPECT_EQ(stored(iniPath(), "GPIB0/Busy"), "False");
    // The hook refers to a local variable of this test, so it is removed before that variable goes
    // out of scope.
    clsRegistry::setLocalCall(nullptr);
}

TEST_F(SettingsTest, BusIsGivenBackEvenWhenLocalFails) {
    clsRegistry::setLocalCall([] { throw std::runtime_error("driver gone"); });
    // Made before the holder and kept alive, so the free lock seen later comes from the holder's
    // release and not from a first copy's start-up clearing.
    clsRegistry other;
    {
        clsRegistry holder;
        // The holder is destroyed at the end of this block and its hook throws. The exception must
        // not leave the destructor, which would end the process, and must not keep the lock from
        // being freed.
        ASSERT_TRUE(holder.TakeGpibBus(0));
    }
    EXPECT_FALSE(other.GpibBusy());
    EXPECT_TRUE(other.TakeGpibBus(1));
    clsRegistry::setLocalCall(nullptr);
}

// Setting busy by hand makes the object the holder, and clearing it ends that, with the file
// following both times.
TEST_F(SettingsTest, WritingBusyFollowsTheHolder) {
    clsRegistry reg;
    reg.GpibBusy(true);
    EXPECT_TRUE(reg.GpibHost());
    EXPECT_EQ(stored(iniPath(), "GPIB0/Busy"), "True");
    reg.GpibBusy(false);
    EXPECT_FALSE(reg.GpibHost());
    EXPECT_EQ(stored(iniPath(), "GPIB0/Busy"), "False");
}

// No copy is alive, so the stored 41 and 7 are leftovers: counting restarts at 1 instead of going
// on to 42 and 8. Locks are cleared on all boards, not just on the selected one.
TEST_F(SettingsTest, FirstCopyClearsLocksAndCountersLeftBehind) {
    writeIniByHand("[GPIB0]\nBusy=True\n[GPIB3]\nBusy=TRUE\n[System]\nWinHandle=41\nWinCount=7\n");
    clsRegistry reg;
    EXPECT_EQ(reg.WinH(), 1);
    EXPECT_EQ(reg.WinCount(), 1);
    EXPECT_FALSE(reg.GpibBusy());
    reg.GpibId(3);
    EXPECT_FALSE(reg.GpibBusy());
}

TEST_F(SettingsTest, UnusableConfigFolderGivesDefaultsAndNoCrash) {
    // A plain file stands where the parent folder would have to be, so the settings folder below
    // it cannot be created.
    QString blocker = configHome() + "/notafolder";
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    clsRegistry reg(blocker + "/Ondrel");
    EXPECT_EQ(reg.GpibBoard(), 3);
    EXPECT_EQ(reg.Setting("Sysinfo", "sys_no"), "False");
    // Nothing can be stored: the changes live on in memory for the run.
    reg.GpibBoard(1);
    reg.Setting("Sysinfo", "sys_no", "4");
    EXPECT_EQ(reg.GpibBoard(), 1);
    EXPECT_EQ(reg.Setting("Sysinfo", "sys_no"), "4");
    EXPECT_FALSE(QFileInfo::exists(blocker + "/Ondrel"));
    // Unlike the full-disk case, where the copies still agree on the bus, a take is refused here
    // and the object is not counted.
    EXPECT_FALSE(reg.TakeGpibBus(1));
    EXPECT_FALSE(reg.GpibBusy());
    EXPECT_EQ(reg.WinCount(), 0);
    reg.release();
}

TEST_F(SettingsTest, EmptyKeysAreNeitherReadNorWritten) {
    clsRegistry reg;
    reg.Setting("System", "", "x");
    EXPECT_EQ(reg.Setting("System", ""), "False");
    // An empty section name is allowed; only an empty key makes the setter and the getter do
    // nothing.
    reg.Setting("", "Loose", "y");
    EXPECT_EQ(reg.Setting("", "Loose"), "y");
}

TEST_F(SettingsTest, StoredNumbers) {
    struct Case {
        const char* text;
        bool ok;
        int16_t value;
    };
    // The whole text must be a number, apart from blanks around it, so "12abc" and "1,5" are
    // refused. Results are rounded with halves to even and held within 16 bits: 40000 gives 32767.
    // Even "1e999", too large for a double, is accepted and held at the limit, while "nan" is not.
    const Case cases[] = {
        {"12", true, 12},   {" -3 ", true, -3},     {"2.5", true, 2},         {"3.5", true, 4},
        {"1e2", true, 100}, {"40000", true, 32767}, {"-40000", true, -32768}, {"abc", false, 0},
        {"", false, 0},     {"12abc", false, 0},    {"nan", false, 0},        {"1e999", true, 32767},
        {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        int16_t v = 0;
        EXPECT_EQ(clsRegistry::storedNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(SettingsTest, LeadingNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    // Reads as much of the start as forms a number and ignores the rest, giving 0 when there is
    // none. "1e" has no exponent digits and counts as 1, and a comma ends the number, so "1,5" is
    // 1. Unlike storedNumber(), it does not report a failure.
    const Case cases[] = {
        {"300", 300},  {"  12x", 12}, {"-7.25,3", -7.25}, {"abc", 0}, {"", 0},
        {"1e3", 1000}, {"1e", 1},     {"+.5", 0.5},       {".", 0},   {"1,5", 1},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(clsRegistry::leadingNumber(c.text), c.value) << c.text;
}

TEST_F(SettingsTest, TheRunsObjectIsMadeOnceAndReleased) {
    EXPECT_EQ(Registry(), nullptr);
    Init_Registry();
    clsRegistry* made = Registry();
    ASSERT_NE(made, nullptr);
    // The second call must keep the existing object: a new one would count as another copy and
    // leave earlier pointers invalid.
    Init_Registry();
    EXPECT_EQ(Registry(), made);
    EXPECT_EQ(made->fileName(), iniPath());
    // Releasing lowers the stored count and resets the pointer, so anything kept from Registry()
    // must not be used after this.
    Release_Registry();
    EXPECT_EQ(Registry(), nullptr);
    EXPECT_EQ(stored(iniPath(), "System/WinCount"), "0");
}

}  // namespace
