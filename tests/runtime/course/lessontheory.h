#pragma once
// The theory a lesson page states in its tables, worked out again here from first principles (letter
// names and semitones, the major scale's pattern, stacked thirds, the clefs' reference lines) without
// the program's own tables, so that a wrong row in a page is found. A page marks a table it wants
// checked with a class "check-<kind>"; each kind reads its rows as the page's table lays them out.
#include <QList>
#include <QString>
#include <QStringList>

namespace lessontheory {

// A table of a page: its class and its rows of cell texts (header rows included, white space
// simplified, markup such as "[[duration=4]]" left as written).
struct Table
{
    QString className;
    QList<QStringList> rows;
    bool isHeader(int row) const { return headerRows.contains(row); }
    QList<int> headerRows;
};

// The tables of a page written as well-formed XML; false with the reason when it is not.
bool readTables(const QByteArray &page, QList<Table> &tables, QString *error);

// The kinds of check this file knows ("check-intervals", ...).
QStringList checkKinds();

// The faults of a table of a known kind, one text per wrong row; an unknown kind is a fault too.
QStringList check(const Table &table);

} // namespace lessontheory
