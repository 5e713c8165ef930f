/*
 * Parses an embedded six-column table into rows once and answers later requests by scanning those
 * rows in table order. A setter name picks its rows, each row finds its control by objectName, and
 * the text goes to that control or to one of the global label lists. The language is read from
 * EnglishMode at each use, so texts already on screen change only when their setter runs again.
 * Titles, the undo caption and the version line are composed from phrases kept in the same rows.
 * The check functions walk the rows the same way but report what does not resolve, where applying
 * them passes over it.
 */
#include "Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QtDebug>
#include <algorithm>
#include <map>
#include <optional>

#include "Language.h"
#include "TextTables.h"
#include "state.h"

// The sizes set the valid entries: a row whose index lies beyond the end is not stored. Entries
// are null strings until a setter fills them.
QStringList UnitSetupLabel(10);
QStringList SystemPrintLabel(30);
QStringList PagePrintLabel(22);
QStringList PwfPrintLabel(11);
QStringList HelpFile(7);

namespace {

const QString kNone = QStringLiteral(".");

// A new label list needs an entry in this map too. Without one its rows are skipped by
// Apply_Captions and reported by Check_LabelListRows.
QStringList* labelList(const QString& name) {
    static const std::map<QString, QStringList*> lists = {
        {QStringLiteral("UnitSetupLabel"), &UnitSetupLabel},
        {QStringLiteral("SystemPrintLabel"), &SystemPrintLabel},
        {QStringLiteral("PagePrintLabel"), &PagePrintLabel},
        {QStringLiteral("PwfPrintLabel"), &PwfPrintLabel},
        {QStringLiteral("HelpFile"), &HelpFile},
    };
    auto it = lists.find(name);
    return it == lists.end() ? nullptr : it->second;
}

// Fills property and, for tabs and phrases, also index or key. The match is exact and
// case-sensitive. The row may be partly changed when this returns false, so the caller has to drop
// it.
bool parseProperty(const QString& text, CaptionRow* row) {
    static const std::map<QString, CaptionProperty> plain = {
        {QStringLiteral("title"), CaptionProperty::Title},
        {QStringLiteral("text"), CaptionProperty::Text},
        {QStringLiteral("toolTip"), CaptionProperty::ToolTip},
        {QStringLiteral("item"), CaptionProperty::Item},
        {QStringLiteral("list"), CaptionProperty::List},
        {QStringLiteral("value"), CaptionProperty::Value},
        {QStringLiteral("uses"), CaptionProperty::Uses},
    };
    if (auto it = plain.find(text); it != plain.end()) {
        row->property = it->second;
        return true;
    }
    // "tab:2" gives index 2; "tab:", "tab:x" and "tab:-1" are refused.
    if (text.startsWith(QLatin1String("tab:"))) {
        bool ok = false;
        row->index = text.mid(4).toInt(&ok);
        row->property = CaptionProperty::Tab;
        return ok && row->index >= 0;
    }
    // The prefix is seven characters long, so a longer text is needed for the key not to be empty.
    if (text.startsWith(QLatin1String("phrase:")) && text.size() > 7) {
        row->property = CaptionProperty::Phrase;
        row->key = text.mid(7);
        return true;
    }
    return false;
}

// "UnitSetupLabel(3)" -> name and entry.
bool parseListEntry(const QString& control, QString* name, int* index) {
    // Four digits at most keep toInt from overflowing, and since no sign is matched the index
    // cannot be negative.
    static const QRegularExpression pattern(QStringLiteral("^(\\w+)\\((\\d{1,4})\\)$"));
    const QRegularExpressionMatch m = pattern.match(control);
    if (!m.hasMatch()) return false;
    *name = m.captured(1);
    *index = m.captured(2).toInt();
    return true;
}

// Has to name the same types as setCaptionText. A type added here alone would be accepted as a
// target and then keep its old text without any report.
bool canShowText(QObject* o) {
    return qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o) || qobject_cast<QGroupBox*>(o) ||
           qobject_cast<QMenu*>(o) || qobject_cast<QAction*>(o);
}

void setCaptionText(QObject* o, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(o))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(o))
        frame->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(text);
}

// Decides by type whether an object can take the row's property, which lets findCaptionTarget tell
// apart objects that share a name. List and Value rows address no control and are refused.
bool accepts(QWidget* form, QObject* o, const CaptionRow& row) {
    switch (row.property) {
        case CaptionProperty::Title:
            return o == form;
        case CaptionProperty::Text:
            return canShowText(o);
        case CaptionProperty::ToolTip:
            return qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o);
        case CaptionProperty::Item:
            return qobject_cast<QComboBox*>(o);
        case CaptionProperty::Tab:
            // The page must exist already: index 2 needs at least three tabs. A window therefore
            // has to build its pages before its setter runs.
            if (auto* tabs = qobject_cast<QTabWidget*>(o)) return row.index < tabs->count();
            if (auto* bar = qobject_cast<QTabBar*>(o)) return row.index < bar->count();
            return false;
        case CaptionProperty::Phrase:
            // The window itself counts because its title can be a composed text, and a combo box
            // because phrases can be its entries.
            return o == form || canShowText(o) || qobject_cast<QComboBox*>(o);
        case CaptionProperty::Uses:
            return qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o);
        case CaptionProperty::List:
        case CaptionProperty::Value:
            return false;
    }
    return false;
}

// Expects a target that accepts() has passed. The cast for Title relies on that, since only the
// window itself is let through there. Item and List rows are handled in Apply_Captions before this
// call, while Phrase and Uses rows are left to the setters that compose their content, so they end
// in the default branch.
void applyRow(QObject* target, const CaptionRow& row, const QString& text) {
    switch (row.property) {
        case CaptionProperty::Title:
            static_cast<QWidget*>(target)->setWindowTitle(text);
            break;
        case CaptionProperty::Text:
            setCaptionText(target, text);
            break;
        case CaptionProperty::ToolTip:
            if (auto* w = qobject_cast<QWidget*>(target))
                w->setToolTip(text);
            else if (auto* a = qobject_cast<QAction*>(target))
                a->setToolTip(text);
            break;
        case CaptionProperty::Tab:
            if (auto* tabs = qobject_cast<QTabWidget*>(target))
                tabs->setTabText(row.index, text);
            else if (auto* bar = qobject_cast<QTabBar*>(target))
                bar->setTabText(row.index, text);
            break;
        default:
            break;
    }
}

// Fills a fixed list the way the Windows list behaved: nothing is selected
// while it fills, then the chosen item is selected once, so a handler sees
// exactly one change.
void fillList(QComboBox* combo, const QStringList& items, int select) {
    {
        // Blocks signals for this inner scope only. Qt selects the first item by itself when an
        // empty list gets items, so the index goes back to -1 here; otherwise choosing entry 0
        // afterwards would be no change and no handler would run.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(-1);
    }
    // Selecting nothing in an empty list is no change; Qt would still signal.
    if (select >= 0 && select < combo->count()) combo->setCurrentIndex(select);
}

// Strips only the plain space, unlike QString::trimmed, so tabs and full-width spaces stay. A text
// of blanks alone becomes empty.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ') ++begin;
    while (end > begin && text.at(end - 1) == u' ') --end;
    return text.mid(begin, end - begin);
}

// Names the setters whose list selections must run no handler. A new setter that fills lists has
// to be added here if its handlers are to stay quiet.
bool raisesControlsUpdating(const QString& setter) {
    static const QStringList setters = {
        QStringLiteral("Set_MainMenuText"),     QStringLiteral("Set_CreateDialogText"),
        QStringLiteral("Set_CalcDialogText"),   QStringLiteral("Set_ElasticDialogText"),
        QStringLiteral("Set_SystemDialogText"), QStringLiteral("Set_PrintDialogText"),
        QStringLiteral("Set_PwfDialogText"),
    };
    return setters.contains(setter);
}

// Looks at the name alone, so Check_CaptionRows can tell a missing control from one of the wrong
// type.
QObject* findNamed(QWidget* form, const QString& name) {
    return form ? form->findChild<QObject*>(name) : nullptr;
}

}  // namespace

// The choice is made on each call, so the cached rows follow a change of language. The reference
// lives as long as the row.
const QString& CaptionRow::text() const { return EnglishMode ? english : japanese; }

// The columns are setter, form, control, property, English and Japanese. A bad row is reported
// with its line number and left out while the rest go on. Either text may be empty; the first
// three cells may not. Errors are added to what the list already holds, and a null pointer
// discards them.
std::vector<CaptionRow> parseCaptionCatalogue(const QByteArray& utf8, QStringList* errors) {
    TextTable table = parseTextTable(utf8, 6);
    std::vector<CaptionRow> rows;
    for (const TextTableRow& r : table.rows) {
        CaptionRow row;
        row.setter = r.cells[0];
        row.form = r.cells[1];
        row.control = r.cells[2];
        row.english = r.cells[4];
        row.japanese = r.cells[5];
        row.line = r.line;
        bool ok = !row.setter.isEmpty() && !row.form.isEmpty() && !row.control.isEmpty() &&
                  parseProperty(r.cells[3], &row);
        // For these rows the control column holds the list and the entry: "HelpFile(2)" becomes
        // key "HelpFile" and index 2. Whether such a list and entry exist is left to
        // Check_LabelListRows.
        if (ok && row.property == CaptionProperty::List)
            ok = parseListEntry(row.control, &row.key, &row.index);
        if (!ok) {
            table.errors << QStringLiteral("line %1: bad row").arg(r.line);
            continue;
        }
        rows.push_back(std::move(row));
    }
    if (errors) *errors << table.errors;
    return rows;
}

const std::vector<CaptionRow>& captionCatalogue() {
    // Runs on the first call. Bad rows cost a warning each and the good ones are still served. The
    // vector is const and static, so references into it stay valid between calls.
    static const std::vector<CaptionRow> rows = [] {
        QStringList errors;
        auto parsed = parseCaptionCatalogue(readTextResource(QStringLiteral("captions.tsv")), &errors);
        for (const QString& e : errors) qWarning("captions table: %s", qPrintable(e));
        return parsed;
    }();
    return rows;
}

QStringList captionFormNames() {
    QStringList names;
    for (const CaptionRow& row : captionCatalogue())
        if (row.form != kNone && !names.contains(row.form)) names << row.form;
    return names;
}

// The first matching row wins. An unknown setter or key gives an empty string, and composed texts
// then simply lack that part.
QString captionPhrase(const QString& setter, const QString& key) {
    for (const CaptionRow& row : captionCatalogue())
        if (row.property == CaptionProperty::Phrase && row.setter == setter && row.key == key)
            return row.text();
    return {};
}

// Only the control column is compared, not the setter, so a value's name has to be unique in the
// whole table; the first one wins.
QString captionValue(const QString& name) {
    for (const CaptionRow& row : captionCatalogue())
        if (row.property == CaptionProperty::Value && row.control == name) return row.text();
    return {};
}

// The search goes through all descendants, and several may carry the same name. A label and a
// combo box both named alike are told apart by the property: an Item row passes over the label and
// takes the combo box.
QObject* findCaptionTarget(QWidget* form, const CaptionRow& row) {
    if (!form) return nullptr;
    if (row.control == kNone) return accepts(form, form, row) ? form : nullptr;
    for (QObject* o : form->findChildren<QObject*>(row.control))
        if (accepts(form, o, row)) return o;
    return nullptr;
}

// Stricter than Apply_Captions: rows with an empty text and Phrase and Uses rows must find their
// control as well.
QStringList Check_CaptionRows(QWidget* form, const QString& formName) {
    QStringList problems;
    for (const CaptionRow& row : captionCatalogue()) {
        if (row.form != formName || row.property == CaptionProperty::List ||
            row.property == CaptionProperty::Value)
            continue;
        if (findCaptionTarget(form, row)) continue;
        const bool exists = row.control == kNone ? form != nullptr : findNamed(form, row.control) != nullptr;
        // arg() fills the lowest markers still open, so these calls have to stay in the order of
        // the markers.
        problems << QStringLiteral("%1 %2 row %3: %4 %5")
                        .arg(formName, row.setter)
                        .arg(row.line)
                        .arg(row.control,
                             exists ? QStringLiteral("cannot show this text") : QStringLiteral("not found"));
    }
    return problems;
}

// The parser lets no negative index through, so the upper bound is enough. "HelpFile(7)" is
// reported, as that list ends at 6.
QStringList Check_LabelListRows() {
    QStringList problems;
    for (const CaptionRow& row : captionCatalogue()) {
        if (row.property != CaptionProperty::List) continue;
        const QStringList* list = labelList(row.key);
        if (!list || row.index >= list->size())
            problems << QStringLiteral("row %1: %2 has no such entry").arg(row.line).arg(row.control);
    }
    return problems;
}

// With a null form only List rows take effect, because no other row finds a target.
void Apply_Captions(QWidget* form, const QString& setter) {
    // Declared at function level so that the flag stays raised until the lists are filled at the
    // very end.
    std::optional<ControlsUpdatingScope> updating;
    if (raisesControlsUpdating(setter)) updating.emplace();

    // Item rows are gathered per combo box, in table order, so that each list is replaced as a
    // whole. An empty text adds no entry, and a combo box that gathers none keeps the items it
    // has.
    std::vector<std::pair<QComboBox*, QStringList>> lists;
    for (const CaptionRow& row : captionCatalogue()) {
        if (row.setter != setter) continue;
        const QString& text = row.text();
        if (text.isEmpty()) continue;  // this language keeps the design caption
        if (row.property == CaptionProperty::List) {
            if (QStringList* list = labelList(row.key); list && row.index < list->size())
                (*list)[row.index] = text;
            continue;
        }
        QObject* target = findCaptionTarget(form, row);
        if (!target) continue;
        if (row.property == CaptionProperty::Item) {
            auto* combo = static_cast<QComboBox*>(target);
            auto it =
                std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == combo; });
            if (it == lists.end())
                lists.emplace_back(combo, QStringList{text});
            else
                it->second << text;
            continue;
        }
        applyRow(target, row, text);
    }
    // Comes after the loop, so the window's other captions are in place before a selection can run
    // a handler. The first item becomes the chosen one.
    for (auto& [combo, items] : lists) fillList(combo, items, 0);
}

// The string has to match the table's setter column exactly, and for setters that fill lists
// quietly also the names in raisesControlsUpdating. A misspelt name applies nothing and reports
// nothing.
void Set_MainMenuText(QWidget* mainWindow) { Apply_Captions(mainWindow, QStringLiteral("Set_MainMenuText")); }
void Set_MainLabelText(QWidget* mainWindow) {
    Apply_Captions(mainWindow, QStringLiteral("Set_MainLabelText"));
}
void Set_CreateDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_CreateDialogText")); }
void Set_SplineDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_SplineDialogText")); }
void Set_CalcDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_CalcDialogText")); }
void Set_ElasticDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_ElasticDialogText")); }
void Set_SystemDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_SystemDialogText")); }
void Set_PrintDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_PrintDialogText")); }
void Set_PwfDialogText(QWidget* d) { Apply_Captions(d, QStringLiteral("Set_PwfDialogText")); }
// Needs no window, since label-list entries are stored globally.
void Set_HelpFileNames() { Apply_Captions(nullptr, QStringLiteral("Set_HelpFileNames")); }

// The sizes are filled before the formats, so the size handler runs before Set_TransferFormats
// enables or disables the size controls.
void Set_TransferFormatText(QWidget* systemDialog, const QStringList& memorySizeNames, int shownSize,
                            bool allowed) {
    if (!systemDialog) return;
    if (auto* sizes = systemDialog->findChild<QComboBox*>(QStringLiteral("Comb_MSize"))) {
        QStringList names;
        for (const QString& name : memorySizeNames) names << trimBlanks(name);
        // With four names, a shownSize of 7 or -1 chooses entry 3. With no names this is -1 and
        // nothing is selected.
        const int last = int(names.size()) - 1;
        // Not under ControlsUpdating: the memory-size handler is meant to run.
        fillList(sizes, names, shownSize >= 0 && shownSize <= last ? shownSize : last);
    }
    Set_TransferFormats(systemDialog, allowed);
}

// Can be called alone when only the permission changes; the memory sizes then keep their items and
// selection.
void Set_TransferFormats(QWidget* systemDialog, bool allowed) {
    if (!systemDialog) return;
    const QString setter = QStringLiteral("Set_TransferFormatText");
    Apply_Captions(systemDialog, setter);  // Label_Trns
    if (auto* formats = systemDialog->findChild<QComboBox*>(QStringLiteral("Comb_Trns"))) {
        // "Array" has to stay first: the selection below counts on index 0 for it and index 1 for
        // the control-point format.
        QStringList items{captionPhrase(setter, QStringLiteral("Array"))};
        if (allowed) items << captionPhrase(setter, QStringLiteral("CtrlPoint"));
        fillList(formats, items, allowed ? 1 : 0);
    }
    for (const char* name : {"Label_MSize", "Comb_MSize"})
        if (auto* w = systemDialog->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(!allowed);
}

// An empty file name still leaves the brackets, so the title ends in " <>".
QString mainTitleText(const QString& waveFileName) {
    return captionPhrase(QStringLiteral("Set_MainTitle"), QStringLiteral("Title")) + QStringLiteral(" <") +
           waveFileName + QStringLiteral(">");
}

void Set_MainTitle(QWidget* mainWindow, const QString& waveFileName) {
    if (mainWindow) mainWindow->setWindowTitle(mainTitleText(waveFileName));
}

void Set_MainTitle(QWidget* mainWindow) { Set_MainTitle(mainWindow, WaveFileName); }

void Set_UndoMenuText(QWidget* mainWindow, int16_t undoState) {
    const QString key = undoState == -1 ? QStringLiteral("Undo") : QStringLiteral("Redo");
    const QString text = captionPhrase(QStringLiteral("Set_UndoMenuText"), key);
    if (!mainWindow) return;
    // Passes over objects of that name that cannot show a caption and changes the first one that
    // can.
    for (QObject* o : mainWindow->findChildren<QObject*>(QStringLiteral("Menu_Undo"))) {
        if (canShowText(o)) {
            setCaptionText(o, text);
            return;
        }
    }
}

// Abbreviates months in a mixed way, in English: "Jan.5,2003" with a period, "May 5,2003", "June
// 5,2003" and "July 5,2003" written out with a blank, and "Sept.5,2003" from the first four
// letters of the long name. An invalid date gives an empty string.
QString formatFileDate(const QDate& date, const QLocale& locale) {
    if (!date.isValid()) return {};
    const int month = date.month();
    QString text;
    switch (month) {
        case 5:
            text = locale.monthName(month, QLocale::ShortFormat) + u' ';
            break;
        case 6:
        case 7:
            text = locale.monthName(month, QLocale::LongFormat) + u' ';
            break;
        case 9:
            text = locale.monthName(month, QLocale::LongFormat).left(4) + u'.';
            break;
        default:
            text = locale.monthName(month, QLocale::ShortFormat) + u'.';
            break;
    }
    // The day has no leading zero, while the year is padded to four digits.
    return text + QStringLiteral("%1,%2").arg(date.day()).arg(date.year(), 4, 10, QChar(u'0'));
}

// Month names come from the default QLocale, not from EnglishMode, so the two can differ.
QString Format_FileDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return formatFileDate(info.lastModified().date(), QLocale());
}

QString versionLineText(int major, int minor, int revision, const QString& programFile) {
    return captionPhrase(QStringLiteral("Set_VersionText"), QStringLiteral("Version")) +
           QStringLiteral("%1.%2.%3.0  ").arg(major).arg(minor).arg(revision) + Format_FileDate(programFile);
}

void Set_VersionText(QWidget* versionDialog, int major, int minor, int revision, const QString& programFile) {
    if (!versionDialog) return;
    Apply_Captions(versionDialog, QStringLiteral("Set_VersionText"));
    // Set after the catalogue rows, so the composed line stands even if a row gave this label a
    // text.
    if (auto* label = versionDialog->findChild<QLabel*>(QStringLiteral("Label2")))
        label->setText(versionLineText(major, minor, revision, programFile));
}

void Set_VersionText(QWidget* versionDialog) {
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    // Missing or non-numeric parts count as 0: a version of "1.2" is shown as 1.2.0.0.
    auto number = [&](int i) { return i < parts.size() ? parts.at(i).toInt() : 0; };
    Set_VersionText(versionDialog, number(0), number(1), number(2), QCoreApplication::applicationFilePath());
}
