#pragma once
// Polyrhythm patterns: short two-part scores (one rhythm against another) with a name and a default
// tempo range. The notation model sits far above the catalogues: the program installs the check of a
// pattern's notation at start-up.
#include "database/datarecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TTaskResult;

class TPolRhyPattern
{
public:
    void translateName();

    int patternNum = 0;
    QString patternName;
    QString storedName;
    int defaultTempoMin = 90;
    int defaultTempoMax = 90;
    QByteArray notationData;
};

class TPolRhyPatternList : public TOwnedPointerList<TPolRhyPattern>
{
    Q_DECLARE_TR_FUNCTIONS(TPolyRhythmData)
public:
    // Loads notation bytes into a score: the loader's error text (empty on success) and the score's
    // number of parts.
    using NotationCheck = std::function<QString(const QByteArray &data, int &partCount)>;
    static void setNotationCheck(NotationCheck check);
    static const NotationCheck &notationCheck();

    explicit TPolRhyPatternList(bool owning = true) : TOwnedPointerList<TPolRhyPattern>(owning) {}

    static TPolRhyPatternList &instance();

    // Stops at a pattern whose notation does not load or has other than two parts, keeping the
    // patterns before it. Without an installed check the notation is taken as it is.
    bool load(const QSqlDatabase &connection, TTaskResult &result);
    void translateNames();
    TPolRhyPattern *findPattern(int number) const;
    QList<TPolRhyPattern *> patterns() const { return items; }
    // This list becomes a non-owning selection of the process-wide patterns, in the numbers' order.
    void selectPatterns(const QList<int> &numbers);
};
