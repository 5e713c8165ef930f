// Whether the maker's sibling program runs: its title appears in the caption
// of a top-level window that the user can see or has minimised.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Gathers the captions of the visible top-level windows in the window
// system's order; false when gathering failed.
using WindowTitleProvider = std::function<bool(QStringList& titles)>;

// Replaces where the captions come from (tests); an empty provider restores
// the desktop's own (X11; no windows without an X display).
void setWindowTitleProvider(WindowTitleProvider provider);

// The caption text the sibling program's windows carry.
QString siblingProgramTitle();

// Entry 0 empty, then one caption per visible top-level window; the copy in
// `titles` is the same. False after an error (titles gathered so far stay).
bool Get_WindowTitles(QStringList& titles);
const QStringList& WindowTitles();

// The text occurs (case-sensitive) in some entry of the list.
bool Find_InList(const QStringList& list, const QString& text);

bool Is_Pelmar_Running();
