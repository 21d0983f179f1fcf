#pragma once
// The short hints shown to a student while practising a topic, in the current language: each topic
// is linked to one tip group and one group holds the general tips. Which links apply depends on the
// edition and on two flags compared with the link columns MOBILE and HAVE_CUSTOM.
#include "core/taskresult.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TTipList : public QObject
{
    Q_OBJECT
public:
    TTipList() = default;

    void clear();
    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection, bool mobile, int edition,
                            int haveCustom, const QString &languageCode);
    // A tip of the topic, or of the topic and the general tips; "No tips available." when there is
    // none.
    QString randomTip(int topicNumber, bool includeGeneral);
    QString randomTip() { return randomTip(-1, false); }

    QMap<int, int> topicGroups;       // TOPIC_NUM (-1 for the general group) -> TIP_GROUP
    QMap<int, QStringList> groupTips; // TIP_GROUP -> tips in the order read
};
