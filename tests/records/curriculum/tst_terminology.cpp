// The supplied names, descriptions and answers of every topic under each rhythm terminology, as the
// program shows them once the terminology is carried into the syllabi: the level names and descriptions
// of the supplied syllabus, the topic names, the answers the symbol and concept drills offer, and the
// other catalogue texts the drills and lessons show. Each names note values and bars in the chosen
// terms only, against tables of both terminologies written here from general music knowledge.
#include "core/cloudprograminfo.h"
#include "core/programsettings.h"
#include "records/catalogue/instrument.h"
#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "records/curriculum/lesson.h"
#include "records/curriculum/level.h"
#include "records/curriculum/syllabus.h"
#include "records/curriculum/syllabuslist.h"
#include "theory/duration.h"
#include "topicsframework/topicmanager.h"
#include "topics/knowledge/concepts/condrill.h"
#include "topics/knowledge/symbols/symdrill.h"

#include "support/dbtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

// Note values and the bar in British terms: semibreve, minim, crotchet, quaver, semiquaver,
// demisemiquaver (also hyphenated), hemidemisemiquaver, breve, bar. "Alla breve" is the Italian name of
// a time signature in either terminology, and a bar line is one in both.
const QRegularExpression &britishWords()
{
    static const QRegularExpression words(
        QStringLiteral("\\b((hemi-?)?(demi-?)?semiquavers?|semibreves?|minims?|crotchets?|quavers?|(?<!alla )breves?|"
                       "bars?(?![ -]?lines?))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

// The same in American terms: whole, half, quarter, eighth, sixteenth, thirty-second and sixty-fourth
// notes and rests (also hyphenated, or named in a list whose last member says "notes"), the double whole
// note, measure. "A quarter of a beat" is a fraction, not a note.
const QRegularExpression &americanWords()
{
    static const QRegularExpression words(
        QStringLiteral("\\b((double[- ])?whole|half|quarter|eighth|sixteenth|thirty-second|sixty-fourth)[- ](notes?|rests?)\\b|"
                       "\\b(quarter|eighth|sixteenth|thirty-second|sixty-fourth)s?\\b(?! of\\b)|"
                       "\\b(whole|half),|\\bdotted (whole|half)\\b|\\bmeasures?\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return words;
}

// Bars that are no measures: the tuned bars of the xylophone family.
QString withoutInstrumentBars(const QString &text)
{
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("row of bars|striking another bar")));
    return out;
}

} // namespace

class SuppliedTerminologyTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    QSqlDatabase db;

    // The texts of a query's second column, each named by its table and the number in the first.
    QList<QPair<QString, QString>> columnTexts(const QString &sql)
    {
        QList<QPair<QString, QString>> texts;
        const QString table = sql.section(QLatin1String(" from "), 1).section(QLatin1Char(' '), 0, 0);
        QSqlQuery q(db);
        if (!q.exec(sql))
            return {{sql, QStringLiteral("[[ the query failed ]]")}};
        while (q.next())
            texts.append({table + QLatin1Char(' ') + q.value(0).toString(), q.value(1).toString()});
        return texts;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TSymbolList::instance().load(result, db));
        VERIFY_OK(result, TConceptList::instance()->load(result, db));
        VERIFY_OK(result, TTermList::instance()->load(result, db));
        VERIFY_OK(result, TOrnamentList::instance().load(result, db));
        VERIFY_OK(result, TInstrumentData::instance().load(result, db));
        VERIFY_OK(result, TLessonList::instance().load(result, db));
    }

    void everyTopicInTheChosenTerms_data()
    {
        QTest::addColumn<int>("terminology");
        QTest::newRow("British") << int(TDuration::British);
        QTest::newRow("American") << int(TDuration::American);
    }

    void everyTopicInTheChosenTerms()
    {
        QFETCH(int, terminology);
        velnor::test::EditionScope edition(2);
        velnor::test::SettingsScope settings;
        settings->langCurrent = QStringLiteral("en_US");
        settings->langRhythm = terminology;
        // The local database alone: no second connection for the supplied syllabi.
        settings->cloudProgram = TCloudProgramInfo();
        settings->databaseCloud = false;
        const bool american = terminology == TDuration::American;

        // The terminology goes into the syllabi as the language settings carry it there.
        TTaskResult result;
        TTopicManager topics;
        VERIFY_OK(result, topics.load(result, db, 2));
        {
            TSyllabusList list;
            VERIFY_OK(result, list.setTerminology(result, db, terminology, settings->langChoPro, settings->langCadence,
                                                  settings->langCadence));
        }
        TSyllabusList syllabi;
        VERIFY_OK(result, syllabi.load(result, db, &topics, false));
        const TSyllabus *supplied = syllabi.find(15);
        QVERIFY(supplied);
        QCOMPARE(supplied->drillOptions.rhythmUS(), american);

        QList<QPair<QString, QString>> texts; // (what, shown text)
        int levels = 0;
        for (const TSyllabusTopic *topicLevels : supplied->topics)
            for (const TLevel *level : *topicLevels) {
                ++levels;
                const QString what = QStringLiteral("level %1").arg(level->LEVEL_DEF_NUM);
                texts.append({what + QStringLiteral(" name"), level->LEVEL_NAME});
                // As the level choice and the drill show it.
                texts.append({what + QStringLiteral(" description"),
                              TDuration::expandMarkup(level->LEVEL_DESC, supplied->drillOptions.rhythmUS()
                                                                             ? TDuration::American
                                                                             : TDuration::British)});
            }
        QVERIFY(levels >= 150);
        for (const auto &topic : columnTexts(QStringLiteral("select TOPIC_NUM, TOPIC_NAME from G_TOPICS where TOPIC_NUM < 1000000")))
            texts.append(topic);

        // The answers the symbol and concept drills offer over many questions, and every answer of
        // their catalogues as the drills expand them.
        TMSymLevel symbolLevel;
        for (TSymbol *s : TSymbolList::instance())
            symbolLevel.symbols.append(s);
        TMConLevel conceptLevel;
        for (TConcept *c : *TConceptList::instance())
            conceptLevel.concepts.append(c);
        std::unique_ptr<TDrill> symbolDrill(topics.createDrill(131, nullptr));
        std::unique_ptr<TDrill> conceptDrill(topics.createDrill(133, nullptr));
        QVERIFY(symbolDrill && conceptDrill);
        symbolDrill->useTopicLevel(&symbolLevel, {});
        conceptDrill->useTopicLevel(&conceptLevel, {});
        for (TDrill *drill : {symbolDrill.get(), conceptDrill.get()}) {
            drill->options.rhythmUSFlag = american;
            drill->options.rhythmUKFlag = !american;
        }
        for (int i = 0; i < 300; ++i) {
            QCOMPARE(symbolDrill->generateQuestion(), QString());
            QCOMPARE(conceptDrill->generateQuestion(), QString());
            const auto *s = static_cast<TMSymDrill *>(symbolDrill.get());
            const auto *c = static_cast<TMConDrill *>(conceptDrill.get());
            for (int k = 0; k < 5; ++k) {
                texts.append({QStringLiteral("symbol %1 choice").arg(s->symbol->SYMBOL_NUM), s->choices[k]});
                texts.append({QStringLiteral("concept %1 choice").arg(c->concept->CONCEPT_NUM), c->choices[k]});
            }
            texts.append({QStringLiteral("concept %1").arg(c->concept->CONCEPT_NUM), c->questionText});
        }
        auto expanded = [terminology](const QString &text) { return TDuration::expandMarkup(text, terminology); };
        for (const TSymbol *s : TSymbolList::instance()) {
            texts.append({QStringLiteral("symbol %1 name").arg(s->SYMBOL_NUM), expanded(s->text)});
            for (const QString &answer : s->answers)
                texts.append({QStringLiteral("symbol %1").arg(s->SYMBOL_NUM), expanded(answer)});
        }
        for (const TConcept *c : *TConceptList::instance()) {
            texts.append({QStringLiteral("concept %1").arg(c->CONCEPT_NUM), expanded(c->question)});
            for (const QString &answer : c->answers)
                texts.append({QStringLiteral("concept %1").arg(c->CONCEPT_NUM), expanded(answer)});
        }
        for (const TTerm *t : *TTermList::instance())
            for (const QString &answer : t->answers)
                texts.append({QStringLiteral("term %1").arg(t->TERM_NUM), expanded(answer)});
        for (const TOrnament *o : TOrnamentList::instance())
            texts.append({QStringLiteral("ornament %1").arg(o->ORNAMENT_NUM), expanded(o->description)});
        for (const TInstrumentQuestion &q : TInstrumentData::instance().questions) {
            texts.append({QStringLiteral("instrument question"), expanded(q.text)});
            for (const QString &answer : q.answers)
                texts.append({QStringLiteral("instrument answer"), expanded(answer)});
        }
        for (int i = 0; i < TLessonList::instance().count(); ++i) {
            const TLesson *lesson = TLessonList::instance().at(i);
            texts.append({QStringLiteral("lesson %1").arg(lesson->LESSON_NUM), lesson->displayName(terminology)});
            texts.append({QStringLiteral("lesson %1").arg(lesson->LESSON_NUM), expanded(lesson->LESSON_DESC)});
        }
        for (const char *sql : {"select TIP_NUM, TIP from G_TIPS", "select METER_TYPE_NUM, METER_TYPE_NAME from C_METER_TYPE",
                                "select PATTERN_NUM, PATTERN_NAME from C_DRUSTI_PATTERN",
                                "select PATTERN_NUM, PATTERN_NAME from C_POLRHY_PATTERN"})
            for (const auto &text : columnTexts(QLatin1String(sql)))
                texts.append({text.first, expanded(text.second)});

        const QRegularExpression &foreign = american ? britishWords() : americanWords();
        const QRegularExpression &own = american ? americanWords() : britishWords();
        QStringList wrong;
        int named = 0;
        for (const auto &text : texts) {
            const QString shown = withoutInstrumentBars(text.second);
            if (shown.contains(QLatin1String("[[")) || foreign.match(shown).hasMatch())
                wrong << text.first + QStringLiteral(": ") + text.second;
            named += own.match(shown).hasMatch() ? 1 : 0;
        }
        wrong.removeDuplicates();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // Both terminologies have plenty to name.
        QVERIFY2(named >= 100, qPrintable(QString::number(named)));
        // The bar and the note values of level names and descriptions among them.
        const QString quarter = american ? QStringLiteral("Quarter Notes and Half Notes") : QStringLiteral("Crotchets and Minims");
        const QString bars = american ? QStringLiteral("Two-Measure Stickings") : QStringLiteral("Two-Bar Stickings");
        QStringList names;
        for (const auto &text : texts)
            if (text.first.endsWith(QLatin1String(" name")))
                names << text.second;
        QVERIFY2(names.contains(quarter), qPrintable(names.join(", ")));
        QVERIFY2(names.contains(bars), qPrintable(names.join(", ")));
    }
};
VELNOR_TEST_CLASS(SuppliedTerminologyTest);

#include "tst_terminology.moc"
