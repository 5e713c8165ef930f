// What the user sees of the main window while the tool selector works: the
// active window, which menus and controls take input, the pointer over the
// wave and the set tool buttons.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/state.h"
#include "window/MainWindow.h"

inline const char* const kMenus[] = {"Menu_File", "Menu_Edit", "Menu_Tools", "Menu_Set", "Menu_MHelp"};

struct Seen {
    int16_t activeWindow = -1;
    std::map<std::string, bool> menus;  // enabled
    bool window = false;                // enabled
    bool toolSelector = false;          // Panel_Dlg enabled
    bool digitalOption = false;         // Opt_DspSel(1) enabled
    bool crossPointer = false;          // on Pict_Wave
    std::array<bool, 5> checked{};      // Opt_DlgSel(0..4)

    bool operator==(const Seen&) const = default;
};

// A control of the window by its name; a missing one fails the test.
template <class T>
T* shownControl(const MainWindow* window, const QString& name) {
    T* found = window->control<T>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

inline Seen lookAt(const MainWindow* window) {
    Seen s;
    s.activeWindow = ActiveWindowId;
    for (const char* menu : kMenus)
        s.menus[menu] = shownControl<QAction>(window, QString::fromLatin1(menu))->isEnabled();
    s.window = window->isEnabled();
    s.toolSelector = shownControl<QWidget>(window, QStringLiteral("Panel_Dlg"))->isEnabled();
    s.digitalOption = shownControl<QWidget>(window, QStringLiteral("Opt_DspSel(1)"))->isEnabled();
    QWidget* picture = shownControl<QWidget>(window, QStringLiteral("Pict_Wave"));
    s.crossPointer = picture->testAttribute(Qt::WA_SetCursor) && picture->cursor().shape() == Qt::CrossCursor;
    for (int i = 0; i < 5; ++i)
        s.checked[size_t(i)] =
            shownControl<QToolButton>(window, QStringLiteral("Opt_DlgSel(%1)").arg(i))->isChecked();
    return s;
}

inline std::string describe(const Seen& s) {
    std::string out = "active " + std::to_string(s.activeWindow) + ", menus";
    for (const auto& [name, on] : s.menus) out += " " + name + (on ? "+" : "-");
    out += std::string(", window ") + (s.window ? "on" : "off") + ", selector " +
           (s.toolSelector ? "on" : "off") + ", digital " + (s.digitalOption ? "on" : "off") + ", cross " +
           (s.crossPointer ? "yes" : "no") + ", checked";
    for (bool c : s.checked) out += c ? " 1" : " 0";
    return out;
}
