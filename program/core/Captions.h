#pragma once
// The caption catalogue: the texts of every window in both languages, kept as
// an embedded table and applied to a window's controls by objectName. A
// control-array element is named "Name(i)" (Label_Param(0)).
//
// A window's load sets its texts and font:
//   Set_CreateDialogText(this);
//   Set_FormFont(this, UIFontName, kUIFontSize);
// and the window's test checks that every row of the catalogue finds its
// control:
//   EXPECT_TRUE(Check_CaptionRows(&dialog, "CreateDialog").isEmpty());

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QObject;
class QWidget;

enum class CaptionProperty {
    Title,  // the window's own title
    Text,   // caption of a label, button, frame, menu or action
    ToolTip,
    Item,    // one item of a fixed list, in row order
    Tab,     // caption of one tab page
    List,    // an entry of a program-wide label list (no control)
    Value,   // a named setting such as a font name (no control)
    Phrase,  // a text that a setter composes into the control
    Uses,    // a control a setter fills with data of its own
};

struct CaptionRow {
    QString setter;   // the setter that applies the row (Set_MainMenuText)
    QString form;     // the window's name ("." for none)
    QString control;  // objectName ("." for the window itself)
    CaptionProperty property = CaptionProperty::Text;
    int index = 0;    // tab number, or the entry of a label list
    QString key;      // phrase key; label-list name for List rows
    QString english;  // empty: the language leaves the design caption
    QString japanese;
    int line = 0;

    const QString& text() const;  // by EnglishMode
};

// Parses a catalogue table; refused lines are reported in errors.
std::vector<CaptionRow> parseCaptionCatalogue(const QByteArray& utf8, QStringList* errors);

// The embedded catalogue, parsed once.
const std::vector<CaptionRow>& captionCatalogue();

// The objectName of element `index` of a control array: "Name(index)".
inline QString arrayName(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The names of the windows that the catalogue has rows for.
QStringList captionFormNames();

// A phrase or a value of the catalogue in the current language.
QString captionPhrase(const QString& setter, const QString& key);
QString captionValue(const QString& name);

// The object a row addresses in a window, or null: the window for ".",
// otherwise a descendant with that objectName that can show the property.
QObject* findCaptionTarget(QWidget* form, const CaptionRow& row);

// Every row of formName whose control the window lacks or cannot show the
// row's property, one readable line each; empty when all rows resolve.
// Each window's test calls this on the real window.
QStringList Check_CaptionRows(QWidget* form, const QString& formName);

// Rows of label lists whose list is unknown or whose entry is out of range.
QStringList Check_LabelListRows();

// Applies every row of one setter to a window (and to the label lists) in
// the current language; rows whose control is missing are passed over. The
// setters that fill lists raise ControlsUpdating while they do, so that the
// selections they make run no handler.
void Apply_Captions(QWidget* form, const QString& setter);

// Program-wide label lists, filled by the setters.
extern QStringList UnitSetupLabel;    // 0..9
extern QStringList SystemPrintLabel;  // 0..29
extern QStringList PagePrintLabel;    // 0..21
extern QStringList PwfPrintLabel;     // 0..10
extern QStringList HelpFile;          // 0..6, help-file names by slot

// The window setters, each called from the window's load.
void Set_MainMenuText(QWidget* mainWindow);
void Set_MainLabelText(QWidget* mainWindow);
void Set_CreateDialogText(QWidget* createDialog);
void Set_SplineDialogText(QWidget* splineDialog);
void Set_CalcDialogText(QWidget* calcDialog);
void Set_ElasticDialogText(QWidget* elasticDialog);
void Set_SystemDialogText(QWidget* systemDialog);
void Set_PrintDialogText(QWidget* printDialog);
void Set_PwfDialogText(QWidget* pwfDialog);
void Set_HelpFileNames();

// Refills the memory-size list with the given names (blanks trimmed),
// choosing entry `shownSize` (the last when there is no such entry) with its
// handler running, then the transfer-format list (Set_TransferFormats).
void Set_TransferFormatText(QWidget* systemDialog, const QStringList& memorySizeNames, int shownSize,
                            bool allowed);
// The transfer-format list: "Array", and "Ctrl Point" when control points
// are allowed (the model takes them and the wave could be reduced); that
// format is then chosen and the memory size cannot be changed.
void Set_TransferFormats(QWidget* systemDialog, bool allowed);

// "Trevan Ondrel for QM5510/20 <name>".
QString mainTitleText(const QString& waveFileName);
void Set_MainTitle(QWidget* mainWindow, const QString& waveFileName);
// The same with the current WaveFileName.
void Set_MainTitle(QWidget* mainWindow);

// Menu_Undo reads Undo only while undoState is -1 (true); any other value
// gives Redo.
void Set_UndoMenuText(QWidget* mainWindow, int16_t undoState);

// The date of a file for the about box ("May 5,2003", "Sept.5,2003").
QString formatFileDate(const QDate& date, const QLocale& locale);
// Empty when the file cannot be read.
QString Format_FileDate(const QString& path);

// "Version 1.0.0.0  <date of programFile>".
QString versionLineText(int major, int minor, int revision, const QString& programFile);
// The about box's texts; the version comes from the application's version
// ("major.minor.revision") and the date from the program file.
void Set_VersionText(QWidget* versionDialog);
void Set_VersionText(QWidget* versionDialog, int major, int minor, int revision, const QString& programFile);
