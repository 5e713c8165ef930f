/*
 * Checks that, with no hooks replaced, the interface layer's boxes and prompts arrive at the
 * program's message service and its set-up string uses the program's device address. A scripted
 * service takes the place of real windows, records each request and supplies the answers. Answers
 * have to be queued before the call that asks for them.
 */
#include "interface/IntfcServices.h"

#include <gtest/gtest.h>

#include "interface/Debug_Mdl.h"
#include "interface/GPIBLib.h"
#include "interface/GP_common.h"
#include "PrintQt.h"
#include "interface/RCMain.h"
#include "core/ScriptedMessageService.h"
#include "core/state.h"

namespace {

// The default services reach the program's message service and state.
class DefaultServices : public ::testing::Test {
protected:
    void SetUp() override {
        resetIntfcServices();
        for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) RC_SetBackend(kind, nullptr);
    }
    void TearDown() override {
        // The interface kind, the backends and the device address outlive the fixture, so they are
        // put back for the tests that follow.
        for (int16_t kind = 0; kind < kIntfcKindCount; ++kind) RC_SetBackend(kind, nullptr);
        RC_IntfcType = kIntfcUsbtmc;
        DeviceInfo.DeviceAddress = savedAddress;
        resetIntfcServices();
    }
    ScriptedMessageService boxes;
    // Declared after the boxes it points to, so it is destroyed before them.
    ScopedMessageService use{&boxes};
    int16_t savedAddress = DeviceInfo.DeviceAddress;
};

TEST_F(DefaultServices, InterfaceErrorBoxGoesThroughTheMessageService) {
    DeviceInfo.DeviceAddress = 9;
    EXPECT_EQ(GPIBLib::SetupString(), QStringLiteral("MYADRS = 0, BOARD_NAME = GPIB0, USB488ID = 9"));
    RC_IntfcType = 7;  // unknown kind: every operation fails with 2
    GPIBLib lib;
    lib.Setup(false);
    EXPECT_EQ(boxes.shownTexts(),
              QStringList{QStringLiteral("Interface error\rModule IntfcLib : Function Setup")});
    EXPECT_EQ(boxes.shownTitles(), QStringList{QStringLiteral("Interface Error")});
}

TEST_F(DefaultServices, ErrorDialogAndInputBoxGoThroughTheMessageService) {
    boxes.answer(QMessageBox::No);
    Show_GpErrorDialog(QStringLiteral("GP_Send_Str"), QStringLiteral("Error"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shownTitles(), QStringList{QStringLiteral("NI_GPIB")});
    EXPECT_EQ(boxes.shown()[0].request.buttons, QMessageBox::Yes | QMessageBox::No);

    boxes.answerText(QStringLiteral("1.0E+3"));
    DebugBackend simulated;
    ASSERT_EQ(simulated.GP_Init(QStringLiteral("RESPONSE_DIALOG")), 0);
    // The command has to go out before the reply is read, because the prompt for the reply quotes
    // it.
    simulated.GP_Send_Str(5, ":FREQ?");
    QByteArray reply;
    simulated.GP_Receive_Str(5, reply);
    EXPECT_EQ(reply, QByteArray("1.0E+3"));
    ASSERT_EQ(boxes.asked().size(), 1u);
    EXPECT_EQ(boxes.asked()[0].prompt, QString::fromUtf8(":FREQ?の応答メッセージを入力してください"));
    // Zero means that no request arrived without a prepared answer.
    EXPECT_EQ(boxes.unscripted(), 0);
}

}  // namespace
