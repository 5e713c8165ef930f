#include "MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSessionManager>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "EditCommands.h"
#include "Grid.h"
#include "MainEditing.h"
#include "StartUp.h"
#include "VersionDialog.h"
#include "WaveViewController.h"
#include "core/BusLockExit.h"
#include "core/Captions.h"
#include "core/DeviceService.h"
#include "core/EditorState.h"
#include "core/FieldCommit.h"
#include "core/FileKind.h"
#include "core/Language.h"
#include "core/MessageService.h"
#include "core/Messages.h"
#include "core/ProgramEnd.h"
#include "core/Rounding.h"
#include "core/UnitConv.h"
#include "core/UsbtmcIdTable.h"
#include "core/WindowSeams.h"
#include "core/clsRegistry.h"
#include "core/state.h"

namespace {

// ---- the designed places, in pixels at 96 dpi ----
// Frames and panels on the window itself.
constexpr QRect kCommonFrame(1, 2, 796, 70);
constexpr QRect kWaveFrame(1, 74, 796, 470);
constexpr QRect kPosXPanel(385, 12, 408, 26);
constexpr QRect kPosYPanel(385, 40, 408, 26);

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect rect,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    label->setAlignment(align);
    return label;
}

QLineEdit* makeText(QWidget* parent, const QString& name, QRect rect, bool readOnly = false) {
    auto* text = new QLineEdit(parent);
    text->setObjectName(name);
    text->setGeometry(rect);
    text->setReadOnly(readOnly);
    return text;
}

QComboBox* makeCombo(QWidget* parent, const QString& name, QRect rect) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(rect);
    return combo;
}

QFrame* makePanel(QWidget* parent, const QString& name, QRect rect, QFrame::Shape shape = QFrame::NoFrame) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(rect);
    panel->setFrameShape(shape);
    return panel;
}

QScrollBar* makeScroll(QWidget* parent, const QString& name, Qt::Orientation orientation, QRect rect) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    bar->setGeometry(rect);
    return bar;
}

// The small pictures of the graphical option buttons.
QIcon toolIcon(int kind) {
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 0, 128), 2);
    p.setPen(pen);
    QPainterPath path;
    switch (kind) {
        case 0:  // create: one sine period
            path.moveTo(2, 12);
            for (int x = 2; x <= 22; ++x) path.lineTo(x, 12 - 8 * std::sin((x - 2) * M_PI / 10.0));
            p.drawPath(path);
            break;
        case 1:  // compress/expand: two arrows apart
            p.drawLine(3, 12, 21, 12);
            p.drawLine(3, 12, 7, 8);
            p.drawLine(3, 12, 7, 16);
            p.drawLine(21, 12, 17, 8);
            p.drawLine(21, 12, 17, 16);
            break;
        case 2:  // interpolation: points joined by a curve
            path.moveTo(3, 18);
            path.cubicTo(8, 2, 14, 22, 21, 6);
            p.drawPath(path);
            p.setBrush(QColor(200, 0, 0));
            p.setPen(Qt::NoPen);
            for (QPointF point : {QPointF(3, 18), QPointF(12, 12), QPointF(21, 6)})
                p.drawEllipse(point, 2.5, 2.5);
            break;
        case 3:  // operation between waves
            p.drawLine(4, 8, 12, 8);
            p.drawLine(8, 4, 8, 12);
            p.drawLine(12, 18, 20, 18);
            p.drawLine(14, 4, 10, 20);
            break;
        case 4: {  // parameter-variable waveform
            QFont font = p.font();
            font.setPixelSize(9);
            font.setBold(true);
            p.setFont(font);
            p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("PWF"));
            break;
        }
        case 5:  // the wave view
            path.moveTo(2, 12);
            for (int x = 2; x <= 22; ++x)
                path.lineTo(x, 12 - 7 * std::sin((x - 2) * M_PI / 5.0) * (22 - x) / 20.0);
            p.drawPath(path);
            break;
        case 6:  // the digital view
            for (int lane = 0; lane < 3; ++lane) {
                const int y = 5 + lane * 7;
                QPolygon line;
                line << QPoint(2, y + 3) << QPoint(7, y + 3) << QPoint(7, y) << QPoint(14 - lane * 2, y)
                     << QPoint(14 - lane * 2, y + 3) << QPoint(22, y + 3);
                p.drawPolyline(line);
            }
            break;
    }
    return QIcon(QPixmap::fromImage(image));
}

QToolButton* makeOptionButton(QWidget* parent, const QString& name, int iconKind, QRect rect) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setIcon(toolIcon(iconKind));
    button->setIconSize(QSize(22, 22));
    button->setGeometry(rect);
    return button;
}

// A checkable button cleared even where it belongs to an exclusive group.
void clearOption(QAbstractButton* button) {
    if (button == nullptr) return;
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

}  // namespace

// ---- MainWindow ----

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    startProgram = [](const QString& program, const QString& folder) {
        return QProcess::startDetached(program, {}, folder);
    };
    buildMenus();
    buildControls();
    // The controls the layout places, by the names the layout knows them by.
    for (const QString& name : mainLayoutControlNames()) {
        if (auto* widget = findChild<QWidget*>(name)) layoutWidgets_.emplace_back(name, widget);
    }
    // ---- wave view
    waveView_ = new WaveViewController(this, c_);
    Show_UndoState();
    // ---- end wave view
    // ---- mouse editing, marker entries and the digital view's edits (MainEditing.h)
    editing_ = attachMainEditing(this);
    // ---- end mouse editing
    // Every command, tool button and menu first takes a typed marker or span.
    new FieldCommit(this, [this](QWidget* field) { return editing_->leaveEntry(field); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, &MainWindow::commitData,
                Qt::DirectConnection);
    }
}

MainWindow::~MainWindow() {
    // Its neighbours go with it: no window is reached through the seams
    // any more.
    if (windowSeams().main == this) windowSeams() = WindowSeams{};
}

void MainWindow::buildMenus() {
    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        void (MainWindow::*handler)();
        QAction* MainControls::*slot = nullptr;  // where the program keeps the item
    };
    auto addMenu = [this](const char* name, const char* caption, QAction* MainControls::*slot) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("_popup"));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setParent(this);
        c_.*slot = menu->menuAction();
        return menu;
    };
    auto addItems = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            action->setParent(this);
            action->setObjectName(QString::fromLatin1(item.name));
            if (item.caption[0] == '-') {
                // A separator shows no text; some styles would draw the "-".
                action->setText(QString());
                action->setSeparator(true);
                continue;
            }
            if (!item.shortcut.isEmpty()) action->setShortcut(item.shortcut);
            if (item.handler != nullptr) connect(action, &QAction::triggered, this, item.handler);
            if (item.slot != nullptr) c_.*item.slot = action;
        }
    };

    QMenu* file = addMenu("Menu_File", "&File", &MainControls::Menu_File);
    addItems(
        file,
        {
            {"Menu_FileNew", "&New", QKeySequence("Ctrl+N"), &MainWindow::Menu_FileNew_Click},
            {"Menu_FileOpen", "&Open...", QKeySequence("Ctrl+O"), &MainWindow::Menu_FileOpen_Click},
            {"Menu_FileSave", "&Save", QKeySequence("Ctrl+S"), &MainWindow::Menu_FileSave_Click},
            {"Menu_FileSaveAs", "Save &As(WDB)...", QKeySequence("Ctrl+A"),
             &MainWindow::Menu_FileSaveAs_Click},
            {"Menu_FileSaveAs2", "Save As(&TXT)...", QKeySequence("Ctrl+T"),
             &MainWindow::Menu_FileSaveAs2_Click},
            {"Sepa1", "-", {}, nullptr},
            {"Menu_FileImport", "Import(&I)...", QKeySequence("Ctrl+I"), &MainWindow::Menu_FileImport_Click},
            {"Sepa4", "-", {}, nullptr},
            {"Menu_Print", "&Print...", QKeySequence("Ctrl+P"), &MainWindow::Menu_Print_Click},
            {"Sepa2", "-", {}, nullptr},
            {"Menu_Exit", "&Exit", {}, &MainWindow::Menu_Exit_Click},
        });
    // The edit commands act on the wave; the wave view connects them
    // (WaveViewController).
    QMenu* edit = addMenu("Menu_Edit", "&Edit", &MainControls::Menu_Edit);
    addItems(edit,
             {
                 {"Menu_Undo", "&Undo", QKeySequence("Ctrl+U"), nullptr, &MainControls::Menu_Undo},
                 {"Sepa3", "-", {}, nullptr},
                 {"Menu_Cut", "Cu&t", QKeySequence("Ctrl+X"), nullptr, &MainControls::Menu_Cut},
                 {"Menu_Copy", "&Copy", QKeySequence("Ctrl+C"), nullptr, &MainControls::Menu_Copy},
                 {"Menu_Paste", "&Paste", QKeySequence("Ctrl+V"), nullptr, &MainControls::Menu_Paste},
                 {"Menu_Delete", "&Delete", QKeySequence("Ctrl+D"), nullptr, &MainControls::Menu_Delete},
             });
    QMenu* tools = addMenu("Menu_Tools", "&Tools", &MainControls::Menu_Tools);
    const char* toolNames[] = {"Menu_Create", "Menu_Compress", "Menu_Spline", "Menu_Compute", "Menu_Pwf"};
    const char* toolCaptions[] = {"Wave &Create...", "Com&press/Decompress", "&Interpolate...", "&Operate...",
                                  "P&WF"};
    const int toolIndex[] = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        QAction* action = tools->addAction(QString::fromLatin1(toolCaptions[i]));
        action->setParent(this);
        action->setObjectName(QString::fromLatin1(toolNames[i]));
        const int index = toolIndex[i];
        connect(action, &QAction::triggered, this, [this, index] { c_.Opt_DlgSel[index]->click(); });
        if (index == kWindowInterpolation) c_.Menu_Spline = action;
    }
    QMenu* setup = addMenu("Menu_Set", "&Setup", &MainControls::Menu_Set);
    addItems(setup,
             {
                 {"Menu_System", "&Setup...", {}, &MainWindow::Menu_System_Click},
                 {"Sep0", "-", {}, nullptr},
                 {"Menu_Grid", "Show &Grid", {}, &MainWindow::Menu_Grid_Click, &MainControls::Menu_Grid},
             });
    // Checked when the window is created; choosing the item inverts the
    // mark (the action does that itself) before Menu_Grid_Click runs.
    c_.Menu_Grid->setCheckable(true);
    c_.Menu_Grid->setChecked(true);
    QMenu* help = addMenu("Menu_MHelp", "&Help", &MainControls::Menu_MHelp);
    addItems(help, {{"Menu_Version", "&About", {}, &MainWindow::Menu_Version_Click}});
}

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("MainClient"));
    setCentralWidget(client);

    auto* line = new QFrame(client);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, 0, 798, 2);
    c_.Line1 = line;

    // The common frame: tool selector, view selector, marker mode.
    QFrame* common = makePanel(client, "Frm_Common", kCommonFrame, QFrame::StyledPanel);
    c_.Panel_Dlg = makePanel(common, "Panel_Dlg", QRect(6, 6, 142, 30));
    const char* toolTips[] = {"Create", "Compress/Expand", "Interpolate", "Operate", "PWF"};
    for (int i = 0; i < 5; ++i) {
        QToolButton* button = makeOptionButton(c_.Panel_Dlg, QStringLiteral("Opt_DlgSel(%1)").arg(i), i,
                                               QRect(i * 28, 2, 28, 28));
        button->setToolTip(QString::fromLatin1(toolTips[i]));
        // Every click runs the handler, also on a button that is set already.
        connect(button, &QToolButton::clicked, this, [this, i] { Opt_DlgSel_Click(i); });
        c_.Opt_DlgSel[i] = button;
    }
    auto* views = makePanel(common, "Panel_DspSel", QRect(4, 38, 56, 28));
    for (int i = 0; i < 2; ++i) {
        QToolButton* button =
            makeOptionButton(views, QStringLiteral("Opt_DspSel(%1)").arg(i), 5 + i, QRect(i * 28, 0, 28, 28));
        button->setToolTip(i == 0 ? QStringLiteral("Wave") : QStringLiteral("Digital"));
        connect(button, &QToolButton::toggled, this, [this, i](bool on) {
            if (on) Opt_DspSel_Click(i);
        });
        c_.Opt_DspSel[i] = button;
    }
    auto* scope = makePanel(common, "Panel_Scope", QRect(62, 40, 130, 24));
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? QStringLiteral("&Indep") : QStringLiteral("t&Rack"), scope);
        option->setObjectName(QStringLiteral("Opt_Scope(%1)").arg(i));
        option->setGeometry(i * 62, 2, i == 0 ? 62 : 66, 20);
        option->setChecked(i == 0);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Opt_Scope_Click(i);
        });
        c_.Opt_Scope[i] = option;
    }

    // The marker read-outs, anchored to the right edge.
    QFrame* posX = makePanel(client, "Panel_Pos_X", kPosXPanel);
    QLabel* markA = makeLabel(posX, "Label_MarkA_X", "Mrk&A(X)", QRect(0, 3, 48, 20));
    c_.Txt_Start_X = makeText(posX, "Txt_Start_X", QRect(50, 2, 70, 22));
    c_.Label_Unit_X2 = makeLabel(posX, "Label_Unit_X(2)", "", QRect(122, 3, 28, 20));
    QLabel* markB = makeLabel(posX, "Label_MarkB_X", "Mrk&B(X)", QRect(152, 3, 48, 20));
    c_.Txt_End_X = makeText(posX, "Txt_End_X", QRect(202, 2, 70, 22));
    c_.Label_Unit_X5 = makeLabel(posX, "Label_Unit_X(5)", "", QRect(274, 3, 28, 20));
    QLabel* span = makeLabel(posX, "Label_Scope_AB", "dX(&-)", QRect(304, 3, 32, 20));
    c_.Txt_Scope = makeText(posX, "Txt_Scope", QRect(338, 2, 70, 22));
    QFrame* posY = makePanel(client, "Panel_Pos_Y", kPosYPanel);
    makeLabel(posY, "Label_MarkA_Y", "   A(Y)", QRect(0, 3, 48, 20));
    c_.Txt_Start_Y = makeText(posY, "Txt_Start_Y", QRect(50, 2, 70, 22), true);
    c_.Label_Unit_Y2 = makeLabel(posY, "Label_Unit_Y(2)", "", QRect(122, 3, 28, 20));
    makeLabel(posY, "Label_MarkB_Y", "   B(Y)", QRect(152, 3, 48, 20));
    c_.Txt_End_Y = makeText(posY, "Txt_End_Y", QRect(202, 2, 70, 22), true);
    markA->setBuddy(c_.Txt_Start_X);
    markB->setBuddy(c_.Txt_End_X);
    span->setBuddy(c_.Txt_Scope);

    // The two view frames share one place; one is shown at a time.
    for (int view = 0; view < 2; ++view) {
        const bool waveView = view == 0;
        QFrame* frame =
            makePanel(client, waveView ? "Frm_Wave" : "Frm_Digital", kWaveFrame, QFrame::StyledPanel);
        (waveView ? c_.Frm_Wave : c_.Frm_Digital) = frame;
        const int arrayIndex = waveView ? 0 : 1;   // Label_Start, Label_End, Panel_Zoom, Txt_Cur_X
        const int scrollIndex = waveView ? 1 : 0;  // HScroll, Comb_XZoom
        makeLabel(frame, QStringLiteral("Label_Mouse_Point(%1)").arg(arrayIndex), "Mouse",
                  QRect(8, 8, 50, 20));
        c_.Txt_Cur_X[arrayIndex] =
            makeText(frame, QStringLiteral("Txt_Cur_X(%1)").arg(arrayIndex), QRect(60, 7, 90, 22), true);
        if (waveView) c_.Txt_Cur_Y = makeText(frame, "Txt_Cur_Y(0)", QRect(154, 7, 90, 22), true);

        QFrame* zoom = makePanel(frame, QStringLiteral("Panel_Zoom(%1)").arg(arrayIndex),
                                 QRect(0, 5, waveView ? 268 : 150, 26));
        makeLabel(zoom, QStringLiteral("Label_Zoom(%1)").arg(arrayIndex), "Zoom", QRect(0, 3, 40, 20));
        QLabel* xLabel = makeLabel(zoom, QStringLiteral("Label_Zoom_X(%1)").arg(arrayIndex), "&Horiz",
                                   QRect(42, 3, 40, 20));
        QComboBox* xZoom =
            makeCombo(zoom, QStringLiteral("Comb_XZoom(%1)").arg(scrollIndex), QRect(84, 2, 64, 22));
        xLabel->setBuddy(xZoom);  // the wave view runs both X zoom combos
        c_.Comb_XZoom[scrollIndex] = xZoom;
        if (waveView) {
            QLabel* yLabel = makeLabel(zoom, "Label_Zoom_Y", "&Vert", QRect(154, 3, 44, 20));
            c_.Comb_YZoom = makeCombo(zoom, "Comb_YZoom", QRect(200, 2, 64, 22));
            yLabel->setBuddy(c_.Comb_YZoom);
        }

        const QString pictureName = waveView ? QStringLiteral("Pict_Wave") : QStringLiteral("Pict_Digital");
        const int pictLeft = waveView ? 86 : 44;
        const int pictTop = waveView ? 36 : 64;
        QFrame* holder =
            makePanel(frame, pictureName + "_p", QRect(pictLeft, pictTop, 600, 380), QFrame::Panel);
        holder->setFrameShadow(QFrame::Sunken);
        holder->setLineWidth(2);
        auto* picture = new PictureBox(holder);
        picture->setObjectName(pictureName);
        // A click on a picture takes the focus, as a click on any control
        // does: a position typed into a marker entry is taken when the user
        // goes on with the mouse, and the Edit commands act on the wave again
        // rather than on the pattern text.
        picture->setFocusPolicy(Qt::ClickFocus);
        // A picture that is shown again draws itself afresh.
        connect(picture, &PictureBox::repaintRequested, this, [this, picture] {
            if (picture->needsDrawing()) Draw_Wave();
        });
        picture->setGeometry(2, 2, 596, 376);
        (waveView ? c_.Pict_Wave_p : c_.Pict_Digital_p) = holder;
        (waveView ? c_.Pict_Wave : c_.Pict_Digital) = picture;

        // Scroll bars start disabled at position 0 (the whole memory on show).
        c_.HScroll[scrollIndex] = makeScroll(frame, QStringLiteral("HScroll(%1)").arg(scrollIndex),
                                             Qt::Horizontal, QRect(pictLeft, 420, 600, 16));
        c_.HScroll[scrollIndex]->setEnabled(false);
        c_.Label_Start[arrayIndex] = makeLabel(frame, QStringLiteral("Label_Start(%1)").arg(arrayIndex), "",
                                               QRect(pictLeft, 440, 120, 14));
        c_.Label_End[arrayIndex] = makeLabel(frame, QStringLiteral("Label_End(%1)").arg(arrayIndex), "",
                                             QRect(560, 440, 120, 14), Qt::AlignRight | Qt::AlignVCenter);
        if (waveView) {
            c_.VScroll = makeScroll(frame, "VScroll", Qt::Vertical, QRect(680, pictTop, 16, 380));
            c_.VScroll->setEnabled(false);
            const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
            c_.Label_W_Max = makeLabel(frame, "Label_W_Max", "", QRect(2, pictTop, 80, 14), right);
            c_.Label_W_Offs = makeLabel(frame, "Label_W_Offs", "", QRect(2, 200, 80, 14), right);
            c_.Label_W_Min = makeLabel(frame, "Label_W_Min", "", QRect(2, 400, 80, 14), right);
        } else {
            QFrame* ptn = makePanel(frame, "Panel_Ptn", QRect(pictLeft, 34, 590, 26));
            const char* captions[] = {"&0", "&1", "Invert(&/)", "Pattern(&*)"};
            const int widths[] = {30, 30, 72, 80};
            int x = 0;
            for (int i = 0; i < 4; ++i) {
                auto* button = new QPushButton(QString::fromLatin1(captions[i]), ptn);
                button->setObjectName(QStringLiteral("Btn_Pattern(%1)").arg(i));
                button->setGeometry(x, 1, widths[i], 24);
                x += widths[i];
                c_.Btn_Pattern[i] = button;
            }
            c_.Txt_Pattern = makeText(ptn, "Txt_Pattern", QRect(x, 2, 590 - x, 22));
            makeLabel(frame, "Label_D_Max", "MSB", QRect(4, pictTop, 36, 14));
            makeLabel(frame, "Label_D_Min", "LSB", QRect(4, 430, 36, 14));
        }
    }
    resize(800, 600);
}

void MainWindow::registerToolWindow(QWidget* window) {
    if (window == nullptr || window == this) return;
    toolWindows_.append(window);
}

// ---- load ----

void MainWindow::Form_Load(const QString& commandLine) {
    // 1, 2, 3: the settings object, the grid painter, the language.
    Init_Registry();
    grid_ = std::make_unique<Grid>();
    Set_Language();

    // 4.
    CurWave = 0;
    SpanLock = false;

    // 5: position.
    if (clsRegistry* registry = Registry()) registry->placeWindow(this);

    // 6, 7: captions, fonts.
    Set_MainMenuText(this);
    Set_MainLabelText(this);
    Set_FontNames();
    Set_FormFont(this, UIFontName, kUIFontSize);

    // 8: interface.
    if (clsRegistry* registry = Registry()) {
        RC_IntfcType = registry->GpibBoard();
        SerialNum = registry->SerialNum();
    }

    // 9: the setup dialog, loaded and hidden for the whole run.
    if (SystemDialogSeam* system = windowSeams().system) system->Form_Load();

    // 10: both axes in the user unit.
    DeviceInfo.XUnit = 2;
    DeviceInfo.YUnit = 2;

    // 11: the USB identifier table.
    if (Read_UsbtmcIdFile()) {
        MessageBoxRequest box;
        box.title = QCoreApplication::applicationName();
        box.text = QStringLiteral("Lost the file of USBTMC.ID");
        box.icon = QMessageBox::Critical;
        box.buttons = QMessageBox::Ok;
        messageService().showMessage(box);
        End_Program(1);
    }

    // 12, 13.
    Init_System(this);
    Set_HelpFileNames();

    // 14: the command line, as one path, or the names "Untitled".
    if (FileCommandsSeam* files = windowSeams().files) files->Load_CommandLineFile(commandLine);

    // 15 to 18, 21: the title; the editor's start state (the window alone,
    // both selections over the memory, the view over it, the scroll step);
    // no undo copy.
    Set_MainTitle(this, WaveFileName);
    resetEditorStateForStart();
    Reset_Undo();
    Show_UndoState();

    // 19: both views hidden, then the wave view chosen.
    c_.Frm_Wave->hide();
    c_.Frm_Digital->hide();
    if (c_.Opt_DspSel[0]->isChecked()) {
        Opt_DspSel_Click(0);
    } else {
        c_.Opt_DspSel[0]->setChecked(true);
    }

    // 22: a new wave is all zero.
    if (WaveFileName == QStringLiteral("Untitled"))
        waveMemoryOps().clearMemory(WaveHandle[CurWave], 0.0, double(DeviceInfo.MemorySize));

    // 23.
    SetText_MarkA();
    SetText_MarkB();
    LockedSpan = Get_MarkScope();
    // 21: zoom 1:1 on both axes, the scroll bars at 0 and disabled, the
    // axis labels of the view.
    waveView_->setGridPainter(grid_.get());
    waveView_->startView();
}

// ---- read-outs ----

void MainWindow::Show_XAxisValues() {
    XAxisTexts texts;
    if (!makeXAxisTexts(texts)) return;
    c_.Label_Unit_X2->setText(texts.unit);
    c_.Label_Unit_X5->setText(texts.unit);
    c_.Txt_Start_X->setText(texts.start);
    c_.Txt_End_X->setText(texts.end);
    c_.Txt_Scope->setText(texts.scope);
    waveView_->showAxisLabels();
}

void MainWindow::Show_YAxisValues() {
    YAxisTexts texts;
    if (!makeYAxisTexts(texts)) return;
    c_.Label_Unit_Y2->setText(texts.unit);
    c_.Txt_Start_Y->setText(texts.start);
    c_.Txt_End_Y->setText(texts.end);
    waveView_->showAxisLabels();
}

void MainWindow::SetText_MarkA() { waveView_->SetText_MarkA(); }

void MainWindow::SetText_MarkB() { waveView_->SetText_MarkB(); }

void MainWindow::Refresh_MainWindow() {
    SetText_MarkA();
    SetText_MarkB();
    Draw_Wave();
}

void MainWindow::Show_UndoState() { Show_UndoMenu(this); }

void MainWindow::Draw_Wave() { waveView_->Draw_Wave(); }

int32_t MainWindow::ZoomX() const { return waveView_->zoomX(); }
int32_t MainWindow::ZoomY() const { return waveView_->zoomY(); }

// ---- menus and options ----

// A second, full copy of the program, started from the program's own folder
// with that folder as its current folder, so that it reads the model files
// shipped there. This copy keeps its own current folder: the names it holds
// may be relative to it (a wave file named on the command line, and the
// names proposed from it), and Save, the file dialogs and the help look-up
// must go on finding those files where the user's folder has them.
void MainWindow::Menu_FileNew_Click() {
    const QString folder = QCoreApplication::applicationDirPath();
    const QString program =
        QDir(folder).filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (startProgram && startProgram(program, folder)) return;
    // This copy goes on as it was.
    Show_ErrorText((EnglishMode ? QStringLiteral("The program could not be started.")
                                : QStringLiteral("プログラムを起動できませんでした。")) +
                   u'\r' + program + u'\r');
}

// Open and Import load into the current wave; whether or not a file was
// read, the view shows the whole memory again.
void MainWindow::openInto(int16_t kind) {
    if (FileCommandsSeam* files = windowSeams().files)
        files->File_Open(kind);
    else
        Show_NotAvailable();
    resetViewWindow();
    Show_XAxisValues();
    Show_YAxisValues();
    waveView_->resetZoom();  // all three zoom lists at 1:1, then drawn
}

void MainWindow::Menu_FileOpen_Click() { openInto(kFileWaveData); }
void MainWindow::Menu_FileImport_Click() { openInto(kFileImport); }

// A named wave is saved under its name; only "Untitled" asks for one.
void MainWindow::Menu_FileSave_Click() {
    if (FileCommandsSeam* files = windowSeams().files)
        files->Save_CurrentWaveFile();
    else
        Show_NotAvailable();
}

void MainWindow::Menu_FileSaveAs_Click() {
    if (FileCommandsSeam* files = windowSeams().files)
        files->File_Save(kFileWaveData, kSaveWdb);
    else
        Show_NotAvailable();
}

void MainWindow::Menu_FileSaveAs2_Click() {
    if (FileCommandsSeam* files = windowSeams().files)
        files->File_Save(kFileWaveData, kSaveTxt);
    else
        Show_NotAvailable();
}
void MainWindow::Menu_Print_Click() {
    PrintCommandsSeam* print = windowSeams().print;
    if (print == nullptr) {
        Show_NotAvailable();
        return;
    }
    // The print dialog holds the window disabled while it shows; an error
    // while it shows is dropped without a message, and the window is usable
    // again whatever ended the dialog.
    try {
        print->Show_PrintDialog(this);
    } catch (const ProgramEnd&) {
        throw;
    } catch (...) {
        unsetCursor();
    }
    setEnabled(true);
}
void MainWindow::Menu_Exit_Click() { close(); }
void MainWindow::Menu_System_Click() {
    SystemDialogSeam* system = windowSeams().system;
    if (system == nullptr) {
        Show_NotAvailable();
        return;
    }
    // The setup is the active window from the first step on: what the
    // dialog does while it comes up (its lists, its printout) sees it so.
    // Then the saved record and view, the instrument list, the control
    // points, the dialog shown and the main window locked, in that order
    // (the dialog's opening).
    ActiveWindowId = kWindowSystemSetup;
    try {
        system->Show_SystemSetup();
    } catch (...) {
        // A dialog that failed to come up holds nothing.
        Restore_MainWindow();
        throw;
    }
    // A setup that did not open (it takes the window when it does) leaves
    // the main window alone.
    if (lockedBy_ != kWindowSystemSetup) Restore_MainWindow();
}
void MainWindow::Menu_Version_Click() {
    // The about box (VersionDialog.h) gives the window back itself.
    VersionDialog dialog(this);
    dialog.exec();
}

// The item has inverted its mark already. The wave view is drawn afresh
// with or without the grid; in the digital view only the mark changes, and
// the wave view follows it when it is drawn next.
void MainWindow::Menu_Grid_Click() {
    if (!c_.Opt_DspSel[1]->isChecked()) Draw_Wave();
}

void MainWindow::Enter_Tool(int16_t tool) {
    ActiveWindowId = tool;
    if (lockedBy_ == tool) return;  // already open and locked
    freeToolLock();
    const ToolLock lock = toolLock(tool);
    for (QAction* MainControls::*menu : lock.menus) (c_.*menu)->setEnabled(false);
    if (lock.digitalView) c_.Opt_DspSel[1]->setEnabled(false);
    if (lock.crossPointer) c_.Pict_Wave->setCursor(Qt::CrossCursor);
    if (lock.toolSelector) c_.Panel_Dlg->setEnabled(false);
    if (lock.wholeWindow) setEnabled(false);
    lockedBy_ = tool;
}

void MainWindow::freeToolLock() {
    if (lockedBy_ < 0) return;
    const ToolLock lock = toolLock(lockedBy_);
    lockedBy_ = -1;
    for (QAction* MainControls::*menu : lock.menus) (c_.*menu)->setEnabled(true);
    if (lock.digitalView) c_.Opt_DspSel[1]->setEnabled(true);
    if (lock.crossPointer) c_.Pict_Wave->unsetCursor();
    if (lock.toolSelector) c_.Panel_Dlg->setEnabled(true);
    if (lock.wholeWindow) setEnabled(true);
}

void MainWindow::Leave_Tool() {
    // The whole tool selector is cleared: no button stays set, whichever
    // tool (or the setup, 5, or none, 6) was active.
    for (QToolButton* button : c_.Opt_DlgSel) clearOption(button);
    const int16_t freed = lockedBy_;
    freeToolLock();
    ActiveWindowId = kWindowMainOnly;
    // A modeless window (the interpolation dialog, the setup) leaves the
    // focus nowhere when it goes: the main window takes it. A modal one gives
    // it back to its parent by itself.
    if ((freed == kWindowInterpolation || freed == kWindowSystemSetup) && isVisible()) activateWindow();
}

void MainWindow::Opt_DlgSel_Click(int index) {
    ToolWindowSeam* tool = windowSeams().tool(int16_t(index));
    if (tool == nullptr) {
        // No such window in this run (only a partial wiring, as in some
        // tests, leaves one out): the window takes over again at once, as it
        // does when a tool closes.
        ActiveWindowId = int16_t(index);
        Show_NotAvailable();
        Restore_MainWindow();
        return;
    }
    Enter_Tool(int16_t(index));
    const bool modal = tool->IsModal();
    // An error that ends the tool any other way than its close must not
    // leave the window locked.
    try {
        tool->Show_Tool();
    } catch (...) {
        Restore_MainWindow();
        throw;
    }
    if (ActiveWindowId != index) return;  // the tool's close gave the window back
    // A modal tool has closed by now. The modeless interpolation dialog
    // gives the window back from its own close; one that failed to come up,
    // or closed itself while it came up, gives it back here.
    SplineDialogSeam* spline = windowSeams().spline;
    if (modal || (spline == tool && !spline->IsShown())) Restore_MainWindow();
}

void MainWindow::Opt_DspSel_Click(int index) {
    const bool digital = index == 1;
    (digital ? c_.Frm_Wave : c_.Frm_Digital)->hide();
    (digital ? c_.Frm_Digital : c_.Frm_Wave)->show();
    c_.Opt_DlgSel[kWindowInterpolation]->setEnabled(!digital);
    c_.Menu_Spline->setEnabled(!digital);
    for (int i = 0; i < 4; ++i) c_.Opt_DlgSel[i]->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::Opt_Scope_Click(int index) { SpanLock = index != 0; }

void MainWindow::Restore_MainWindow() {
    Leave_Tool();
    c_.Panel_Dlg->setEnabled(true);
    setEnabled(true);
    SetText_MarkA();
    SetText_MarkB();
    Draw_Wave();
    c_.Txt_Cur_X[0]->clear();
    c_.Txt_Cur_X[1]->clear();
    c_.Txt_Cur_Y->clear();
}

// ---- close ----

void MainWindow::Form_QueryUnload(bool& cancel, int unloadMode) {
    clsRegistry* registry = Registry();
    // 1, 2: on every request, also one refused below.
    if (registry != nullptr) {
        if (windowState() == Qt::WindowNoState) registry->keepWindowPosition(this);
        registry->SerialNum(SerialNum);
    }
    // 3: this copy holds the bus.
    if (Check_GpibBusyExit()) {
        cancel = true;
        return;
    }
    // 4: the session is ending: refused every time.
    if (unloadMode == 2) {
        MessageBoxRequest box;
        box.title = QStringLiteral("Caution Message");
        box.text = Get_ErrMessage(4);
        box.icon = QMessageBox::Critical;
        box.buttons = QMessageBox::Ok;
        messageService().showMessage(box);
        cancel = true;
        return;
    }
    // 5: confirmation.
    if (Show_CautionMessage(98) != QMessageBox::Yes) {
        cancel = true;
        return;
    }
    // 6 to 9. The wave memories go only after every window that can draw
    // them is gone.
    WindowSeams& seams = windowSeams();
    if (seams.spline != nullptr && seams.spline->IsShown()) seams.spline->Form_Unload();
    if (seams.system != nullptr) seams.system->Form_Unload();
    for (const QPointer<QWidget>& window : toolWindows_) {
        if (window) window->hide();
    }
    // Unloaded: from here on no window calls them. They go with this window.
    seams.spline = nullptr;
    seams.system = nullptr;
    hide();
    Free_WaveMemory();
    Release_Registry();
    cancel = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closeAccepted_) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_QueryUnload(cancel, 0);
    if (cancel) {
        event->ignore();
        return;
    }
    closeAccepted_ = true;
    event->accept();
    // 10: the program ends.
    QCoreApplication::exit(0);
}

void MainWindow::commitData(QSessionManager& manager) {
    bool cancel = false;
    Form_QueryUnload(cancel, 2);
    if (cancel) manager.cancel();
}

// ---- resize ----

ControlRects MainWindow::currentRects() const {
    ControlRects rects;
    for (const auto& [name, widget] : layoutWidgets_) rects[name] = widget->geometry();
    return rects;
}

void MainWindow::applyRects(const ControlRects& rects) {
    for (const auto& [name, widget] : layoutWidgets_) {
        if (auto rect = rects.find(name); rect != rects.end() && widget->geometry() != rect->second)
            widget->setGeometry(rect->second);
    }
}

void MainWindow::Form_Resize() {
    // 1: minimised: the tool windows are hidden, their visibility kept.
    if (windowState() & Qt::WindowMinimized) {
        if (!MinimizeHidden) {
            MinimizeHidden = true;
            SavedVisible.clear();
            for (const QPointer<QWidget>& window : toolWindows_) {
                SavedVisible.append(window && window->isVisible());
                if (window) window->hide();
            }
        }
        return;
    }
    // 2: restored: they come back as they were.
    if (MinimizeHidden) {
        MinimizeHidden = false;
        for (qsizetype i = toolWindows_.size() - 1; i >= 0; --i) {
            if (toolWindows_[i] && i < SavedVisible.size() && SavedVisible[i]) toolWindows_[i]->show();
        }
    }
    // 3: the smallest window.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QSize outer = frameGeometry().size();
        const QSize wanted = minimumOuterSize(outer, dpi);
        if (wanted != outer && !inResize_) {
            inResize_ = true;
            resize(size() + (wanted - outer));
            inResize_ = false;
        }
    }
    // 4: the layout.
    auto* client = centralWidget();
    ControlRects rects = currentRects();
    MainLayoutInput input;
    input.client = client->size();
    input.dpi = dpi;
    input.pictureFrameWidth = c_.Pict_Wave_p->frameWidth();
    const int x2 = layoutMainWindow(rects, input);
    applyRects(rects);
    c_.Line1->setGeometry(0, 0, x2 + 1, 2);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) Form_Resize();
}
