#include "SplineDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "SplinePointModel.h"
#include "core/Captions.h"
#include "core/EditorState.h"
#include "core/FieldCommit.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/TextBoxHelpers.h"
#include "core/clsRegistry.h"
#include "core/state.h"
#include "quenor.h"

namespace {

// The program passes this as the fills' unused last argument.
constexpr int32_t kFillSpare = 32767;

QPushButton* namedButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// The point grid. Typed keys never search the rows: on a cell that opens no
// editor they would move the selection to a row whose text begins with
// them, and the next Enter would edit that row.
class PointTableView : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}
};

}  // namespace

SplineDialogHooks programSplineDialogHooks() {
    SplineDialogHooks hooks;
    hooks.refreshMainWindow = [] {
        if (MainWindowSeam* main = windowSeams().main) main->Refresh_MainWindow();
    };
    hooks.saveUndo = [] { Save_Undo(); };
    hooks.mainWindowBack = [] {
        if (MainWindowSeam* main = windowSeams().main) {
            main->Leave_Tool();
            main->Refresh_MainWindow();
        }
    };
    hooks.fileOpen = [](int16_t kind) {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Open(kind);
    };
    hooks.fileSave = [](int16_t kind, int16_t format) {
        if (FileCommandsSeam* files = windowSeams().files) files->File_Save(kind, format);
    };
    return hooks;
}

SplineDialogHooks& splineDialogHooks() {
    static SplineDialogHooks hooks = programSplineDialogHooks();
    return hooks;
}

namespace create {

SplineDialog::SplineDialog(QWidget* parent) : QDialog(parent), table_(splineTable()) {
    setObjectName(QStringLiteral("SplineDialog"));
    setModal(false);
    table_.refreshMainWindow = [] {
        if (splineDialogHooks().refreshMainWindow) splineDialogHooks().refreshMainWindow();
    };
    buildControls();
    // A button pressed by its access key, a menu or a shortcut ends the cell
    // edit first, as a click elsewhere would.
    new FieldCommit(this, [this](QWidget* field) { return field != txtVal || finishEdit(); });
}

SplineDialog::~SplineDialog() = default;

void SplineDialog::buildControls() {
    menuBar_ = new QMenuBar(this);
    auto* file = new QMenu(menuBar_);
    file->setObjectName(QStringLiteral("Menu_File"));
    menuBar_->addMenu(file);
    auto* open = file->addAction(QString());
    open->setObjectName(QStringLiteral("Menu_FileOpen"));
    connect(open, &QAction::triggered, this, &SplineDialog::Menu_FileOpen_Click);
    auto* save = file->addAction(QString());
    save->setObjectName(QStringLiteral("Menu_FileSave"));
    connect(save, &QAction::triggered, this, &SplineDialog::Menu_FileSave_Click);

    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label_Point"));

    model_ = new SplinePointModel(table_, this);
    flxSpread = new PointTableView(this);
    flxSpread->setObjectName(QStringLiteral("flxSpread"));
    flxSpread->setModel(model_);
    flxSpread->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxSpread->setSelectionMode(QAbstractItemView::SingleSelection);
    flxSpread->setTabKeyNavigation(false);
    flxSpread->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    flxSpread->horizontalHeader()->setHighlightSections(false);
    // Fixed row heights keep 10001 rows cheap to lay out.
    flxSpread->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    flxSpread->verticalHeader()->setSectionsClickable(true);
    flxSpread->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    flxSpread->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    flxSpread->verticalHeader()->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    flxSpread->setMinimumSize(260, 220);
    label->setBuddy(flxSpread);
    connect(flxSpread, &QTableView::clicked, this, &SplineDialog::flxSpread_Click);
    // Enter or F2 on the current cell edits it, as a click does.
    flxSpread->installEventFilter(this);
    connect(flxSpread->verticalHeader(), &QHeaderView::sectionPressed, this,
            &SplineDialog::flxSpread_LabelClick);
    connect(flxSpread->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (following_ || !current.isValid()) return;
                table_.setCurrentCell(current.row() + 1, current.column() + 1, current.column() + 1);
            });
    connect(model_, &SplinePointModel::tableCurrentChanged, this, &SplineDialog::followTable);
    connect(model_, &QAbstractItemModel::modelReset, this, &SplineDialog::followTable);
    // flxSpread_Scroll: the edit box does not travel with the cells.
    for (QScrollBar* bar : {flxSpread->verticalScrollBar(), flxSpread->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            finishEdit();
            hideEditBox();
        });

    txtVal = new QLineEdit(flxSpread->viewport());
    txtVal->setObjectName(QStringLiteral("txtVal"));
    txtVal->setFrame(false);
    txtVal->hide();
    txtVal->installEventFilter(this);

    auto* insert = namedButton(this, QStringLiteral("Btn_Insrt"));
    auto* remove = namedButton(this, QStringLiteral("Btn_Delete"));
    auto* clear = namedButton(this, QStringLiteral("Btn_AllClear"));
    connect(insert, &QPushButton::clicked, this, &SplineDialog::Btn_Insrt_Click);
    connect(remove, &QPushButton::clicked, this, &SplineDialog::Btn_Delete_Click);
    connect(clear, &QPushButton::clicked, this, &SplineDialog::Btn_AllClear_Click);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame_Spline"));
    auto* fills = new QHBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        auto* button = namedButton(frame, QStringLiteral("Btn_Spline(%1)").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { Btn_Spline_Click(i); });
        fills->addWidget(button);
    }
    auto* exit = namedButton(this, QStringLiteral("Btn_Exit"));
    connect(exit, &QPushButton::clicked, this, &SplineDialog::Btn_Exit_Click);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar_);
    layout->addWidget(label);
    layout->addWidget(flxSpread, 1);
    auto* edits = new QHBoxLayout;
    edits->addWidget(insert);
    edits->addWidget(remove);
    edits->addWidget(clear);
    layout->addLayout(edits);
    layout->addWidget(frame);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(exit);
    layout->addLayout(bottom);

    // The window's own order of the controls.
    setTabOrder(flxSpread, insert);
    setTabOrder(insert, remove);
    setTabOrder(remove, clear);
    setTabOrder(clear, findChild<QPushButton*>(QStringLiteral("Btn_Spline(0)")));
}

// ---- public operations -------------------------------------------------------------

void SplineDialog::Show_Tool() {
    show();
    raise();
    activateWindow();
}

void SplineDialog::Update_PointXY(double x, double y, bool append) { table_.Update_PointXY(x, y, append); }

void SplineDialog::Spline_Update(int32_t x, int32_t y, bool gridOnly, bool append) {
    table_.Spline_Update(x, y, gridOnly, append);
}

void SplineDialog::Spline_Update(double X, double Y, bool gridOnly, bool append) {
    table_.Spline_Update(X, Y, gridOnly, append);
}

void SplineDialog::Spline_AllClear() { table_.Spline_AllClear(); }

void SplineDialog::setXmaxYmaxData() { table_.setXmaxYmaxData(); }

void SplineDialog::GridRowSelect(int32_t& row) { table_.GridRowSelect(row); }

void SplineDialog::Btn_Delete_Click() {
    if (!finishEdit()) return;
    table_.deleteCurrentPoint();
}

int32_t SplineDialog::CurrentRow() const { return table_.row(); }

void SplineDialog::SetCurrentRow(int32_t row) {
    table_.setCurrentCell(row, table_.col(), table_.selectionLastCol());
}

// ---- lifecycle ------------------------------------------------------------------------

void SplineDialog::showEvent(QShowEvent* event) {
    if (!loaded_) Form_Load();
    QDialog::showEvent(event);
}

void SplineDialog::Form_Load() {
    loaded_ = true;
    Set_SplineDialogText(this);
    Set_FormFont(this, UIFontName, kUIFontSize);
    // The tool stays open beside the main window it works on.
    if (clsRegistry* registry = Registry()) registry->placeWindow(this, WindowAnchoring::BesideMain);
    table_.EditRow = 0;
    table_.EditCol = 0;
    table_.GridRowSelect(1);
    // No points yet: the three default ones; a memory size changed since
    // the points were made: the closing point follows it.
    table_.fitToMemorySize();
    table_.GridRowSelect(SplinePointCount);
    if (table_.refreshMainWindow) table_.refreshMainWindow();
}

void SplineDialog::Form_Unload() {
    if (isVisible()) close();
}

void SplineDialog::done(int result) {
    QDialog::done(result);
    Form_QueryUnload();
}

void SplineDialog::closeEvent(QCloseEvent* event) {
    Form_QueryUnload();
    event->accept();
}

void SplineDialog::Form_QueryUnload() {
    if (!loaded_) return;
    loaded_ = false;
    // A value typed but not yet taken is taken now, or refused with its
    // message: closing loses nothing silently. No edit box outlives the
    // opening.
    finishEdit();
    hideEditBox();
    if (clsRegistry* registry = Registry(); registry != nullptr && windowState() == Qt::WindowNoState)
        registry->keepWindowPosition(this);
    hide();
    if (splineDialogHooks().mainWindowBack) splineDialogHooks().mainWindowBack();
}

// ---- commands ---------------------------------------------------------------------------

void SplineDialog::Btn_Spline_Click(int index) {
    if (!finishEdit()) return;
    if (SplinePointCount < 1) {
        Show_ErrMessage(20);
        return;
    }
    if (splineDialogHooks().saveUndo) splineDialogHooks().saveUndo();
    const intptr_t wave = WaveHandle[CurWave];
    const double A = EditRanges[CurWave].MarkA, B = EditRanges[CurWave].MarkB;
    const int32_t N = DeviceInfo.MemorySize;
    const int32_t n = SplinePointCount;
    switch (index) {
        case 0:
            Spline_Hokan_Line(wave, A, B, SplineX, SplineY, n, N, kFillSpare);
            break;
        case 1:
            Spline_Hokan_Spline(0, wave, A, B, SplineX, SplineY, n, N, kFillSpare);
            break;
        default:
            // The whole memory repeats; a part continues into its neighbours.
            Spline_Hokan_Spline(A == 0 && B >= N ? 2 : 1, wave, A, B, SplineX, SplineY, n, N, kFillSpare);
            break;
    }
    if (table_.refreshMainWindow) table_.refreshMainWindow();
}

void SplineDialog::Btn_Insrt_Click() {
    if (!finishEdit()) return;
    table_.insertBeforeCurrentPoint();
}

void SplineDialog::Btn_AllClear_Click() {
    if (!finishEdit()) return;
    table_.Spline_AllClear();
    table_.InitSplineData();
    if (table_.refreshMainWindow) table_.refreshMainWindow();
}

void SplineDialog::Btn_Exit_Click() { close(); }

void SplineDialog::Menu_FileOpen_Click() {
    if (!finishEdit()) return;
    if (splineDialogHooks().fileOpen) splineDialogHooks().fileOpen(2);
}

void SplineDialog::Menu_FileSave_Click() {
    if (!finishEdit()) return;
    if (splineDialogHooks().fileSave) splineDialogHooks().fileSave(2, 0);
}

// ---- the grid and its edit box ------------------------------------------------------------

void SplineDialog::followTable() {
    following_ = true;
    QItemSelectionModel* selection = flxSpread->selectionModel();
    const int32_t row = table_.row();
    if (row <= 0) {
        selection->clear();
    } else {
        const QModelIndex current = model_->index(row - 1, std::max(table_.col(), 1) - 1);
        if (table_.col() == 0 && table_.selectionLastCol() == 2) {
            selection->setCurrentIndex(current,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        }
        flxSpread->scrollTo(current);
    }
    following_ = false;
}

void SplineDialog::flxSpread_Click(const QModelIndex& index) {
    if (refusedOnLeave_ || !index.isValid() || !finishEdit()) return;
    table_.setCurrentCell(index.row() + 1, index.column() + 1, index.column() + 1);
    afterClick(table_.flxSpread_Click());
}

void SplineDialog::flxSpread_LabelClick(int section) {
    if (refusedOnLeave_ || !finishEdit()) return;
    table_.setCurrentCell(section + 1, 0, 2);
    afterClick(table_.flxSpread_Click());
}

void SplineDialog::afterClick(SplineTable::ClickResult result) {
    if (result == SplineTable::ClickResult::EditCell)
        showEditBox();
    else if (result == SplineTable::ClickResult::RowSelected)
        hideEditBox();
}

void SplineDialog::showEditBox() {
    const QModelIndex cell = model_->index(table_.EditRow - 1, table_.EditCol - 1);
    if (!cell.isValid()) return;
    flxSpread->scrollTo(cell);
    txtVal->setGeometry(flxSpread->visualRect(cell));
    txtVal->setText(table_.cellText(table_.EditRow, table_.EditCol));
    txtVal->show();
    txtVal->raise();
    txtVal->setFocus(Qt::OtherFocusReason);
    Select_AllTextBox(txtVal);
}

void SplineDialog::hideEditBox() {
    // isHidden, not isVisible: once the dialog is hidden the box is not
    // visible either, yet it would show again with the next opening.
    if (txtVal->isHidden()) return;
    hidingEditBox_ = true;
    const bool hadFocus = txtVal->hasFocus();
    txtVal->hide();
    if (hadFocus) flxSpread->setFocus(Qt::OtherFocusReason);
    hidingEditBox_ = false;
}

bool SplineDialog::takeValue() {
    // A text the user has not changed leaves the point exactly where it is
    // (the shown text may be rounded).
    if (!txtVal->isModified()) return true;
    // Unmarked first: storing moves the grid's current cell, and a scroll
    // that this causes ends the edit again.
    txtVal->setModified(false);
    const int32_t row = table_.EditRow, col = table_.EditCol;
    if (table_.txtVal_Validate(txtVal->text())) {
        txtVal->setModified(true);
        return false;
    }
    txtVal->setText(table_.cellText(row, col));
    return true;
}

bool SplineDialog::commitEdit() {
    if (takeValue()) return true;
    Show_ErrMessage(kRefusedValueMessage);
    Select_AllTextBox(txtVal);
    return false;
}

bool SplineDialog::finishEdit() {
    if (txtVal->isHidden()) return true;
    // Refused as the box lost the focus: its message is on its way.
    if (refusedOnLeave_ || !commitEdit()) return false;
    hideEditBox();
    return true;
}

void SplineDialog::editKey(int key) {
    if (commitEdit()) afterClick(table_.Move_Grid_Cell(key));
}

bool SplineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == flxSpread && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            flxSpread_Click(flxSpread->currentIndex());
            return true;
        }
    }
    if (watched != txtVal) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editKey(key);
                return true;
            }
            if (key == Qt::Key_Escape) {
                // Escape ends this edit only, the point unchanged; the
                // dialog stays open.
                hideEditBox();
                return true;
            }
            if (key == Qt::Key_Up || key == Qt::Key_Down) return true;  // acted on at the release
            break;
        }
        case QEvent::KeyRelease: {
            const auto* keyEvent = static_cast<QKeyEvent*>(event);
            const int key = keyEvent->key();
            if (!keyEvent->isAutoRepeat() &&
                (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right)) {
                editKey(key);
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            QTimer::singleShot(0, txtVal, [box = txtVal] { Select_AllTextBox(box); });
            break;
        case QEvent::FocusOut: {
            if (hidingEditBox_ || !txtVal->isVisible() || !Is_FieldLeft(event)) break;
            if (takeValue()) {
                // Leaving the cell (Tab, a click elsewhere) ends the edit:
                // the cell shows what was stored.
                hideEditBox();
                break;
            }
            // A refused value keeps the focus in the box, once its message
            // is shown (not from inside the focus change). The message shows
            // also when the click that left the box closed the dialog.
            refusedOnLeave_ = true;
            QTimer::singleShot(0, txtVal, [this] {
                refusedOnLeave_ = false;
                Show_ErrMessage(kRefusedValueMessage);
                if (!txtVal->isVisible()) return;
                txtVal->setFocus(Qt::OtherFocusReason);
                Select_AllTextBox(txtVal);
            });
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace create
