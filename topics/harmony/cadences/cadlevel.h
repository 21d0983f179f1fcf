#pragma once
// The cadence topic's level: the keys, how cadences are identified (names in one of three terminologies,
// chord numbers, or both), the cadences offered, and how they are presented (alone, at the end of a
// phrase, two in a passage). It owns the cadence vocabulary the drill, window and editor share.
#include "core/inttext.h"
#include "topicsframework/topiclevel.h"

#include <QList>
#include <QStringList>

namespace cadences {
constexpr int cadenceTopic = 137;
} // namespace cadences

class TMCadLevel : public TTopicLevel
{
    Q_OBJECT
public:
    QString check() override;
    void bindFields(TSqlQuery &query) override;
    void readFields(const TSqlQuery &query) override;
    [[nodiscard]] bool readSubTables(TTaskResult &result, TTopicLevelBatch &batch) override;
    [[nodiscard]] bool writeSubTables(TTaskResult &result, const QSqlDatabase &connection) override;

    static QString cadenceName(int value, bool useNames, int terminology);
    QString levelCadenceName(int value, bool useNamesFlag) const { return cadenceName(value, useNamesFlag, terminology); }
    static int cadenceCount(bool useNames, int terminology);
    static QStringList cadenceNames(bool useNames, int terminology);
    static bool allowedInMajor(int value) { return value != 7; }
    // The answer choices for a question and the index of the wanted value, -1 when absent; with finals the
    // cadences a two-cadence passage may end on are always offered. A major key offers only the cadences a
    // major key has.
    static int choiceList(const TMCadLevel &level, QList<TIntText> &choices, int wanted, bool useNames, bool withFinals,
                          bool major);

    bool major = false;
    bool minor = false;
    bool useNames = false;
    bool useNumbers = false;
    int terminology = 0;
    // One cadence alone, one at the end of a phrase, two in a passage.
    bool play[3] = {false, false, false};
    QList<int> names;
    QList<int> numbers;
};
