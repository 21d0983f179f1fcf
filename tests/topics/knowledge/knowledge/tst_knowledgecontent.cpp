// The knowledge topics' supplied content and drills on the initial database: the catalogue rows agree
// with what a musician knows and can make questions; every supplied level passes its check and makes
// questions of every type it allows, each with one right answer in a random place and distinct wrong
// ones; the checks, the judging texts and the assessors.
#include "knowledgetestutil.h"

#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include "runtime/question/resultpage.h"
#include "theory/duration.h"
#include "topics/knowledge/concepts/condrill.h"
#include "topics/knowledge/ornaments/orndrill.h"
#include "topics/knowledge/symbols/symdrill.h"
#include "topics/knowledge/terms/terdrill.h"

#include <QSet>

using namespace knowledgetest;

namespace {

// The eight answers and ratings of a catalogue item of the five-choice topics, their note values and
// bars named in British terms.
struct Row {
    // The item's text with its note-value markup expanded into British names, so it can be matched
    // against the names written in the meaning lists.
    QString item;
    // The item's eight stored answers, expanded the same British way, in the same order as the
    // ratings.
    QString answers[8];
    // Points into the catalogue item's own ratings array rather than holding a copy, so a Row is
    // only usable while the loaded catalogue still holds that item.
    const int *ratings;
};

// Expands the item and each of its eight answers with British naming and passes the ratings
// pointer through unchanged.
Row rowOf(const QString &item, const QString (&answers)[8], const int *ratings)
{
    // The answers start empty here and are filled one by one in the loop below.
    Row row{TDuration::expandMarkup(item, TDuration::British), {}, ratings};
    for (int i = 0; i < 8; ++i)
        row.answers[i] = TDuration::expandMarkup(answers[i], TDuration::British);
    return row;
}

// Collects one Row per item of the already loaded catalogue for symbols, terms or concepts; any
// other topic number, such as the ornaments' 152, gives an empty list.
QList<Row> rowsOf(int topic)
{
    QList<Row> rows;
    // Each catalogue names its prompt field differently: the symbol's text, the term's QUESTION
    // and the concept's question.
    if (topic == 131)
        for (TSymbol *s : TSymbolList::instance())
            rows << rowOf(s->text, s->answers, s->ratings);
    if (topic == 132)
        for (TTerm *t : *TTermList::instance())
            rows << rowOf(t->QUESTION, t->answers, t->ratings);
    if (topic == 133)
        for (TConcept *c : *TConceptList::instance())
            rows << rowOf(c->question, c->answers, c->ratings);
    return rows;
}

// The answers as a drill with the default options (American names) offers them.
struct American {
    // The eight answers after expansion with American naming, index for index with the stored
    // answers.
    QString answers[8];
    // Choices are compared with these answers rather than the British rows, because a drill on
    // default options writes American names and its choices would not match British text.
    explicit American(const QString (&stored)[8])
    {
        for (int i = 0; i < 8; ++i)
            answers[i] = TDuration::expandMarkup(stored[i], TDuration::American);
    }
};

// Empty when the five choices are the item's right answer once, in the correct place, and four of its
// other answers, all different; else what is wrong.
QString checkChoices(const QString (&choices)[5], int correctIndex, const QString (&answers)[8], const int ratings[8])
{
    // Five choices allow only places 0 to 4, so any other value is reported before the choices are
    // examined.
    if (correctIndex < 0 || correctIndex > 4)
        return QStringLiteral("correct place %1").arg(correctIndex);
    // Collects the choices already checked; an empty choice or one equal to an earlier choice
    // fails at once.
    QSet<QString> seen;
    for (int i = 0; i < 5; ++i) {
        if (choices[i].isEmpty() || seen.contains(choices[i]))
            return QStringLiteral("place %1 empty or repeated: %2").arg(i).arg(choices[i]);
        seen.insert(choices[i]);
        // Finds the stored answer equal to this choice; -1 means the choice is none of the item's
        // eight answers.
        int index = -1;
        for (int a = 0; a < 8; ++a)
            if (answers[a] == choices[i])
                index = a;
        if (index < 0)
            return QStringLiteral("place %1 is not an answer of the item: %2").arg(i).arg(choices[i]);
        // A choice rated 1 must sit exactly at correctIndex, and every other place must hold an
        // answer rated otherwise. With five distinct choices this leaves exactly one right answer.
        // For example, with correctIndex 2, a rating of 1 at place 0 reports "place 0 rated 1,
        // correct place 2".
        if ((ratings[index] == 1) != (i == correctIndex))
            return QStringLiteral("place %1 rated %2, correct place %3").arg(i).arg(ratings[index]).arg(correctIndex);
    }
    // Reached only when all five places pass, so an empty string means the question is fair.
    return QString();
}

} // namespace

// The database copy is opened once in initTestCase, and the four catalogues are process-wide
// instances loaded from it. Slots that alter catalogue items put them back before any check can
// end the slot.
class TestKnowledgeContent : public QObject
{
    Q_OBJECT

    velnor::test::TestDatabase tdb;
    QSqlDatabase db;

    // Makes the topic's drill through the registry and casts it to Drill without checking, so the
    // topic number must belong to that drill class. It then binds the drill to the given level
    // with empty second settings.
    template <class Drill, class Level>
    std::unique_ptr<Drill> drillOn(int topic, Level *level)
    {
        std::unique_ptr<Drill> drill(static_cast<Drill *>(registeredTopic(topic)->createDrill(nullptr)));
        drill->useTopicLevel(level, {});
        return drill;
    }

private slots:
    // Runs before every other slot and data function: it opens the database and loads the symbol,
    // term, concept and ornament catalogues that the later slots read.
    void initTestCase()
    {
        VERIFY_OPEN(tdb, db);
        TTaskResult result;
        VERIFY_OK(result, loadCatalogues(db, result));
    }

    // Each of the four knowledge topic numbers must be found in the registry and must make both a
    // level and a drill.
    void topicsAreRegistered()
    {
        for (int topic : {131, 132, 133, 152}) {
            TRegisteredTopic *t = registeredTopic(topic);
            QVERIFY2(t, qPrintable(QString::number(topic)));
            std::unique_ptr<TTopicLevel> level(t->createLevel());
            std::unique_ptr<TDrill> drill(t->createDrill(nullptr));
            QVERIFY(level && drill);
        }
        // The flag values are pinned as they stand, so changing a topic's registered flags will
        // show up here.
        QCOMPARE(registeredTopic(131)->secondaryFlags(), 2);
        QCOMPARE(registeredTopic(132)->primaryFlags(), 1);
        QCOMPARE(registeredTopic(133)->primaryFlags(), 1);
    }

    // Each row of symbols, terms and concepts: eight different answers (case and blanks ignored) and
    // exactly one rated 1, every rating 1 to 4 used, so the drill can always make a fair question.
    void catalogueRowsAreSound_data()
    {
        QTest::addColumn<int>("topic");
        QTest::newRow("symbols") << 131;
        QTest::newRow("terms") << 132;
        QTest::newRow("concepts") << 133;
    }

    // Runs once per catalogue row listed in the data function above.
    void catalogueRowsAreSound()
    {
        QFETCH(int, topic);
        const QList<Row> rows = rowsOf(topic);
        // A catalogue with fewer than ten rows is treated as not loaded or cut short.
        QVERIFY(rows.size() >= 10);
        for (const Row &row : rows) {
            QSet<QString> texts;
            int right = 0;
            QSet<int> ratings;
            for (int i = 0; i < 8; ++i) {
                QVERIFY2(!row.answers[i].trimmed().isEmpty(), qPrintable(row.item));
                // Comparing folded text means "Very Slow" and "very slow" count as one answer,
                // which would shrink the set below eight.
                texts.insert(folded(row.answers[i]));
                right += row.ratings[i] == 1 ? 1 : 0;
                // The set of ratings must come out as exactly {1, 2, 3, 4}, so every rating level
                // is used at least once.
                ratings.insert(row.ratings[i]);
            }
            QVERIFY2(texts.size() == 8, qPrintable(row.item + ": two answers read the same"));
            QVERIFY2(right == 1, qPrintable(row.item + ": not exactly one right answer"));
            QVERIFY2(ratings == QSet<int>({1, 2, 3, 4}), qPrintable(row.item));
        }
        // No wrong answer of a row is the right answer of another row asking the same thing.
        QMap<QString, QString> rightOf;
        // Keyed by the folded question text, so rows that ask the same thing share a key and a
        // single right answer.
        for (const Row &row : rows)
            for (int i = 0; i < 8; ++i)
                if (row.ratings[i] == 1)
                    rightOf.insert(folded(row.item), folded(row.answers[i]));
        // Each wrong answer is compared with the right answer stored for its question. For a row
        // whose question is not shared, this repeats the distinctness check already made above.
        for (const Row &row : rows)
            for (int i = 0; i < 8; ++i)
                if (row.ratings[i] != 1)
                    QVERIFY2(folded(row.answers[i]) != rightOf.value(folded(row.item)), qPrintable(row.item));
    }

    // The right answers say what the signs and words mean.
    void rightAnswersAreGoodMusic_data()
    {
        QTest::addColumn<int>("topic");
        QTest::newRow("symbols") << 131;
        QTest::newRow("terms") << 132;
    }

    // For each expected meaning, finds the row whose British-expanded item equals the name
    // exactly, with case significant, and lowercases its right answer. Each listed word must then
    // appear in it as a substring; for example, Staccato's right answer must hold both "short" and
    // "detached".
    void rightAnswersAreGoodMusic()
    {
        QFETCH(int, topic);
        const QList<Meaning> &meanings = topic == 131 ? symbolMeanings() : termMeanings();
        const QList<Row> rows = rowsOf(topic);
        for (const Meaning &m : meanings) {
            const Row *found = nullptr;
            for (const Row &row : rows)
                if (row.item == QLatin1String(m.item))
                    found = &row;
            // A meaning whose item has no row fails with the item's name.
            QVERIFY2(found, m.item);
            // Stays empty when a row has no answer rated 1, and then any listed word fails the
            // check.
            QString right;
            for (int i = 0; i < 8; ++i)
                if (found->ratings[i] == 1)
                    right = found->answers[i].toLower();
            for (const QString &word : m.words)
                QVERIFY2(right.contains(word), qPrintable(QString("%1: '%2' lacks '%3'").arg(m.item, right, word)));
        }
    }

    // Every supplied level: its check passes and, bounded by steps, its questions are fair and of every
    // type it allows.
    void everySuppliedLevelAsksItsQuestions_data()
    {
        // Reads the supplied level numbers from the database opened by initTestCase, which runs
        // before this data function.
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("levelNumber");
        for (int topic : {131, 132, 133, 152}) {
            const QList<int> levels = suppliedLevels(db, topic);
            // Each of the four topics must supply at least three levels.
            QVERIFY(levels.size() >= 3);
            for (int level : levels)
                QTest::newRow(qPrintable(QString("%1/%2").arg(topic).arg(level))) << topic << level;
        }
    }

    void everySuppliedLevelAsksItsQuestions()
    {
        QFETCH(int, topic);
        QFETCH(int, levelNumber);
        TTaskResult result;
        // Reads the level through the same batch path the drills use; a null result carries its
        // reason in the result's text.
        std::unique_ptr<TTopicLevel> level = readLevel(db, levelNumber, topic, result);
        QVERIFY2(level, qPrintable(result.fullText()));
        QCOMPARE(level->check(), QString());
        std::unique_ptr<TDrill> drill(registeredTopic(topic)->createDrill(nullptr));
        drill->useTopicLevel(level.get(), {});
        QSet<int> types;
        QSet<int> places;
        // If each of the five places were equally likely, the chance that some place never comes
        // up in 200 draws is about 5 × 0.8^200, which is below 10^-18.
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QVERIFY(!drill->questionDescription.isEmpty());
            // The branch is chosen by the drill's class. Symbols, terms and concepts are checked
            // against their American-expanded answers, and ornaments are checked against the level
            // and the catalogue groups.
            if (auto *d = qobject_cast<TMSymDrill *>(drill.get())) {
                QVERIFY(d->symbol && level.get());
                const QString problem = checkChoices(d->choices, d->correctIndex, American(d->symbol->answers).answers, d->symbol->ratings);
                QVERIFY2(problem.isEmpty(), qPrintable(d->symbol->text + ": " + problem));
                places << d->correctIndex;
            } else if (auto *d = qobject_cast<TMTerDrill *>(drill.get())) {
                const QString problem = checkChoices(d->choices, d->correctIndex, American(d->term->answers).answers, d->term->ratings);
                QVERIFY2(problem.isEmpty(), qPrintable(d->term->QUESTION + ": " + problem));
                places << d->correctIndex;
            } else if (auto *d = qobject_cast<TMConDrill *>(drill.get())) {
                const QString problem = checkChoices(d->choices, d->correctIndex, American(d->concept->answers).answers, d->concept->ratings);
                QVERIFY2(problem.isEmpty(), qPrintable(d->concept->question + ": " + problem));
                // A concept question shows the concept's question text unchanged.
                QCOMPARE(d->questionText, d->concept->question);
                places << d->correctIndex;
            } else if (auto *d = qobject_cast<TMOrnDrill *>(drill.get())) {
                // Records each question type drawn, so the total can be checked against the types
                // the level enables.
                types << d->questionType;
                auto *l = static_cast<TMOrnLevel *>(level.get());
                // The ornament asked must be one of the level's own ornaments.
                QVERIFY(l->ornaments.indexOf(d->ornament) >= 0);
                // In a type question, the right choice's index is the ornament's type number, so
                // only ornaments flagged for type questions may be asked.
                if (d->questionType == TMOrnDrill::Type) {
                    QVERIFY(d->ornament->USE_IN_TYPE_QUESTIONS);
                    QCOMPARE(d->correctIndex, d->ornament->ORNAMENT_TYPE);
                } else {
                    // In an interpretation question, the example at the right place is the
                    // ornament itself. The four examples must have four different numbers, and all
                    // four must share the ornament's group.
                    QCOMPARE(d->examples[d->correctIndex], d->ornament);
                    QSet<int> numbers;
                    int sameGroup = 0;
                    for (TOrnament *e : d->examples) {
                        QVERIFY(e);
                        numbers.insert(e->ORNAMENT_NUM);
                        sameGroup += e->ORNAMENT_GROUP == d->ornament->ORNAMENT_GROUP ? 1 : 0;
                    }
                    QCOMPARE(numbers.size(), 4);
                    // Each supplied group has more than three other members: the examples are all variants.
                    QCOMPARE(sameGroup, 4);
                }
                places << d->correctIndex;
            }
        }
        // The ornament level enables its question types through two flags. For example, with both
        // set, both types must have been drawn within the 200 questions.
        if (topic == 152) {
            auto *l = static_cast<TMOrnLevel *>(level.get());
            QCOMPARE(types.size(), int(l->questionTypes[0]) + int(l->questionTypes[1]));
        } else {
            // The five-choice topics must have put the right answer in every place at least once.
            QCOMPARE(places.size(), 5);
        }
    }

    // The supplied ornaments: every type is there at least twice for the type question, and a type
    // question never asks an ornament whose type has no name.
    void ornamentCatalogueCoversEveryType()
    {
        // The seven type names, in order, whose index is the ornament's type number.
        const QStringList names{"Trill", "Turn", "Inverted Turn", "Appoggiatura", "Acciaccatura", "Upper Mordent",
                                "Lower Mordent"};
        QCOMPARE(TOrnamentList::typeNames(), names);
        // Counts, for each type number, the catalogue ornaments flagged usable in type questions.
        QMap<int, int> usable;
        for (const TOrnament *o : TOrnamentList::instance())
            if (o->USE_IN_TYPE_QUESTIONS)
                ++usable[o->ORNAMENT_TYPE];
        // Each of the seven types needs at least two usable ornaments.
        for (int type = 0; type < 7; ++type)
            QVERIFY2(usable.value(type) >= 2, qPrintable(names.at(type)));
    }

    // A level of one concept asks that concept every time, its right answer in each place over time.
    void oneConceptLevel()
    {
        TMConLevel level;
        // Fills the level with the single catalogue concept number 3.
        TConceptList::instance()->selectByNumbers(level.concepts, {3});
        auto drill = drillOn<TMConDrill>(133, &level);
        // Before any question is drawn, no answer is selected, which shows as -1.
        QCOMPARE(drill->answerIndex, -1);
        QSet<int> places;
        for (int i = 0; i < 200; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            QCOMPARE(drill->concept->CONCEPT_NUM, 3);
            places << drill->correctIndex;
        }
        QCOMPARE(places.size(), 5);
    }

    // Note-value markup is written in the drill options' naming: only US, only UK, or one of them for
    // the whole question when both are allowed.
    void conceptMarkupNaming_data()
    {
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("uk");
        QTest::newRow("US") << true << false;
        QTest::newRow("UK") << false << true;
        QTest::newRow("both") << true << true;
    }

    // Builds a concept outside the catalogue, numbered 9999, whose question and right answer both
    // carry duration markup. Because the right answer is always among the choices, every draw
    // contains note names in one naming or the other.
    void conceptMarkupNaming()
    {
        QFETCH(bool, us);
        QFETCH(bool, uk);
        TConcept concept;
        concept.CONCEPT_NUM = 9999;
        concept.question = QStringLiteral("How long is a [[duration=8]]?");
        const char *answers[8] = {"Half a [[duration=4]]", "A [[duration=2]]", "Two beats", "Three beats",
                                  "Four beats", "A bar", "A day", "A year"};
        // Exactly one answer is rated 1 and every rating from 1 to 4 is used, as catalogue rows
        // must be.
        const int ratings[8] = {1, 2, 2, 3, 3, 3, 4, 4};
        for (int i = 0; i < 8; ++i) {
            concept.answers[i] = QString::fromLatin1(answers[i]);
            concept.ratings[i] = ratings[i];
        }
        TMConLevel level;
        level.concepts.append(&concept);
        auto drill = drillOn<TMConDrill>(133, &level);
        drill->options.rhythmUSFlag = us;
        drill->options.rhythmUKFlag = uk;
        QSet<bool> forms;
        // Sixty draws must show both namings when both are allowed, and every single draw must
        // show just one naming, with no markup left unexpanded.
        for (int i = 0; i < 60; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            const QString all = (drill->questionText + QStringList(std::begin(drill->choices), std::end(drill->choices)).join(' ')).toLower();
            const bool american = all.contains("eighth") && all.contains("quarter");
            const bool british = all.contains("quaver") && all.contains("crotchet");
            QVERIFY2(american != british, qPrintable(all));
            QVERIFY(!all.contains("[["));
            forms << american;
        }
        // Two namings appear only when both flags are set; otherwise the one naming seen must
        // match the US flag.
        QCOMPARE(forms.size(), us && uk ? 2 : 1);
        if (!(us && uk))
            QCOMPARE(*forms.begin(), us);
    }

    // Under a German interface German terms are never asked but stay in the level; a level of German
    // terms only has nothing to ask.
    void germanTermsUnderGermanInterface()
    {
        TMTerLevel level;
        // Going by the expected sets below, term 10 is the German term among these three.
        TTermList::instance()->selectByNumbers(level.terms, {10, 11, 2});
        auto drill = drillOn<TMTerDrill>(132, &level);
        // The language is changed after the drill exists, so the drill reads it each time a
        // question is generated.
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("de_DE");
        QSet<int> asked;
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(drill->generateQuestion(), QString());
            asked << drill->term->TERM_NUM;
        }
        // In 100 draws both remaining terms must appear, and term 10 never does.
        QCOMPARE(asked, QSet<int>({11, 2}));
        // The language filter works only at drawing time; the level still holds all three terms.
        QCOMPARE(level.terms.size(), 3);
        // With only the German term left, generation returns the country text and leaves no
        // current term.
        TTermList::instance()->selectByNumbers(level.terms, {10});
        QCOMPARE(drill->generateQuestion(), QString("No terms suitable for this country are available."));
        QVERIFY(!drill->term);
        // Switching back to English makes term 10 askable again on the very next draw.
        settings->langCurrent = QStringLiteral("en_US");
        QCOMPARE(drill->generateQuestion(), QString());
        QCOMPARE(drill->term->TERM_NUM, 10);
    }

    // Generation returns an error text instead of looping when a stored level leaves nothing to draw.
    void emptyLevelsGiveErrors()
    {
        TMSymLevel symbols;
        // An empty level returns its error text instead of generating a question.
        QCOMPARE(drillOn<TMSymDrill>(131, &symbols)->generateQuestion(), QString("There are no symbols to choose from."));
        TMConLevel concepts;
        // For concepts only a non-empty error text is required.
        QVERIFY(!drillOn<TMConDrill>(133, &concepts)->generateQuestion().isEmpty());
        TMTerLevel terms;
        QCOMPARE(drillOn<TMTerDrill>(132, &terms)->generateQuestion(), QString("No terms suitable for this country are available."));
        // A symbol with two right answers (or none) is never asked.
        TSymbol broken = *TSymbolList::instance().findSymbol(3);
        broken.ratings[1] = 1;
        symbols.symbols.append(&broken);
        QCOMPARE(drillOn<TMSymDrill>(131, &symbols)->generateQuestion(), QString("There are no symbols to choose from."));
        // Ornaments: type questions only, with no ornament usable for them.
        TOrnament mixed = *TOrnamentList::instance().findOrnament(1);
        // A copy of ornament 1 that is barred from type questions, so a level allowing only type
        // questions has nothing to ask.
        mixed.USE_IN_TYPE_QUESTIONS = false;
        TMOrnLevel ornaments;
        ornaments.questionTypes[1] = true;
        ornaments.ornaments.append(&mixed);
        QVERIFY(!drillOn<TMOrnDrill>(152, &ornaments)->generateQuestion().isEmpty());
        // With neither question type enabled, generation must also return an error text.
        ornaments.questionTypes[1] = false;
        QVERIFY(!drillOn<TMOrnDrill>(152, &ornaments)->generateQuestion().isEmpty());
    }

    // Empty levels report what they lack; a single selected symbol is enough to pass the symbol
    // check.
    void levelChecks()
    {
        TMSymLevel symbols;
        QCOMPARE(symbols.check(), QString("You must select some symbols!"));
        TMTerLevel terms;
        QCOMPARE(terms.check(), QString("You must select some terms!"));
        TMConLevel concepts;
        QCOMPARE(concepts.check(), QString("You must select some concepts!"));
        TSymbolList::instance().selectByNumbers(symbols.symbols, {1});
        QCOMPARE(symbols.check(), QString());
        // A level of library questions only needs no symbol.
        TMSymLevel library;
        // A level drawn entirely from library questions, with one library question, passes its
        // library check with no symbols selected.
        library.useContentPercentage = 100;
        library.libraryQuestions = {1};
        QCOMPARE(library.checkLibraryQuestions(true), QString());
    }

    // An ornament alone in its group takes its three wrong examples from other groups, never twice the
    // same.
    void loneOrnamentTakesOtherGroups()
    {
        // A copy of ornament 1 renumbered 9001 and put in group 99, a group no other ornament
        // uses. It is appended to the shared catalogue so the drill can draw wrong examples
        // alongside it.
        auto *lone = new TOrnament(*TOrnamentList::instance().findOrnament(1));
        lone->ORNAMENT_NUM = 9001;
        lone->ORNAMENT_GROUP = 99;
        TOrnamentList &catalogue = TOrnamentList::instance();
        catalogue.append(lone);
        TMOrnLevel level;
        // Only interpretation questions are enabled, so every draw fills four examples.
        level.questionTypes[0] = true;
        level.ornaments.append(lone);
        auto drill = drillOn<TMOrnDrill>(152, &level);
        bool ok = true;
        // Failures are collected in ok rather than verified at once, so the catalogue is restored
        // before any check can end the slot; the loop stops at the first failure.
        for (int i = 0; i < 50 && ok; ++i) {
            ok = drill->generateQuestion().isEmpty() && drill->examples[drill->correctIndex] == lone;
            QSet<int> numbers;
            for (int slot = 0; slot < 4; ++slot) {
                numbers.insert(drill->examples[slot]->ORNAMENT_NUM);
                // Every example other than the lone ornament must come from a different group.
                if (slot != drill->correctIndex)
                    ok = ok && drill->examples[slot]->ORNAMENT_GROUP != 99;
            }
            ok = ok && numbers.size() == 4;
        }
        // Taken out of the catalogue before being deleted, since later slots walk the same
        // catalogue.
        catalogue.takeAt(catalogue.indexOf(lone));
        delete lone;
        QVERIFY(ok);
    }

    // The ornament check reports the last rule that fails.
    void ornamentCheck_data()
    {
        QTest::addColumn<bool>("interpretation");
        QTest::addColumn<bool>("type");
        QTest::addColumn<QList<int>>("ornaments");
        QTest::addColumn<bool>("typeUsable");
        QTest::addColumn<QString>("message");
        const QString notEnough = "You have chosen the question type that requires you to identify the type of "
                                  "ornament, but you have not chosen enough unique ornaments.  Some ornaments, such as "
                                  "a 'Trill preceded by an acciaccatura' cannot be used with this question type as they "
                                  "do not fit into one category.\n\nPlease choose some more ornaments.";
        QTest::newRow("valid") << true << false << QList<int>{1, 2} << true << QString();
        // With no question type and one ornament, only the ornament-count message is expected,
        // because the check reports the last rule that fails.
        QTest::newRow("no type") << false << false << QList<int>{1, 2} << true << "You must select some question types!";
        QTest::newRow("no type, one ornament") << false << false << QList<int>{1} << true
                                                << "You must select at least two ornaments!";
        QTest::newRow("type, two usable") << false << true << QList<int>{1, 2} << true << QString();
        // With four ornaments but only the first usable for type questions, the type rule fails;
        // two usable ornaments pass.
        QTest::newRow("type, one usable") << false << true << QList<int>{1, 2, 3, 4} << false << notEnough;
    }

    void ornamentCheck()
    {
        QFETCH(bool, interpretation);
        QFETCH(bool, type);
        QFETCH(QList<int>, ornaments);
        QFETCH(bool, typeUsable);
        QFETCH(QString, message);
        TMOrnLevel level;
        level.questionTypes[0] = interpretation;
        level.questionTypes[1] = type;
        TOrnamentList::instance().selectByNumbers(level.ornaments, ornaments);
        // Unusable: the catalogue says so for all but the first of the level.
        QList<bool> saved;
        for (TOrnament *o : level.ornaments)
            saved << o->USE_IN_TYPE_QUESTIONS;
        // When unusable is asked for, every ornament after the first is barred, leaving at most
        // one usable for type questions.
        if (!typeUsable)
            for (int i = 1; i < level.ornaments.size(); ++i)
                level.ornaments.at(i)->USE_IN_TYPE_QUESTIONS = false;
        const QString text = level.check();
        for (int i = 0; i < level.ornaments.size(); ++i)
            level.ornaments.at(i)->USE_IN_TYPE_QUESTIONS = saved.at(i);
        QCOMPARE(text, message);
    }

    // The judging texts: no answer, a wrong place and the right place.
    void judging()
    {
        TMSymLevel symbols;
        TSymbolList::instance().selectByNumbers(symbols.symbols, {1});
        auto sym = drillOn<TMSymDrill>(131, &symbols);
        QCOMPARE(sym->generateQuestion(), QString());
        // A freshly generated question has no answer selected.
        QCOMPARE(sym->answerIndex, -1);
        QCOMPARE(sym->isAnswerCorrect(), QString("Answer not selected."));
        // One place after the right one, wrapping around, is always a wrong place; for example, a
        // right place of 4 gives 0.
        sym->answerIndex = (sym->correctIndex + 1) % 5;
        QCOMPARE(sym->isAnswerCorrect(), QString("The symbol was <i>%1</i>.<p>You chose <i>%2</i>, which is incorrect.")
                                             .arg(sym->symbol->correctAnswer(), sym->choices[sym->answerIndex]));
        sym->answerIndex = sym->correctIndex;
        QCOMPARE(sym->isAnswerCorrect(), QString());
        // The drill's info line reports only the right place.
        QCOMPARE(sym->drillInfo(), QString("CorrectIndex = %1").arg(sym->correctIndex));

        TMTerLevel terms;
        TTermList::instance()->selectByNumbers(terms.terms, {1});
        auto ter = drillOn<TMTerDrill>(132, &terms);
        QCOMPARE(ter->generateQuestion(), QString());
        QCOMPARE(ter->isAnswerCorrect(), QString("Answer not selected."));
        // Two places after the right one is also always wrong among five.
        ter->answerIndex = (ter->correctIndex + 2) % 5;
        QCOMPARE(ter->isAnswerCorrect(),
                 QString("The meaning of <i>'Largo'</i> is<br><i>'Very slow and broad'</i>.<br><br>You chose <i>'%1'</i>.")
                     .arg(ter->choices[ter->answerIndex]));
        // Term 1 is Largo, and its info line names its right answer.
        QCOMPARE(ter->drillInfo(), QString("Question: Largo - Answer: Very slow and broad"));

        TMConLevel concepts;
        TConceptList::instance()->selectByNumbers(concepts.concepts, {1});
        auto con = drillOn<TMConDrill>(133, &concepts);
        QCOMPARE(con->generateQuestion(), QString());
        QCOMPARE(con->isAnswerCorrect(), QString("Answer not selected."));
        // Three places on, again wrapping around, is always wrong.
        con->answerIndex = (con->correctIndex + 3) % 5;
        QCOMPARE(con->isAnswerCorrect(),
                 QString("The definition of <i>'What is an interval?'</i> is:<br><i>'The distance in pitch between two "
                         "notes'</i>.<br><br>You chose <i>'%1'</i>.").arg(con->choices[con->answerIndex]));

        TMOrnLevel ornaments;
        // Type questions only: the choices are the seven type names. The expected text gives Trill
        // when the right index is 0 and Turn otherwise.
        ornaments.questionTypes[1] = true;
        TOrnamentList::instance().selectByNumbers(ornaments.ornaments, {1, 2});
        auto orn = drillOn<TMOrnDrill>(152, &ornaments);
        QCOMPARE(orn->generateQuestion(), QString());
        QCOMPARE(orn->isAnswerCorrect(), QString("Answer not selected."));
        // Index 6 is Lower Mordent, the last of the seven type names.
        orn->answerIndex = 6;
        QCOMPARE(orn->isAnswerCorrect(), QString("The correct answer was '%1'.  You chose 'Lower Mordent'")
                                             .arg(orn->correctIndex == 0 ? "Trill" : "Turn"));
        // The same drill is switched to interpretation questions and a new question is generated.
        // One place after the right one among the four examples is then wrong, and checkAnswer
        // must mark it incorrect with an empty message.
        ornaments.questionTypes[0] = true;
        ornaments.questionTypes[1] = false;
        QCOMPARE(orn->generateQuestion(), QString());
        orn->answerIndex = (orn->correctIndex + 1) % 4;
        orn->checkAnswer();
        QVERIFY(!orn->correct);
        QCOMPARE(orn->answerMessage, QString());
    }

    // The assessors judge a recorded question away from the window and refuse bad data.
    void assessors()
    {
        TMSymLevel symbols;
        // Symbol 4 is the one whose right answer the caption below gives as 'Loud'.
        TSymbolList::instance().selectByNumbers(symbols.symbols, {4});
        auto sym = drillOn<TMSymDrill>(131, &symbols);
        QCOMPARE(sym->generateQuestion(), QString());
        TDrillQuestion question;
        TMSymAssessor symAssessor;
        // Fills the recorded question with the image and five choices and prepares the assessor to
        // judge it apart from the window.
        QVERIFY(sym->prepareAssessment(question, &symAssessor));
        QCOMPARE(question.image, QString("/static/img/symbols/symbol_4.png"));
        QCOMPARE(question.choices->list.size(), 5);
        TDrillUserAnswer answer;
        TDrillFeedback feedback;
        TTaskResult result;
        answer.choice = sym->correctIndex;
        QVERIFY(symAssessor.assess(answer, feedback, result));
        QVERIFY(feedback.correct);
        QCOMPARE(feedback.questionCaption, QString("Correct Answer - 'Loud'"));
        // Choice 5 lies outside places 0 to 4, so the assessor refuses it and sets result code 6.
        answer.choice = 5;
        QVERIFY(!symAssessor.assess(answer, feedback, result));
        QCOMPARE(result.code, 6);

        TMTerLevel terms;
        TTermList::instance()->selectByNumbers(terms.terms, {13});
        auto ter = drillOn<TMTerDrill>(132, &terms);
        QCOMPARE(ter->generateQuestion(), QString());
        TMTerAssessor terAssessor;
        TDrillQuestion termQuestion;
        QVERIFY(ter->prepareAssessment(termQuestion, &terAssessor));
        QCOMPARE(termQuestion.instructions, QString("Define: 'Forte'."));
        // One place after the right one is always wrong; the feedback must then give the term's
        // meaning and the chosen text.
        answer.choice = (ter->correctIndex + 1) % 5;
        TDrillFeedback wrong;
        QVERIFY(terAssessor.assess(answer, wrong, result));
        QVERIFY(!wrong.correct);
        QCOMPARE(wrong.questionCaption, QString("The meaning of 'Forte' is 'Loud'."));
        QCOMPARE(wrong.answerCaption, QString("You chose '%1'").arg(ter->choices[answer.choice]));

        // An assessor that never had a question prepared refuses to judge and sets code 16.
        TMConAssessor empty;
        TTaskResult failed;
        QVERIFY(!empty.assess(answer, wrong, failed));
        QCOMPARE(failed.code, 16);
        TMConLevel concepts;
        TConceptList::instance()->selectByNumbers(concepts.concepts, {2});
        auto con = drillOn<TMConDrill>(133, &concepts);
        QCOMPARE(con->generateQuestion(), QString());
        TMConAssessor conAssessor;
        TDrillQuestion conceptQuestion;
        QVERIFY(con->prepareAssessment(conceptQuestion, &conAssessor));
        // The concept's recorded question keeps its five choices in fixed order.
        QCOMPARE(conceptQuestion.choices->fixed, 5);
    }
};

VELNOR_TEST_CLASS(TestKnowledgeContent);
#include "tst_knowledgecontent.moc"
