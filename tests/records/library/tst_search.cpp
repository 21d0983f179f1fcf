// The library search: how a text becomes terms and conditions, and what a fixture library matches.
#include "records/library/contentquestiondata.h"
#include "records/library/contentsearch.h"

#include "librarytestutil.h"
#include "support/dbtestutil.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

using velnor::test::TestDatabase;

namespace {

using Conditions = QList<QPair<int, int>>;

// Copies each condition of the term into a (kind, value) pair, keeping their order, so the tests
// can use QList equality or contains() without building Condition objects.
Conditions conditionsOf(const TContentSearch::Term &term)
{
    Conditions out;
    for (const TContentSearch::Condition &c : term.conditions)
        out << qMakePair(c.kind, c.value);
    return out;
}

// The enumerators take consecutive values from 1000001 up to 1000007, so the ascending list from
// matchedFiles() compares directly with lists written in F1..F7 order.
enum FixtureFile { F1 = 1000001, F2, F3, F4, F5, F6, F7 };

// The file is built by makeFile and registered through catalogueFile, and its default extract is
// returned with only the start time signature set. Callers then add key, tempo or metadata to that
// extract. The composer is 0 unless given.
TContentExtract *fixtureFile(int number, int type, const QString &title, int length, int timeSig, int composer = 0)
{
    TContentFile *file = velnor::test::catalogueFile(velnor::test::makeFile(number, type, title, length, composer));
    TContentExtract *extract = file->defaultExtract();
    extract->START_TIME_SIG = TTimeSig(timeSig);
    return extract;
}

// Appends a new extract link with empty text to the given list and returns it, so the caller can
// still adjust the row after it is linked.
TQuestionExtract *row(TQuestionExtractList &list, int question, int usage, int choice, int extract)
{
    auto *r = new TQuestionExtract(question, usage, choice, extract, QString());
    list.append(r);
    return r;
}

// The question is appended to the shared question list, so it stays there for every later test in
// this class. The default edition 2 matches the edition argument the tests pass to searchLibrary
// and searchQuestions.
TContentQuestion *fixtureQuestion(int number, int type, const QString &name, int edition = 2)
{
    auto *q = new TContentQuestion;
    q->QUESTION_NUM = number;
    q->QUESTION_TYPE = type;
    q->QUESTION_NAME = name;
    q->APP_NUM = edition;
    TContentQuestionData::instance().questions.append(q);
    return q;
}

} // namespace

class ContentSearchTest : public QObject
{
    Q_OBJECT

private:
    // Holds the test database for the whole class, while m_db is the connection opened from it in
    // initTestCase.
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Reads the searchMatched flag that the last search left on every catalogued file and returns
    // their numbers sorted, so the expected lists do not depend on catalogue order.
    QList<int> matchedFiles()
    {
        QList<int> out;
        for (const TContentFile *file : TContentFileData::instance().files.items)
            if (file->searchMatched)
                out << file->FILE_NUM;
        std::sort(out.begin(), out.end());
        return out;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        VERIFY_OK(r, TContentFileData::instance().load(r, m_db)); // the supplied ensembles, genres, periods
        TContentQuestionData::instance().retranslate();

        // F1 notation, 8 bars of 4/4 in D major by Bach; F2 notation, 12 bars of 2/2; F3 audio in common
        // time at 120 for string quartet; F4 an image carrying D major data; F5 notation in D melodic
        // minor signature; F6 MIDI; F7 notation in cut common.
        TContentExtract *e = fixtureFile(F1, ctNotation, QStringLiteral("Minuet"), 8, TTimeSigClass::ts44, 1);
        // F4 also has key signature 2 but is an image, and F5 has it with a B melodic minor tonic,
        // so "D major" must match F1 alone.
        e->START_KEY_SIG = 2;
        e->START_TONIC_NOTE = TNoteNameClass::nnD;
        fixtureFile(F2, ctNotation, QStringLiteral("March"), 12, TTimeSigClass::ts22);
        // F3 gets composer 7 rather than 1, so searching "bach" cannot reach it.
        e = fixtureFile(F3, ctAudio, QStringLiteral("Song"), 90000, TTimeSigClass::tsC, 7);
        e->START_TEMPO = 120;
        // This ensemble value is the one wordConditions expects from "string quartet" as the pair
        // (11, 8), which ties the term to F3.
        e->setMetaItemInt(miEnsemble, 8);
        e = fixtureFile(F4, ctImage, QStringLiteral("Picture"), 300, TTimeSigClass::ts44);
        e->START_KEY_SIG = 2;
        e->START_TEMPO = 120;
        e = fixtureFile(F5, ctNotation, QStringLiteral("Etude"), 8, TTimeSigClass::ts34);
        e->START_TONALITY = TTonalityClass::tonMelodicMinor;
        e->START_KEY_SIG = 2;
        e->START_TONIC_NOTE = TNoteNameClass::nnB;
        fixtureFile(F6, ctMidi, QStringLiteral("Groove"), 4000, TTimeSigClass::ts44);
        fixtureFile(F7, ctNotation, QStringLiteral("Reel"), 16, TTimeSigClass::tsCC);
        // A second extract of the march, bars 3 to 10 in 3/4.
        TContentFile *march = TContentFileData::instance().files.find(F2);
        // Bars 3 through 10 inclusive make 8 bars, so "8 bars" matches F2 even though its default
        // extract has 12. The extract's 3/4 also makes F2 a match for "3/4".
        TContentExtract *part = velnor::test::addExtract(march, 1000020, 3, 10);
        part->START_TIME_SIG = TTimeSigClass::ts34;
        // Registering the extract with the file data as well lets findExtract(1000020) find it in
        // blankTexts.
        TContentFileData::instance().addExtract(part);

        // Q1 plays the song as its prompt; Q2 shows pictures as choices, the correct one the picture,
        // a wrong one the minuet; Q3 has the march notated; Q4 belongs to the ear-training edition;
        // Q5 is supplied.
        TContentQuestion *q = fixtureQuestion(1000101, 1, QStringLiteral("Listen and describe"));
        // The prompt play type equals the usage of the extract row below, which is how "audio
        // playback" reaches F3 through this question.
        q->PROMPT_PLAY_TYPE = 20;
        row(q->extracts, q->QUESTION_NUM, 20, 0, F3);
        q = fixtureQuestion(1000102, 0, QStringLiteral("Which picture?"));
        q->CHOICE_EXTRACT_TYPE = 2;
        for (int i = 1; i <= 2; ++i) {
            auto *c = new TQuestionChoice;
            c->QUESTION_NUM = q->QUESTION_NUM;
            c->CHOICE_SEQ_NUM = i;
            // Only choice 1 is correct and carries F4, while choice 2 carries F1.
            // questionsThroughTheirExtracts relies on this: "Minuet" must not find the question.
            c->IS_CORRECT_ANSWER = i == 1;
            c->owner = q;
            row(c->extracts, q->QUESTION_NUM, 2, i, i == 1 ? F4 : F1);
            q->choices.append(c);
        }
        q = fixtureQuestion(1000103, 3, QStringLiteral("Notate the bass"));
        row(q->extracts, q->QUESTION_NUM, 24, 0, F2);
        // The tag, not the name, is what lets "dictation" find Q3, whose name contains "Notate".
        q->TAGS = QStringLiteral("dictation");
        // Edition 1 keeps this question out of every search run for edition 2, and it appears only
        // when edition 0 is passed.
        fixtureQuestion(1000104, 1, QStringLiteral("Ear dictation"), 1);
        // With the fourth argument of searchQuestions set to true, this number is dropped unless
        // it is listed in the third argument (see questionSelection).
        fixtureQuestion(55, 1, QStringLiteral("Supplied dictation"));
    }

    // Each row gives the expected term texts in order, plus condition pairs that must or must not
    // appear. The pairs are checked only when the text yields exactly one term.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<Conditions>("present");
        QTest::addColumn<Conditions>("absent");
        QTest::newRow("8 bars") << "8 bars" << QStringList{"8 bars"} << Conditions{{12, 8}} << Conditions{};
        QTest::newRow("8bars") << "8bars" << QStringList{"8bars"} << Conditions{{12, 8}} << Conditions{};
        QTest::newRow("8 BAR") << " 8 BAR " << QStringList{"8 BAR"} << Conditions{{12, 8}} << Conditions{};
        QTest::newRow("120") << "120" << QStringList{"120"} << Conditions{{6, 120}} << Conditions{};
        // 120 yields the pair (6, 120), but for 40 and 400 the test only requires that (6, value)
        // is absent.
        QTest::newRow("40") << "40" << QStringList{"40"} << Conditions{} << Conditions{{6, 40}};
        QTest::newRow("400") << "400" << QStringList{"400"} << Conditions{} << Conditions{{6, 400}};
        QTest::newRow("D major") << "D major" << QStringList{"D major"} << Conditions{{5, 256 + 2 + 7}} << Conditions{};
        QTest::newRow("multiple choice") << "multiple choice" << QStringList{"multiple choice"} << Conditions{{13, 0}}
                                         << Conditions{};
        QTest::newRow("cut common") << "cut common" << QStringList{"cut common"} << Conditions{{8, 34}} << Conditions{};
        QTest::newRow("cut-common") << "cut-common" << QStringList{"cut-common"} << Conditions{{8, 34}} << Conditions{};
        QTest::newRow("comma list") << "string quartet, 3/4" << QStringList{"string quartet", "3/4"} << Conditions{}
                                    << Conditions{};
        // The quoted phrase comes first without its quotes, and the remaining words follow in
        // their order.
        QTest::newRow("quoted phrase") << "Bach \"well tempered\" fugue" << QStringList{"well tempered", "Bach", "fugue"}
                                       << Conditions{} << Conditions{};
        // A quote with no partner stays on its word, and the rest still splits at spaces.
        QTest::newRow("unpaired quote") << "a \"b c" << QStringList{"a", "\"b", "c"} << Conditions{} << Conditions{};
        QTest::newRow("audio") << "audio" << QStringList{"audio"} << Conditions{{1, 1}, {14, 1}} << Conditions{};
        QTest::newRow("midi") << "midi" << QStringList{"midi"} << Conditions{{14, 4}} << Conditions{{1, 4}};
        QTest::newRow("not applicable") << "not applicable" << QStringList{"not applicable"}
                                        << Conditions{{9, 0}, {10, 0}, {11, 0}} << Conditions{};
        QTest::newRow("4/4") << "4/4" << QStringList{"4/4"} << Conditions{{8, 8}} << Conditions{{8, 33}};
        // Only whitespace gives no terms at all.
        QTest::newRow("blank") << "   " << QStringList{} << Conditions{} << Conditions{};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QFETCH(Conditions, present);
        QFETCH(Conditions, absent);
        TContentSearch search;
        search.setSearchText(text);
        QStringList termTexts;
        for (const TContentSearch::Term &t : search.terms)
            termTexts << t.text;
        QCOMPARE(termTexts, terms);
        // Rows with several terms skip the condition checks, and wordConditions covers them per
        // term.
        if (terms.size() == 1) {
            const Conditions got = conditionsOf(search.terms.first());
            for (const auto &c : present)
                QVERIFY2(got.contains(c), qPrintable(QStringLiteral("%1,%2").arg(c.first).arg(c.second)));
            for (const auto &c : absent)
                QVERIFY(!got.contains(c));
        }
    }

    // Calling setSearchText again on the same object replaces the earlier terms. After the second
    // call, index 1 is "Bach" (the quoted phrase comes first) and index 2 is "fugue".
    void wordConditions()
    {
        TContentSearch search;
        search.setSearchText(QStringLiteral("string quartet, 3/4"));
        QVERIFY(conditionsOf(search.terms.at(0)).contains(qMakePair(11, 8)));
        QCOMPARE(conditionsOf(search.terms.at(1)), Conditions({{8, TTimeSigClass::ts34}}));
        search.setSearchText(QStringLiteral("Bach \"well tempered\" fugue"));
        // Composer 1 is the composer F1 was given, so this pair is what lets "bach" match the
        // minuet.
        QVERIFY(conditionsOf(search.terms.at(1)).contains(qMakePair(2, 1)));
        QVERIFY(conditionsOf(search.terms.at(2)).contains(qMakePair(9, 12)));
    }

    void libraryMatches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("files");
        QTest::newRow("8 bars, also a further extract") << "8 bars" << QList<int>{F1, F2, F5};
        // F4 is also 4/4 but is an image, and it is left out.
        QTest::newRow("4/4 finds common time") << "4/4" << QList<int>{F1, F3, F6};
        QTest::newRow("common finds 4/4") << "common" << QList<int>{F1, F3, F6};
        QTest::newRow("cut common finds 2/2") << "cut common" << QList<int>{F2, F7};
        QTest::newRow("2/2 finds cut common") << "2/2" << QList<int>{F2, F7};
        QTest::newRow("3/4 through a further extract") << "3/4" << QList<int>{F2, F5};
        QTest::newRow("key: no image, no melodic minor") << "D major" << QList<int>{F1};
        QTest::newRow("tempo, never an image") << "120" << QList<int>{F3};
        QTest::newRow("ensemble") << "string quartet" << QList<int>{F3};
        QTest::newRow("composer") << "bach" << QList<int>{F1};
        QTest::newRow("audio playback through the prompt") << "audio playback" << QList<int>{F3};
        QTest::newRow("audio files") << "audio" << QList<int>{F3};
        // F6 is a MIDI file, yet parse shows "midi" gives (14, 4) and not (1, 4), and no file
        // matches.
        QTest::newRow("midi: playback only") << "midi" << QList<int>{};
        QTest::newRow("title") << "picture" << QList<int>{F4};
        QTest::newRow("two terms") << "Minuet, 8 bars" << QList<int>{F1};
        QTest::newRow("nothing") << "zzz" << QList<int>{};
        // Every fixture file matches, since parse shows this text gives three conditions with
        // value 0.
        QTest::newRow("not applicable") << "not applicable" << QList<int>{F1, F2, F3, F4, F5, F6, F7};
    }

    void libraryMatches()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, files);
        TContentSearch search;
        // searchLibrary returns true for a non-blank text, and the edition is 2 as for the fixture
        // questions.
        QVERIFY(search.searchLibrary(text, 2));
        QCOMPARE(matchedFiles(), files);
    }

    void questionsThroughTheirExtracts()
    {
        TContentSearch search;
        TContentQuestionList &questions = TContentQuestionData::instance().questions;
        search.searchLibrary(QStringLiteral("audio playback"), 2);
        // The search marks the question as well as the file reached through its prompt extract,
        // and records the question on F3.
        QVERIFY(questions.find(1000101)->searchMatched);
        QVERIFY(questions.find(1000101)->searchExtractInUse);
        QCOMPARE(TContentFileData::instance().files.find(F3)->searchQuestionNums, QList<int>{1000101});
        QCOMPARE(TContentFileData::instance().findExtractForQuestion(1000101),
                 TContentFileData::instance().files.find(F3)->defaultExtract());
        // Only the correct choice of a multiple-choice question is searched.
        TIntTextList found = search.searchQuestions(QStringLiteral("Minuet"), {}, {}, false, 2);
        QVERIFY(found.isEmpty());
        found = search.searchQuestions(QStringLiteral("picture"), {}, {}, false, 2);
        QCOMPARE(values(found), QVector<int>({1000102}));
        QCOMPARE(found.first().text, TContentQuestionData::instance().questions.find(1000102)->description());
        found = search.searchQuestions(QStringLiteral("notate"), {}, {}, false, 2);
        QCOMPARE(values(found), QVector<int>({1000103}));
        // None of these searches leaves anything in matchedQuestions, unlike the dictation
        // searches in questionSelection.
        QCOMPARE(search.matchedQuestions, QList<int>());
    }

    void questionSelection()
    {
        TContentSearch search;
        // The second argument removes the listed numbers. With the fourth argument true, 55 is
        // dropped unless it is named in the third argument.
        QCOMPARE(values(search.searchQuestions(QStringLiteral("dictation"), {}, {}, false, 2)), QVector<int>({1000103, 55}));
        QCOMPARE(values(search.searchQuestions(QStringLiteral("dictation"), {1000103}, {}, false, 2)), QVector<int>({55}));
        QCOMPARE(values(search.searchQuestions(QStringLiteral("dictation"), {}, {}, true, 2)), QVector<int>({1000103}));
        QCOMPARE(values(search.searchQuestions(QStringLiteral("dictation"), {}, {55}, true, 2)), QVector<int>({1000103, 55}));
        // Edition 0 also brings in Q4 from edition 1, and the results keep the order 1000103,
        // 1000104, 55.
        QCOMPARE(values(search.searchQuestions(QStringLiteral("dictation"), {}, {}, false, 0)),
                 QVector<int>({1000103, 1000104, 55}));
        // A question that matched by its own texts while none of its extracts is in use is listed.
        QCOMPARE(search.matchedQuestions, QList<int>({1000104, 55}));
        // A blank text lists every question of the edition.
        QCOMPARE(search.searchQuestions(QString(), {}, {}, false, 2).size(), 4);
    }

    void blankTexts()
    {
        TContentSearch search;
        // A blank text makes searchLibrary return false.
        QVERIFY(!search.searchLibrary(QStringLiteral("  "), 2));
        // With an empty text, searchFileType marks every notation file and also the further
        // extract 1000020 of the march.
        search.searchFileType(QString(), ctNotation);
        QCOMPARE(matchedFiles(), QList<int>({F1, F2, F5, F7}));
        QVERIFY(TContentFileData::instance().findExtract(1000020)->searchMatched);
        search.searchFileType(QStringLiteral("reel"), ctNotation);
        QCOMPARE(matchedFiles(), QList<int>({F7}));
    }

    void keywordTableFollowsComposersAndLanguage()
    {
        TContentSearch search;
        search.setSearchText(QStringLiteral("x"));
        // Calling setSearchText first fills the static keyword table, and its size is compared
        // again after the rename and after clearing.
        const int size = TContentSearch::keywords().size();
        QVERIFY(size > 100);
        TComposerItem *bach = TComposerData::instance().findComposer(1);
        const QString saved = bach->lastName;
        bach->lastName = QStringLiteral("Bachmann");
        search.searchLibrary(QStringLiteral("Bachmann"), 2);
        QCOMPARE(matchedFiles(), QList<int>()); // the table still names the old composer
        // The rename is seen only once the table is rebuilt here, and the size stays the same
        // because one name replaced another.
        TContentSearch::composersChanged();
        search.searchLibrary(QStringLiteral("Bachmann"), 2);
        QCOMPARE(matchedFiles(), QList<int>{F1});
        QCOMPARE(TContentSearch::keywords().size(), size);
        bach->lastName = saved;
        TContentSearch::composersChanged();
        // The composer's name is restored and the table rebuilt before it is cleared, so later
        // tests see the original name. The next setSearchText refills it to the same size.
        TContentSearch::clearKeywords();
        QVERIFY(TContentSearch::keywords().isEmpty());
        search.setSearchText(QStringLiteral("x"));
        QCOMPARE(TContentSearch::keywords().size(), size);
    }
};

VELNOR_TEST_CLASS(ContentSearchTest);

#include "tst_search.moc"
