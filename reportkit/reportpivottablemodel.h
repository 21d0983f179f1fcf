#pragma once
// Aggregates (row key, column key, value) triples into a grid: keys in the order they first appear,
// one cell per pair that received values, shown as count (0), sum (1), average (2), population
// standard deviation (3), minimum (4) or maximum (5). The cross table prints it in pivot mode.
#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QVariant>

class RKReportPivotTableModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Aggregation { Count = 0, Sum = 1, Average = 2, Deviation = 3, Minimum = 4, Maximum = 5 };
    struct Cell
    {
        double value = 0;
        double squares = 0; // sum of the squares of the values, for the deviation
        int count = 0;
    };

    explicit RKReportPivotTableModel(QObject *parent = nullptr) : QAbstractItemModel(parent) {}

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &) const override { return QModelIndex(); }
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_rowKeys.size(); }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return m_columnKeys.size(); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Either orientation adds the value to the row keys when it is new.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    bool addValue(const QVariant &rowKey, const QVariant &columnKey, double value);
    void setAggregation(int code) { m_aggregation = code; }
    int aggregation() const { return m_aggregation; }
    bool isInside(const QModelIndex &index) const;
    static double cellAverage(const Cell &cell);
    static double cellSpread(const Cell &cell);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    int m_aggregation = Sum;
    QList<QVariant> m_rowKeys;
    QList<QVariant> m_columnKeys;
    QHash<QString, int> m_rowIndex;    // first position of each key's text
    QHash<QString, int> m_columnIndex;
    QHash<quint64, Cell> m_cells;
};
