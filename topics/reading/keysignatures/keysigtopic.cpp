/*
 * Registers the key signature topic through a file-scope instance and builds its drill, level,
 * drill form and level editor on request. The level holds the chosen clefs, four question-type
 * flags indexed by TKeySigQuestionType, and the list of keys. check() vets that combination before
 * it is used. The flags go to the QUESTION_1 to QUESTION_4 columns, while the keys are kept in
 * sub-tables tied to the level through levelDefNum.
 */
#include "topics/reading/keysignatures/keysigtopic.h"

#include "database/sqlquery.h"
#include "theory/key.h"
#include "topics/reading/keysignatures/keysigdrill.h"
#include "topics/reading/keysignatures/keysigdrillform.h"
#include "topics/reading/keysignatures/keysigleveleditor.h"

namespace {
// Nothing refers to this object; whole-archive linking keeps it and its registration.
TMKeySigTopic s_keySignatures;

QString levelText(const char *text)
{
    return QCoreApplication::translate("TMKeySigLevel", text);
}
} // namespace

TDrill *TMKeySigTopic::createDrill(QObject *parent)
{
    return new TMKeySigDrill(this, parent);
}

TTopicLevel *TMKeySigTopic::createLevel()
{
    return new TMKeySigLevel;
}

QWidget *TMKeySigTopic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new TMKeySigDrillForm(qobject_cast<TMKeySigDrill *>(drill), parent);
}

TLevelEditor *TMKeySigTopic::createLevelEditor(QWidget *parent)
{
    return new TMKeySigLevelEditor(parent);
}

// ---------------------------------------------------------------------------------------------

TMKeySigLevel::TMKeySigLevel()
{
    levelClefs.setDefaults();
}

// Returns the message of the first rule that fails, so an editor shows one problem at a time; an
// empty string means the level is usable.
QString TMKeySigLevel::check()
{
    if (levelClefs.count() == 0)
        return levelText("You must select at least one clef!");
    if (!questionTypes[0] && !questionTypes[1] && !questionTypes[2] && !questionTypes[3])
        return levelText("You must select at least one question type!");
    if (levelKeys.keys.isEmpty())
        return levelText("You must select at least one tonality and some key signatures!");
    // A Relative Major question names the major of a given minor key, so at least one harmonic
    // minor key must be in the list.
    if (questionTypes[kqRelMajor] && TKey::countTonality(levelKeys.keys, TTonalityClass::tonHarmonicMinor) == 0)
        return levelText("Because you have selected the Relative Major question type, you must select the minor "
                         "tonality and some minor key signatures.");
    if (questionTypes[kqRelMinor] && TKey::countTonality(levelKeys.keys, TTonalityClass::tonMajor) == 0)
        return levelText("Because you have selected the Relative Minor question type, you must select the major "
                         "tonality and some major key signatures.");
    return QString();
}

void TMKeySigLevel::readFields(const TSqlQuery &query)
{
    levelClefs.readFields(query);
    // Index i maps to column QUESTION_i+1; for example kqEnterKey (3) is stored in QUESTION_4.
    for (int i = 0; i < 4; ++i)
        questionTypes[i] = query.valueBool(QStringLiteral("QUESTION_%1").arg(i + 1));
}

void TMKeySigLevel::bindFields(TSqlQuery &query)
{
    levelClefs.bindFields(query);
    for (int i = 0; i < 4; ++i)
        query.bindBool(QStringLiteral("QUESTION_%1").arg(i + 1), questionTypes[i]);
}

void TMKeySigLevel::initCustomLevel()
{
    // Assigning a fresh TLevelClefs drops any clefs chosen earlier before the defaults are
    // applied.
    levelClefs = TLevelClefs();
    levelClefs.setDefaults();
    // A new custom level asks only the which-key question, so the relative major and minor rules
    // in check() hold at once.
    questionTypes[0] = true;
    questionTypes[1] = questionTypes[2] = questionTypes[3] = false;
    levelKeys.keys.clear();
    // C major stands twice (with and without the sharps flag), so it is drawn twice as often.
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 0, false);
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 1, false);
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 2, false);
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 0, true);
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 1, true);
    appendKey(levelKeys.keys, TTonalityClass::tonMajor, 2, true);
}

bool TMKeySigLevel::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    // levelDefNum ties the key rows in the sub-table to this level, both when reading and when
    // writing.
    return levelKeys.read(result, batch, levelDefNum);
}

bool TMKeySigLevel::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return levelKeys.write(result, connection, levelDefNum);
}
