#pragma once
// The General MIDI programs (G_MIDI) and percussion notes (G_MIDIDRUM) offered in choosers, the drums
// with a short recorded sample each, and the 35 programs a drill picks its instrument from.
#include "core/inttext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TSqlQuery;
class TTaskResult;

class TMidiInstrument
{
    Q_DECLARE_TR_FUNCTIONS(TMidiInstrument)
public:
    using List = QList<TMidiInstrument *>;

    static List &list();
    static bool loadAll(List &list, TTaskResult &result, const QSqlDatabase &connection);
    void read(const TSqlQuery &query);
    static void translateAll(List &list);
    static void clearAll(List &list);
    static TMidiInstrument *find(const List &list, int number);
    static int indexOf(const List &list, int number);
    static TIntTextList choiceList(const List &list);
    static QString validate(const TMidiInstrument &record);
    static int randomDrillProgram();
    static QList<int> drillPrograms();

    int number = 0;
    QString name;
    QString storedName;
};

// The number of a random program of the list; 0 for an empty list (an empty catalogue must not end
// the program).
int getRadomInstrumentNum(const TMidiInstrument::List &list);

class TMidiDrum
{
    Q_DECLARE_TR_FUNCTIONS(TMidiDrum)
public:
    using List = QList<TMidiDrum *>;

    static List &list();
    static bool loadAll(List &list, TTaskResult &result, const QSqlDatabase &connection);
    static void translateAll(List &list);
    static void clearAll(List &list);
    static TMidiDrum *find(const List &list, int number);
    static int indexOf(const List &list, int number);
    static TIntTextList choiceList(const List &list, bool onlyWithSample);
    static QString validate(const TMidiDrum &record);

    int number = 0;
    QString name;
    QString storedName;
    QByteArray sample;  // the drum's Ogg sample from the resources; empty when there is none
};
