// The controls of the main window, built once when the window is made and
// handed as typed pointers to the parts that work on them (the wave view,
// the editing, the digital view). The objectNames stay as the window has
// always had them ("HScroll(1)", "Opt_DlgSel(2)"...), so the captions and
// the tests find the controls by name; the program itself does not look
// them up. Arrays are indexed as the control arrays are.
#pragma once

class PictureBox;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QWidget;

struct MainControls {
    // ---- menus: the menu titles, then the items the program works with ----
    QAction* Menu_File = nullptr;
    QAction* Menu_Edit = nullptr;
    QAction* Menu_Tools = nullptr;
    QAction* Menu_Set = nullptr;
    QAction* Menu_MHelp = nullptr;
    QAction* Menu_Undo = nullptr;
    QAction* Menu_Cut = nullptr;
    QAction* Menu_Copy = nullptr;
    QAction* Menu_Paste = nullptr;
    QAction* Menu_Delete = nullptr;
    QAction* Menu_Spline = nullptr;
    QAction* Menu_Grid = nullptr;

    // ---- the common frame: tool selector, view selector, marker mode ----
    QFrame* Line1 = nullptr;
    QFrame* Panel_Dlg = nullptr;
    QToolButton* Opt_DlgSel[5] = {};
    QToolButton* Opt_DspSel[2] = {};
    QRadioButton* Opt_Scope[2] = {};

    // ---- the marker read-outs ----
    QLineEdit* Txt_Start_X = nullptr;
    QLineEdit* Txt_End_X = nullptr;
    QLineEdit* Txt_Scope = nullptr;
    QLineEdit* Txt_Start_Y = nullptr;
    QLineEdit* Txt_End_Y = nullptr;
    QLabel* Label_Unit_X2 = nullptr;  // Label_Unit_X(2)
    QLabel* Label_Unit_X5 = nullptr;  // Label_Unit_X(5)
    QLabel* Label_Unit_Y2 = nullptr;  // Label_Unit_Y(2)

    // ---- the two views; index 0 the wave view, 1 the digital view, except
    // for HScroll and Comb_XZoom, whose index 1 is the wave view's ----
    QFrame* Frm_Wave = nullptr;
    QFrame* Frm_Digital = nullptr;
    QLineEdit* Txt_Cur_X[2] = {};
    QLineEdit* Txt_Cur_Y = nullptr;  // Txt_Cur_Y(0)
    QComboBox* Comb_XZoom[2] = {};
    QComboBox* Comb_YZoom = nullptr;
    QFrame* Pict_Wave_p = nullptr;
    PictureBox* Pict_Wave = nullptr;
    QFrame* Pict_Digital_p = nullptr;
    PictureBox* Pict_Digital = nullptr;
    QScrollBar* HScroll[2] = {};
    QScrollBar* VScroll = nullptr;
    QLabel* Label_Start[2] = {};
    QLabel* Label_End[2] = {};
    QLabel* Label_W_Max = nullptr;
    QLabel* Label_W_Offs = nullptr;
    QLabel* Label_W_Min = nullptr;
    QLineEdit* Txt_Pattern = nullptr;
    QPushButton* Btn_Pattern[4] = {};
};
