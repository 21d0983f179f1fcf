#pragma once
// Number-name pairs (the element of every list offered for selection) and the helpers that build,
// search, sort and convert lists of them.
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAction;

class TIntText
{
    Q_GADGET
    Q_PROPERTY(int value READ getValue WRITE setValue)
    Q_PROPERTY(QString text READ getText WRITE setText)
public:
    TIntText() = default;
    TIntText(int value, const QString &text) : value(value), text(text) {}

    int getValue() const { return value; }
    void setValue(int newValue)
    {
        if (value != newValue)
            value = newValue;
    }
    const QString &getText() const { return text; }
    void setText(const QString &newText)
    {
        if (text != newText)
            text = newText;
    }

    bool operator==(const TIntText &other) const { return value == other.value && text == other.text; }
    bool operator!=(const TIntText &other) const { return !(*this == other); }

    qint32 value = 0;
    QString text;
};
Q_DECLARE_METATYPE(TIntText)

// Items by value in insertion order; values and texts need not be unique, lookups take the first match.
class TIntTextList : public QList<TIntText>
{
public:
    explicit TIntTextList(int capacity = 0)
    {
        if (capacity > 0)
            reserve(capacity);
    }
    TIntTextList(std::initializer_list<TIntText> items) : QList<TIntText>(items) {}
    TIntTextList(const QList<TIntText> &items) : QList<TIntText>(items) {}
};
Q_DECLARE_METATYPE(TIntTextList)

void numberedNames(TIntTextList &list, int first, int last, const QString &format);
void numberedNamesDescending(TIntTextList &list, int first, int last, const QString &format);
// Stable: text without regard to case, then value.
void sortNumberNames(TIntTextList &list);
int indexOfValue(const TIntTextList &list, int value);
int indexOfText(const TIntTextList &list, const QString &text);
QString textOfValue(const TIntTextList &list, int value);
int valueOfText(const TIntTextList &list, const QString &text, int defaultValue);
void setTextOfValue(TIntTextList &list, int value, const QString &text);
void removeValue(TIntTextList &list, int value);
QStringList texts(const TIntTextList &list);
QList<int> valueList(const TIntTextList &list);
QVector<int> values(const TIntTextList &list);
// One action per item, owned by parent; "&" doubled so it shows rather than marks a shortcut.
QList<QAction *> menuActions(const TIntTextList &list, QObject *parent);
