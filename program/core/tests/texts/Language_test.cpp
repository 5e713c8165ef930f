/*
 * Checks how the language is picked from the environment and what follows from it for font names
 * and control fonts. The locale rule is tested first as a pure function on three strings, then
 * through the real environment variables with Set_Language. The font tests apply a name and size
 * to a form and its children, and tell the requested family from the one that draws. EnglishMode
 * and the environment are shared by the whole process, so the tests that change them restore them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <optional>
#include <string>

#include "QtPrinters.h"
#include "core/Language.h"

namespace {

// One row of the locale table. A null pointer means the variable is not set, while "" means it is
// set but empty; the rule skips both.
struct LocaleCase {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
};

// GoogleTest finds this by the argument's type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class LanguageFromLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocale, FirstNonEmptyVariableDecides) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(isJapaneseLocale(c.lcAll, c.lcMessages, c.lang), c.japanese);
}

// The first non-empty value of LC_ALL, LC_MESSAGES and LANG decides alone. With "C" in LC_ALL the
// answer is false although LANG is "ja_JP.UTF-8"; with "" in LC_ALL the search goes on to
// LC_MESSAGES. The language must be exactly "ja", ended by the end of the string, '_', '.' or '@',
// so "jam_JM" and "JA_JP" do not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFromLocale,
    ::testing::Values(LocaleCase{"LangJapanese", nullptr, nullptr, "ja_JP.UTF-8", true},
                      LocaleCase{"BareJa", nullptr, nullptr, "ja", true},
                      LocaleCase{"JaWithCodeSetOnly", nullptr, nullptr, "ja.eucJP", true},
                      LocaleCase{"JaWithModifier", nullptr, nullptr, "ja@cjknarrow", true},
                      LocaleCase{"LangEnglish", nullptr, nullptr, "en_US.UTF-8", false},
                      LocaleCase{"LangChinese", nullptr, nullptr, "zh_CN.UTF-8", false},
                      LocaleCase{"NothingSet", nullptr, nullptr, nullptr, false},
                      LocaleCase{"AllEmpty", "", "", "", false},
                      LocaleCase{"CLocale", "C", nullptr, "ja_JP.UTF-8", false},
                      LocaleCase{"LcAllWinsOverLang", "ja_JP.UTF-8", nullptr, "en_US.UTF-8", true},
                      LocaleCase{"LcAllEnglishWinsOverJapaneseLang", "en_GB.UTF-8", "ja_JP.UTF-8",
                                 "ja_JP.UTF-8", false},
                      LocaleCase{"EmptyLcAllSkipped", "", "ja_JP.UTF-8", "en_US.UTF-8", true},
                      LocaleCase{"LcMessagesBeforeLang", nullptr, "en_US.UTF-8", "ja_JP.UTF-8", false},
                      LocaleCase{"LongerNameStartingWithJa", nullptr, nullptr, "jam_JM", false},
                      LocaleCase{"UpperCaseIsNotTheLanguage", nullptr, nullptr, "JA_JP", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets the three variables for one test and puts them back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(kNames[i]);
            // Copied into a string because the pointer from getenv may become invalid once setenv
            // or unsetenv changes the variable.
            saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        set(0, lcAll);
        set(1, lcMessages);
        set(2, lang);
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) set(i, saved_[i] ? saved_[i]->c_str() : nullptr);
    }

private:
    static void set(int i, const char* value) {
        // Null removes the variable and "" sets it to empty, so both states can be set up and an
        // unset variable is unset again afterwards.
        if (value)
            setenv(kNames[i], value, 1);
        else
            unsetenv(kNames[i]);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST(SetLanguage, ReadsTheEnvironment) {
    // Each block below ends the life of its LocaleEnvironment, so the second one starts from the
    // original variables and not from the Japanese ones.
    const bool before = EnglishMode;
    {
        LocaleEnvironment env(nullptr, nullptr, "ja_JP.UTF-8");
        EXPECT_FALSE(Is_NotJapanese());
        Set_Language();
        EXPECT_FALSE(EnglishMode);
    }
    {
        LocaleEnvironment env("", "", "de_DE.UTF-8");
        Set_Language();
        EXPECT_TRUE(EnglishMode);
    }
    EnglishMode = before;
}

TEST(FontNames, FollowTheLanguage) {
    const bool before = EnglishMode;
    EnglishMode = true;
    Set_FontNames();
    EXPECT_EQ(UIFontName, QStringLiteral("Arial"));
    EXPECT_EQ(SymbolFontName, QStringLiteral("Arial"));
    EnglishMode = false;
    Set_FontNames();
    // Full-width letters and a half-width blank between them.
    EXPECT_EQ(UIFontName.toUtf8(),
              QByteArray("\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf"));
    EXPECT_EQ(SymbolFontName, QStringLiteral("Symbol"));
    EnglishMode = before;
}

TEST(FormFont, EveryControlGetsNameAndSizeAndLosesBold) {
    QWidget form;
    auto* label = new QLabel(QStringLiteral("x"), &form);
    auto* button = new QPushButton(QStringLiteral("y"), &form);
    // An action is no QWidget but has a font of its own, so it shows that the walk over the
    // children does not stop at widgets.
    auto* action = new QAction(QStringLiteral("z"), &form);
    auto* timer = new QTimer(&form);  // has no font: passed over
    (void)timer;
    // Makes the bold check below meaningful: without it the label might never have been bold.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    Set_FormFont(&form, QStringLiteral("Arial"), 9.0f);
    for (const QFont& font : {form.font(), label->font(), button->font(), action->font()}) {
        EXPECT_EQ(font.families(), QStringList{QStringLiteral("Arial")});
        EXPECT_EQ(font.pointSizeF(), 9.0);
        EXPECT_FALSE(font.bold());
    }
}

TEST(FormFont, NullAndNonsenseArgumentsAreHarmless) {
    Set_FormFont(nullptr, QStringLiteral("Arial"), 9.0f);
    Set_ControlFont(nullptr, QStringLiteral("Arial"), 9.0f);
    QLabel label;
    // The size before the call is the expected one after it: a point size of -1 must leave the
    // label's size alone.
    const qreal size = label.font().pointSizeF();
    Set_ControlFont(&label, QStringLiteral("Arial"), -1.0f);
    EXPECT_EQ(label.font().pointSizeF(), size);
}

TEST(FormFont, JapaneseWindowsFontIsDrawnWithNotoSansCjk) {
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(noto)) GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QString windowsName =
        QString::fromUtf8("\xef\xbc\xad\xef\xbc\xb3 \xe3\x82\xb4\xe3\x82\xb7\xe3\x83\x83\xe3\x82\xaf");
    EXPECT_EQ(cjkSubstituteFamily(windowsName), noto);
    QLabel label;
    Set_ControlFont(&label, windowsName, 9.0f);
    // The font keeps the Windows name as its family, while QFontInfo reports the family the font
    // system resolved it to. Comparing only one of them would miss either a lost name or a missing
    // substitution.
    EXPECT_EQ(label.font().families(), QStringList{windowsName});  // the name the program asked for
    EXPECT_EQ(QFontInfo(label.font()).family(), noto);             // the font that draws it
}

}  // namespace
