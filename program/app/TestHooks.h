// Seams that let a test drive the real program from outside, switched on by
// environment variables and inert without them:
//
//   ONDREL_MESSAGE_LOG=<file>      every message box is recorded in <file>
//                                  instead of being shown (one line a box:
//                                  title, tab, icon, tab, text with CR and LF
//                                  written as \r and \n)
//   ONDREL_MESSAGE_ANSWERS=No,Yes  answers of the boxes with a choice, in
//                                  order (recorded boxes only; no answer: No)
//   ONDREL_CLOSE_AFTER_MS=<n>      asks the main window to close every n ms
//                                  once it is shown
//   ONDREL_REFUSE_ALLOCATION=<k>   the k-th wave memory allocation (from 1)
//                                  is refused
#pragma once

class MainWindow;

// Before the main window is created.
void installTestHooks();
// After the main window is shown.
void startTestHooks(MainWindow* window);
