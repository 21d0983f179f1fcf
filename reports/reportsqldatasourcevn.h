#pragma once
// The program's SQL data source: the statement of a report type's parameters on a program
// connection, with derived columns (names of syllabi, levels, topics and entry types) in the
// program's texts. Columns the parameters list for translation are translated in their database-text
// context: names of classes, topics, entry types, syllabi and levels always, other texts for the
// translated courses, tests or syllabi of the parameters. Columns listed as rhythm columns have their
// duration markup written out in the US or UK names of the row's syllabus.
//
// A source that was never bound to parameters (setQuery) is the kit's plain SQL source.
#include "reportkit/reportsqldatasource.h"
#include "reports/reportparams.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>

class RKReportSQLDataSourceVN : public RKReportSQLDataSource
{
    Q_OBJECT
public:
    explicit RKReportSQLDataSourceVN(QObject *parent = nullptr);

    // Runs the parameters' statement on the named application connection (the main one when empty).
    void setQuery(TReportParams *params, const QString &connectionName);
    // A new source with the settings of the kit's source (parent, id, role, connection ...), bound to
    // the parameters on the main connection.
    static RKReportSQLDataSourceVN *createFrom(const RKReportSQLDataSource *source, TReportParams *params);
    bool isBound() const { return m_bound; }
    int rhythmUS() const { return m_rhythmUS; }
    void setRhythmUS(int on) { m_rhythmUS = on; }

    bool open() override;
    int columnCount() const override;
    int columnIndexByName(const QString &name) const override;
    QString columnName(int column) const override;
    using RKReportSQLDataSource::value;
    QVariant value(int column, bool *ok = nullptr, int role = -1) const override;

private:
    enum Derived { dvSyllabusName, dvLevelName, dvEntryTypeDesc, dvTopicName };
    QVariant derivedValue(int kind) const;
    int ownIndex(const char *name) const;

    QVariant translated(int column, const QVariant &raw) const;
    QVariant rhythmExpanded(const QVariant &value) const;
    static int defaultRhythmUS();

    QPointer<TReportParams> m_params;
    bool m_bound = false;
    // Terminology of the current row: kept from row to row until a row names its own.
    mutable int m_rhythmUS = 1;
    QList<int> m_rhythmColumns;
    int m_rhythmUSColumn = -1;
    QMap<int, int> m_translatedColumns;   // result column to translation context
    int m_numberColumn = -1;              // COURSE_NUM, else TEST_NUM
    int m_classNameColumn = -1, m_topicNameColumn = -1, m_entryTypeDescColumn = -1;
    int m_ownCount = 0;
    QStringList m_derivedNames;
    QList<int> m_derivedKinds;
    int m_syllabusNum = -1, m_syllabusName = -1, m_levelName = -1, m_entryType = -1, m_topicNum = -1;
    QHash<int, QString> m_topicNames;
};
