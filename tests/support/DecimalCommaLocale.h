// Switches LC_NUMERIC to a locale with a decimal comma for the length of a
// test: an installed one, or one built into the build folder when the locale
// sources are present.
//
//   DecimalCommaLocale comma;
//   if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

// Switches LC_NUMERIC to a decimal-comma locale: an installed one, or else
// one compiled from the system's locale sources into the build folder, once
// for all tests (never into $TMPDIR, which a test run leaves as it was).
// Tests running side by side each compile into a folder of their own and
// the first to finish puts its locale in place.
inline bool switchToDecimalComma() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) return true;
    const std::string dir = ONDREL_TEST_LOCALE_DIR;
    const std::string command =
        "d='" + dir + "'; test -e \"$d/de_DE.UTF-8/LC_NUMERIC\" || { mkdir -p \"$d\" && "
        "t=$(mktemp -d \"$d/compiling.XXXXXX\") && "
        "{ localedef --no-archive -i de_DE -f UTF-8 \"$t/de_DE.UTF-8\" >/dev/null 2>&1; "
        "mv -T \"$t/de_DE.UTF-8\" \"$d/de_DE.UTF-8\" 2>/dev/null; rm -rf \"$t\"; }; }; "
        "test -e \"$d/de_DE.UTF-8/LC_NUMERIC\"";
    if (std::system(command.c_str()) != 0) return false;
    ::setenv("LOCPATH", dir.c_str(), 1);
    const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    return ok;
}

class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = old ? old : "C";
        active_ = switchToDecimalComma();
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};
