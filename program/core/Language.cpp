#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <QAction>
#include <QFont>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "Captions.h"

bool EnglishMode = false;
// UIFontName and SymbolFontName are defined with the rest of the editor state.

namespace {

// The Japanese Windows font names in the captions table and the families
// that stand in for them on Linux.
struct FontSubstitute {
    const char16_t* windowsName;
    const char* family;
};
constexpr FontSubstitute kFontSubstitutes[] = {
    {u"ＭＳ ゴシック", "Noto Sans CJK JP"},
    {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
    {u"MS Gothic", "Noto Sans CJK JP"},
};

void installFontSubstitutions() {
    static const bool installed = [] {
        for (const FontSubstitute& s : kFontSubstitutes)
            QFont::insertSubstitution(QString::fromUtf16(s.windowsName), QString::fromLatin1(s.family));
        return true;
    }();
    (void)installed;
}

}  // namespace

bool isJapaneseLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && *value) {
            chosen = value;
            break;
        }
    }
    if (!chosen) return false;
    // The language is what comes before the territory, code set or modifier.
    const size_t length = std::strcspn(chosen, "_.@");
    return length == 2 && std::strncmp(chosen, "ja", 2) == 0;
}

bool Is_NotJapanese() {
    return !isJapaneseLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void Set_Language() {
    EnglishMode = Is_NotJapanese();
    // Qt's own dialogs (file, print, font) speak the program's language too,
    // when Qt's translations are installed.
    static QTranslator qtTexts;
    if (!EnglishMode && QCoreApplication::instance() != nullptr && qtTexts.isEmpty() &&
        qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

void Set_FontNames() {
    UIFontName = captionValue(QStringLiteral("UIFontName"));
    SymbolFontName = captionValue(QStringLiteral("SymbolFontName"));
}

QString cjkSubstituteFamily(const QString& family) {
    for (const FontSubstitute& s : kFontSubstitutes)
        if (family == QString::fromUtf16(s.windowsName)) return QString::fromLatin1(s.family);
    return {};
}

void Set_ControlFont(QObject* control, const QString& fontName, float fontSize) {
    installFontSubstitutions();
    auto adjust = [&](QFont font) {
        font.setFamilies({fontName});
        if (fontSize > 0) font.setPointSizeF(fontSize);
        font.setBold(false);
        return font;
    };
    if (auto* widget = qobject_cast<QWidget*>(control))
        widget->setFont(adjust(widget->font()));
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setFont(adjust(action->font()));
}

void Set_FormFont(QWidget* form, const QString& fontName, float fontSize) {
    if (!form) return;
    Set_ControlFont(form, fontName, fontSize);
    for (QObject* child : form->findChildren<QObject*>()) Set_ControlFont(child, fontName, fontSize);
}
