/*
 * Runs the RC_ functions against the back-end that RC_IntfcType selects and checks status codes,
 * failure texts and the forwarding of arguments. The fixture points driver loading at paths that
 * cannot exist, so the first tests see the same results on any machine. The later tests put
 * FakeBackend objects into the slots and read back the calls these recorded. Selector, back-end
 * slots and services are global to the process, which is why each test is enclosed by a reset.
 */
#include "interface/RCMain.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <functional>

#include "FakeBackend.h"
#include "interface/IntfcServices.h"
#include "PrintQt.h"

namespace {

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the replacements below, because resetAll also resets the services and
        // would undo them.
        resetAll();
        // Driver libraries that exist on no machine, whatever is installed.
        auto names = intfcServices().driverLibrary;
        // The earlier function is captured by copy, since the member it came from is overwritten
        // here. Its name stays at the end of the path, so MissingDriverReportsTheLoaderText can
        // still look for it.
        intfcServices().driverLibrary = [names](int16_t kind) {
            return QStringLiteral("/nonexistent/") + names(kind);
        };
        // An empty pointer stands for a port that is not there.
        intfcServices().usbtmcPort = [] { return std::shared_ptr<UsbtmcPort>(); };
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        // Passing nullptr does not leave a slot empty: the last test expects RC_Backend(0) to be
        // non-null after this reset.
        for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) RC_SetBackend(kind, nullptr);
        RC_IntfcType = kIntfcUsbtmc;
        resetIntfcServices();
    }
};

struct Operation {
    const char* name;
    std::function<int16_t()> call;
};

// The order here is the column order of kDefaultResults. The test pairs the two by index, so an
// operation added or moved needs the same change in each row and in the array size of KindRow.
std::vector<Operation> everyOperation() {
    return {
        {"RC_Init", [] { return RC_Init(QStringLiteral("MYADRS = 0")); }},
        {"RC_End", [] { return RC_End(); }},
        {"RC_Send_Str", [] { return RC_Send_Str(5, "*RST"); }},
        {"RC_Receive_Str",
         [] {
             QByteArray reply;
             return RC_Receive_Str(5, reply);
         }},
        {"RC_LLO", [] { return RC_LLO(); }},
        {"RC_REN", [] { return RC_REN(true); }},
        {"RC_IFC", [] { return RC_IFC(); }},
        {"RC_SDC", [] { return RC_SDC(5); }},
        {"RC_Time_Out", [] { return RC_Time_Out(11); }},
        {"RC_MTerm", [] { return RC_MTerm(1); }},
        {"RC_MTerm_bad", [] { return RC_MTerm(7); }},
        {"RC_EOI", [] { return RC_EOI(true); }},
        {"RC_Send_Binary_Data",
         [] {
             QByteArray data("\x01\x02", 2);
             return RC_Send_Binary_Data(data, 5, 2, kElementByte, false, true);
         }},
        {"RC_Send_AsciiBinary_Data",
         [] {
             QByteArray data("\x01\x02", 2);
             return RC_Send_AsciiBinary_Data(":TRAC:DATA #12", data, 5, 2, kElementByte, false, false);
         }},
        {"RC_Get_DeviceList",
         [] {
             QByteArray pattern("USB0::0x1234::0x5678::?*INSTR");
             return RC_Get_DeviceList(pattern);
         }},
        {"RC_Receive_Binary_Data",
         [] {
             int32_t received = 0;
             return RC_Receive_Binary_Data(0, QStringLiteral("/nonexistent/recv.dat"), 100, received);
         }},
    };
}

// Expected result of each operation above, for the selectors 0..5 with the
// back-ends the program starts with (driver back-ends without their drivers).
struct KindRow {
    int16_t kind;
    std::array<int16_t, 16> results;
};

// Selectors 5 and -1 have no back-end and give 2 throughout. Selectors 0 to 3 fail RC_Init with
// -1, yet some later calls still return 0, such as RC_IFC on selector 3. An RC_MTerm argument of 7
// gives 2 on these four, but 0 on selector 4.
const KindRow kDefaultResults[] = {
    //        Init End Send Recv LLO REN IFC SDC Tmo MTerm bad EOI Bin Ascii List RecvBin
    {0, {-1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 4, 4, 0, -1, -1}},
    {1, {-1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 0, 4, 0, -1, -1}},
    {2, {-1, 4, 4, 4, 4, 4, 4, 4, 4, 0, 2, 0, 4, 0, -1, -1}},
    {3, {-1, 4, 4, 4, 4, 4, 0, 4, 4, 4, 2, 4, 4, 4, 0, 4}},
    {4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1}},
    {5, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {-1, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
};

TEST_F(Dispatcher, EveryOperationOnEveryKindWithoutDrivers) {
    const auto operations = everyOperation();
    for (const KindRow& row : kDefaultResults) {
        RC_IntfcType = row.kind;
        // The calls run in list order on the same back-ends, so everything after RC_Init sees the
        // state that its result left behind.
        for (std::size_t i = 0; i < operations.size(); ++i)
            EXPECT_EQ(operations[i].call(), row.results[i])
                << "kind " << row.kind << ", " << operations[i].name;
    }
}

TEST_F(Dispatcher, MissingDriverReportsTheLoaderText) {
    // Indexed by selector, 0 to 3.
    const char* expected[] = {"libgpib.so.0", "libieee488cec.so", "USB488", "libvisa.so"};
    for (int16_t kind = 0; kind < 4; ++kind) {
        RC_IntfcType = kind;
        QString failure;
        EXPECT_EQ(RC_Init(QStringLiteral("MYADRS = 0"), &failure), -1);
        EXPECT_TRUE(failure.contains(QLatin1String(expected[kind]))) << failure.toStdString();
    }
}

TEST_F(Dispatcher, ReceiveBinaryOnKindsWithoutItWritesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recvbin.dat"));
    // Selector 3 is left out because its result for this operation is 4, not -1, as the last
    // column of kDefaultResults shows.
    for (int16_t kind : {0, 1, 2, 4}) {
        RC_IntfcType = kind;
        // 77 is a marker: a refused call must leave the caller's count alone, and a reset to 0
        // would show up.
        int32_t received = 77;
        EXPECT_EQ(RC_Receive_Binary_Data(0, path, 10, received), -1) << kind;
        EXPECT_EQ(received, 77) << kind;
        EXPECT_FALSE(QFile::exists(path)) << kind;
    }
}

TEST_F(Dispatcher, ForwardsUnchangedToTheSelectedBackendOnly) {
    // These pointers only observe. Ownership moves into the slots below, so they may be used only
    // until the slots are given other back-ends.
    std::array<FakeBackend*, kIntfcKindCount> fakes{};
    for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) {
        auto fake = std::make_unique<FakeBackend>();
        // Each fake answers with its own status, 10 for selector 0, 11 for selector 1 and so on,
        // so the returned value alone tells which one was reached.
        fake->statusOf[QStringLiteral("GP_Send_Str")] = static_cast<int16_t>(kind + 10);
        fakes[kind] = fake.get();
        // An assertion that ends the test, because after a refusal the fake would be destroyed and
        // its entry in fakes would dangle.
        ASSERT_TRUE(RC_SetBackend(kind, std::move(fake)));
    }
    for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) {
        RC_IntfcType = kind;
        EXPECT_EQ(RC_Send_Str(7, "FREQ 1E+3"), kind + 10);
        QByteArray data("\x05\x06\x07\x08", 4);
        RC_Send_Binary_Data(data, -1, 2, kElementWord, true, false);
        QByteArray pattern("pat");
        RC_Get_DeviceList(pattern);
        int32_t received = 0;
        RC_Receive_Binary_Data(3, QStringLiteral("f.dat"), 12, received);
        // The fake reports the requested 12 as received, which shows that the output argument is
        // passed through as well.
        EXPECT_EQ(received, 12);
        for (int16_t other = 0; other < kIntfcKindCount; ++other) {
            const QStringList expected =
                other == kind ? QStringList{QStringLiteral("GP_Send_Str(7,FREQ 1E+3)"),
                                            QStringLiteral("GP_Send_Binary_Data(-1,2,1,1,0)"),
                                            QStringLiteral("GP_Get_DeviceList(pat)"),
                                            QStringLiteral("GP_Receive_Binary_Data(3,f.dat,12)")}
                              : QStringList{};
            EXPECT_EQ(fakes[other]->calls, expected) << "selector " << kind << ", back-end " << other;
            // Without this, the calls made for one selector would still be in the list when the
            // next selector expects it to be empty.
            fakes[other]->calls.clear();
        }
    }
}

// RC_Init reaches just the back-end selected at that moment. Changing the selector afterwards
// initialises nothing: the call goes straight to the other back-end, whose status 2 comes back
// unchanged, and its call list holds that single entry.
TEST_F(Dispatcher, SwitchingSelectorReachesAnUninitialisedBackend) {
    auto fake = std::make_unique<FakeBackend>();
    FakeBackend* nonSimulated = fake.get();
    fake->statusOf[QStringLiteral("GP_Send_Str")] = 2;  // no session
    RC_SetBackend(kIntfcUsbtmc, std::move(fake));
    RC_IntfcType = kIntfcSimulated;
    EXPECT_EQ(RC_Init(QString()), 0);
    RC_IntfcType = kIntfcUsbtmc;
    EXPECT_EQ(RC_Send_Str(0, "*IDN?"), 2);
    EXPECT_EQ(nonSimulated->calls, QStringList{QStringLiteral("GP_Send_Str(0,*IDN?)")});
}

// A failure while a back-end initialises must arrive as status -1 plus the text, and the text
// pointer is optional.
TEST_F(Dispatcher, BackendFailingAtRunTimeNeverEscapes) {
    auto fake = std::make_unique<FakeBackend>();
    fake->initFailure = QStringLiteral("boom");
    RC_SetBackend(kIntfcNiGpib, std::move(fake));
    RC_IntfcType = kIntfcNiGpib;
    QString failure;
    EXPECT_EQ(RC_Init(QString(), &failure), -1);
    EXPECT_EQ(failure, QStringLiteral("boom"));
    EXPECT_EQ(RC_Init(QString()), -1);  // without a place for the text
}

// An index outside the slots is refused on both sides of the range, and looking one up gives
// nullptr instead of reading past the slots.
TEST_F(Dispatcher, BackendSlotsOutsideTheKindsAreRefused) {
    EXPECT_FALSE(RC_SetBackend(5, std::make_unique<FakeBackend>()));
    EXPECT_FALSE(RC_SetBackend(-1, std::make_unique<FakeBackend>()));
    EXPECT_EQ(RC_Backend(5), nullptr);
    EXPECT_NE(RC_Backend(0), nullptr);
}

}  // namespace
