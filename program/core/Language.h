#pragma once
// The program's language, chosen once at start, and the fonts that go with it.

#include <QString>

#include "state.h"

class QObject;
class QWidget;

// true: English texts; false: Japanese. Written once by Set_Language.
extern bool EnglishMode;

// The font of every window's controls and of the operator list, by language,
// are UIFontName and SymbolFontName of the shared state.
inline constexpr float kUIFontSize = 9.0f;

// Japanese when the first non-empty of LC_ALL, LC_MESSAGES and LANG names
// the language "ja" (ja, ja_JP, ja_JP.UTF-8, ja@...); English otherwise.
// Null or empty values are skipped.
bool isJapaneseLocale(const char* lcAll, const char* lcMessages, const char* lang);

// true unless the environment asks for Japanese.
bool Is_NotJapanese();

// Sets EnglishMode from the environment; call once, before any caption.
void Set_Language();

// Sets UIFontName and SymbolFontName for the language.
void Set_FontNames();

// The font family a Japanese font name of the Windows program is drawn with
// here (empty when no substitute is known).
QString cjkSubstituteFamily(const QString& family);

// Sets the font of the window and of every control in it.
void Set_FormFont(QWidget* form, const QString& fontName, float fontSize);

// name := fontName, size := fontSize, bold off. Objects without a font
// (anything but widgets and actions) are passed over.
void Set_ControlFont(QObject* control, const QString& fontName, float fontSize);
