// Switches LC_NUMERIC to a locale with a decimal comma for the length of a
// test: an installed one, or one built into a scratch folder when the locale
// sources are present. Tests skip when neither works.
//
//   DecimalCommaLocale comma;
//   if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

inline bool switchToDecimalComma() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) return true;
    const std::string dir = ::testing::TempDir() + "ondrel_numbers_locale";
    const std::string command =
        "test -e '" + dir + "/de_DE.UTF-8/LC_NUMERIC' || { mkdir -p '" + dir +
        "' && localedef --no-archive -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1; }";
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
