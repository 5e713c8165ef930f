// The create dialog's page logic without any widget: the current page and
// its navigation, the first-touch rule, the clears, the generation of a page
// into the create target, the constant check, Compute, the two OK runs and
// the parameter and range entries. The dialog owns one session per opening
// and shows what the session tells its view.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/CreatePages.h"
#include "create/CreateHost.h"

// What the session asks of the window that shows it. Every call has a
// harmless default, so tests record only what they look at.
class CreateView {
public:
    virtual ~CreateView() = default;
    // All controls show the current page (the option buttons only while
    // the session's SyncEffectOption is set).
    virtual void Change_Parameter() {}
    // The option buttons show this Effect.
    virtual void showEffectOption(bool /*effect*/) {}
    // The page number field shows this number.
    virtual void showPageNumber(int /*page*/) {}
    // The range fields show the page's start and end (after a Size entry).
    virtual void showRange() {}
    // The preview is drawn again.
    virtual void repaintPreview() {}
    // A busy pointer while pages are generated.
    virtual void setBusy(bool /*busy*/) {}
    // The dialog is hidden and released.
    virtual void closeDialog() {}
};

// Seeds for noise and rnd: a number in [0, 1) from the source. The default
// source is seeded from the clock, so each opening draws other noise.
using SeedSource = std::function<double()>;
void setCreateSeedSource(SeedSource source);  // empty: the clock again
int32_t drawCreateSeed();                     // 0..100, halves to even

class CreateSession {
public:
    CreateSession(CreateView* view, CreateHost host);

    // Window variables.
    bool SyncEffectOption = true;  // Change_Parameter also shows Effect
    bool PageModified = true;      // the current page changed since it was last evaluated
    bool EvalExpressions = false;  // Make_Wave evaluates expression pages
    bool DialogCancelled = true;   // no OK closed the dialog

    bool forMain() const { return forMain_; }
    CreatePage& page() { return PageList[size_t(CurPage)]; }

    // The state part of preparing the dialog: mode, target and current page.
    // Operand mode works on page 0 over the markers into operandBuffer.
    void prepare(bool forMain, intptr_t operandBuffer = 0);
    // Seeds the noise generator and the evaluator alike (at every opening).
    static void seedRandom();

    // Where the current mode puts a page in the target: its own samples in
    // the main window's buffer, from sample 0 in the operand buffer.
    PageSamples targetSamples(const CreatePage& p) const;

    int16_t Make_Wave(int16_t pageNumber);
    // An edit or Page OK touches the current page: it is marked visited,
    // and put in effect when it was neither visited nor in effect. True
    // when it was just put in effect.
    bool Check_Visit();
    void Opt_effect_Click(int index);
    // Navigation by button 0 first in effect, 1 previous, 2 next, 3 last in
    // effect; false when the button does nothing on this page.
    bool Cmd_Page_Click(int index);
    void Go_Page(int n);
    // The page number field: digits only ("" or no number means page 1).
    void pageFieldLeft(const QString& text);
    void Menu_Clear_Click();
    void AllClear();
    void Set_PageMarker();

    // The function list chose kind k (the frame switching is the window's).
    void Comb_Wave_Click(int k);

    // The entries. Each returns the text the field shows afterwards.
    QString Text_LostFocus(int index, const QString& text);
    // Both range fields are read; the texts the two fields show afterwards.
    struct RangeTexts {
        QString start, end;
    };
    RangeTexts Text_X_LostFocus(int index, const QString& startText, const QString& endText);
    void Txt_Const_LostFocus(const QString& text);
    void Txt_Expr_LostFocus(const QString& text);

    // The text the evaluator runs for a page: constants, then the expression
    // in the evaluator's units, all in lower case.
    static QByteArray expressionText(const CreatePage& p);
    // The constant block evaluates at both ends; message 18 when not.
    bool Check_Constant();
    // Compute: 0, or the code it has shown.
    int16_t Btn_Comp_Click();

    // The OK runs and Cancel. Each ends with the view closing the dialog,
    // or leaves it open after showing the message of a failing page.
    void Btn_Confirm_Click();  // All Page OK
    void Btn_OK_Click();       // Page OK, either mode
    void Btn_Cancel_Click();
    // Every way of closing ends here.
    void Form_QueryUnload();

    // The parameter texts in their display units.
    static QString parameterText(const CreatePage& p, int index);

private:
    void showPageControls();
    void showPageAfterMove();
    // The current page generated with expressions evaluated; false (after
    // its message) when it failed.
    bool evaluateCurrentPage();
    void copyPageToWave(const CreatePage& p);
    void clearTarget();
    void clearControlPoints();

    CreateView* view_;
    CreateView nullView_;
    CreateHost host_;
    bool forMain_ = true;
    int16_t pageBeforeOperand_ = kFirstUserPage;
};
