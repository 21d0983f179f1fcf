/*
 * Maps one G_SYLLABUS row, its drill options, its country codes and its per-topic level lists to a
 * TSyllabus. save() writes the drill options before the row so that the row can carry their
 * number, and restores options and flags when a write or the commit fails. translate() fills the
 * shown texts only for supplied syllabi or those marked TRANSLATE, and passes the syllabus's
 * rhythm terminology to its topics. Other methods find topic lists and levels, save levels topic
 * by topic, and decide from cloud settings, edition, origin and country whether the syllabus is
 * offered or available.
 */
#include "records/curriculum/syllabus.h"

#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/columntable.h"
#include "database/translationcontext.h"
#include "database/schemacache.h"
#include "core/cloudprograminfo.h"
#include "records/curriculum/topicdirectory.h"
#include "theory/duration.h"

#include <QTranslator>

// The base is default-constructed, so the copy starts with fresh record flags rather than the
// source's. The topics are deep-copied.
TSyllabus::TSyllabus(const TSyllabus &other)
    : TDataRecord(),
      SYLLABUS_NUM(other.SYLLABUS_NUM),
      SYLLABUS_NAME(other.SYLLABUS_NAME),
      countries(other.countries),
      storedName(other.storedName),
      SYLLABUS_COUNTRY(other.SYLLABUS_COUNTRY),
      SYLLABUS_DESC(other.SYLLABUS_DESC),
      storedDescription(other.storedDescription),
      drillOptions(other.drillOptions),
      EDITABLE(other.EDITABLE),
      ALLOW_TERMINOLOGY_CHANGE(other.ALLOW_TERMINOLOGY_CHANGE),
      ENABLE_USERS(other.ENABLE_USERS),
      ENABLE_ADMIN(other.ENABLE_ADMIN),
      COPYRIGHT_MESSAGE(other.COPYRIGHT_MESSAGE),
      storedCopyright(other.storedCopyright),
      ALLOW_SOLFEGE_CHANGE(other.ALLOW_SOLFEGE_CHANGE),
      IMPORTED(other.IMPORTED),
      LOCK_WHEN_IMPORTED(other.LOCK_WHEN_IMPORTED),
      TRANSLATE(other.TRANSLATE),
      CREATED_BY(other.CREATED_BY),
      HIDDEN(other.HIDDEN),
      SORT_KEY(other.SORT_KEY),
      IS_DEPRECATED(other.IS_DEPRECATED),
      untranslated(other.untranslated)
{
    for (const TSyllabusTopic *topic : other.topics)
        topics.append(new TSyllabusTopic(*topic));
}

TSyllabus::~TSyllabus() = default;

bool TSyllabus::isChanged() const
{
    // An options number of 0 means the options were never saved, so the syllabus counts as
    // changed.
    return TDataRecord::isChanged() || drillOptions.drillOptionsNum == 0 || drillOptions.rowModified
           || drillOptions.solfegeModified || drillOptions.chordSymbolsModified || drillOptions.groupingsModified;
}

bool TSyllabus::save(TTaskResult &result, TSqlQuery &query)
{
    // On a failure the caller rolls back: keep the flags and the unsaved options for a second try.
    const bool wasModified = modified, wasNew = newRecord, wasDeleted = deleted;
    // Kept so that a failed write or a failed commit can put the options back as they were.
    const TDrillOptions optionsBefore = drillOptions;
    if (!deleted) {
        // A syllabus without options takes the number its options are about to get.
        if (drillOptions.drillOptionsNum == 0)
            modified = true;
        // The options are saved first so that DRILL_OPTIONS_NUM can be bound with their new
        // number.
        if (!drillOptions.save(result, query)) {
            drillOptions = optionsBefore;
            modified = wasModified;
            return false;
        }
    }
    if (!TDataRecord::save(result, query)) {
        drillOptions = optionsBefore;
        modified = wasModified;
        newRecord = wasNew;
        deleted = wasDeleted;
        return false;
    }
    // When the step's commit fails, the options get their key and change marks back so that the next
    // save writes them again (the base record registers its own marks).
    if (TRecordSaveStep *step = TRecordSaveStep::current())
        step->onUndo([this, optionsBefore] { drillOptions = optionsBefore; });
    return true;
}

const TColumnTable<TSyllabus> &TSyllabus::columns()
{
    static const TColumnTable<TSyllabus> table = [] {
        TColumnTable<TSyllabus> t;
        t.key("SYLLABUS_NUM", &TSyllabus::SYLLABUS_NUM);
        // Supplied syllabi keep their source texts; translate() fills the shown ones.
        t.text("SYLLABUS_NAME", &TSyllabus::SYLLABUS_NAME).stored(&TSyllabus::storedName);
        t.text("SYLLABUS_DESC", &TSyllabus::SYLLABUS_DESC).stored(&TSyllabus::storedDescription);
        t.text("COPYRIGHT_MESSAGE", &TSyllabus::COPYRIGHT_MESSAGE).stored(&TSyllabus::storedCopyright);
        t.text("SYLLABUS_COUNTRY", &TSyllabus::SYLLABUS_COUNTRY);
        t.boolean("EDITABLE", &TSyllabus::EDITABLE);
        t.boolean("ENABLE_USERS", &TSyllabus::ENABLE_USERS);
        t.boolean("ENABLE_ADMIN", &TSyllabus::ENABLE_ADMIN);
        // DRILL_OPTIONS_NUM is read and written through the nested drill options, not through a
        // field of its own.
        t.integer("DRILL_OPTIONS_NUM", [](const TSyllabus &s) { return s.drillOptions.drillOptionsNum; },
                  [](TSyllabus &s, const int &v) { s.drillOptions.drillOptionsNum = v; });
        t.boolean("ALLOW_TERMINOLOGY_CHANGE", &TSyllabus::ALLOW_TERMINOLOGY_CHANGE);
        t.boolean("ALLOW_SOLFEGE_CHANGE", &TSyllabus::ALLOW_SOLFEGE_CHANGE);
        t.boolean("IMPORTED", &TSyllabus::IMPORTED);
        t.boolean("LOCK_WHEN_IMPORTED", &TSyllabus::LOCK_WHEN_IMPORTED);
        t.boolean("TRANSLATE", &TSyllabus::TRANSLATE);
        t.integer("CREATED_BY", &TSyllabus::CREATED_BY).nullIf(0);
        t.boolean("HIDDEN", &TSyllabus::HIDDEN);
        t.text("SORT_KEY", &TSyllabus::SORT_KEY);
        t.boolean("IS_DEPRECATED", &TSyllabus::IS_DEPRECATED);
        return t;
    }();
    return table;
}

void TSyllabus::bindValues(TSqlQuery &query, bool keysOnly) const
{
    columns().bind(query, *this, keysOnly);
}

bool TSyllabus::isTranslated() const
{
    // Supplied syllabi are always translated; others only when TRANSLATE is set.
    return isSuppliedNumber(SYLLABUS_NUM) || TRANSLATE;
}

void TSyllabus::translate()
{
    // Level names in the syllabus's own rhythm terminology, as its level descriptions are shown.
    const int terminology = drillOptions.rhythmUS() ? TDuration::American : TDuration::British;
    if (!isTranslated()) {
        // A school's copy of a supplied syllabus keeps the supplied names' markup.
        for (TSyllabusTopic *topic : topics)
            for (TLevel *level : *topic)
                if (level->LEVEL_NAME.contains(QLatin1String("[[")))
                    level->LEVEL_NAME = TDuration::expandMarkup(level->LEVEL_NAME, terminology);
        return;
    }
    // The three syllabus texts are translated from their stored sources under their own contexts.
    SYLLABUS_NAME = translateInNamedContext("g_syllabus.syllabus_name", storedName);
    SYLLABUS_DESC = translateInNamedContext("g_syllabus.syllabus_desc", storedDescription);
    COPYRIGHT_MESSAGE = translateInNamedContext("g_syllabus.copyright_message", storedCopyright);
    for (TSyllabusTopic *topic : topics)
        topic->translate(terminology);
    Ti18nSystem *i18n = Ti18nSystem::instance();
    // With no program translator, nothing is marked untranslated. Otherwise the flag is set when
    // the catalogue has no entry for the stored name, looked up as Latin-1 bytes, so characters
    // outside Latin-1 change in the key.
    if (!i18n->programTranslator()) {
        untranslated = false;
    } else {
        const QByteArray source = storedName.toLatin1();
        untranslated = i18n->translation("g_syllabus.syllabus_name", source.constData()).isNull();
    }
}

QString TSyllabus::validate(const QSqlDatabase &connection) const
{
    if (SYLLABUS_NAME.trimmed().isEmpty())
        return tr("Each syllabus must have a name!");
    if (!drillOptions.rhythmUS() && !drillOptions.rhythmUK())
        return tr("You must choose at least one rhythm terminology!");
    const int descMax = descriptionLength(connection);
    if (SYLLABUS_DESC.length() > descMax)
        return tr("Your syllabus description is too long - you have %1 characters too many.")
            .arg(SYLLABUS_DESC.length() - descMax);
    // For example, a limit of 100 and a 130-character message report 30 characters too many.
    const int copyrightMax = copyrightLength(connection);
    if (COPYRIGHT_MESSAGE.length() > copyrightMax)
        return tr("Your syllabus copyright message is too long - you have %1 characters too many.")
            .arg(COPYRIGHT_MESSAGE.length() - copyrightMax);
    return QString();
}

// Unlike TLevel's lengths, these are not cached: each call asks fieldLength.
int TSyllabus::nameLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_SYLLABUS"), QStringLiteral("SYLLABUS_NAME"));
}

int TSyllabus::descriptionLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_SYLLABUS"), QStringLiteral("SYLLABUS_DESC"));
}

int TSyllabus::copyrightLength(const QSqlDatabase &connection)
{
    return fieldLength(connection, QStringLiteral("G_SYLLABUS"), QStringLiteral("COPYRIGHT_MESSAGE"));
}

void TSyllabus::addCountry(const QString &code)
{
    countries.append(code);
}

// Each topic is itself a level list. The first topic with the number is returned.
TLevelList *TSyllabus::topicLevels(int topicNumber) const
{
    for (TSyllabusTopic *topic : topics)
        if (topic->TOPIC_NUM == topicNumber)
            return topic;
    return nullptr;
}

// A new topic list is created only when the directory knows the topic. A null directory or an
// unknown topic gives null.
TLevelList *TSyllabus::ensureTopicLevels(int topicNumber, const ITopicDirectory *directory)
{
    if (TLevelList *existing = topicLevels(topicNumber))
        return existing;
    if (!directory || !directory->knowsTopic(topicNumber))
        return nullptr;
    auto *topic = new TSyllabusTopic(SYLLABUS_NUM, topicNumber);
    topics.append(topic);
    return topic;
}

TLevel *TSyllabus::findLevel(int topicNumber, int levelNumber) const
{
    const TLevelList *list = topicLevels(topicNumber);
    return list ? list->find(levelNumber) : nullptr;
}

TLevel *TSyllabus::findLevelInAnyTopic(int levelNumber) const
{
    for (const TSyllabusTopic *topic : topics)
        if (TLevel *level = topic->find(levelNumber))
            return level;
    return nullptr;
}

// Empty topics and excluded numbers are left out; the rest keep the order of topics.
QList<int> TSyllabus::topicsWithLevels(const QList<int> &excluded) const
{
    QList<int> numbers;
    for (const TSyllabusTopic *topic : topics)
        if (!topic->isEmpty() && !excluded.contains(topic->TOPIC_NUM))
            numbers.append(topic->TOPIC_NUM);
    return numbers;
}

// A positive number collects only that topic, or nothing if it is absent. Otherwise every topic is
// collected, empty ones too. The output is appended to, not cleared, and the return is the number
// of levels added.
int TSyllabus::collectTopicLevels(QList<TLevelList *> &output, int topicNumber) const
{
    if (topicNumber > 0) {
        TLevelList *list = topicLevels(topicNumber);
        if (!list)
            return 0;
        output.append(list);
        return list->count();
    }
    int total = 0;
    for (TSyllabusTopic *topic : topics) {
        output.append(topic);
        total += topic->count();
    }
    return total;
}

bool TSyllabus::levelsChanged() const
{
    for (const TSyllabusTopic *topic : topics)
        for (const TLevel *level : *topic)
            if (level->isChanged())
                return true;
    return false;
}

bool TSyllabus::saveLevels(TTaskResult &result, TSqlQuery &query)
{
    // Stops at the first topic whose save fails. Topics already written are left to the caller's
    // rollback.
    for (TSyllabusTopic *topic : topics)
        if (!saveTopicLevels(result, query, *topic))
            return false;
    return true;
}

bool TSyllabus::saveTopicLevels(TTaskResult &result, TSqlQuery &query, TSyllabusTopic &topic)
{
    // The list's save deletes the levels marked deleted (last first), then writes the others, and
    // keeps every record as it was when a write fails, so that a retry after a rollback writes again.
    return topic.save(result, query);
}

bool TSyllabus::isOffered(const TCloudProgramInfo &cloud) const
{
    // A syllabus that is not supplied is offered only when the cloud information allows custom
    // syllabi.
    if (!isSuppliedNumber(SYLLABUS_NUM))
        return cloud.customSyllabi;
    if (cloud.restrictsSyllabi())
        return cloud.allowsSyllabus(SYLLABUS_NUM);
    const int edition = TProgramSettings::instance()->appNum();
    // A hidden supplied syllabus is offered only when appNum is 0 or 3.
    return !(HIDDEN && edition != 0 && edition != 3);
}

bool TSyllabus::isAvailable(const TCloudProgramInfo &cloud, const QString &countryCode, int origin,
                            int topicNumber) const
{
    bool available;
    if (!isSuppliedNumber(SYLLABUS_NUM)) {
        // Custom syllabi are never available for the roSupplied origin. Unrestricted supplied ones
        // also need an origin other than roSchool and the country code in their list.
        available = origin != roSupplied && cloud.customSyllabi;
    } else if (cloud.restrictsSyllabi()) {
        available = cloud.allowsSyllabus(SYLLABUS_NUM);
    } else {
        const int edition = TProgramSettings::instance()->appNum();
        available = !(HIDDEN && edition != 0 && edition != 3) && origin != roSchool && countries.contains(countryCode);
    }
    // A positive topic number also requires that topic to have a level list here.
    if (available && topicNumber > 0)
        available = topicLevels(topicNumber) != nullptr;
    return available;
}

bool TSyllabus::isAvailable(const QString &countryCode, int origin, int topicNumber) const
{
    // Uses the cloud information of the program settings.
    return isAvailable(TProgramSettings::instance()->cloudProgram, countryCode, origin, topicNumber);
}
