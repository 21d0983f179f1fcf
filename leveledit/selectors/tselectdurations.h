#pragma once
// The durations grids: which note and rest values a level's questions may use, out of those offered for
// its time signature. Rows are plain, dotted and double-dotted notes, then the same rests; columns the
// note values breve, whole, half, quarter, 8th, 16th, 32nd, headed by their note glyphs
// (TDurationsHeader). An offered duration's cell is checkable and holds its position in the offered
// list (role 256); other cells are blank. Ticking a cell also ticks its companion (the offered
// duration its complementIndex names, one step only).
//
// TSelectDurations is the widget (a click ticks a cell, a click on the current cell unticks it; double
// clicks on a header or the corner switch a row, a column or everything); TSelectDurationsGridController
// gives a form's own table the same grid with a centred check-box delegate, single-click headers, rows
// hidden while they offer nothing and header sizes by the skin's size. Both: setDurations(offered,
// selected), selectedDurations (row by row, the offered entries themselves), durationItem,
// clearDurations, property showRests. durationSelected is declared for editors and never emitted.
#include "theory/duration.h"

#include <QHeaderView>
#include <QList>
#include <QObject>
#include <QVector>
#include <QWidget>

#include <memory>

class QTableWidget;
class QTableWidgetItem;
class TNotationDuration;
class TTableWidget;

// The cells of a durations grid and the rules both grids share.
class TDurationCells
{
public:
    static const int rowCount = 6;
    static const int columnCount = 7;

    // The grid position of a duration; false when it has none (other values, three dots, or a rest
    // while rests are hidden).
    static bool cellOf(const TDuration &duration, bool restsShown, int &row, int &column);
    // The note value of a column: 5 (breve), 1, 2, 4, 8, 16, 32; 0 outside.
    static int columnValue(int column);

    explicit TDurationCells(QTableWidget *table) : table(table) {}

    // 42 blank cells with role 256 -1.
    void createCells();
    bool isOffered(int row, int column) const;
    bool isTicked(int row, int column) const;
    void setTicked(int row, int column, bool ticked);
    // Every cell blank, then the offered ones unticked with their positions, then the selected ones
    // ticked (each tick running the companion rule through the table's cellChanged). usedRows gets a
    // flag per row that received an offered cell.
    void setDurations(const QList<TDuration> &offered, const QList<TDuration> &selected, bool usedRows[rowCount]);
    void selectedDurations(QList<TDuration> &out) const;
    QTableWidgetItem *durationItem(const TDuration &duration) const;
    void clearDurations();
    // Ticks the companion of a ticked offered cell; false when nothing was ticked.
    bool applyCompanionRule(int row, int column);
    // The offered cells of a row or column: all unticked when none was unticked, else all ticked.
    void toggleCells(const QList<QPair<int, int>> &cells, bool firstDecides);

    QTableWidget *table;
    QList<TDuration> offered;
    bool restsShown = true;
    bool updating = false;
};

class TDurationsHeader : public QHeaderView
{
    Q_OBJECT
    Q_PROPERTY(int zoom READ zoom WRITE setZoom DESIGNABLE true STORED true)
public:
    explicit TDurationsHeader(QWidget *parent = nullptr);
    ~TDurationsHeader() override;

    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    TNotationDuration *glyph(int column) const { return m_glyphs.value(column); }
    // Tall enough for the glyphs whatever the font.
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void createGlyphs();

    int m_zoom = 60;
    QVector<TNotationDuration *> m_glyphs;
};

class TSelectDurations : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool showRests READ showRests WRITE setShowRests DESIGNABLE true STORED true)
public:
    explicit TSelectDurations(QWidget *parent = nullptr);
    ~TSelectDurations() override;

    void setDurations(const QList<TDuration> &offered, const QList<TDuration> &selected);
    void selectedDurations(QList<TDuration> &out) const;
    // The cell of a duration; null without one.
    QTableWidgetItem *durationItem(const TDuration &duration) const;
    void clearDurations();
    bool showRests() const;
    void setShowRests(bool show);

    TTableWidget *table() const { return m_table; }
    QWidget *cornerButton() const { return m_corner; }

signals:
    void durationSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onAllDoubleClicked();
    void onColDoubleClicked(int col);
    void onRowDoubleClicked(int row);
    void on_Durations_cellChanged(int row, int col);

private:
    TTableWidget *m_table = nullptr;
    std::unique_ptr<TDurationCells> m_cells;
    QWidget *m_corner = nullptr;
    bool m_pressFlag = false;
};

class TSelectDurationsGridController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showRests READ showRests WRITE setShowRests DESIGNABLE true STORED true)
public:
    // A child of the table it drives.
    explicit TSelectDurationsGridController(TTableWidget *table);
    ~TSelectDurationsGridController() override;

    void setDurations(const QList<TDuration> &offered, const QList<TDuration> &selected);
    void selectedDurations(QList<TDuration> &out) const;
    QTableWidgetItem *durationItem(const TDuration &duration) const;
    void clearDurations();
    // Whether row 3 (plain rests) is shown: false also while it offers nothing.
    bool showRests() const;
    void setShowRests(bool show);

signals:
    void durationSelected();

private slots:
    void grid_cellChanged(int row, int col);
    void grid_rowClicked(int row);
    void grid_colClicked(int col);

private:
    void applyRowVisibility();

    TTableWidget *m_table;
    std::unique_ptr<TDurationCells> m_cells;
    bool m_rowUsed[TDurationCells::rowCount] = {};
};
