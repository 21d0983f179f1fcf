/*
 * Builds, searches, sorts and converts lists of number-name pairs. Every lookup scans from the
 * front and acts on the first match only, so with duplicate values or texts the later items are
 * never found, renamed or removed through these helpers. Text matching and sorting ignore case.
 */
#include "core/inttext.h"

#include <QAction>

#include <algorithm>

void numberedNames(TIntTextList &list, int first, int last, const QString &format)
{
    // Clears the list first, so any earlier content is dropped. The counter is 64-bit so that last
    // == INT_MAX still ends the loop. For example, first 1, last 3 and format "Level %1" give
    // (1,"Level 1"), (2,"Level 2"), (3,"Level 3"). When first > last the list is left empty.
    list.clear();
    for (qint64 n = first; n <= last; ++n)
        list.append(TIntText(int(n), format.arg(n)));
}

void numberedNamesDescending(TIntTextList &list, int first, int last, const QString &format)
{
    // Counts down with a 64-bit counter so that first == INT_MIN still ends. For example, 1..3
    // gives the items for 3, 2, 1.
    list.clear();
    for (qint64 n = last; n >= first; --n)
        list.append(TIntText(int(n), format.arg(n)));
}

void sortNumberNames(TIntTextList &list)
{
    // Ties in text fall back to value, and the sort is stable, so items equal in both keep their
    // order: ("b",2), ("A",5), ("a",1) become ("a",1), ("A",5), ("b",2).
    std::stable_sort(list.begin(), list.end(), [](const TIntText &a, const TIntText &b) {
        const int c = a.text.compare(b.text, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        return a.value < b.value;
    });
}

int indexOfValue(const TIntTextList &list, int value)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).value == value)
            return i;
    }
    return -1;
}

int indexOfText(const TIntTextList &list, const QString &text)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).text.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString textOfValue(const TIntTextList &list, int value)
{
    const int i = indexOfValue(list, value);
    // A null string when no item has the value.
    return i >= 0 ? list.at(i).text : QString();
}

int valueOfText(const TIntTextList &list, const QString &text, int defaultValue)
{
    const int i = indexOfText(list, text);
    // An unmatched text yields the caller's default, so that default should lie outside the list's
    // values.
    return i >= 0 ? list.at(i).value : defaultValue;
}

void setTextOfValue(TIntTextList &list, int value, const QString &text)
{
    const int i = indexOfValue(list, value);
    if (i >= 0)
        list[i].text = text;
}

void removeValue(TIntTextList &list, int value)
{
    const int i = indexOfValue(list, value);
    // Removes only the first item with the value.
    if (i >= 0)
        list.removeAt(i);
}

QStringList texts(const TIntTextList &list)
{
    QStringList result;
    result.reserve(list.size());
    for (const TIntText &item : list)
        result.append(item.text);
    return result;
}

QList<int> valueList(const TIntTextList &list)
{
    QList<int> result;
    result.reserve(list.size());
    for (const TIntText &item : list)
        result.append(item.value);
    return result;
}

QVector<int> values(const TIntTextList &list)
{
    QVector<int> result;
    result.reserve(list.size());
    for (const TIntText &item : list)
        result.append(item.value);
    return result;
}

QList<QAction *> menuActions(const TIntTextList &list, QObject *parent)
{
    QList<QAction *> actions;
    for (const TIntText &item : list) {
        QString label = item.text;
        // "Rock & Roll" becomes "Rock && Roll", which the menu shows as "Rock & Roll".
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *action = new QAction(label, parent);
        action->setData(item.value);
        actions.append(action);
    }
    return actions;
}
