#pragma once
// Guitar chord diagrams: how a chord symbol is played on a six-string guitar in standard tuning,
// string by string. String codes: "O" open, "U" not played, "P" and a fret digit, "B", a fret digit
// and the string the barre reaches.
#include "database/datarecord.h"

#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TGuitarSymbol
{
public:
    // Strings numbered 1 (high E) to 6 (low E); empty outside.
    QString stringCode(int string) const;

    int GS_NUM = 0;
    QString CHORD;
    QString name;  // CHORD, followed by " (Barre)" for a barre form
    bool BARRE = false;
    QString E_STRING_HIGH;
    QString B_STRING;
    QString G_STRING;
    QString D_STRING;
    QString A_STRING;
    QString E_STRING_LOW;
};

class TGuitarSymbolList : public TDataRecordList<TGuitarSymbol>
{
    Q_DECLARE_TR_FUNCTIONS(TGuitarSymbolData)
public:
    explicit TGuitarSymbolList(bool owning = true) : TDataRecordList<TGuitarSymbol>(owning) {}

    static TGuitarSymbolList &instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);
    TGuitarSymbol *findSymbol(int number) const;
    QList<int> numbers() const;
    void sortByName();
    // Empties the output, makes it non-owning and appends this list's symbol of each number in order.
    void selectByNumbers(const QList<int> &numbers, TGuitarSymbolList &out) const;
};
