/*
 * Checks the caption catalogue from parsing to display: rows are parsed and resolved, setters
 * write them to forms made by buildCaptionTestForm(), and the result is read back as text in
 * English and Japanese. Further tests cover the global label lists and the texts put together at
 * run time, such as window titles, the undo entry, the transfer lists and the version line. The
 * code under test reads and writes globals (EnglishMode, ControlsUpdating, WaveFileName, the label
 * lists), so a test has to set what it depends on and put back what would disturb the next one.
 * LanguageScope does that for the language, even when an ASSERT leaves the test early.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <string>

#include "CaptionTestForms.h"
#include "QtPrinters.h"
#include "core/Captions.h"
#include "core/Language.h"
#include "core/TextTables.h"
#include "core/state.h"

namespace {

// Runs a test body in one language and puts the flag back afterwards.
class LanguageScope {
public:
    // The initialiser copies the old flag before the body overwrites it. Because each scope keeps
    // its own copy, scopes can be nested and unwind in the right order.
    explicit LanguageScope(bool english) : before_(EnglishMode) { EnglishMode = english; }
    ~LanguageScope() { EnglishMode = before_; }

private:
    bool before_;
};

// What a control shows for a property, as the user would read it.
QString shown(QObject* o, CaptionProperty property, int index = 0) {
    // The property is looked at before the kind of control. The static casts check nothing, so a
    // caller must pass a widget for Title and a QTabWidget for Tab.
    if (property == CaptionProperty::Title) return static_cast<QWidget*>(o)->windowTitle();
    if (property == CaptionProperty::ToolTip) {
        // An action is not a widget, so it has to be caught here before the cast to QWidget below.
        if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
        return static_cast<QWidget*>(o)->toolTip();
    }
    if (property == CaptionProperty::Tab) return static_cast<QTabWidget*>(o)->tabText(index);
    // A list gives all its items joined with '|', whatever index was passed. The expected texts in
    // the tables are written the same way, so one comparison covers the number, order and wording
    // of the items.
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items.join(u'|');
    }
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    // The common base class serves both the push buttons and the radio buttons of the test forms.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    // Kinds without a branch above, a line edit among them, end here. The marker differs from an
    // empty string, so it can't pass for an empty caption.
    return QStringLiteral("<no text>");
}

// Takes control names as the catalogue writes them: "." is the window itself, any other name is
// searched for among all descendants. The result is null when nothing has that name.
QObject* control(QWidget* form, const char* name) {
    if (QString::fromLatin1(name) == QLatin1String(".")) return form;
    return form->findChild<QObject*>(QString::fromLatin1(name));
}

TEST(CaptionCatalogue, LoadsWithoutRefusedRows) {
    QStringList errors;
    // Parsed here directly because this call hands out the list of refused rows. The row count is
    // then held against captionCatalogue(), which the other tests work with.
    const auto rows = parseCaptionCatalogue(readTextResource(QStringLiteral("captions.tsv")), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(rows.size(), captionCatalogue().size());
    EXPECT_TRUE(Check_LabelListRows().isEmpty()) << Check_LabelListRows().join(u'\n').toStdString();
}

TEST(CaptionCatalogue, CoversEveryWindowWithCaptions) {
    QStringList forms = captionFormNames();
    // Sorted on both sides, so the test depends on which windows have captions and not on the
    // order in which the catalogue mentions them.
    forms.sort();
    EXPECT_EQ(forms, (QStringList{"CalcDialog", "CreateDialog", "ElasticDialog", "MainWindow", "PrintDialog",
                                  "PwfDialog", "SplineDialog", "SystemDialog", "VersionDialog"}));
}

TEST(CaptionCatalogue, RefusesMalformedRows) {
    QStringList errors;
    // Six bad rows, each with one defect: an unknown property, a tab index that is no number, a
    // phrase without a name, a bare list, an empty setter and a missing last column. The seventh
    // is well formed and must survive its bad neighbours, which gives one row and six errors.
    const auto rows = parseCaptionCatalogue(
        "S\tF\tC\tnosuchproperty\ta\tb\n"
        "S\tF\tC\ttab:x\ta\tb\n"
        "S\tF\tC\tphrase:\ta\tb\n"
        "S\t.\tUnitSetupLabel\tlist\ta\tb\n"
        "\tF\tC\ttext\ta\tb\n"
        "S\tF\tC\ttext\ta\n"
        "S\tF\tC\ttab:2\ta\tb\n",
        &errors);
    // ASSERT, since the next lines read rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].property, CaptionProperty::Tab);
    EXPECT_EQ(rows[0].index, 2);
    EXPECT_EQ(errors.size(), 6);
}

// Every row of a window finds a control of that window. The real windows run
// Check_CaptionRows the same way in their own tests.
class CaptionRowsResolve : public ::testing::TestWithParam<QString> {};

// Also shows that the form builder and Check_CaptionRows agree on which kind of control suits each
// name; the tests further down rely on such forms.
TEST_P(CaptionRowsResolve, OnATestFormBuiltFromTheNames) {
    auto form = buildCaptionTestForm(GetParam());
    const QStringList problems = Check_CaptionRows(form.get(), GetParam());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

// The same nine names as in CoversEveryWindowWithCaptions. That test fails when the catalogue
// gains a window, but the new name has to be added here as well to get its rows checked.
INSTANTIATE_TEST_SUITE_P(Windows, CaptionRowsResolve,
                         ::testing::Values("MainWindow", "CreateDialog", "SplineDialog", "CalcDialog",
                                           "ElasticDialog", "SystemDialog", "PrintDialog", "PwfDialog",
                                           "VersionDialog"),
                         [](const auto& info) { return info.param.toStdString(); });

TEST(CheckCaptionRows, ReportsMissingControlsAndControlsOfTheWrongKind) {
    auto form = buildCaptionTestForm(QStringLiteral("CreateDialog"));
    // Deleting a child also takes it out of its parent's list of children, so a later search by
    // name no longer finds it.
    delete form->findChild<QObject*>(QStringLiteral("Label_Param(3)"));
    auto* wave = form->findChild<QComboBox*>(QStringLiteral("Comb_Wave"));
    // The real list must be gone before a label takes over its name; with two controls of one name
    // the search could still return the list.
    delete wave;
    (new QLabel(form.get()))->setObjectName(QStringLiteral("Comb_Wave"));  // a list can't be a label
    const QStringList problems = Check_CaptionRows(form.get(), QStringLiteral("CreateDialog"));
    EXPECT_EQ(problems.filter(QStringLiteral("Label_Param(3) not found")).size(), 1)
        << problems.join(u'\n').toStdString();
    EXPECT_EQ(problems.filter(QStringLiteral("Comb_Wave cannot show")).size(), 6);  // one per item
    // One missing label plus six list items make seven, so the untouched controls of the form must
    // not be reported at all.
    EXPECT_EQ(problems.size(), 7);
}

TEST(CheckCaptionRows, ReportsTooFewTabsAndNoWindow) {
    auto form = buildCaptionTestForm(QStringLiteral("SystemDialog"));
    // With one page gone, one row's index lies past the last tab, while the rows for the lower
    // indexes still resolve. That is the single problem expected below.
    form->findChild<QTabWidget*>(QStringLiteral("SSTab"))->removeTab(3);
    const QStringList problems = Check_CaptionRows(form.get(), QStringLiteral("SystemDialog"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("SSTab")));
    // A null window has to be reported as a problem; an empty list would look like a window whose
    // rows all resolve.
    EXPECT_FALSE(Check_CaptionRows(nullptr, QStringLiteral("SystemDialog")).isEmpty());
}

// Texts whose exact bytes matter: half-width katakana, full-width blanks,
// leading blanks, the full-width tilde, the first and last rows of tables.
struct ExactText {
    const char* name;
    const char* form;
    const char* setter;
    const char* control;
    CaptionProperty property;
    // Page to read for a Tab row; the rows for other properties carry 0, which shown() ignores.
    int tab;
    // Both texts are UTF-8. For an Item row they hold the whole list with '|' between the items.
    const char* english;
    const char* japanese;
};

// GoogleTest finds this overload by the argument's type and prints the name on failure; without it
// the struct would be dumped as raw bytes.
void PrintTo(const ExactText& c, std::ostream* os) { *os << c.name; }

// Escaped bytes keep half-width and full-width forms apart, which look much alike in an editor.
// Where the English text is "design", the setter must leave the control alone in English: the form
// builder's own text is expected to be still there.
const ExactText kExactTexts[] = {
    {"MainMenuFirstRowHalfWidthKatakana", "MainWindow", "Set_MainMenuText", "Menu_File",
     CaptionProperty::Text, 0, "&File", "\xef\xbe\x8c\xef\xbd\xa7\xef\xbd\xb2\xef\xbe\x99(&F)"},
    {"MainMenuLastMenuRow", "MainWindow", "Set_MainMenuText", "Menu_Version", CaptionProperty::Text, 0,
     "&About",
     "\xef\xbe\x8a\xef\xbe\x9e\xef\xbd\xb0\xef\xbd\xbc\xef\xbe\x9e\xef\xbd\xae\xef\xbe\x9d\xe6\x83\x85\xe5"
     "\xa0\xb1(&A)"},
    {"YZoomGoesTo256", "MainWindow", "Set_MainMenuText", "Comb_YZoom", CaptionProperty::Item, 0,
     "1:1|1:2|1:4|1:8|1:16|1:32|1:64|1:128|1:256", "1:1|1:2|1:4|1:8|1:16|1:32|1:64|1:128|1:256"},
    {"XZoomStopsAt128", "MainWindow", "Set_MainMenuText", "Comb_XZoom(1)", CaptionProperty::Item, 0,
     "1:1|1:2|1:4|1:8|1:16|1:32|1:64|1:128", "1:1|1:2|1:4|1:8|1:16|1:32|1:64|1:128"},
    {"MarkerLabelLeadingBlanks", "MainWindow", "Set_MainLabelText", "Label_MarkA_Y", CaptionProperty::Text, 0,
     "   A(Y)", "   A(Y)"},
    {"MarkerLabelKatakanaWithAccessKey", "MainWindow", "Set_MainLabelText", "Label_MarkA_X",
     CaptionProperty::Text, 0, "Mrk&A(X)", "\xef\xbe\x8f\xef\xbd\xb0\xef\xbd\xb6&A(X)"},
    {"PatternButtonLastRow", "MainWindow", "Set_MainLabelText", "Btn_Pattern(3)", CaptionProperty::Text, 0,
     "Pattern(&*)", "\xef\xbe\x8a\xef\xbe\x9f\xef\xbe\x80\xef\xbd\xb0\xef\xbe\x9d(&*)"},
    {"CreateTitle", "CreateDialog", "Set_CreateDialogText", ".", CaptionProperty::Title, 0,
     "Trevan Ondrel - Waveform Create", "Trevan Ondrel - \xe6\xb3\xa2\xe5\xbd\xa2\xe7\x94\x9f\xe6\x88\x90"},
    {"FullWidthTilde", "CreateDialog", "Set_CreateDialogText", "Label_To", CaptionProperty::Text, 0, "to",
     "\xef\xbd\x9e"},
    {"CreateToolTip", "CreateDialog", "Set_CreateDialogText", "Btn_Confirm", CaptionProperty::ToolTip, 0,
     "Creates waveforms of all the pages for which [Valid] is set.",
     "[\xe6\x9c\x89\xe5\x8a\xb9]"
     "\xe3\x81\xab\xe8\xa8\xad\xe5\xae\x9a\xe3\x81\x97\xe3\x81\x9f\xe5\x85\xa8\xe3\x83\x9a"
     "\xe3\x83\xbc\xe3\x82\xb8\xe3\x81\xae\xe6\xb3\xa2\xe5\xbd\xa2\xe3\x82\x92\xe4\xbd\x9c\xe6\x88\x90\xe3"
     "\x81\x97"
     "\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"},
    {"FunctionList", "CreateDialog", "Set_CreateDialogText", "Comb_Wave", CaptionProperty::Item, 0,
     "Sin|Triangle|Square|Noise|DC Volts|Expression",
     "\xe6\xad\xa3\xe5\xbc\xa6\xe6\xb3\xa2|\xe4\xb8\x89\xe8\xa7\x92\xe6\xb3\xa2|"
     "\xe6\x96\xb9\xe5\xbd\xa2\xe6\xb3\xa2|"
     "\xe3\x83\x8e\xe3\x82\xa4\xe3\x82\xba|DC|\xe6\xb3\xa2\xe5\xbd\xa2\xe9\x96\xa2\xe6\x95\xb0"},
    {"CreateCancelLastCaption", "CreateDialog", "Set_CreateDialogText", "Btn_Cancel", CaptionProperty::Text,
     0, "Cancel", "\xef\xbd\xb7\xef\xbd\xac\xef\xbe\x9d\xef\xbd\xbe\xef\xbe\x99"},
    {"SplineInsertLastRow", "SplineDialog", "Set_SplineDialogText", "Btn_Insrt", CaptionProperty::Text, 0,
     "&Insert", "\xe6\x8c\xbf\xe5\x85\xa5(&I)"},
    {"OperatorList", "CalcDialog", "Set_CalcDialogText", "Comb_Comp", CaptionProperty::Item, 0, "+|-|*|/",
     "+|-|*|/"},
    {"ElasticEndThreeBlanks", "ElasticDialog", "Set_ElasticDialogText", "Label(1)", CaptionProperty::Text, 0,
     "&End   X=", "\xe7\xb5\x82\xe4\xba\x86\xe7\x82\xb9(&E)X="},
    {"ElasticFullWidthBlanks", "ElasticDialog", "Set_ElasticDialogText", "Label(2)", CaptionProperty::Text, 0,
     "        Y=", "\xe3\x80\x80\xe3\x80\x80\xe3\x80\x80   Y="},
    {"ElasticFullWidthBlanksSecond", "ElasticDialog", "Set_ElasticDialogText", "Label(3)",
     CaptionProperty::Text, 0, "        Y=", "\xe3\x80\x80\xe3\x80\x80\xe3\x80\x80   Y="},
    {"ElasticOkLastRow", "ElasticDialog", "Set_ElasticDialogText", "Btn_OK", CaptionProperty::Text, 0, "OK",
     "OK"},
    {"SystemTab0", "SystemDialog", "Set_SystemDialogText", "SSTab", CaptionProperty::Tab, 0, "&System",
     "\xef\xbd\xbc\xef\xbd\xbd\xef\xbe\x83\xef\xbe\x91\xe8\xa8\xad\xe5\xae\x9a"},
    {"SystemTab3", "SystemDialog", "Set_SystemDialogText", "SSTab", CaptionProperty::Tab, 3, "&Oscillator",
     "\xe7\x99\xba\xe6\x8c\xaf\xe5\x99\xa8\xe8\xa8\xad\xe5\xae\x9a"},
    {"TransferButtonHalfWidthBlank", "SystemDialog", "Set_SystemDialogText", "Btn_Trans(1)",
     CaptionProperty::Text, 0, "&Transfer Data",
     "\xe6\xb3\xa2\xe5\xbd\xa2\xef\xbe\x83\xef\xbe\x9e\xef\xbd\xb0\xef\xbe\x80\xe8\xbb\xa2\xe9\x80\x81 (&W)"},
    {"UnitListCustom", "SystemDialog", "Set_SystemDialogText", "Comb_Unit(0)", CaptionProperty::Item, 0,
     "Address|Time|User Unit",
     "\xef\xbd\xb1\xef\xbe\x84\xef\xbe\x9e\xef\xbe\x9a\xef\xbd\xbd|\xe6\x99\x82\xe9\x96\x93|"
     "\xef\xbd\xb6\xef\xbd\xbd\xef\xbe\x80\xef\xbe\x91"},
    {"AmplitudeRangeList", "SystemDialog", "Set_SystemDialogText", "Comb_AmplLim", CaptionProperty::Item, 0,
     "Norm +/-FS|Norm 0/+FS|Norm -FS/0|Inv +/-FS|Inv 0/+FS|Inv -FS/0",
     "Norm +/-FS|Norm 0/+FS|Norm -FS/0|Inv +/-FS|Inv 0/+FS|Inv -FS/0"},
    {"SystemFrame3", "SystemDialog", "Set_SystemDialogText", "Frame(3)", CaptionProperty::Text, 0,
     "[Oscillator Setup]", "[\xe7\x99\xba\xe6\x8c\xaf\xe5\x99\xa8\xe8\xa8\xad\xe5\xae\x9a]"},
    {"PrintLastCaption", "PrintDialog", "Set_PrintDialogText", "Btn_Prt(1)", CaptionProperty::Text, 0,
     "Select &Font...",
     "\xef\xbe\x8c\xef\xbd\xab\xef\xbe\x9d\xef\xbe\x84\xe3\x81\xae\xe6\x8c\x87\xe5\xae\x9a(&F)..."},
    {"PwfTitle", "PwfDialog", "Set_PwfDialogText", ".", CaptionProperty::Title, 0,
     "Trevan Ondrel - Parameter-variable Waveforms",
     "Trevan Ondrel - "
     "\xef\xbe\x8a\xef\xbe\x9f\xef\xbe\x97\xef\xbe\x92\xef\xbe\x80\xe5\x8f\xaf\xe5\xa4\x89\xe6\xb3\xa2"
     "\xe5\xbd\xa2\xe7\x94\x9f\xe6\x88\x90"},
    {"PwfEnglishKeepsDesign", "PwfDialog", "Set_PwfDialogText", "Menu_AllClear", CaptionProperty::Text, 0,
     "design",
     "\xe5\x85\xa8\xef\xbe\x8d\xef\xbe\x9f\xef\xbd\xb0\xef\xbd\xbc\xef\xbe\x9e\xef\xbd\xb8\xef\xbe\x98\xef"
     "\xbd\xb1(&A)"},
    {"PwfEnglishKeepsDesignParam", "PwfDialog", "Set_PwfDialogText", "Label_Param(5)", CaptionProperty::Text,
     0, "design", "\xe5\x82\xbe\xe6\x96\x9c(&M)"},
    {"VersionTitle", "VersionDialog", "Set_VersionText", ".", CaptionProperty::Title, 0,
     "Version Information",
     "\xef\xbe\x8a\xef\xbe\x9e\xef\xbd\xb0\xef\xbd\xbc\xef\xbe\x9e\xef\xbd\xae\xef\xbe\x9d\xe6\x83\x85\xe5"
     "\xa0\xb1"},
};

class ExactCaption : public ::testing::TestWithParam<ExactText> {};

TEST_P(ExactCaption, ByteForByteInBothLanguages) {
    const ExactText& c = GetParam();
    // Each language gets a new form. On a shared one, a caption that the Japanese pass failed to
    // write would show the English text, and a skipped one could not be told by its "design".
    for (bool english : {true, false}) {
        LanguageScope language(english);
        auto form = buildCaptionTestForm(QString::fromLatin1(c.form));
        Apply_Captions(form.get(), QString::fromLatin1(c.setter));
        QObject* o = control(form.get(), c.control);
        ASSERT_NE(o, nullptr);
        // Compared as UTF-8 bytes, so a half-width letter never counts as equal to its full-width
        // form.
        EXPECT_EQ(shown(o, c.property, c.tab).toUtf8(), QByteArray(english ? c.english : c.japanese))
            << (english ? "English" : "Japanese");
    }
}

// The name field becomes part of the test's name, so within the table it must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ExactCaption, ::testing::ValuesIn(kExactTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Every text row of every window lands in its control, in each language.
TEST(ApplyCaptions, EveryRowReachesItsControl) {
    for (bool english : {true, false}) {
        LanguageScope language(english);
        for (const QString& formName : captionFormNames()) {
            auto form = buildCaptionTestForm(formName);
            QStringList setters;
            for (const CaptionRow& row : captionCatalogue())
                if (row.form == formName && !setters.contains(row.setter)) setters << row.setter;
            // All setters of the window run before anything is compared, so a setter that
            // overwrites the caption of another one is noticed too.
            for (const QString& setter : setters) Apply_Captions(form.get(), setter);
            QMap<QObject*, QStringList> items;
            for (const CaptionRow& row : captionCatalogue()) {
                // A row without a text in the current language has nothing to compare and is
                // passed over.
                if (row.form != formName || row.text().isEmpty()) continue;
                QObject* target = findCaptionTarget(form.get(), row);
                if (row.property == CaptionProperty::Item) {
                    // Each row carries a single item. They are gathered per list in catalogue
                    // order and compared as a whole after the loop, which also reveals surplus or
                    // swapped items.
                    items[target] << row.text();
                } else if (row.property != CaptionProperty::Phrase && row.property != CaptionProperty::Uses &&
                           row.property != CaptionProperty::List && row.property != CaptionProperty::Value) {
                    // The index picks the page of a Tab row. The row's line in the message leads
                    // straight to the entry in the catalogue.
                    EXPECT_EQ(shown(target, row.property, row.index), row.text())
                        << formName.toStdString() << " line " << row.line;
                }
            }
            for (auto it = items.begin(); it != items.end(); ++it) {
                auto* combo = static_cast<QComboBox*>(it.key());
                EXPECT_EQ(shown(combo, CaptionProperty::Item), it.value().join(u'|'))
                    << combo->objectName().toStdString();
                // After filling, the first item must be the selected one.
                EXPECT_EQ(combo->currentIndex(), 0) << combo->objectName().toStdString();
            }
        }
    }
}

TEST(ApplyCaptions, MissingControlsAndNoWindowAreHarmless) {
    QWidget empty;
    Apply_Captions(&empty, QStringLiteral("Set_SystemDialogText"));
    Apply_Captions(nullptr, QStringLiteral("Set_CreateDialogText"));
    Apply_Captions(&empty, QStringLiteral("NoSuchSetter"));
    // The "." rows aim at the window itself, which exists even without any controls, so the title
    // may have been set. Both outcomes are accepted, but no foreign title.
    EXPECT_TRUE(empty.windowTitle().isEmpty() || empty.windowTitle().startsWith(QLatin1String("Trevan")));
}

// The list-filling setters raise ControlsUpdating while they select, so a
// handler that honours it sees the change as the program's own.
TEST(ApplyCaptions, ListSelectionsRunUnderControlsUpdating) {
    struct Case {
        const char* form;
        const char* setter;
        const char* list;
    };
    const Case cases[] = {
        {"CreateDialog", "Set_CreateDialogText", "Comb_Wave"},
        {"MainWindow", "Set_MainMenuText", "Comb_YZoom"},
        {"CalcDialog", "Set_CalcDialogText", "Comb_Comp"},
        {"SystemDialog", "Set_SystemDialogText", "Comb_AmplLim"},
    };
    for (const Case& c : cases) {
        // Starts lowered, so a true recorded by the handler below can only come from the setter.
        ControlsUpdating = false;
        auto form = buildCaptionTestForm(QString::fromLatin1(c.form));
        auto* combo = form->findChild<QComboBox*>(QString::fromLatin1(c.list));
        std::vector<std::pair<int, bool>> changes;
        // Records the flag as it stands at the moment of the change, just as a real handler would
        // see it. Qt selects item 0 by itself when the first entry goes into an empty list, so
        // raising the flag only around a later selection could come too late.
        QObject::connect(combo, &QComboBox::currentIndexChanged,
                         [&](int i) { changes.emplace_back(i, ControlsUpdating); });
        Apply_Captions(form.get(), QString::fromLatin1(c.setter));
        // ASSERT, because changes[0] is read next. A second entry would mean that handlers run
        // more than once for one filling of the list.
        ASSERT_EQ(changes.size(), 1u) << c.setter << ": one selection, item 0";
        EXPECT_EQ(changes[0], std::make_pair(0, true)) << c.setter;
        EXPECT_FALSE(ControlsUpdating) << c.setter << " lowers the flag at its end";
    }
}

TEST(ApplyCaptions, LabelSettersLeaveControlsUpdatingAlone) {
    for (const char* setter : {"Set_MainLabelText", "Set_SplineDialogText", "Set_VersionText"}) {
        // Both starting values are needed: a setter that always lowers the flag would pass with
        // false alone, and one that always raises it with true alone.
        for (bool before : {true, false}) {
            ControlsUpdating = before;
            // A main window serves for the spline and version setters too, as only the flag is
            // looked at here and not the captions.
            auto form = buildCaptionTestForm(QStringLiteral("MainWindow"));
            Apply_Captions(form.get(), QString::fromLatin1(setter));
            EXPECT_EQ(ControlsUpdating, before) << setter;
        }
    }
    // Leaves the global lowered for the tests that follow, even if an expectation above has
    // failed.
    ControlsUpdating = false;
}

struct ListEntry {
    const char* name;
    const char* setter;
    // Points to the global list itself, so the entry is read after the setter has filled it and
    // not from a copy made when the table was built.
    const QStringList* list;
    int index;
    const char* english;
    const char* japanese;
};

void PrintTo(const ListEntry& c, std::ostream* os) { *os << c.name; }

// The "Unfilled" rows and help slot 4 lie inside their list but have no text, so they must read as
// empty. In PwfPrintLast the literal is closed before the "5": a hex escape takes every hex digit
// that follows, so "\x805" would be read as one escape.
const ListEntry kListEntries[] = {
    {"UnitSetupFirst", "Set_CreateDialogText", &UnitSetupLabel, 0, "<Unit Setup>",
     "<\xe5\x8d\x98\xe4\xbd\x8d\xe8\xa8\xad\xe5\xae\x9a>"},
    {"UnitSetupLast", "Set_CreateDialogText", &UnitSetupLabel, 8, "Min to Max",
     "\xe6\x9c\x80\xe5\xb0\x8f\xe5\x80\xa4\xef\xbd\x9e\xe6\x9c\x80\xe5\xa4\xa7\xe5\x80\xa4"},
    {"UnitSetupUnfilled", "Set_CreateDialogText", &UnitSetupLabel, 9, "", ""},
    {"SystemPrintOffsetSwitch", "Set_PrintDialogText", &SystemPrintLabel, 16, "DC Offset ON/OFF",
     "\xef\xbd\xb5\xef\xbe\x8c\xef\xbd\xbe\xef\xbd\xaf\xef\xbe\x84ON/OFF"},
    {"SystemPrintLast", "Set_PrintDialogText", &SystemPrintLabel, 29, "Format",
     "\xe8\xbb\xa2\xe9\x80\x81\xe6\x96\xb9\xe5\xbc\x8f"},
    {"PagePrintLast", "Set_PrintDialogText", &PagePrintLabel, 13, "Transition", "\xe9\x81\xb7\xe7\xa7\xbb"},
    {"PagePrintUnfilled", "Set_PrintDialogText", &PagePrintLabel, 21, "", ""},
    {"PwfPrintLast", "Set_PrintDialogText", &PwfPrintLabel, 7, "Parameter5",
     "\xef\xbe\x8a\xef\xbe\x9f\xef\xbe\x97\xef\xbe\x92\xef\xbe\x80"
     "5"},
    {"HelpMain", "Set_HelpFileNames", &HelpFile, 6, "ONDRE.hlp", "ONDRJ.hlp"},
    {"HelpCreate", "Set_HelpFileNames", &HelpFile, 0, "ONDRCRTE.hlp", "ONDRCRTJ.hlp"},
    {"HelpSlot4Empty", "Set_HelpFileNames", &HelpFile, 4, "", ""},
};

class LabelListEntry : public ::testing::TestWithParam<ListEntry> {};

TEST_P(LabelListEntry, FilledByItsSetter) {
    const ListEntry& c = GetParam();
    for (bool english : {true, false}) {
        LanguageScope language(english);
        // The lists are globals and not controls, so the setter has to fill them even when there
        // is no window.
        Apply_Captions(nullptr, QString::fromLatin1(c.setter));
        // Guards at(), which must not be called with an index past the end.
        ASSERT_LT(c.index, c.list->size());
        EXPECT_EQ(c.list->at(c.index).toUtf8(), QByteArray(english ? c.english : c.japanese));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, LabelListEntry, ::testing::ValuesIn(kListEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// The sizes count empty slots as well: UnitSetupLabel has 10 entries although its last text sits
// at index 8. No setter is called first, so the sizes must not depend on one having run.
TEST(LabelLists, HaveTheirFixedSizes) {
    EXPECT_EQ(UnitSetupLabel.size(), 10);
    EXPECT_EQ(SystemPrintLabel.size(), 30);
    EXPECT_EQ(PagePrintLabel.size(), 22);
    EXPECT_EQ(PwfPrintLabel.size(), 11);
    EXPECT_EQ(HelpFile.size(), 7);
}

TEST(LabelLists, EnglishPwfDialogLeavesUnitSetupAsTheCreateDialogWroteIt) {
    LanguageScope language(true);
    // A marker that no caption uses: if it is still there after the English call, that call did
    // not write the entry.
    UnitSetupLabel[0] = QStringLiteral("written before");
    Set_PwfDialogText(nullptr);
    EXPECT_EQ(UnitSetupLabel[0], QStringLiteral("written before"));
    // Assigned directly to switch in the middle of the test; the scope above still restores the
    // value from before the test.
    EnglishMode = false;
    Set_PwfDialogText(nullptr);
    EXPECT_EQ(UnitSetupLabel[0].toUtf8(), QByteArray("<\xe5\x8d\x98\xe4\xbd\x8d\xe8\xa8\xad\xe5\xae\x9a>"));
}

// Memory-size list, transfer-format list and the controls they lock.
struct TransferFormatCase {
    const char* name;
    bool english;
    // True when control points may be transferred. The format list then gets its second entry and
    // selects it, and the memory size is locked.
    bool allowed;
    QStringList sizes;
    QStringList expectedSizes;
    const char* formats;
    int selectedFormat;
    // The default -1 and an index past the end both lead to the last entry: asking for 5 in a list
    // of two shows entry 1.
    int shownSize = -1;      // the entry asked for
    int expectedShown = -2;  // -2: the last entry
};

void PrintTo(const TransferFormatCase& c, std::ostream* os) { *os << c.name; }

class TransferFormat : public ::testing::TestWithParam<TransferFormatCase> {};

TEST_P(TransferFormat, RefillsBothListsAndLocksMemorySize) {
    const TransferFormatCase& c = GetParam();
    LanguageScope language(c.english);
    auto form = buildCaptionTestForm(QStringLiteral("SystemDialog"));
    auto* sizes = form->findChild<QComboBox*>(QStringLiteral("Comb_MSize"));
    auto* formats = form->findChild<QComboBox*>(QStringLiteral("Comb_Trns"));
    // Leftovers that the call must remove. They are added before the handler is connected, so the
    // selection Qt makes for "old" is not counted.
    sizes->addItems({"old", "entries"});
    std::vector<int> sizeChanges;
    QObject::connect(sizes, &QComboBox::currentIndexChanged, [&](int i) {
        // The reverse of the caption lists above: here the flag must be down, so that a handler
        // that honours it does its work for the new size.
        EXPECT_FALSE(ControlsUpdating) << "the memory-size handler must run";
        sizeChanges.push_back(i);
    });
    // Filling must not be signalled step by step: for three sizes the handler sees just 2, not 0
    // and then 2. With a single size the index is 0 before and after, yet the handler still has to
    // run once.
    Set_TransferFormatText(form.get(), c.sizes, c.shownSize, c.allowed);

    QStringList shownSizes;
    for (int i = 0; i < sizes->count(); ++i) shownSizes << sizes->itemText(i);
    EXPECT_EQ(shownSizes, c.expectedSizes);
    // For three sizes the default gives 3 - 1 = 2. For no sizes it gives -1, which is also what Qt
    // reports for a list without a selection.
    const int shownSize = c.expectedShown == -2 ? int(c.expectedSizes.size()) - 1 : c.expectedShown;
    EXPECT_EQ(sizes->currentIndex(), shownSize);
    // The memory-size handler runs once, for the chosen item (none for no item).
    if (c.expectedSizes.isEmpty())
        EXPECT_TRUE(sizeChanges.empty());
    else
        EXPECT_EQ(sizeChanges, std::vector<int>{shownSize});
    EXPECT_EQ(shown(formats, CaptionProperty::Item).toUtf8(), QByteArray(c.formats));
    EXPECT_EQ(formats->currentIndex(), c.selectedFormat);
    // Label and list are locked together, and the sense is inverted: allowing control points
    // disables both.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("Label_MSize"))->isEnabled(), !c.allowed);
    EXPECT_EQ(sizes->isEnabled(), !c.allowed);
    EXPECT_EQ(shown(control(form.get(), "Label_Trns"), CaptionProperty::Text).toUtf8(),
              QByteArray(c.english ? "Format" : "\xe8\xbb\xa2\xe9\x80\x81\xe6\x96\xb9\xe5\xbc\x8f"));
}

// The sizes with stray blanks show that blanks are cut at both ends while a tab stays: "  256K"
// becomes "256K", but "\t64K " becomes "\t64K".
INSTANTIATE_TEST_SUITE_P(
    Cases, TransferFormat,
    ::testing::Values(
        TransferFormatCase{"ControlPointsAllowed",
                           true,
                           true,
                           {" 64K ", "128K", "  256K"},
                           {"64K", "128K", "256K"},
                           "Array|Ctrl Point",
                           1},
        TransferFormatCase{"ArrayOnly", true, false, {"64K", "128K"}, {"64K", "128K"}, "Array", 0},
        TransferFormatCase{"JapaneseAllowed",
                           false,
                           true,
                           {"1M"},
                           {"1M"},
                           "\xe9\x85\x8d\xe5\x88\x97\xe5\xbd\xa2\xe5\xbc\x8f|"
                           "\xe5\x88\xb6\xe5\xbe\xa1\xe7\x82\xb9\xe5\xbd\xa2\xe5\xbc\x8f",
                           1},
        TransferFormatCase{"NoMemorySizes", true, false, {}, {}, "Array", 0},
        TransferFormatCase{"OnlyTabsAndBlanksKeepTabs", true, false, {"\t64K "}, {"\t64K"}, "Array", 0},
        TransferFormatCase{
            "RecordsSizeShown", true, false, {"4K", "16K", "64K"}, {"4K", "16K", "64K"}, "Array", 0, 1, 1},
        TransferFormatCase{
            "FirstSizeShown", true, true, {"4K", "16K"}, {"4K", "16K"}, "Array|Ctrl Point", 1, 0, 0},
        TransferFormatCase{
            "SizePastTheListShowsTheLast", true, false, {"4K", "16K"}, {"4K", "16K"}, "Array", 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransferFormat, WindowWithoutTheListsIsHarmless) {
    QWidget empty;
    // There is nothing to compare; the test passes when each call returns although the lists, or
    // the window itself, are absent.
    Set_TransferFormatText(&empty, {"64K"}, 0, true);
    Set_TransferFormatText(nullptr, {"64K"}, 0, true);
    Set_TransferFormats(nullptr, true);
}

TEST(MainTitle, SameInBothLanguages) {
    for (bool english : {true, false}) {
        LanguageScope language(english);
        QWidget window;
        Set_MainTitle(&window, QStringLiteral("Untitled"));
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Trevan Ondrel for QM5510/20 <Untitled>"));
        EXPECT_EQ(mainTitleText(QStringLiteral("a b.wdb")),
                  QStringLiteral("Trevan Ondrel for QM5510/20 <a b.wdb>"));
        // The call without a name takes it from this global. Only EXPECTs stand between here and
        // the restoring line, so a failure does not skip it.
        const QString before = WaveFileName;
        WaveFileName = QStringLiteral("wave1.wdb");
        Set_MainTitle(&window);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Trevan Ondrel for QM5510/20 <wave1.wdb>"));
        WaveFileName = before;
    }
}

struct UndoCase {
    // Holds a truth value in which -1 is true.
    int16_t undoState;
    bool english;
    const char* caption;
};

TEST(UndoMenuText, UndoOnlyWhileTheStateIsTrue) {
    // The states 1 and -2 are included because a plain test for non-zero would take them for true;
    // only -1 may show the undo caption.
    const UndoCase cases[] = {
        {-1, true, "&Undo"},
        {0, true, "&Redo"},
        {1, true, "&Redo"},
        {-2, true, "&Redo"},
        {-1, false, "\xe5\x85\x83\xe3\x81\xab\xe6\x88\xbb\xe3\x81\x99(&U)"},
        {0, false,
         "\xe5\x85\x83\xe3\x81\xab\xe6\x88\xbb\xe3\x81\x99\xe3\x82\x92\xe5\x8f\x96\xe3\x82\x8a\xe6\xb6\x88"
         "\xe3\x81\x99(&R)"},
    };
    for (const UndoCase& c : cases) {
        LanguageScope language(c.english);
        auto form = buildCaptionTestForm(QStringLiteral("MainWindow"));
        Set_UndoMenuText(form.get(), c.undoState);
        EXPECT_EQ(shown(control(form.get(), "Menu_Undo"), CaptionProperty::Text).toUtf8(),
                  QByteArray(c.caption))
            << "state " << c.undoState << (c.english ? " English" : " Japanese");
    }
    // Without a window the call has nothing to write and must simply return.
    Set_UndoMenuText(nullptr, -1);
}

struct DateCase {
    const char* name;
    QDate date;
    const char* text;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class FileDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(FileDate, EnglishMonthNames) {
    // The locale is passed in, so the month names don't depend on the settings of the machine.
    EXPECT_EQ(formatFileDate(GetParam().date, QLocale(QLocale::English, QLocale::UnitedStates)),
              QString::fromLatin1(GetParam().text));
}

// May, June and July are written out and followed by a blank; the other months are cut short and
// end with a dot, September after four letters. The day is not padded but the year is, so 999
// becomes "0999". An invalid date gives an empty text.
INSTANTIATE_TEST_SUITE_P(Months, FileDate,
                         ::testing::Values(DateCase{"MayShortNameAndBlank", QDate(2003, 5, 5), "May 5,2003"},
                                           DateCase{"JuneFullNameAndBlank", QDate(2003, 6, 5), "June 5,2003"},
                                           DateCase{"JulyFullNameAndBlank", QDate(2003, 7, 14),
                                                    "July 14,2003"},
                                           DateCase{"SeptemberCutToFour", QDate(2003, 9, 5), "Sept.5,2003"},
                                           DateCase{"SeptemberNinth", QDate(2003, 9, 9), "Sept.9,2003"},
                                           DateCase{"OctoberShortAndDot", QDate(2003, 10, 5), "Oct.5,2003"},
                                           DateCase{"JanuaryTwoDigitDay", QDate(2026, 1, 31), "Jan.31,2026"},
                                           DateCase{"DecemberFirst", QDate(1999, 12, 1), "Dec.1,1999"},
                                           DateCase{"YearWithFourDigits", QDate(999, 3, 2), "Mar.2,0999"},
                                           DateCase{"InvalidDate", QDate(), ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VersionText, VersionLineEndsWithTheProgramFileDate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("Ondrel"));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // setFileTime() needs an open file, so the date is stamped before close(). Nothing is written
    // to the file that could move the date afterwards.
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2003, 9, 9), QTime(12, 0)), QFileDevice::FileModificationTime));
    file.close();
    // A default-constructed QLocale takes on the current default, so this copy must be made before
    // setDefault() replaces it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(versionLineText(1, 0, 0, program), QStringLiteral("Version 1.0.0.0  Sept.9,2003"));
    EXPECT_EQ(versionLineText(2, 10, 7, program), QStringLiteral("Version 2.10.7.0  Sept.9,2003"));
    // A missing file has no date, but the version and the two blanks after it remain.
    EXPECT_EQ(versionLineText(1, 0, 0, dir.filePath(QStringLiteral("missing"))),
              QStringLiteral("Version 1.0.0.0  "));

    for (bool english : {true, false}) {
        LanguageScope language(english);
        auto about = buildCaptionTestForm(QStringLiteral("VersionDialog"));
        Set_VersionText(about.get(), 1, 2, 3, program);
        // The same line is expected in both languages, as it is put together from the numbers and
        // the file's date.
        EXPECT_EQ(shown(control(about.get(), "Label2"), CaptionProperty::Text),
                  QStringLiteral("Version 1.2.3.0  Sept.9,2003"));
        EXPECT_TRUE(
            shown(control(about.get(), "Label1"), CaptionProperty::Text).startsWith("Trevan Ondrel  "));
        EXPECT_FALSE(shown(control(about.get(), "Label3"), CaptionProperty::Text).isEmpty());
    }
    // The default locale is global to the process. The ASSERTs all stand before it was changed, so
    // this line is reached even when a comparison fails.
    QLocale::setDefault(before);
    Set_VersionText(nullptr, 1, 0, 0, program);
}

}  // namespace
