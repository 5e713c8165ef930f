/*
 * Drives the create dialog's logic without a window: a recording view stands in for the dialog,
 * and counting callbacks for the main window. An entry or button changes a page in the global
 * PageList, Make_Wave() generates that page into CreateTarget, and the OK buttons copy the result
 * into the current wave after an undo copy. The session works on globals such as CurPage,
 * EditRanges, DeviceInfo and ControlsUpdating, so tests that loop over cases put back what the
 * previous case changed. Expressions are computed only while EvalExpressions is on or through the
 * compute button.
 */
#include "create/CreateSession.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CreateFixture.h"
#include "brontal.h"
#include "core/EngNotation.h"
#include "core/UnitConv.h"
#include "vellix.h"

namespace {

// Records what the session asks of its window.
struct RecordingView : CreateView {
    // Notes both flags as they stand during the call, because the session sets them only for its
    // duration and the tests couldn't see them afterwards. Without a session the sync flag is
    // noted as true.
    void Change_Parameter() override {
        ++changeParameter;
        syncSeen.push_back(session ? session->SyncEffectOption : true);
        updatingSeen.push_back(ControlsUpdating);
    }
    void showEffectOption(bool effect) override { shownEffect.push_back(effect); }
    void showPageNumber(int page) override { shownPages.push_back(page); }
    void repaintPreview() override { ++repaints; }
    void closeDialog() override { ++closes; }
    // Not owned. It is set after the session is built, since the session needs the view first, and
    // must be set again whenever the view is replaced by a fresh one.
    CreateSession* session = nullptr;
    int changeParameter = 0;
    std::vector<bool> syncSeen, updatingSeen;
    std::vector<bool> shownEffect;
    std::vector<int> shownPages;
    int repaints = 0;
    int closes = 0;
};

// Adds a session with a recording view and counting host callbacks to the shared create set-up.
class CreateSessionTest : public CreateFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, so the session is built on pages, markers and memories that
        // are already in place.
        CreateFixture::SetUp();
        // Does a real copy of the whole memory into the other wave, so tests can check that the
        // undo copy was taken before the wave changed.
        host_.saveUndo = [this] {
            ++undoCopies_;
            W_CopyMemory(WaveHandle[CurWave], WaveHandle[1 - CurWave], 0, 0, DeviceInfo.MemorySize);
        };
        host_.drawWave = [this] { ++redraws_; };
        host_.drawCalcOperand = [this] { ++operandDrawn_; };
        host_.returnToOperation = [this] { ++returned_; };
        host_.restoreMainWindow = [this] { ++restored_; };
        session_ = std::make_unique<CreateSession>(&view_, host_);
        view_.session = session_.get();
    }
    void TearDown() override {
        // Drops constants that a test's expressions defined before the memories are released, so
        // the next test starts without them.
        ClearConstant();
        CreateFixture::TearDown();
    }

    CreatePage& pageAt(int n) { return PageList[size_t(n)]; }
    // Writes the page's range, kind and flags directly, without telling the session or generating
    // samples. Size is kept equal to end minus start, and the other parameters stay. Visited and
    // Effect are set together, so a test that needs them to differ must set them afterwards.
    void setPage(int n, int16_t kind, double start, double end, bool effect = true) {
        CreatePage& p = pageAt(n);
        p.WaveKind = kind;
        p.PageStart = start;
        p.PageEnd = end;
        p.Param[kParamSize] = end - start;
        p.Effect = p.Visited = effect ? -1 : 0;
    }

    RecordingView view_;
    CreateHost host_;
    // Declared after view_ and host_, so the session is destroyed before the things it was built
    // on.
    std::unique_ptr<CreateSession> session_;
    int undoCopies_ = 0, redraws_ = 0, operandDrawn_ = 0, returned_ = 0, restored_ = 0;
};

TEST_F(CreateSessionTest, PageDefaults) {
    // Marks two places the reset has to leave alone: the last parameter slot of a page, and page
    // 202, just past the range 0 to 201.
    PageList[7].Param[8] = 42;
    PageList[202].Param[2] = 5;
    Reset_CreatePages(0, 201);
    struct Case {
        const char* name;
        double actual, expected;
    };
    const CreatePage& p = PageList[7];
    const Case cases[] = {
        {"Visited", double(p.Visited), 0},
        {"Effect", double(p.Effect), 0},
        {"WaveKind", double(p.WaveKind), 0},
        {"PageStart", p.PageStart, 0},
        {"PageEnd", p.PageEnd, 0},
        {"Offset", p.Param[0], 0},
        {"Size", p.Param[1], 0},
        {"Ampl", p.Param[2], 65534},
        {"Cycle", p.Param[3], 1},
        {"Phase", p.Param[4], 0},
        {"Symm", p.Param[5], 50},
        {"Duty", p.Param[6], 50},
        {"Transition", p.Param[7], 0},
        {"Param8_untouched", p.Param[8], 42},
        {"page202_not_reset", PageList[202].Param[2], 5},
    };
    // The values 42 and 5 must survive, while amplitude 65534, cycle 1, symmetry 50 and duty 50
    // are the defaults that aren't zero.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_TRUE(p.ConstText.isEmpty());
    EXPECT_TRUE(p.ExprText.isEmpty());
}

TEST_F(CreateSessionTest, PreparingForTheMainWindow) {
    // No page in effect: page 1 over the markers, put in effect.
    EditRanges[0] = {100, 300};
    // With no page in effect, page 1 takes its range from the markers: 100 to 300, so its size is
    // 200.
    session_->prepare(true);
    EXPECT_EQ(CurPage, 1);
    EXPECT_EQ(CreateTarget, CreateBuffer);
    EXPECT_EQ(pageAt(1).PageStart, 100);
    EXPECT_EQ(pageAt(1).PageEnd, 300);
    EXPECT_EQ(pageAt(1).Param[kParamSize], 200);
    EXPECT_TRUE(pageAt(1).Effect);
    // With pages in effect the lowest one is shown and nothing moves.
    pageAt(1).Effect = 0;
    // Page 9 is set before page 4, so the result shows that the lowest number counts and not the
    // order of setting.
    setPage(9, kWaveDC, 5, 6);
    setPage(4, kWaveDC, 1, 2);
    session_->prepare(true);
    EXPECT_EQ(CurPage, 4);
    EXPECT_FALSE(pageAt(1).Effect);
}

// An operand uses page 0 and writes into the handle given. A fractional marker is kept as it is,
// so the size is 300 - 100.5 = 199.5, and unlike page 1 the page isn't put in effect.
TEST_F(CreateSessionTest, PreparingAnOperand) {
    EditRanges[0] = {100.5, 300};
    session_->prepare(false, operand_);
    EXPECT_EQ(CurPage, 0);
    EXPECT_EQ(CreateTarget, operand_);
    EXPECT_EQ(pageAt(0).PageStart, 100.5);
    EXPECT_EQ(pageAt(0).PageEnd, 300);
    EXPECT_EQ(pageAt(0).Param[kParamSize], 199.5);
    EXPECT_FALSE(pageAt(0).Effect);
}

// Buttons 0 to 3 are first, previous, next and last. First and last jump to the lowest or highest
// page in effect, or to 1 and 200 if there is none. First on page 1 and last on page 200 do
// nothing, even when another page is in effect.
TEST_F(CreateSessionTest, PageButtons) {
    struct Case {
        const char* name;
        int from;
        std::vector<int> inEffect;
        int button;
        bool moves;
        int to;
    };
    const Case cases[] = {
        {"first_on_page_1_does_nothing_even_with_later_pages", 1, {5}, 0, false, 1},
        {"first_goes_to_lowest_in_effect", 9, {5, 7}, 0, true, 5},
        {"first_without_any_goes_to_1", 9, {}, 0, true, 1},
        {"previous_on_page_1_does_nothing", 1, {}, 1, false, 1},
        {"previous_on_operand_page_does_nothing", 0, {}, 1, false, 0},
        {"previous", 9, {}, 1, true, 8},
        {"next", 9, {}, 2, true, 10},
        {"next_on_200_does_nothing", 200, {}, 2, false, 200},
        {"last_goes_to_highest_in_effect", 3, {5, 7}, 3, true, 7},
        {"last_without_any_goes_to_200", 3, {}, 3, true, 200},
        {"last_on_200_does_nothing", 200, {7}, 3, false, 200},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        for (int n : c.inEffect) setPage(n, kWaveSin, 0, 10);
        CurPage = int16_t(c.from);
        // A fresh view starts the counts at zero but also loses its session pointer, which is why
        // it is set again.
        view_ = RecordingView{};
        view_.session = session_.get();
        EXPECT_EQ(session_->Cmd_Page_Click(c.button), c.moves) << c.name;
        EXPECT_EQ(CurPage, c.to) << c.name;
        if (c.moves) {
            EXPECT_EQ(view_.shownPages, std::vector<int>{c.to}) << c.name;
            // The page is shown without its Effect, under ControlsUpdating.
            EXPECT_EQ(view_.syncSeen, std::vector<bool>{false}) << c.name;
            EXPECT_EQ(view_.updatingSeen, std::vector<bool>{true}) << c.name;
            EXPECT_TRUE(view_.shownEffect.empty()) << c.name;
            // Both flags must be back to normal once the move is over, or later entries would be
            // taken for the program's own updates.
            EXPECT_TRUE(session_->SyncEffectOption) << c.name;
            EXPECT_FALSE(ControlsUpdating) << c.name;
            EXPECT_TRUE(session_->PageModified) << c.name;
        } else {
            EXPECT_EQ(view_.changeParameter, 0) << c.name;
        }
    }
}

// Stepping to an untouched page takes over the wave kind of the page left, so a user can go on
// with the same function. Going there by typing the number takes over nothing.
TEST_F(CreateSessionTest, AnUntouchedPageInheritsTheFunctionOnButtonsOnly) {
    struct Case {
        const char* name;
        bool touched;  // the page moved to was edited before
        bool byButton;
        int16_t expectedKind;
    };
    const Case cases[] = {
        {"untouched_by_button_inherits", false, true, kWaveTriangle},
        {"touched_by_button_keeps_its_own", true, true, kWaveDC},
        {"untouched_by_page_field_keeps_its_own", false, false, kWaveDC},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        pageAt(5).WaveKind = kWaveTriangle;
        pageAt(6).WaveKind = kWaveDC;
        // A value unlike the default, so a copy or reset of the parameters along with the kind
        // would show.
        pageAt(6).Param[kParamAmpl] = 123;
        if (c.touched) pageAt(6).Visited = -1;
        CurPage = 5;
        if (c.byButton)
            session_->Cmd_Page_Click(2);
        else
            session_->pageFieldLeft(QStringLiteral("6"));
        EXPECT_EQ(CurPage, 6) << c.name;
        EXPECT_EQ(pageAt(6).WaveKind, c.expectedKind) << c.name;
        EXPECT_EQ(pageAt(6).Param[kParamAmpl], 123) << c.name << ": parameters stay";
    }
}

// A number is pulled into 1 to 200, and text without a number gives 1. 12345678901 doesn't fit 32
// bits and also gives 1, not 200. The session writes the field only when the page differs from
// what was typed, so 57 and 200 cause no write.
TEST_F(CreateSessionTest, PageFieldLimits) {
    struct Case {
        const char* typed;
        int page;
        std::vector<int> fieldShows;  // what the session writes into the field
    };
    const Case cases[] = {
        {"0", 1, {1}},  {"999", 200, {200}}, {"", 1, {1}},    {"200", 200, {}},
        {"57", 57, {}}, {"201", 200, {200}}, {"abc", 1, {1}}, {"12345678901", 1, {1}},
    };
    for (const Case& c : cases) {
        // A starting page that none of the cases leads to, so every case is a real move.
        CurPage = 30;
        view_.shownPages.clear();
        session_->pageFieldLeft(QString::fromLatin1(c.typed));
        EXPECT_EQ(CurPage, c.page) << c.typed;
        EXPECT_EQ(view_.shownPages, c.fieldShows) << c.typed;
    }
    // The same page again changes nothing.
    CurPage = 12;
    view_.changeParameter = 0;
    session_->pageFieldLeft(QStringLiteral("12"));
    EXPECT_EQ(view_.changeParameter, 0);
}

TEST_F(CreateSessionTest, GoingToAPageShowsItsEffect) {
    setPage(8, kWaveSin, 0, 10, true);
    CurPage = 2;
    // Unlike the page buttons, Go_Page() also passes the page's Effect to the view.
    session_->Go_Page(8);
    EXPECT_EQ(view_.shownEffect, std::vector<bool>{true});
    session_->Go_Page(9);
    EXPECT_EQ(view_.shownEffect, (std::vector<bool>{true, false}));
    // The markers follow the page.
    EXPECT_EQ(EditRanges[0].MarkA, 0);
    EXPECT_EQ(EditRanges[0].MarkB, 0);
    EXPECT_GT(redraws_, 0);
}

// The first edit puts a page in effect only if it was neither touched nor in effect before. A user
// who took a page out of effect can therefore go on editing it without it coming back.
TEST_F(CreateSessionTest, FirstTouch) {
    struct Case {
        const char* name;
        int16_t visited, effect;
        bool putInEffect;
    };
    const Case cases[] = {
        {"untouched_goes_in_effect", 0, 0, true},
        {"touched_then_no_effect_stays_out", -1, 0, false},
        {"untouched_in_effect_unchanged", 0, -1, false},
    };
    for (const Case& c : cases) {
        pageAt(3).Visited = c.visited;
        pageAt(3).Effect = c.effect;
        CurPage = 3;
        view_.shownEffect.clear();
        // A parameter entry is an edit.
        pageAt(3).Param[kParamCycle] = 1;
        session_->Text_LostFocus(kParamCycle, QStringLiteral("2"));
        EXPECT_EQ(pageAt(3).Effect != 0, c.putInEffect || c.effect) << c.name;
        // The view is told only when Effect really changes.
        EXPECT_EQ(!view_.shownEffect.empty(), c.putInEffect) << c.name;
        EXPECT_TRUE(pageAt(3).Visited) << c.name << ": every edit is a touch";
    }
}

// Clearing resets the parameters, texts and flags of one page but keeps its function, range and
// size, and generates it again at once.
TEST_F(CreateSessionTest, PageClearKeepsFunctionRangeAndSize) {
    setPage(2, kWaveSquare, 100, 200);
    pageAt(2).Param[kParamAmpl] = 1000;
    pageAt(2).Param[kParamDuty] = 20;
    pageAt(2).ExprText = QStringLiteral("x");
    CurPage = 2;
    // Fills the buffer with the page's own settings first, so the later comparison shows that
    // clearing generated it anew.
    session_->Make_Wave(2);
    // Guard values on both sides of the page, which covers samples 100 to 199. They are set after
    // the page is generated, so only the clearing could overwrite them.
    fillSamples(CreateBuffer, 99, 1, 7);
    fillSamples(CreateBuffer, 200, 1, 7);
    session_->Menu_Clear_Click();
    const CreatePage& p = pageAt(2);
    EXPECT_EQ(p.WaveKind, kWaveSquare);
    EXPECT_EQ(p.PageStart, 100);
    EXPECT_EQ(p.PageEnd, 200);
    EXPECT_EQ(p.Param[kParamSize], 100);
    EXPECT_FALSE(p.Effect);
    EXPECT_FALSE(p.Visited);
    EXPECT_EQ(p.Param[kParamAmpl], 65534);
    EXPECT_EQ(p.Param[kParamDuty], 50);
    EXPECT_TRUE(p.ExprText.isEmpty());
    EXPECT_EQ(view_.shownEffect, std::vector<bool>{false});
    // The page was generated again with the defaults; the neighbours stay.
    Samples expected(100);
    const intptr_t ref = W_AllocMemory(4096);
    // The reference uses the default parameters: offset 0, amplitude 65534, one cycle, phase 0,
    // duty 50 and transition 0.
    W_MakeSquare(ref, 100, 100, 0, 65534, 1, 0, 50, 0);
    EXPECT_EQ(samplesOf(CreateBuffer, 100, 100), samplesOf(ref, 100, 100));
    W_FreeMemory(ref);
    EXPECT_EQ(samplesOf(CreateBuffer, 99, 1), Samples{7});
    EXPECT_EQ(samplesOf(CreateBuffer, 200, 1), Samples{7});
}

// After clearing all pages the session goes to page 1 and leaves it out of effect, whereas
// prepare(true) puts page 1 in effect when it finds none.
TEST_F(CreateSessionTest, AllPageClearLeavesPageOneOutOfEffect) {
    setPage(1, kWaveDC, 0, 100);
    setPage(50, kWaveTriangle, 0, 100);
    pageAt(50).Param[kParamSymm] = 10;
    CurPage = 50;
    fillSamples(CreateBuffer, 0, 4096, 9);
    session_->AllClear();
    EXPECT_EQ(CurPage, 1);
    // The loop includes page 0 and page 201, the two ends of the range that is reset.
    for (int n = 0; n <= 201; ++n) {
        const CreatePage& p = pageAt(n);
        ASSERT_TRUE(!p.Effect && !p.Visited && p.WaveKind == 0 && p.Param[2] == 65534 && p.Param[3] == 1 &&
                    p.Param[5] == 50 && p.Param[6] == 50)
            << "page " << n;
    }
    // The whole buffer goes to 0, not only the ranges of the two pages that were set.
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 4096), Samples(4096, 0));
    EXPECT_EQ(view_.shownPages, std::vector<int>{1});
    EXPECT_EQ(view_.shownEffect, std::vector<bool>{false});
}

// Each kind on a whole-number page writes exactly the generator's samples
// there, and the same samples from 0 in an operand.
TEST_F(CreateSessionTest, EachKindAtMainAndOperandPositions) {
    struct Case {
        const char* name;
        int16_t kind;
        std::function<void(intptr_t, double, double)> reference;
    };
    const Case cases[] = {
        {"sin", kWaveSin, [](intptr_t h, double s, double n) { W_MakeSin(h, s, n, 100, 30000, 2.5, 30); }},
        {"triangle", kWaveTriangle,
         [](intptr_t h, double s, double n) { W_MakeTriangle(h, s, n, 100, 30000, 2.5, 30, 20); }},
        {"square", kWaveSquare,
         [](intptr_t h, double s, double n) { W_MakeSquare(h, s, n, 100, 30000, 2.5, 30, 30, 10); }},
        {"dc", kWaveDC, [](intptr_t h, double s, double n) { W_MakeDC(h, s, n, 100); }},
        {"noise", kWaveNoise,
         [](intptr_t h, double s, double n) {
             // Noise depends on the generator's state, so the reference run starts again from the
             // seed used before Make_Wave(). Otherwise it would go on with later random numbers.
             W_InitRand(5);
             W_MakeNoise(h, s, n, 100, 30000);
         }},
    };
    const intptr_t ref = W_AllocMemory(4096);
    for (const Case& c : cases) {
        for (bool main : {true, false}) {
            Reset_CreatePages(0, 201);
            EditRanges[0] = {1000, 1500};
            // Chooses the target: CreateBuffer for the main window, the operand's handle
            // otherwise. The page must be filled in after this call, because it writes the range
            // itself.
            session_->prepare(main, operand_);
            CreatePage& p = session_->page();
            p.WaveKind = c.kind;
            p.PageStart = 1000;
            p.PageEnd = 1500;
            // Offset 100, size 500, amplitude 30000, cycle 2.5, phase 30, symmetry 20, duty 30 and
            // transition 10, the same numbers the reference calls use.
            p.Param = {100, 500, 30000, 2.5, 30, 20, 30, 10, 0};
            fillSamples(CreateTarget, 0, 4096, 111);
            W_InitRand(5);
            EXPECT_EQ(session_->Make_Wave(CurPage), 0) << c.name;
            // Both memories hold 111 beforehand, so comparing all 4096 samples also proves that
            // nothing outside the page was written.
            fillSamples(ref, 0, 4096, 111);
            // The main page lies at its own position 1000, while an operand has the same 500
            // samples from 0.
            c.reference(ref, main ? 1000 : 0, 500);
            const int at = main ? 1000 : 0;
            EXPECT_EQ(samplesOf(CreateTarget, 0, 4096), samplesOf(ref, 0, 4096))
                << c.name << (main ? " main" : " operand");
            EXPECT_EQ(samplesOf(CreateTarget, at + 500, 1), Samples{111}) << c.name;
        }
    }
    W_FreeMemory(ref);
}

// A page with fractional ends covers ceil(PageStart) .. ceil(PageEnd) - 1
// and the periodic shapes keep their phase origin at the exact start.
TEST_F(CreateSessionTest, FractionalPagesCoverTheirWholeSamplesOnly) {
    struct Case {
        const char* name;
        double start, end;
        int first, count;
    };
    // 10.5 to 20.5 covers ceil(10.5) = 11 to ceil(20.5) - 1 = 20, ten samples. 10.2 to 10.8 has no
    // whole sample inside, since both ends round up to 11.
    const Case cases[] = {
        {"both_halves", 10.5, 20.5, 11, 10},          {"start_just_above_whole", 10.1, 20.9, 11, 10},
        {"end_just_above_whole", 10.7, 20.1, 11, 10}, {"whole_ends", 10, 20, 10, 10},
        {"within_one_sample", 10.2, 10.8, 11, 0},     {"end_at_memory_size", 4090.5, 4096, 4091, 5},
    };
    for (const Case& c : cases) {
        for (int16_t kind : {kWaveSin, kWaveTriangle, kWaveSquare, kWaveNoise, kWaveDC, kWaveExpression}) {
            for (bool main : {true, false}) {
                Reset_CreatePages(0, 201);
                EditRanges[0] = {c.start, c.end};
                session_->prepare(main, operand_);
                CreatePage& p = session_->page();
                p.WaveKind = kind;
                p.PageStart = c.start;
                p.PageEnd = c.end;
                p.Param = {1000, c.end - c.start, 20000, 1, 90, 50, 50, 0, 0};
                p.ExprText = QStringLiteral("x+1");
                // Needed for the expression kind, which would otherwise be written flat and fail
                // the check on x.
                session_->EvalExpressions = true;
                fillSamples(CreateTarget, 0, 4096, 0);
                fillSamples(CreateTarget, 0, 4096, 7);
                session_->Make_Wave(CurPage);
                // First sample written: the rounded-up start for the main window, 0 for an
                // operand.
                const int at = main ? c.first : 0;
                const Samples all = samplesOf(CreateTarget, 0, 4096);
                for (int i = 0; i < 4096; ++i) {
                    const bool inside = i >= at && i < at + c.count;
                    // Everything outside must still hold the 7, also for the page that covers no
                    // sample at all.
                    if (!inside) {
                        ASSERT_EQ(all[size_t(i)], 7) << c.name << " kind " << kind << " sample " << i;
                    }
                }
                if (kind == kWaveSin) {
                    for (int j = 0; j < c.count; ++j) {
                        // The phase counts from the exact start. For 10.5 to 20.5, sample 11 lies
                        // 0.5 into a page of 10, which is 18 degrees, plus the phase of 90. This
                        // holds for an operand too, although its samples are stored from 0.
                        const double angle = (c.first + j - c.start) * 360.0 / (c.end - c.start) + 90;
                        const double v = 1000 + 10000 * std::sin(angle * M_PI / 180);
                        EXPECT_NEAR(all[size_t(at + j)], v, 1.0) << c.name << " sample " << j;
                    }
                }
                if (kind == kWaveExpression && c.count > 0) {
                    // In an expression x is the position in the target, not in the page: for 10.5
                    // to 20.5 the first value of x+1 is 12 in the main window and 1 in an operand.
                    EXPECT_EQ(all[size_t(at)], at + 1) << c.name << ": x is the sample index";
                }
            }
        }
    }
}

// The text given to the evaluator is the constants in square brackets, then the expression, both
// in lower case. A free-standing x is replaced by a conversion from the sample index to the x
// unit, and with volts the whole expression is wrapped to turn volts into codes.
TEST_F(CreateSessionTest, ExpressionTextsPerUnit) {
    struct Case {
        const char* name;
        int16_t xUnit, yUnit;
        const char* constants;
        const char* expr;
        const char* expected;
    };
    // The numbers come from the device record of the set-up: period 0.001, user range 10 to 20,
    // and amplitude 10 around 0, which gives the limits 5 and -5. The x in exp and in x2 is part
    // of a longer word and stays. An empty argument is filled in only for rnd written in lower
    // case.
    const Case cases[] = {
        {"samples_codes_plain", 0, 0, "", "sin(x)", "[]sin(x)"},
        {"constants_and_upper_case", 0, 0, "A=2;\r\nB=3;", "A*X+B", "[a=2;\r\nb=3;]a*x+b"},
        {"time_unit", 1, 0, "", "sin(2*pi*x)", "[]sin(2*pi*(x*(0.001/4096)))"},
        {"user_x_unit", 2, 0, "", "x", "[](x*((20-10)/4096)+(10))"},
        {"embedded_x_stays", 1, 0, "", "exp(x2)+max(x,1)", "[]exp(x2)+max((x*(0.001/4096)),1)"},
        {"volts_wrapped", 0, 1, "", "x", "[]((x)-((5+-5)/2))*(65534/(5--5))"},
        {"rnd_gets_x", 0, 0, "", "rnd()", "[]rnd(x)"},
        {"upper_rnd_left", 0, 0, "", "RND()", "[]rnd()"},
    };
    for (const Case& c : cases) {
        DeviceInfo.XUnit = c.xUnit;
        DeviceInfo.YUnit = c.yUnit;
        CreatePage p;
        p.ConstText = QString::fromLatin1(c.constants);
        p.ExprText = QString::fromLatin1(c.expr);
        EXPECT_EQ(CreateSession::expressionText(p), QByteArray(c.expected)) << c.name;
    }
}

// Make_Wave() writes zeros for an expression page and reports success, so showing a page never
// evaluates a half-typed text. The compute button evaluates it: x*10 over samples 0 to 7 gives 0
// to 70.
TEST_F(CreateSessionTest, ExpressionPagesStayFlatUntilComputed) {
    setPage(1, kWaveExpression, 0, 8);
    pageAt(1).ExprText = QStringLiteral("x*10");
    CurPage = 1;
    fillSamples(CreateBuffer, 0, 8, 5);
    EXPECT_EQ(session_->Make_Wave(1), 0);
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 8), Samples(8, 0));
    session_->PageModified = true;
    EXPECT_EQ(session_->Btn_Comp_Click(), 0);
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 8), (Samples{0, 10, 20, 30, 40, 50, 60, 70}));
    // A successful computation clears the mark that the page still has to be computed.
    EXPECT_FALSE(session_->PageModified);
    EXPECT_TRUE(boxes_.shownTexts().isEmpty());
}

// Bad constants give code 18, and bad expressions a code from 100 up. The compute button returns
// the code and shows one box with the matching text.
TEST_F(CreateSessionTest, BadConstantsAndExpressions) {
    struct Case {
        const char* name;
        const char* constants;
        const char* expr;
        int16_t code;
        const char* message;
    };
    const Case cases[] = {
        {"constant_without_semicolon", "a=1", "a", 18, "Constant format error.\r"},
        {"constant_bad_value", "a=(;", "a", 18, "Constant format error.\r"},
        {"missing_parenthesis", "", "sin x", 101, "Lack of parenthesis.\r"},
        {"division_by_zero", "", "1/0", 104, "Divide by 0.\r"},
        {"rnd_in_upper_case_has_no_argument", "", "RND()", 100, "Syntax error in equation.\r"},
    };
    for (const Case& c : cases) {
        setPage(1, kWaveExpression, 0, 8);
        pageAt(1).ConstText = QString::fromLatin1(c.constants);
        pageAt(1).ExprText = QString::fromLatin1(c.expr);
        CurPage = 1;
        // Assigning a new service empties the box list but keeps the object's address, so
        // useBoxes_ still points to it.
        boxes_ = ScriptedMessageService{};
        EXPECT_EQ(session_->Btn_Comp_Click(), c.code) << c.name;
        EXPECT_EQ(boxes_.shownTexts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        // The same page in an OK run gives the same code without a box of its own.
        session_->EvalExpressions = true;
        EXPECT_EQ(session_->Make_Wave(1), c.code) << c.name;
        // Switched off again, so the next case begins in the state in which the compute button is
        // normally used.
        session_->EvalExpressions = false;
        ClearConstant();
    }
}

// Pages are laid down in ascending order. Samples 500 to 999 belong to both pages 1 and 2 and end
// up with page 2's 200.
TEST_F(CreateSessionTest, AllPageOkOverlappingPagesHigherWins) {
    setPage(1, kWaveDC, 0, 1000);
    pageAt(1).Param[kParamOffset] = 100;
    setPage(2, kWaveDC, 500, 1500);
    pageAt(2).Param[kParamOffset] = 200;
    // Its samples 2000 to 2099 fall into the stretch checked for 9 below, which shows that a page
    // out of effect isn't written.
    setPage(3, kWaveDC, 2000, 2100, false);  // not in effect
    pageAt(3).Param[kParamOffset] = 300;
    fillSamples(wave(), 0, 4096, 9);
    const Samples before = samplesOf(wave(), 0, 4096);
    session_->Btn_Confirm_Click();
    EXPECT_EQ(undoCopies_, 1);
    EXPECT_EQ(view_.closes, 1);
    EXPECT_FALSE(session_->DialogCancelled);
    EXPECT_EQ(samplesOf(wave(), 0, 500), Samples(500, 100));
    EXPECT_EQ(samplesOf(wave(), 500, 1000), Samples(1000, 200));
    EXPECT_EQ(samplesOf(wave(), 1500, 2596), Samples(2596, 9));
    // The copy must equal the wave from before the run, so it has to be taken before the first
    // page is written.
    EXPECT_EQ(samplesOf(WaveHandle[1 - CurWave], 0, 4096), before) << "undo copy";
}

// With no page to write, the dialog closes without taking an undo copy, so the previous undo copy
// isn't lost to a run that changed nothing.
TEST_F(CreateSessionTest, AllPageOkWithNoPageInEffectChangesNothing) {
    fillSamples(wave(), 0, 4096, 9);
    session_->Btn_Confirm_Click();
    EXPECT_EQ(undoCopies_, 0);
    EXPECT_EQ(view_.closes, 1);
    EXPECT_FALSE(session_->PageModified);
    EXPECT_EQ(samplesOf(wave(), 0, 4096), Samples(4096, 9));
}

// A failing page doesn't stop the run: the pages after it are still generated and copied. Only the
// first failure is reported, and the dialog stays open on that page so its text can be corrected.
TEST_F(CreateSessionTest, AllPageOkFailingPageBetweenGoodOnes) {
    setPage(1, kWaveDC, 0, 10);
    pageAt(1).Param[kParamOffset] = 100;
    setPage(2, kWaveExpression, 10, 20);
    pageAt(2).ExprText = QStringLiteral("sin(x");
    setPage(3, kWaveExpression, 20, 30);
    pageAt(3).ExprText = QStringLiteral("1/0");  // a later failure is not reported
    setPage(4, kWaveDC, 30, 40);
    pageAt(4).Param[kParamOffset] = 400;
    CurPage = 1;
    fillSamples(wave(), 0, 4096, 9);
    const Samples before = samplesOf(wave(), 0, 4096);
    session_->Btn_Confirm_Click();
    EXPECT_EQ(view_.closes, 0) << "stays open";
    EXPECT_EQ(CurPage, 2) << "shows the failing page";
    EXPECT_EQ(boxes_.shownTexts(), QStringList{QStringLiteral("Lack of parenthesis.\r")});
    EXPECT_EQ(samplesOf(wave(), 0, 10), Samples(10, 100));
    // The expression left its samples flat, and those zeros go into the wave. The wave is
    // therefore partly changed at this point.
    EXPECT_EQ(samplesOf(wave(), 10, 10), Samples(10, 0)) << "the failing page is copied as its run left it";
    EXPECT_EQ(samplesOf(wave(), 30, 10), Samples(10, 400));
    EXPECT_EQ(samplesOf(wave(), 40, 1), Samples{9});
    EXPECT_EQ(samplesOf(WaveHandle[1 - CurWave], 0, 4096), before) << "undo restores the wave before the run";
    // The switch goes off after a failed run too, or expression pages would be evaluated while
    // merely being shown.
    EXPECT_FALSE(session_->EvalExpressions);
}

// OK for a single page counts as a first touch, so an untouched page goes in effect and is copied.
// A page that was edited and then taken out of effect isn't copied.
TEST_F(CreateSessionTest, PageOk) {
    struct Case {
        const char* name;
        int16_t visited, effect;
        bool copies;
    };
    const Case cases[] = {
        {"untouched_page_goes_in_effect_and_copies", 0, 0, true},
        {"untouched_in_effect_copies", 0, -1, true},
        {"edited_then_no_effect_copies_nothing", -1, 0, false},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        setPage(5, kWaveDC, 100, 200);
        // Overrides the flags that setPage() just set to the same value.
        pageAt(5).Visited = c.visited;
        pageAt(5).Effect = c.effect;
        pageAt(5).Param[kParamOffset] = 55;
        CurPage = 5;
        session_->PageModified = true;
        undoCopies_ = 0;
        view_.closes = 0;
        fillSamples(wave(), 0, 4096, 9);
        session_->Btn_OK_Click();
        // Unlike the run over all pages, this one takes the undo copy even when it then copies
        // nothing.
        EXPECT_EQ(undoCopies_, 1) << c.name;
        EXPECT_EQ(view_.closes, 1) << c.name;
        EXPECT_EQ(samplesOf(wave(), 100, 100), Samples(100, c.copies ? 55 : 9)) << c.name;
        EXPECT_EQ(samplesOf(wave(), 99, 1), Samples{9}) << c.name;
        EXPECT_EQ(samplesOf(wave(), 200, 1), Samples{9}) << c.name;
        EXPECT_EQ(samplesOf(WaveHandle[1 - CurWave], 0, 4096), Samples(4096, 9)) << c.name;
    }
}

// A single page with a bad expression leaves the wave untouched, while the run over all pages
// copies the failing page's flat samples.
TEST_F(CreateSessionTest, PageOkFailingExpressionKeepsTheWave) {
    setPage(5, kWaveExpression, 0, 10);
    pageAt(5).ExprText = QStringLiteral("(");
    CurPage = 5;
    fillSamples(wave(), 0, 4096, 9);
    session_->Btn_OK_Click();
    EXPECT_EQ(view_.closes, 0);
    EXPECT_EQ(boxes_.shownTexts().size(), 1);
    EXPECT_EQ(samplesOf(wave(), 0, 4096), Samples(4096, 9));
}

TEST_F(CreateSessionTest, OkRunsCopyAFractionalPageExactly) {
    // Both OK runs have to use the same rounding of the page's ends as the generator.
    for (bool all : {true, false}) {
        Reset_CreatePages(0, 201);
        setPage(1, kWaveDC, 10.5, 20.5);
        pageAt(1).Param[kParamOffset] = 77;
        CurPage = 1;
        fillSamples(wave(), 0, 4096, 9);
        // The buffer holds 3 around the page, so a copy one sample too wide would bring a 3 into
        // the wave.
        fillSamples(CreateBuffer, 0, 4096, 3);
        session_->PageModified = true;
        if (all)
            session_->Btn_Confirm_Click();
        else
            session_->Btn_OK_Click();
        // Samples 9 to 21: the page from 10.5 to 20.5 sets 11 to 20, and 9, 10 and 21 keep the 9.
        EXPECT_EQ(samplesOf(wave(), 9, 13), (Samples{9, 9, 77, 77, 77, 77, 77, 77, 77, 77, 77, 77, 9}))
            << (all ? "all pages" : "page");
    }
}

// OK keeps the generated operand, while Cancel and the close box set its samples to 0. The main
// window's wave isn't touched in any of the three cases.
TEST_F(CreateSessionTest, OperandOkCancelAndClose) {
    struct Case {
        const char* name;
        int action;  // 0 OK, 1 Cancel, 2 close box
        bool kept;
    };
    const Case cases[] = {{"ok_keeps_the_operand", 0, true},
                          {"cancel_empties_it", 1, false},
                          {"close_box_empties_it", 2, false}};
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        EditRanges[0] = {100, 110};
        // prepare(false) switches to page 0, so the session has to remember this number and put it
        // back when it closes.
        CurPage = 37;
        CreateSession session(&view_, host_);
        session.prepare(false, operand_);
        session.page().WaveKind = kWaveDC;
        session.page().Param[kParamOffset] = 44;
        // The markers cover 10 samples, written from 0. Sample 10 is the first one past them and
        // must keep the 9.
        fillSamples(operand_, 0, 20, 9);
        fillSamples(wave(), 0, 4096, 9);
        operandDrawn_ = returned_ = 0;
        if (c.action == 0) session.Btn_OK_Click();
        if (c.action == 1) session.Btn_Cancel_Click();
        // The recording view only counts closeDialog(), so the test makes the call that follows
        // when a real dialog closes. For the close box it is the only call.
        session.Form_QueryUnload();
        EXPECT_EQ(samplesOf(operand_, 0, 11), c.kept ? (Samples{44, 44, 44, 44, 44, 44, 44, 44, 44, 44, 9})
                                                     : (Samples{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}))
            << c.name;
        EXPECT_EQ(operandDrawn_, c.action == 0 ? 1 : 0) << c.name;
        // Exactly one return to the operation, although a button and the unloading both ran.
        EXPECT_EQ(returned_, 1) << c.name;
        EXPECT_EQ(undoCopies_, 0) << c.name << ": an operand takes no undo copy";
        EXPECT_EQ(samplesOf(wave(), 0, 4096), Samples(4096, 9)) << c.name;
        EXPECT_EQ(CurPage, 37) << c.name << ": the main window's current page comes back";
    }
}

// Text_LostFocus() returns the text the field is to show. A refused entry leaves the stored value
// alone and returns that value's text, so the field goes back to it.
TEST_F(CreateSessionTest, ParameterEntries) {
    struct Case {
        const char* name;
        int index;
        const char* typed;
        const char* shown;
        double stored;
    };
    // Page 3 from 1000 to 2000 in a 4096-point memory, samples and codes.
    const Case cases[] = {
        {"offset", 0, "100", "100.0000", 100},
        {"offset_below_range_refused", 0, "-40000", "0.000000", 0},
        {"offset_minus_32768_accepted", 0, "-32768", "-32767.0", -32768},
        {"size_up_to_the_memory_end", 1, "3096", "3096.000", 3096},
        {"size_past_the_end_refused", 1, "3097", "1000.000", 1000},
        {"size_negative_refused", 1, "-1", "1000.000", 1000},
        {"amplitude_any_value", 2, "-5", "-5.00000", -5},
        {"cycle_zero", 3, "0", "0", 0},
        {"cycle_prefix", 3, "2k", "2000", 2000},
        {"cycle_negative_refused", 3, "-1", "1", 1},
        {"phase_360", 4, "360", "360", 360},
        {"phase_minus_360", 4, "-360", "-360", -360},
        {"phase_360_5_refused", 4, "360.5", "0", 0},
        {"symmetry_100", 5, "100", "100", 100},
        {"duty_0", 6, "0", "0", 0},
        {"transition_101_refused", 7, "101", "0", 0},
        {"no_number_reads_0", 5, "abc", "0", 0},
    };
    for (const Case& c : cases) {
        // Puts back the defaults that refused entries must return, such as cycle 1 and phase 0.
        Reset_CreatePages(0, 201);
        setPage(3, kWaveSin, 1000, 2000);
        CurPage = 3;
        EXPECT_EQ(session_->Text_LostFocus(c.index, QString::fromLatin1(c.typed)),
                  QString::fromLatin1(c.shown))
            << c.name;
        EXPECT_EQ(pageAt(3).Param[size_t(c.index)], c.stored) << c.name;
    }
    // Size moves the end and marker B with it.
    Reset_CreatePages(0, 201);
    setPage(3, kWaveSin, 1000, 2000);
    CurPage = 3;
    // The start stays and the end follows: 1000 + 500 = 1500.
    session_->Text_LostFocus(kParamSize, QStringLiteral("500"));
    EXPECT_EQ(pageAt(3).PageEnd, 1500);
    EXPECT_EQ(EditRanges[0].MarkB, 1500);
}

// A changed parameter drops the control points and their count. Leaving a field without changing
// it must keep them, since merely tabbing through the dialog passes here as well.
TEST_F(CreateSessionTest, ParameterEntryClearsTheControlPointMark) {
    setPage(3, kWaveSin, 0, 100);
    CurPage = 3;
    DeviceInfo.CtrlPointValid = 1;
    DeviceInfo.CtrlPointCount = 30;
    session_->Text_LostFocus(kParamCycle, QStringLiteral("1"));  // unchanged: nothing
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 1);
    session_->Text_LostFocus(kParamCycle, QStringLiteral("3"));
    EXPECT_EQ(DeviceInfo.CtrlPointValid, 0);
    EXPECT_EQ(DeviceInfo.CtrlPointCount, 0);
}

// Both field texts are passed on each call, and the index says which one was edited. If the edited
// end crosses the other one, the other moves along, so the range is never negative: a start of
// 2500 over an end of 2000 gives 2500 to 2500 with size 0.
TEST_F(CreateSessionTest, RangeEntries) {
    struct Case {
        const char* name;
        int index;
        const char* start;
        const char* end;
        double pageStart, pageEnd;
    };
    // In the last case the edited start is the old value, so the call ends there and the different
    // end text of 2500 is ignored.
    const Case cases[] = {
        {"start", 0, "500", "2000", 500, 2000},
        {"end", 1, "1000", "3000", 1000, 3000},
        {"start_above_end_moves_the_end", 0, "2500", "2000", 2500, 2500},
        {"end_below_start_moves_the_start", 1, "1000", "800", 800, 800},
        {"negative_start_pulled_to_0", 0, "-5", "2000", 0, 2000},
        {"end_beyond_memory_pulled_to_it", 1, "1000", "99999", 1000, 4096},
        {"same_start_refused", 0, "1000", "2500", 1000, 2000},
    };
    for (const Case& c : cases) {
        Reset_CreatePages(0, 201);
        setPage(3, kWaveSin, 1000, 2000);
        CurPage = 3;
        session_->PageModified = false;
        session_->Text_X_LostFocus(c.index, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
        EXPECT_EQ(pageAt(3).PageStart, c.pageStart) << c.name;
        EXPECT_EQ(pageAt(3).PageEnd, c.pageEnd) << c.name;
        EXPECT_EQ(pageAt(3).Param[kParamSize], c.pageEnd - c.pageStart) << c.name;
        // The modified mark and the markers follow only a real change of the range.
        const bool changed = c.pageStart != 1000 || c.pageEnd != 2000;
        EXPECT_EQ(session_->PageModified, changed) << c.name;
        if (changed) {
            EXPECT_EQ(EditRanges[0].MarkA, c.pageStart) << c.name;
            EXPECT_EQ(EditRanges[0].MarkB, c.pageEnd) << c.name;
        }
    }
}

TEST_F(CreateSessionTest, TheFieldNotEditedKeepsItsExactPosition) {
    DeviceInfo.XUnit = 1;
    // 1003 samples show as a cut time text that reads back as another position.
    ASSERT_NE(XValue_To_Index(EngVal(Text_XValueLong(1003))), 1003.0);
    setPage(3, kWaveDC, 1000, 1003);
    CurPage = 3;
    // The end is passed as the field shows it. Because it wasn't edited, the page must keep the
    // exact 1003 and not the position its shortened text stands for.
    session_->Text_X_LostFocus(0, QStringLiteral("0"), Text_XValueLong(1003));
    EXPECT_EQ(pageAt(3).PageStart, 0);
    EXPECT_EQ(pageAt(3).PageEnd, 1003);
    EXPECT_EQ(pageAt(3).Param[kParamSize], 1003);
}

// Blanks around an entry don't count as a change. Texts that are too long are cut, expressions to
// 1024 characters and constants to 944.
TEST_F(CreateSessionTest, TextEntriesSetPageModifiedOnlyWhenChanged) {
    setPage(3, kWaveExpression, 0, 10);
    pageAt(3).ExprText = QStringLiteral("x");
    CurPage = 3;
    session_->PageModified = false;
    session_->Txt_Expr_LostFocus(QStringLiteral("  x  "));
    EXPECT_FALSE(session_->PageModified);
    session_->Txt_Expr_LostFocus(QString(2000, QLatin1Char('y')));
    EXPECT_TRUE(session_->PageModified);
    EXPECT_EQ(pageAt(3).ExprText.size(), 1024);
    session_->PageModified = false;
    session_->Txt_Const_LostFocus(QString(2000, QLatin1Char('c')));
    EXPECT_TRUE(session_->PageModified);
    EXPECT_EQ(pageAt(3).ConstText.size(), 944);
}

TEST_F(CreateSessionTest, ChoosingAFunction) {
    setPage(3, kWaveSin, 0, 10, false);
    CurPage = 3;
    session_->PageModified = false;
    // While the program fills the list nothing but PageModified changes.
    ControlsUpdating = true;
    session_->Comb_Wave_Click(kWaveExpression);
    ControlsUpdating = false;
    EXPECT_EQ(pageAt(3).WaveKind, kWaveSin);
    EXPECT_TRUE(session_->PageModified);
    session_->PageModified = false;
    session_->Comb_Wave_Click(kWaveSquare);
    EXPECT_EQ(pageAt(3).WaveKind, kWaveSquare);
    // A choice of square leaves the mark off, while the expression sets it, because such a page
    // has to be computed before it shows its values.
    EXPECT_FALSE(session_->PageModified);
    EXPECT_TRUE(pageAt(3).Effect) << "a function choice is a first touch";
    session_->Comb_Wave_Click(kWaveExpression);
    EXPECT_TRUE(session_->PageModified);
}

TEST_F(CreateSessionTest, SeedsComeFromTheSource) {
    struct Case {
        double draw;
        int32_t seed;
    };
    const Case cases[] = {{0.0, 0}, {0.125, 12}, {0.135, 14}, {0.999, 100}, {0.5, 50}};
    for (const Case& c : cases) {
        setCreateSeedSource([&] { return c.draw; });
        EXPECT_EQ(drawCreateSeed(), c.seed) << c.draw;
    }
    // The same seed gives the same noise page.
    setCreateSeedSource([] { return 0.33; });
    setPage(1, kWaveNoise, 0, 64);
    CreateSession::seedRandom();
    session_->Make_Wave(1);
    const Samples first = samplesOf(CreateBuffer, 0, 64);
    // Seeding again is what makes the second page equal; without it the noise would go on from
    // where the first page stopped.
    CreateSession::seedRandom();
    session_->Make_Wave(1);
    EXPECT_EQ(samplesOf(CreateBuffer, 0, 64), first);
    // The source is global, so the fixed one is removed here and doesn't reach later tests.
    setCreateSeedSource({});
}

}  // namespace
