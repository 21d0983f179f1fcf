#pragma once
// A scale degree (1..7, 0 for none) with a chromatic alteration relative to the key's note.
#include <QList>
#include <QObject>
#include <QString>

class TScaDeg
{
    Q_GADGET
    Q_PROPERTY(qint32 scaleDegree READ getScaleDegree WRITE setScaleDegree)
    Q_PROPERTY(qint32 accidental READ getAccidental WRITE setAccidental)
public:
    TScaDeg(int degree = 0, int accidentalSteps = 0) : scaleDegree(degree), accidental(accidentalSteps) {}
    virtual ~TScaDeg() = default;
    TScaDeg(const TScaDeg &) = default;
    TScaDeg &operator=(const TScaDeg &) = default;

    qint32 getScaleDegree() const { return scaleDegree; }
    void setScaleDegree(qint32 value) { scaleDegree = value; }
    qint32 getAccidental() const { return accidental; }
    void setAccidental(qint32 value) { accidental = value; }

    bool operator==(const TScaDeg &other) const
    {
        return scaleDegree == other.scaleDegree && accidental == other.accidental;
    }
    bool operator!=(const TScaDeg &other) const { return !(*this == other); }
    bool equals(const TScaDeg *other) const { return other && *this == *other; }

    bool isValid() const { return scaleDegree >= 1 && scaleDegree <= 7; }
    // Form 0 function name, 1 ordinal word, 2 digit, 3 ordinal abbreviation (context "TScaDeg").
    static QString degreeName(int degree, int form);
    QString degreeName(int form) const { return degreeName(scaleDegree, form); }
    QString text() const;
    void move(int steps, bool down, int *octaveCounter = nullptr);
    int add(const TScaDeg &other);

    qint32 scaleDegree = 0;
    qint32 accidental = 0;
};

// Pointers to degrees (of TScaDeg or a subclass), deleted by clear and the destructor when owning.
class TScaDegList : public QList<TScaDeg *>
{
public:
    TScaDegList() = default;
    ~TScaDegList() { clear(); }
    TScaDegList(const TScaDegList &) = delete;
    TScaDegList &operator=(const TScaDegList &) = delete;
    void clear()
    {
        if (owning)
            qDeleteAll(*this);
        QList<TScaDeg *>::clear();
    }
    bool owning = false;
};

QString scaleDegreeListText(const QList<TScaDeg *> &list);
