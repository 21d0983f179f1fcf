#pragma once
// Shared by the instrument topics' tests: the instrument catalogue and supplied levels of a fresh
// database copy, levels read as the drills read them, and the music facts the drills must agree with,
// computed or written out here (never read from the program's tables).
#include "database/topiclevelbatch.h"
#include "records/catalogue/instrument.h"
#include "support/dbtestutil.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topiclevel.h"

#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace instrumenttest {

inline QString mainTable(int topic)
{
    switch (topic) {
    case 142: return QStringLiteral("M_INSRAN");
    case 143: return QStringLiteral("M_INSTRA");
    case 144: return QStringLiteral("M_INSKEY");
    case 145: return QStringLiteral("M_INSREC");
    default: return QStringLiteral("M_INSKNO");
    }
}

inline TRegisteredTopic *registeredTopic(int number)
{
    return dynamic_cast<TRegisteredTopic *>(findTopicInList(TRegisteredTopic::registry(), number).data());
}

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

// Semitones of a scientific note text ("Bb3", "F#6", "C4" = 60), parsed here from the letters.
inline int semitonesOf(const QString &text)
{
    static const int letters[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int n = letters[text.at(0).toUpper().toLatin1() - 'A'];
    int i = 1;
    for (; i < text.size() && (text.at(i) == 'b' || text.at(i) == '#'); ++i)
        n += text.at(i) == '#' ? 1 : -1;
    return n + 12 * (text.mid(i).toInt() + 1);
}

// How far a transposing instrument sounds below its written notes: the key it is built in names the
// concert pitch of its written C (Bb: a major second down, A: a minor third, F: a fifth, Eb: a major
// sixth), plus its whole octaves.
inline int soundsBelowWritten(const QString &keyName, int octaves)
{
    static const QHash<QString, int> below{{"C", 0}, {"Bb", 2}, {"A", 3}, {"F", 7}, {"Eb", 9}, {"D", 10}};
    return below.value(keyName, -100) + 12 * octaves;
}

// The key each supplied transposing instrument is usually built in, the others the catalogue gives it
// (its key ranges), and every key it is commonly built in, which no question may call a wrong key.
struct InstrumentKeys {
    const char *name;
    const char *common;
    QStringList others;
    QStringList built;
};

inline const QList<InstrumentKeys> &instrumentKeys()
{
    static const QList<InstrumentKeys> k{
        {"Clarinet", "Bb", {"A"}, {"Eb", "D", "C", "Bb", "A"}},
        {"Alto Saxophone", "Eb", {}, {"Eb"}},
        {"Tenor Saxophone", "Bb", {}, {"Bb"}},
        {"Trumpet", "Bb", {"C", "D"}, {"Bb", "C", "D", "Eb"}},
        {"French Horn", "F", {}, {"F"}},
        {"Cor Anglais", "F", {}, {"F"}},
        {"Bass Clarinet", "Bb", {}, {"Bb"}},
        {"Soprano Saxophone", "Bb", {}, {"Bb"}},
        {"Baritone Saxophone", "Eb", {}, {"Eb"}}};
    return k;
}

// Facts a student learns about the orchestra: instrument, question type (0 family, 7 strings, ...), words
// the right answer holds.
struct Fact {
    const char *instrument;
    int type;
    const char *answer;
};

inline const QList<Fact> &instrumentFacts()
{
    static const QList<Fact> f{
        {"Violin", 0, "Strings"},     {"Viola", 0, "Strings"},         {"Cello", 0, "Strings"},
        {"Double Bass", 0, "Strings"}, {"Flute", 0, "Woodwind"},       {"Oboe", 0, "Woodwind"},
        {"Clarinet", 0, "Woodwind"},   {"Bassoon", 0, "Woodwind"},     {"Trumpet", 0, "Brass"},
        {"French Horn", 0, "Brass"},   {"Trombone", 0, "Brass"},       {"Tuba", 0, "Brass"},
        {"Timpani", 0, "Percussion"},  {"Snare Drum", 0, "Percussion"}, {"Piano", 0, "Keyboards"},
        {"Flute", 1, "across an edge"}, {"Oboe", 1, "reed"},           {"Trumpet", 1, "lips"},
        {"Violin", 1, "bowing"},       {"Violin", 2, "Treble"},        {"Viola", 2, "Alto"},
        {"Cello", 2, "Bass"},          {"Tuba", 2, "Bass"},            {"Trombone", 4, "slide"},
        {"Trumpet", 4, "valves"},      {"Violin", 7, "Four"},          {"Cello", 7, "Four"},
        {"Violin", 8, "G, D, A, E"},   {"Viola", 8, "C, G, D, A"},     {"Cello", 8, "C, G, D, A"},
        {"Double Bass", 8, "E, A, D, G"}};
    return f;
}

} // namespace instrumenttest
