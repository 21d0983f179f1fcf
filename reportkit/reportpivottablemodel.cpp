/*
 * Collects (row key, column key, value) triples into a sparse grid and serves it as a flat table
 * model. addValue maps each key to a position through keyPosition, which appends keys it has not
 * seen, and then folds the value into the cell stored under the packed (row, column) key. data
 * reads that cell back in the form the aggregation code selects.
 */
#include "reportkit/reportpivottablemodel.h"

#include <algorithm>
#include <cmath>

namespace {
// Keys compare by QVariant equality; the hash, keyed by the text form, finds the usual case fast.
int keyPosition(QList<QVariant> &keys, QHash<QString, int> &positions, const QVariant &key)
{
    // A hit by text counts only when the key stored at that position equals the given key; unequal
    // keys with the same text fall through to the scan.
    auto it = positions.constFind(key.toString());
    if (it != positions.constEnd() && keys.at(*it) == key)
        return *it;
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i) == key)
            return i;
    // A key not seen before goes to the end, so positions follow first appearance: keys "b", "a",
    // "b" put b at 0 and a at 1.
    keys.append(key);
    // The hash keeps only the first key seen for a text; a later unequal key with the same text is
    // found by the scan.
    if (it == positions.constEnd())
        positions.insert(key.toString(), keys.size() - 1);
    return keys.size() - 1;
}
} // namespace

QModelIndex RKReportPivotTableModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

bool RKReportPivotTableModel::isInside(const QModelIndex &index) const
{
    return index.row() >= 0 && index.column() >= 0 && index.row() < rowCount() && index.column() < columnCount();
}

double RKReportPivotTableModel::cellAverage(const Cell &cell)
{
    return cell.count > 0 ? cell.value / cell.count : 0.0;
}

double RKReportPivotTableModel::cellSpread(const Cell &cell)
{
    if (cell.count <= 0)
        return 0.0;
    const double mean = cell.value / cell.count;
    // Population variance is the mean of the squares minus the squared mean, floored at 0 against
    // rounding. Values 2 and 4 give sum 6, squares 20 and count 2, so mean 3, variance 10 - 9 = 1
    // and deviation 1.
    return std::sqrt(std::max(0.0, cell.squares / cell.count - mean * mean));
}

QVariant RKReportPivotTableModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isInside(index))
        return QVariant();
    // A pair that never received values reads as a zeroed Cell, so every aggregation shows 0 for
    // it.
    const Cell cell = m_cells.value(key(index.row(), index.column()));
    switch (m_aggregation) {
    case Count:
        return cell.count;
    case Average:
        return cellAverage(cell);
    case Deviation:
        return cellSpread(cell);
    default:
        return cell.value;
    }
}

bool RKReportPivotTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isInside(index))
        return false;
    // operator[] creates the cell if it is absent; count 0 makes Count, Average and Deviation read
    // 0 for this cell.
    Cell &cell = m_cells[key(index.row(), index.column())];
    cell.value = value.toDouble();
    cell.squares = cell.value * cell.value;
    cell.count = 0;
    return true;
}

QVariant RKReportPivotTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QList<QVariant> &keys = orientation == Qt::Horizontal ? m_columnKeys : m_rowKeys;
    return section >= 0 && section < keys.size() ? keys.at(section) : QVariant();
}

bool RKReportPivotTableModel::setHeaderData(int, Qt::Orientation, const QVariant &value, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    keyPosition(m_rowKeys, m_rowIndex, value);
    return true;
}

bool RKReportPivotTableModel::addValue(const QVariant &rowKey, const QVariant &columnKey, double value)
{
    const int row = keyPosition(m_rowKeys, m_rowIndex, rowKey);
    const int column = keyPosition(m_columnKeys, m_columnIndex, columnKey);
    auto it = m_cells.find(key(row, column));
    if (it == m_cells.end()) {
        m_cells.insert(key(row, column), Cell{value, value * value, 1});
        return true;
    }
    Cell &cell = *it;
    ++cell.count;
    cell.squares += value * value;
    // The cell keeps what the aggregation in force at each call builds: with Minimum, 5 then 3
    // leave 3; any other code sums, so 5 then 3 leave 8, which Average divides by count 2 to give
    // 4.
    switch (m_aggregation) {
    case Minimum:
        cell.value = std::min(cell.value, value);
        break;
    case Maximum:
        cell.value = std::max(cell.value, value);
        break;
    default:
        cell.value += value;
        break;
    }
    return true;
}
