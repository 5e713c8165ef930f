/*
 * Looks for the sibling program by its window caption. Get_WindowTitles gathers captions from the
 * replaceable provider or the desktop, keeps them in a static list and copies that list to the
 * caller; Find_InList then searches the copy. The static state has no lock.
 */
#include "SiblingCheck.h"

#include <string>
#include <vector>

#include "x11windows.h"

namespace {

QStringList& windowTitlesList() {
    static QStringList titles;
    return titles;
}

WindowTitleProvider& provider() {
    static WindowTitleProvider current;
    return current;
}

bool desktopWindowTitles(QStringList& titles) {
    std::vector<std::string> raw;
    ondrel::x11windows::visibleWindowTitles(raw);  // no display: no windows
    for (const std::string& title : raw)
        titles.append(QString::fromUtf8(title.data(), qsizetype(title.size())));
    return true;
}

}  // namespace

void setWindowTitleProvider(WindowTitleProvider replacement) { provider() = std::move(replacement); }

QString siblingProgramTitle() { return QStringLiteral("Trevan Pelmar for QM5510/20"); }

const QStringList& WindowTitles() { return windowTitlesList(); }

bool Get_WindowTitles(QStringList& titles) {
    QStringList& list = windowTitlesList();
    list = QStringList{QString()};
    bool ok = false;
    try {
        // Gathered apart from the shared list, so an exception cannot leave that list half
        // extended.
        QStringList gathered;
        ok = provider() ? provider()(gathered) : desktopWindowTitles(gathered);
        list.append(gathered);
    } catch (...) {
        ok = false;
    }
    // On failure the caller's list stays as it was.
    if (ok) titles = list;
    return ok;
}

// Matches part of an entry, so a caption with a document name around the title still counts.
bool Find_InList(const QStringList& list, const QString& text) {
    for (const QString& entry : list) {
        if (entry.contains(text, Qt::CaseSensitive)) return true;
    }
    return false;
}

bool Is_Pelmar_Running() {
    QStringList titles;
    if (!Get_WindowTitles(titles)) return false;
    return Find_InList(titles, siblingProgramTitle());
}
