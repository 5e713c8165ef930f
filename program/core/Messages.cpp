/*
 * Holds the message texts by language and code, and shows them through the message service. The
 * table must be loaded before a text is fetched, since until then each code is empty. The language
 * is picked from EnglishMode at each fetch, not at load time.
 */
#include "Messages.h"

#include <QDir>

#include "Language.h"
#include "MessageService.h"
#include "TextTables.h"

QString Msg[3][kMsgCodeCount];

void loadMessageTable(const QByteArray& utf8, QStringList* errors) {
    // Clearing first means a reload keeps nothing from the earlier table, and a refused row's code
    // reads as empty.
    for (auto& language : Msg)
        for (QString& text : language) text.clear();
    TextTable table = parseTextTable(utf8, 3);
    for (const TextTableRow& row : table.rows) {
        bool ok = false;
        const int code = row.cells[0].toInt(&ok);
        // This check keeps the index inside Msg: 250 is the last code accepted, and 251 or "abc"
        // is reported and skipped.
        if (!ok || code < 0 || code >= kMsgCodeCount) {
            table.errors << QStringLiteral("line %1: no such message code").arg(row.line);
            continue;
        }
        // When a code appears twice, the later row replaces the earlier one.
        Msg[kMsgJapanese][code] = row.cells[1];
        Msg[kMsgEnglish][code] = row.cells[2];
    }
    if (errors) *errors << table.errors;
}

void Init_ErrMessage() {
    QStringList errors;
    loadMessageTable(readTextResource(QStringLiteral("messages.tsv")), &errors);
    for (const QString& e : errors) qWarning("message table: %s", qPrintable(e));
}

QString Get_ErrMessage(int code) {
    if (code < 0 || code >= kMsgCodeCount) return QStringLiteral("\r");
    return Msg[EnglishMode ? kMsgEnglish : kMsgJapanese][code] + u'\r';
}

namespace {

// The titles are the same in both languages.
const QString kErrorTitle = QStringLiteral("Error Message");
const QString kWarningTitle = QStringLiteral("Warning Message");
const QString kCautionTitle = QStringLiteral("Caution Message");

QMessageBox::StandardButton askYesNo(const QString& title, const QString& text, QMessageBox::Icon icon) {
    // Yes is the default button here, but the Qt service answers No when there is no QApplication.
    return messageService().showMessage(
        {title, text, icon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
}

}  // namespace

void Show_ErrMessage(int code) { Show_ErrorText(Get_ErrMessage(code)); }

void Show_ErrorText(const QString& text) {
    messageService().showMessage({kErrorTitle, text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok});
}

void Show_FileErrMessage(const QString& path, int code) {
    // With the text "File Write error." the path /tmp/a.wdb gives "[/tmp/a.wdb] File Write error."
    // and the closing carriage return.
    Show_ErrorText(u'[' + QDir::toNativeSeparators(path) + QStringLiteral("] ") + Get_ErrMessage(code));
}

void Show_NotAvailable() {
    Show_ErrorText(EnglishMode
                       ? QStringLiteral("This command is not available in this version of Ondrel.")
                       : QStringLiteral("このバージョンの Ondrel ではこのコマンドは使用できません。"));
}

QMessageBox::StandardButton Show_WarningText(const QString& text) {
    return askYesNo(kWarningTitle, text, QMessageBox::Critical);
}

QMessageBox::StandardButton Show_CautionMessage(int code) {
    return askYesNo(kCautionTitle, Get_ErrMessage(code), QMessageBox::Question);
}
