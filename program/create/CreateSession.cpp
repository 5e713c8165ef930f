/*
 * Holds the state and the steps behind the create dialog: entries become values of pages in
 * PageList, a page is generated into CreateTarget, and the OK runs copy pages from there into the
 * current wave. prepare() comes first, since the mode, CurPage and CreateTarget it sets are what
 * the other methods work on. An accepted parameter or range entry is stored, counted as a touch by
 * Check_Visit, generated by Make_Wave and then drawn from the target. Expression pages are the
 * exception: unless EvalExpressions is set they are merely cleared, and PageModified remembers
 * that Page OK still has to evaluate them. In operand mode the samples stay in the operand buffer,
 * and Form_QueryUnload puts the former page back. Pages, markers and CurPage are shared program
 * state that outlives the session.
 */
#include "CreateSession.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "brontal.h"
#include "core/EngNotation.h"
#include "core/Messages.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "core/TextEncoding.h"
#include "core/UnitConv.h"
#include "core/state.h"
#include "create/ExpressionText.h"
#include "vellix.h"

namespace {

// Built at its first use, so a source can be set before this unit's own statics would have been
// initialised.
SeedSource& seedSource() {
    static SeedSource source;
    return source;
}

double clockSeedDraw() {
    // A named seed: `generator(quint32(...))` would declare a function
    // (the most vexing parse), which clang refuses.
    const quint32 seed = quint32(QDateTime::currentMSecsSinceEpoch());
    // The generator is new on every call and depends on the clock alone, so two calls within one
    // millisecond give the same number.
    QRandomGenerator generator(seed);
    return generator.generateDouble();
}

// Sets a flag for the length of a scope and clears it again.
class FlagScope {
public:
    // The flag ends as the opposite of the value, not as what it held before. Scopes on the same
    // flag must therefore not be nested: the end of the inner one would already undo the outer
    // one.
    FlagScope(bool& flag, bool value) : flag_(flag), restore_(!value) { flag_ = value; }
    ~FlagScope() { flag_ = restore_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool restore_;
};

// A negative size counts as 0, so clearTarget never passes a negative count and no range past
// sample 0 is accepted.
int32_t memorySize() { return std::max<int32_t>(DeviceInfo.MemorySize, 0); }

// The accepted range of the plain parameters 3..7 (Cycle, Phase, Symm, Duty,
// Transition).
bool plainParameterAccepted(int index, double v) {
    // Each case states what is accepted instead of what is refused, so a NaN, for which every
    // comparison is false, is turned down too.
    switch (index) {
        case kParamCycle:
            return v >= 0;
        case kParamPhase:
            return v >= -360 && v <= 360;
        default:
            return v >= 0 && v <= 100;
    }
}

}  // namespace

void setCreateSeedSource(SeedSource source) { seedSource() = std::move(source); }

int32_t drawCreateSeed() {
    // 0.125 gives 12.5 and so 12, and 0.997 gives 100. The clamp matters for a source that returns
    // something outside 0 to 1.
    const double r = seedSource() ? seedSource()() : clockSeedDraw();
    return std::clamp(roundHalfEven(r * 100.0), 0, 100);
}

// Without a view the session talks to its own nullView_, so no call needs a null check. A copy of
// such a session would still point at the view inside the first one.
CreateSession::CreateSession(CreateView* view, CreateHost host)
    : view_(view ? view : &nullView_), host_(std::move(host)) {}

void CreateSession::seedRandom() {
    const int32_t seed = drawCreateSeed();
    W_InitRand(seed);
    EvalInitRandom(seed);
}

void CreateSession::prepare(bool forMain, intptr_t operandBuffer) {
    forMain_ = forMain;
    // The memory size may have shrunk since the pages were made: every page
    // is brought within it, so that its fields, its preview and the markers
    // it sets show the same range, inside the memory.
    for (int n = kOperandPage; n <= kLastUserPage; ++n) fitPageToMemory(PageList[size_t(n)]);
    const EditRange& marks = EditRanges[CurWave];
    if (!forMain) {
        // The main window's pages keep their current page while an operand
        // is built; it comes back when this dialog closes.
        pageBeforeOperand_ = CurPage >= kFirstUserPage && CurPage <= kLastUserPage ? CurPage : kFirstUserPage;
        CurPage = kOperandPage;
        // Operand samples count from 0 in this buffer, whatever the markers are; Make_Wave and
        // targetSamples both follow that.
        CreateTarget = operandBuffer;
        CreatePage& p = page();
        p.PageStart = marks.MarkA;
        p.PageEnd = marks.MarkB;
        p.Param[kParamSize] = Get_MarkScope();
        return;
    }
    CreateTarget = CreateBuffer;
    // The lowest page in effect is opened with the range it has. Only when there is none does page
    // 1 take over the markers, and it is put in effect at once.
    for (int n = kFirstUserPage; n <= kLastUserPage; ++n) {
        if (PageList[size_t(n)].Effect) {
            CurPage = int16_t(n);
            return;
        }
    }
    CurPage = kFirstUserPage;
    CreatePage& p = page();
    p.PageStart = marks.MarkA;
    p.PageEnd = marks.MarkB;
    p.Param[kParamSize] = Get_MarkScope();
    p.Effect = -1;
}

PageSamples CreateSession::targetSamples(const CreatePage& p) const {
    PageSamples s = pageSamples(p);
    if (!forMain_) s.first = 0;
    return s;
}

// The result has the form [constants]expression, with empty brackets when there are no constants.
// The last toLower also covers the constants, which skipped the first one. Case is changed before
// the encoding because the second byte of a CP932 character can equal an ASCII letter and would be
// damaged by a change on the bytes.
QByteArray CreateSession::expressionText(const CreatePage& p) {
    QString e = Wrap_YUnit(p.ExprText);
    e = Insert_x_Rnd(e);
    e = e.toLower();
    e = Insert_x(e);
    const QString whole = QLatin1Char('[') + p.ConstText + QLatin1Char(']') + e;
    return encodeCp932(whole.toLower());
}

// Generates the given page, in effect or not, without making it the current one, which is how All
// Page OK runs through the list. 0 means done or nothing to do, such as a number outside PageList
// or a page without a whole sample; only an expression can return an error.
int16_t CreateSession::Make_Wave(int16_t pageNumber) {
    if (pageNumber < 0 || pageNumber >= kPageCount) return 0;
    const CreatePage& p = PageList[size_t(pageNumber)];
    const PageSamples s = pageSamples(p);
    if (s.count <= 0) return 0;
    const double at = forMain_ ? s.first : 0;
    const double* par = p.Param.data();
    switch (p.WaveKind) {
        case kWaveSin:
        case kWaveTriangle:
        case kWaveSquare: {
            // The phase is measured from the exact start of the page and one
            // period lasts (PageEnd - PageStart) / Cycle samples. A page with
            // fractional ends covers only the whole samples inside it, so the
            // cycles and the phase are restated over those samples.
            const double span = p.PageEnd - p.PageStart;
            double cycles = par[kParamCycle];
            double phase = par[kParamPhase];
            double count = span;
            // A page with whole ends passes its parameters on exactly as entered. Otherwise take a
            // page from 9.5 to 109.5 with Cycle 2 and Phase 0, so a span of 100: if its samples
            // are first 10 and count 99, the cycles become 2 * 99 / 100 = 1.98 and the phase 0.5 *
            // 360 / 100 * 2 = 3.6 degrees.
            if (!(p.PageStart == s.first && p.PageEnd == double(s.first) + s.count)) {
                count = s.count;
                cycles = par[kParamCycle] * s.count / span;
                phase = par[kParamPhase] + (s.first - p.PageStart) * 360.0 / span * par[kParamCycle];
            }
            if (p.WaveKind == kWaveSin)
                W_MakeSin(CreateTarget, at, count, par[kParamOffset], par[kParamAmpl], cycles, phase);
            else if (p.WaveKind == kWaveTriangle)
                W_MakeTriangle(CreateTarget, at, count, par[kParamOffset], par[kParamAmpl], cycles, phase,
                               par[kParamSymm]);
            else
                W_MakeSquare(CreateTarget, at, count, par[kParamOffset], par[kParamAmpl], cycles, phase,
                             par[kParamDuty], par[kParamTransition]);
            return 0;
        }
        case kWaveNoise:
            W_MakeNoise(CreateTarget, at, s.count, par[kParamOffset], par[kParamAmpl]);
            return 0;
        case kWaveDC:
            W_MakeDC(CreateTarget, at, s.count, par[kParamOffset]);
            return 0;
        case kWaveExpression: {
            // Outside an OK run the stretch is only cleared, so paging and editing neither wait
            // for an expression nor report its errors. Compute does not pass through here; it
            // calls the evaluator itself.
            if (!EvalExpressions) {
                W_ClearMemory(CreateTarget, at, s.count);
                return 0;
            }
            view_->setBusy(true);
            int16_t errorPos = 0;
            // The bytes need a name of their own: constData() points into them for the whole
            // evaluation.
            const QByteArray text = expressionText(p);
            int16_t r = EvalArray1(at, s.count, CreateTarget, &errorPos, text.constData());
            view_->setBusy(false);
            // The same code that Check_Constant shows for a constant block that does not evaluate,
            // so both ways lead to one message.
            if (r == VELLIX_ERR_PREFIX) r = 18;
            return r;
        }
        default:
            return 0;  // a kind read from a file that no generator knows
    }
}

bool CreateSession::Check_Visit() {
    CreatePage& p = page();
    // Every edit counts as a touch, also of a page already in effect, so a
    // later "No Effect" stands; only a page never touched and out of effect
    // is put in effect by it.
    const bool putInEffect = !p.Visited && !p.Effect;
    // Has to follow the test above, which asks for the old value of Visited.
    p.Visited = -1;
    if (!putInEffect) return false;
    p.Effect = -1;
    view_->showEffectOption(true);
    return true;
}

// Visited is left alone: choosing an option is not an edit in the sense of Check_Visit.
void CreateSession::Opt_effect_Click(int index) { page().Effect = index == 0 ? -1 : 0; }

// The controls show the current page with their change handlers quiet and
// the option buttons left as they are.
void CreateSession::showPageControls() {
    FlagScope sync(SyncEffectOption, false);
    // While this is set, Comb_Wave_Click returns before it changes the page, so filling the
    // function list does not count as a choice by the user.
    FlagScope updating(ControlsUpdating, true);
    view_->Change_Parameter();
}

// Expects CurPage to be the new page already. The target still holds the page left behind, so
// PageModified is set, and the generation has to come before the repaint, which draws the target.
void CreateSession::showPageAfterMove() {
    PageModified = true;
    showPageControls();
    Make_Wave(CurPage);
    view_->repaintPreview();
    Set_PageMarker();
}

// With pages 3 and 7 in effect and page 5 shown, buttons 0 to 3 lead to 3, 4, 6 and 7. With no
// page in effect, the outer buttons go to the first and the last user page.
bool CreateSession::Cmd_Page_Click(int index) {
    const int p = CurPage;
    int next = p;
    switch (index) {
        case 0:
            if (p == kFirstUserPage) return false;
            next = kFirstUserPage;
            for (int n = kFirstUserPage; n <= kLastUserPage; ++n)
                if (PageList[size_t(n)].Effect) {
                    next = n;
                    break;
                }
            break;
        case 1:
            if (p == kFirstUserPage || p == kOperandPage) return false;
            next = p - 1;
            break;
        case 2:
            if (p == kLastUserPage) return false;
            next = p + 1;
            break;
        case 3:
            if (p == kLastUserPage) return false;
            next = kLastUserPage;
            for (int n = kLastUserPage; n >= kFirstUserPage; --n)
                if (PageList[size_t(n)].Effect) {
                    next = n;
                    break;
                }
            break;
        default:
            return false;
    }
    CurPage = int16_t(next);
    view_->showPageNumber(next);
    CreatePage& np = page();
    // A page never touched takes the function of the page the user came from.
    if (!np.Visited && !np.Effect) np.WaveKind = PageList[size_t(p)].WaveKind;
    showPageAfterMove();
    return true;
}

// The number field is rewritten only when the number had to be brought into range; a caller whose
// number did not come from the field must show it itself, as Btn_Confirm_Click does. Unlike the
// page buttons, this way does not carry the function over to an untouched page.
void CreateSession::Go_Page(int n) {
    if (n == CurPage) return;
    if (n > kLastUserPage) {
        view_->showPageNumber(kLastUserPage);
        n = kLastUserPage;
    } else if (n < kFirstUserPage) {
        view_->showPageNumber(kFirstUserPage);
        n = kFirstUserPage;
    }
    CurPage = int16_t(n);
    view_->showEffectOption(page().Effect != 0);
    showPageAfterMove();
}

void CreateSession::pageFieldLeft(const QString& text) {
    // Only digits can be typed; a pasted text that is no number counts as empty.
    bool digits = !text.isEmpty() && text.size() <= 9;
    // With at most nine digits the largest number is 999999999, which fits an int, so toInt()
    // cannot fail below. A longer number leads to page 1, while a shorter one past the last page
    // is brought back to it by Go_Page. Comparing characters also refuses the digits of other
    // scripts, which toInt() does not read.
    for (QChar c : text) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        view_->showPageNumber(kFirstUserPage);
        Go_Page(kFirstUserPage);
        return;
    }
    Go_Page(text.toInt());
}

void CreateSession::Menu_Clear_Click() {
    CreatePage& p = page();
    const PageSamples s = targetSamples(p);
    // Clears just the samples of this page; unlike after clearTarget, the rest of the target
    // stays.
    W_ClearMemory(CreateTarget, s.first, s.count);
    resetPageKeepingRange(p);
    showPageControls();
    // The option buttons follow the page, which is no longer in effect.
    view_->showEffectOption(false);
    Make_Wave(CurPage);
    view_->repaintPreview();
}

void CreateSession::AllClear() {
    clearAllPages();
    // Showing page 1's function must not count as a first touch of it:
    // after clearing, every page is out of effect.
    showPageControls();
    view_->showEffectOption(false);
    Make_Wave(CurPage);
    view_->showPageNumber(kFirstUserPage);
    view_->repaintPreview();
}

// Makes the markers of the current wave follow the page. They are stored before the hooks run,
// since the hooks show them.
void CreateSession::Set_PageMarker() {
    const CreatePage& p = page();
    EditRanges[CurWave].MarkA = p.PageStart;
    EditRanges[CurWave].MarkB = p.PageEnd;
    callHook(host_.setTextMarkA);
    callHook(host_.setTextMarkB);
    callHook(host_.drawWave);
}

void CreateSession::Comb_Wave_Click(int k) {
    // Stands before the ControlsUpdating test on purpose: merely showing an expression page also
    // means that Page OK has to evaluate it.
    if (k == kWaveExpression) PageModified = true;
    if (ControlsUpdating) return;
    if (k < kWaveSin || k > kWaveExpression) return;
    CreatePage& p = page();
    view_->showEffectOption(p.Effect != 0);
    p.WaveKind = int16_t(k);
    view_->Change_Parameter();
    Check_Visit();
    if (!ControlsUpdating) {
        Make_Wave(CurPage);
        view_->repaintPreview();
    }
}

// The way back from Text_LostFocus: Offset, Size and Amplitude are stored as codes and samples and
// shown in units, the others are shown as they are stored. A refused entry is replaced by this
// text.
QString CreateSession::parameterText(const CreatePage& p, int index) {
    const double v = p.Param[size_t(index)];
    switch (index) {
        case kParamOffset:
            return Text_YValue(v);
        case kParamSize:
            return Text_XValue(v);
        case kParamAmpl:
            return Text_YDelta2(v);
        default:
            return numberQText(v);
    }
}

void CreateSession::clearControlPoints() {
    if (DeviceInfo.CtrlPointValid == 1) {
        DeviceInfo.CtrlPointValid = 0;
        DeviceInfo.CtrlPointCount = 0;
    }
}

// Returns the stored value's text for a refused entry and the tidied text for an accepted one.
// Only a changed value is stored, touches the page and generates it again.
QString CreateSession::Text_LostFocus(int index, const QString& text) {
    if (index < 0 || index > kParamTransition) return text;
    CreatePage& p = page();
    const double v = EngVal(text);
    double value = v;
    QString shown;
    switch (index) {
        case kParamOffset: {
            double y = v;
            // The check works on a copy and only its verdict counts: an entry out of range brings
            // the old value back instead of being moved to the limit.
            if (!Clamp_YValue(y)) return parameterText(p, index);
            value = YValue_To_CodeRaw(v);
            shown = Text_YValue(value);
            break;
        }
        case kParamSize: {
            double x = v;
            if (!Clamp_XValue(x)) return parameterText(p, index);
            value = XValue_To_Index(v);
            // Size moves the end of the page, which must stay inside the memory: from start 100 in
            // a memory of 1000 samples, up to 900 is accepted. A Size of 0 is allowed.
            if (value < 0 || p.PageStart + value > memorySize()) return parameterText(p, index);
            shown = Text_XValue(value);
            break;
        }
        case kParamAmpl:
            value = YDelta_To_CodeDelta(v);
            shown = Text_YDelta2(value);
            break;
        default:
            if (!plainParameterAccepted(index, v)) return parameterText(p, index);
            shown = numberQText(v);
            break;
    }
    // An entry that gives exactly the stored value ends here and does not count as a touch.
    if (value == p.Param[size_t(index)]) return shown;
    p.Param[size_t(index)] = value;
    // The start is fixed: start 100 and Size 50 put the end and marker B at 150. This comes before
    // Make_Wave, which reads the range.
    if (index == kParamSize) {
        p.PageEnd = p.PageStart + value;
        EditRanges[CurWave].MarkB = p.PageEnd;
        view_->showRange();
        callHook(host_.setTextMarkB);
    }
    Check_Visit();
    Make_Wave(CurPage);
    view_->repaintPreview();
    clearControlPoints();
    return shown;
}

CreateSession::RangeTexts CreateSession::Text_X_LostFocus(int index, const QString& startText,
                                                          const QString& endText) {
    CreatePage& p = page();
    double s = XValue_To_Index(EngVal(startText));
    double e = XValue_To_Index(EngVal(endText));
    // A field that still shows its stored position keeps it exactly: read
    // back from its shortened text in the time or user unit it would move
    // the position (and the Size) by a fraction of a sample.
    if (startText == Text_XValueLong(p.PageStart)) s = p.PageStart;
    if (endText == Text_XValueLong(p.PageEnd)) e = p.PageEnd;
    const double size = memorySize();
    // Index 0 means the start was left, otherwise the end. An entry that crosses the other end
    // takes it along: with a page from 100 to 200, a start of 300 gives 300 to 300, and an end of
    // 50 gives 50 to 50. A refused or unchanged entry resets only its own field.
    if (index == 0) {
        if (s < 0 || s == p.PageStart || s > size) return {Text_XValueLong(p.PageStart), endText};
        if (e < s) e = s;
    } else {
        if (e < 0 || e == p.PageEnd || e > size) return {startText, Text_XValueLong(p.PageEnd)};
        if (e < s) s = e;
    }
    p.PageStart = s;
    p.PageEnd = e;
    // Keeps Size equal to the distance between the ends, the counterpart of a Size entry moving
    // the end.
    p.Param[kParamSize] = e - s;
    view_->Change_Parameter();
    EditRanges[CurWave].MarkA = s;
    EditRanges[CurWave].MarkB = e;
    callHook(host_.setTextMarkA);
    callHook(host_.setTextMarkB);
    Check_Visit();
    Make_Wave(CurPage);
    view_->repaintPreview();
    // An expression page has only been cleared by Make_Wave above, so Page OK must evaluate it
    // again.
    PageModified = true;
    callHook(host_.drawWave);
    return {Text_XValueLong(s), Text_XValueLong(e)};
}

void CreateSession::Txt_Const_LostFocus(const QString& text) {
    const QString t = pageText(text, kConstTextChars);
    // Both sides pass through pageText, so a difference that it removes does not count as an edit.
    // The new text is not generated here; it is used by Compute or an OK run.
    if (t == pageText(page().ConstText, kConstTextChars)) return;
    PageModified = true;
    page().ConstText = t;
}

void CreateSession::Txt_Expr_LostFocus(const QString& text) {
    const QString t = pageText(text, kExprTextChars);
    if (t == pageText(page().ExprText, kExprTextChars)) return;
    PageModified = true;
    page().ExprText = t;
}

// Evaluates the constants in front of a plain number, the rounded page end, so that a failure can
// be put down to the constants. With the constants A=2 and a page from 100.5 to 200 the texts are
// [a=2]100 and [a=2]200, halves going to even. The values themselves do not matter.
bool CreateSession::Check_Constant() {
    const CreatePage& p = page();
    const QString c = pageText(p.ConstText.toLower(), kConstTextChars);
    for (double x : {p.PageStart, p.PageEnd}) {
        const QString text = QLatin1Char('[') + c + QLatin1Char(']') + QString::number(roundHalfEven(x));
        const QByteArray bytes = encodeCp932(text);
        int32_t value = 0;
        int16_t pos = 0;
        if (EvalOneL(bytes.constData(), &value, &pos) != 0) {
            Show_ErrMessage(18);
            return false;
        }
    }
    return true;
}

// Evaluates the expression whatever EvalExpressions says. The constants go first, so that their
// errors get message 18. After an error the preview is not redrawn and PageModified keeps its
// value.
int16_t CreateSession::Btn_Comp_Click() {
    view_->setBusy(true);
    if (!Check_Constant()) {
        view_->setBusy(false);
        return 18;
    }
    const CreatePage& p = page();
    const PageSamples s = targetSamples(p);
    int16_t errorPos = 0;
    const QByteArray text = expressionText(p);
    int16_t r = s.count > 0 ? EvalArray1(s.first, s.count, CreateTarget, &errorPos, text.constData()) : 0;
    if (r == VELLIX_ERR_PREFIX) r = 18;
    view_->setBusy(false);
    if (r != 0) {
        Show_ErrMessage(r);
        return r;
    }
    Check_Visit();
    view_->repaintPreview();
    // The target now holds the evaluated page, so Page OK can copy it without a second evaluation.
    PageModified = false;
    clearControlPoints();
    return 0;
}

void CreateSession::clearTarget() { W_ClearMemory(CreateTarget, 0, memorySize()); }

// Source and destination use the same sample numbers, which fits the target's layout in
// main-window mode: a page on samples 100 to 149 lands on 100 to 149 of the wave, and the samples
// around it are kept.
void CreateSession::copyPageToWave(const CreatePage& p) {
    const PageSamples s = pageSamples(p);
    W_CopyMemory(CreateTarget, WaveHandle[CurWave], s.first, s.first, s.count);
}

void CreateSession::Btn_Confirm_Click() {
    // With no page in effect the dialog closes without an undo copy and the wave stays as it is.
    if (countPagesInEffect() == 0) {
        PageModified = false;
        DialogCancelled = false;
        ClearConstant();
        view_->closeDialog();
        return;
    }
    callHook(host_.saveUndo);
    // Keeps remains of earlier previews out of the wave when a page fails and is copied all the
    // same.
    clearTarget();
    EvalExpressions = true;
    view_->setBusy(true);
    ClearConstant();
    int16_t firstError = 0;
    int failingPage = 0;
    // The order decides where pages overlap: the higher page is copied later and its samples stay.
    // An error does not stop the run; if pages 3 and 7 fail, both are copied and page 3 with its
    // code is reported.
    for (int n = kFirstUserPage; n <= kLastUserPage; ++n) {
        const CreatePage& p = PageList[size_t(n)];
        if (!p.Effect) continue;
        const int16_t r = Make_Wave(int16_t(n));
        if (firstError == 0 && r != 0) {
            firstError = r;
            failingPage = n;
        }
        // A failing page is copied too, with what its generation left.
        copyPageToWave(p);
    }
    // Must be off before Go_Page below, whose Make_Wave would otherwise evaluate the failing
    // expression again.
    EvalExpressions = false;
    view_->setBusy(false);
    if (firstError != 0) {
        view_->showPageNumber(failingPage);
        Go_Page(failingPage);
        // Go_Page returns at once when the failing page is already the current one, so the wave,
        // which the run has changed, is redrawn here in any case.
        callHook(host_.drawWave);
        Show_ErrMessage(firstError);
        return;
    }
    PageModified = false;
    DialogCancelled = false;
    ClearConstant();
    view_->closeDialog();
}

bool CreateSession::evaluateCurrentPage() {
    EvalExpressions = true;
    const int16_t r = Make_Wave(CurPage);
    EvalExpressions = false;
    if (r != 0) Show_ErrMessage(r);
    return r == 0;
}

void CreateSession::Btn_OK_Click() {
    if (!forMain_) {
        // An operand is generated where it is, without clearing first.
        if (PageModified && !evaluateCurrentPage()) return;
        callHook(host_.drawCalcOperand);
        // Set before the dialog closes: Form_QueryUnload clears the operand's samples while this
        // is still true.
        DialogCancelled = false;
        view_->closeDialog();
        ClearConstant();
        return;
    }
    // Puts a page never touched in effect, so that plain OK applies it. A touched page set to no
    // effect stays so and is not copied.
    Check_Visit();
    callHook(host_.saveUndo);
    const CreatePage& p = page();
    if (p.Effect) {
        if (PageModified) {
            clearTarget();
            // On a failure the dialog stays open and the wave has not been written yet, as the
            // copy comes after this.
            if (!evaluateCurrentPage()) return;
        }
        copyPageToWave(p);
    }
    DialogCancelled = false;
    view_->closeDialog();
    ClearConstant();
}

void CreateSession::Btn_Cancel_Click() {
    // This is also the initial value, so closing the window without any of its buttons counts as a
    // cancel.
    DialogCancelled = true;
    ClearConstant();
    view_->closeDialog();
}

void CreateSession::Form_QueryUnload() {
    if (!forMain_) {
        if (DialogCancelled) {
            // The page has to be read before CurPage is set back below; afterwards page() would be
            // one of the main window's pages. Operand samples begin at 0, hence the fixed start of
            // the clear.
            const PageSamples s = targetSamples(page());
            W_ClearMemory(CreateTarget, 0, s.count);
        }
        CurPage = pageBeforeOperand_;
        callHook(host_.returnToOperation);
        return;
    }
    callHook(host_.restoreMainWindow);
}
