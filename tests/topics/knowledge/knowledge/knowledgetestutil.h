#pragma once
// Shared by the knowledge topics' tests: the catalogues and supplied levels of a fresh database copy,
// levels read as the drills read them, and the music knowledge the supplied content must agree with,
// written out here (never read from the program's tables).
#include "database/topiclevelbatch.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "support/dbtestutil.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace knowledgetest {

inline QString mainTable(int topic)
{
    switch (topic) {
    case 131: return QStringLiteral("M_SYM");
    case 132: return QStringLiteral("M_TER");
    case 133: return QStringLiteral("M_CON");
    default: return QStringLiteral("M_ORN");
    }
}

inline bool loadCatalogues(const QSqlDatabase &db, TTaskResult &result)
{
    return TSymbolList::instance().load(result, db) && TTermList::instance()->load(result, db)
           && TConceptList::instance()->load(result, db) && TOrnamentList::instance().load(result, db);
}

inline TRegisteredTopic *registeredTopic(int number)
{
    return dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), number).data());
}

// A level of a topic read from the database as the drills read it; null with the result set on failure.
inline std::unique_ptr<TTopicLevel> readLevel(const QSqlDatabase &db, int levelNumber, int topicNumber,
                                              TTaskResult &result)
{
    std::unique_ptr<TTopicLevel> level(registeredTopic(topicNumber)->createLevel());
    level->levelDefNum = levelNumber;
    level->topicNum = topicNumber;
    TTopicLevelBatch batch(db);
    batch.addLevel(levelNumber, topicNumber, mainTable(topicNumber));
    if (!batch.load(result, false) || !level->read(result, batch, mainTable(topicNumber), TPitchRange()))
        return nullptr;
    return level;
}

using velnor::test::suppliedLevels;

// Text compared as the content rules compare it: case and blanks ignored.
inline QString folded(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c.toLower();
    return out;
}

// What a musician would give as the core of each supplied item's meaning: words its correct answer must
// hold (all of them, case ignored), note values named in British terms.
struct Meaning {
    const char *item;
    QStringList words;
};

inline const QList<Meaning> &termMeanings()
{
    static const QList<Meaning> m{
        {"Largo", {"slow", "broad"}}, {"Adagio", {"slow"}}, {"Andante", {"walking"}}, {"Moderato", {"moderate"}},
        {"Allegro", {"fast"}}, {"Presto", {"very fast"}}, {"Accelerando", {"faster"}}, {"Rallentando", {"slower"}},
        {"A tempo", {"original"}}, {"Langsam", {"slow"}}, {"Vite", {"fast"}}, {"Piano", {"soft"}},
        {"Forte", {"loud"}}, {"Mezzo forte", {"moderately loud"}}, {"Pianissimo", {"very soft"}},
        {"Fortissimo", {"very loud"}}, {"Crescendo", {"louder"}}, {"Diminuendo", {"softer"}},
        {"Sforzando", {"accent"}}, {"Legato", {"smooth"}}, {"Staccato", {"short", "detached"}},
        {"Dolce", {"sweet"}}, {"Cantabile", {"singing"}}, {"Marcato", {"mark"}}, {"Espressivo", {"express"}},
        {"Tenuto", {"full value"}}, {"Grazioso", {"graceful"}}, {"Da capo", {"beginning"}},
        {"Dal segno", {"sign"}}, {"Fine", {"end"}}, {"Tutti", {"everyone"}}, {"Arco", {"bow"}},
        {"Pizzicato", {"pluck"}}, {"Simile", {"same"}}};
    return m;
}

inline const QList<Meaning> &symbolMeanings()
{
    static const QList<Meaning> m{
        {"Fermata", {"hold", "longer"}}, {"Common time", {"four", "crotchet"}}, {"Crescendo", {"louder"}},
        {"Forte", {"loud"}}, {"Diminuendo", {"softer"}}, {"Piano", {"soft"}}, {"Staccato", {"short", "detached"}},
        {"Accent", {"emphasis"}}, {"Tenuto", {"full value"}}, {"Sharp", {"raise", "a semitone"}},
        {"Flat", {"lower", "a semitone"}}, {"Natural", {"cancel"}}, {"Crotchet", {"crotchet", "one beat"}},
        {"Minim", {"minim", "two beats"}}, {"Semibreve", {"semibreve", "four beats"}}, {"Coda", {"closing"}},
        {"Treble clef", {"g above middle c", "second line"}}, {"Bass clef", {"f below middle c", "fourth line"}},
        {"Alla breve", {"two minim"}}, {"Three-four time", {"three crotchet"}}, {"Six-eight time", {"six quavers"}},
        {"Two-four time", {"two crotchet"}}, {"Fortissimo", {"very loud"}}, {"Pianissimo", {"very soft"}},
        {"Mezzo forte", {"moderately loud"}}, {"Mezzo piano", {"moderately soft"}},
        {"Double sharp", {"raise", "two semitones"}}, {"Double flat", {"lower", "two semitones"}},
        {"Quaver", {"quaver", "half a beat"}}, {"Semiquaver", {"semiquaver", "quarter of a beat"}},
        {"Dotted crotchet", {"dotted crotchet", "one and a half"}}, {"Breve", {"breve", "eight beats"}},
        {"Crotchet rest", {"crotchet rest", "one beat of silence"}}, {"Minim rest", {"minim rest", "two beats of silence"}},
        {"Quaver rest", {"quaver rest", "half a beat of silence"}}, {"Da capo", {"beginning"}}, {"Dal segno", {"sign"}},
        {"Final bar line", {"end of the piece"}}, {"Alto clef", {"middle c", "middle line"}},
        {"Tenor clef", {"middle c", "fourth line"}}, {"Down bow", {"downward"}}, {"Up bow", {"upward"}}};
    return m;
}

} // namespace knowledgetest
