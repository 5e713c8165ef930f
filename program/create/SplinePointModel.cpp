/*
 * Passes the point table to a Qt view and turns the table's change calls into model signals. Reads
 * go straight to cellText(), so nothing is cached here. While redrawing is off, change calls are
 * dropped, and one model reset makes up for them when it comes back on.
 */
#include "SplinePointModel.h"

SplinePointModel::SplinePointModel(SplineTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    table_.attachGrid(this);
}

SplinePointModel::~SplinePointModel() {
    // Another model may have attached itself since; its link must survive this one's end.
    if (table_.grid() == this) table_.attachGrid(nullptr);
}

int SplinePointModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSplineTableRows - 1;
}

int SplinePointModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant SplinePointModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return table_.cellText(index.row() + 1, index.column() + 1);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SplinePointModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? table_.cellText(0, section + 1) : table_.cellText(section + 1, 0);
}

void SplinePointModel::rowsChanged(int32_t first, int32_t last) {
    if (!redraw_) return;
    // The heading row has no model row.
    first = std::max(first, 1);
    // A change to the heading alone, rows 0 to 0, becomes 1 to 0 and ends here.
    if (first > last) return;
    emit dataChanged(index(first - 1, 0), index(last - 1, 1), {Qt::DisplayRole});
}

void SplinePointModel::currentCellChanged() {
    if (redraw_) emit tableCurrentChanged();
}

void SplinePointModel::setRedraw(bool on) {
    if (on == redraw_) return;
    redraw_ = on;
    if (on) {
        // A reset makes views drop their current index and selection, so the signal after it has
        // them restored.
        beginResetModel();
        endResetModel();
        emit tableCurrentChanged();
    }
}
