// The point table as a Qt model, for the grid flxSpread of the interpolation
// dialog. Model row m and column c show the table's row m + 1 and column
// c + 1 (X, Y); the table's heading row ("X", "Y") is the horizontal header
// and its label column (0, 1, ...) the vertical header, so both stay in view
// while the grid scrolls.
#pragma once

#include <QAbstractTableModel>

#include "SplineTable.h"

class SplinePointModel : public QAbstractTableModel, public SplineGrid {
    Q_OBJECT
public:
    explicit SplinePointModel(SplineTable& table, QObject* parent = nullptr);
    ~SplinePointModel() override;

    SplineTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // SplineGrid
    void rowsChanged(int32_t first, int32_t last) override;
    void currentCellChanged() override;
    void setRedraw(bool on) override;

signals:
    // The table's current cell or selection moved; the view follows.
    void tableCurrentChanged();

private:
    SplineTable& table_;
    bool redraw_ = true;
};
