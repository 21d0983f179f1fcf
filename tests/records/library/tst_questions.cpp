// Library questions: the record, its choices, extract rows, categories and ratings, the catalogue,
// editing in the database (choice deletion and swapping, copies) and presentation; content options.
#include "database/database.h"
#include "database/dbconstants.h"
#include "records/library/contentoption.h"
#include "records/library/contentquestion.h"
#include "records/library/contentquestiondata.h"
#include "records/library/libraryhooks.h"

#include "librarytestutil.h"
#include "support/dbtestutil.h"
#include "support/recordtestutil.h"
#include "support/settingsscope.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QPixmap>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

TQuestionChoice *addChoice(TContentQuestion &q, const QString &text, bool correct)
{
    // The choice links back to its question and takes the question's number. It takes its sequence
    // number from nextChoiceNumber before it is appended, so successive calls give 1, 2, 3.
    auto *c = new TQuestionChoice;
    c->owner = &q;
    c->QUESTION_NUM = q.QUESTION_NUM;
    c->CHOICE_SEQ_NUM = q.nextChoiceNumber();
    c->CHOICE_TEXT = text;
    c->IS_CORRECT_ANSWER = correct;
    // newRecord makes the next save insert the choice. q.choices then holds the pointer.
    c->newRecord = true;
    q.choices.append(c);
    return c;
}

TQuestionExtract *addRow(TQuestionExtractList &list, int question, int usage, int choice, int extract)
{
    // The arguments are question, usage, choice sequence number (0 for a question-level row) and
    // extract number, with empty options.
    auto *row = new TQuestionExtract(question, usage, choice, extract, QString());
    row->newRecord = true;
    list.append(row);
    return row;
}

// A name and instructions are set, so validate's first two checks pass unless a row clears them.
std::unique_ptr<TContentQuestion> makeQuestion(int number, int type, const QString &name = QStringLiteral("Q"))
{
    auto q = std::make_unique<TContentQuestion>();
    q->QUESTION_NUM = number;
    q->QUESTION_TYPE = type;
    q->QUESTION_NAME = name;
    // Only non-empty instructions are needed here: validate reports a missing name or missing
    // instructions before anything else.
    q->INSTRUCTIONS = QStringLiteral("Listen.");
    q->newRecord = true;
    return q;
}

int scalarInt(const QSqlDatabase &db, const QString &sql)
{
    // The value is converted with toInt, so a NULL column reads as 0.
    return velnor::test::scalar(db, sql).toInt();
}

} // namespace

class QuestionRecordTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    // Reference data such as time signatures must be loaded before defaults and count-in
    // signatures can be compared. The cloud flag is set here because splitLoad in another class
    // turns it off.
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
    }

    void init()
    {
        // Both catalogues are singletons, so each test starts from empty lists instead of the last
        // test's questions and files.
        TContentQuestionData::instance().questions.clear();
        TContentFileData::instance().clear();
    }

    void newQuestionWritesItsDefaults()
    {
        TTaskResult r;
        TContentQuestion q;
        // Numbers handed out here start at 1000000 or above, which keeps them clear of numbers
        // below that range, such as the 42 and 12 used elsewhere.
        q.QUESTION_NUM = TContentQuestion::newNumber(r, m_db);
        QVERIFY(q.QUESTION_NUM >= 1000000);
        q.newRecord = true;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, q));
        const QString sql = QStringLiteral("select %1 from C_CONTENT_QUESTION where QUESTION_NUM = %2");
        // Reads one integer column of the saved row by name.
        auto column = [&](const char *name) { return scalarInt(m_db, sql.arg(QLatin1String(name)).arg(q.QUESTION_NUM)); };
        QCOMPARE(column("SHOW_KEY_SIG"), 0);
        QCOMPARE(column("QUESTION_TYPE"), 3);
        QCOMPARE(column("ASSESS_TYPE"), 1);
        QCOMPARE(column("TAP_ACCURACY"), 2);
        QCOMPARE(column("STARTING_TONALITY"), 1);
        QCOMPARE(column("STARTING_TONIC"), 2);
        QCOMPARE(column("STARTING_INSTRUMENT"), 1);
        // The count-in time signature defaults to the number of the 4/4 item.
        QCOMPARE(column("COUNTIN_TIME_SIG"), TTimeSigData::instance().item(TTimeSigClass::ts44).timeSigNum);
        QCOMPARE(column("COUNTIN_TEMPO"), 90);
        QCOMPARE(column("CHOICE_COLUMNS"), 2);
        QCOMPARE(column("DRILL_SHOW_LABELS"), 1);
        QCOMPARE(column("MIN_IMAGE_HEIGHT"), 100);
        QCOMPARE(column("RESULT_SHOW_LABELS"), 1);
        QCOMPARE(column("EDITABLE"), 1);
        QCOMPARE(column("CHOICE_POSITION_RANDOM"), 1);
    }

    void wholeQuestionSavesAndReadsBack()
    {
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000001, 'Dictation')");
        TTaskResult r;
        auto q = makeQuestion(TContentQuestion::newNumber(r, m_db), 0, QStringLiteral("Which interval?"));
        q->APP_NUM = 2;
        q->CHOICE_EXTRACT_TYPE = 1;
        q->COUNTIN_TIME_SIG = TTimeSigClass::ts68;
        q->keySignatureHidden = false;
        q->TAP_DRILL_TYPE = 1;
        addChoice(*q, QStringLiteral("Third"), true);
        TQuestionChoice *second = addChoice(*q, QStringLiteral("Fifth"), false);
        // A content number of 0 is stored as NULL, and the query below checks this.
        second->CONTENT_NUM = 0;
        second->RESULT_PLAY_TYPE = 10;
        // A choice row carries the choice number, 2 here, while the question-level row uses 0.
        addRow(second->extracts, q->QUESTION_NUM, euChoiceAudio, 2, 1000050);
        addRow(q->extracts, q->QUESTION_NUM, euNotationDetails, 0, 0);
        q->editedCategories = {1000001};
        // Ratings are saved sorted, so {3, 1} becomes savedRatings {1, 3}.
        q->editedRatings = {3, 1};
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        QVERIFY(!q->isChanged());
        QCOMPARE(q->savedRatings, QList<int>({1, 3}));
        const int number = q->QUESTION_NUM;
        QVERIFY(velnor::test::scalar(m_db, QStringLiteral("select CONTENT_NUM from C_QUESTION_CHOICE where QUESTION_NUM = %1 "
                                                          "and CHOICE_SEQ_NUM = 2").arg(number)).isNull());
        // The question-level row with extract 0 is stored with a NULL extract number.
        QVERIFY(velnor::test::scalar(m_db, QStringLiteral("select EXTRACT_NUM from C_QUESTION_EXTRACT where QUESTION_NUM = %1 "
                                                          "and EXTRACT_USAGE = 25").arg(number)).isNull());

        TContentQuestionData &data = TContentQuestionData::instance();
        // Edition 2, with 0 as the question number, loads every question of that edition.
        VERIFY_OK(r, data.load(r, m_db, 2, 0));
        TContentQuestion *read = data.questions.find(number);
        QVERIFY(read);
        QCOMPARE(read->QUESTION_NAME, QStringLiteral("Which interval?"));
        QCOMPARE(read->COUNTIN_TIME_SIG, TTimeSigClass::ts68);
        QVERIFY(!read->keySignatureHidden);
        QCOMPARE(read->tapPlaybackMode, 0);
        QCOMPARE(read->choices.size(), 2);
        QCOMPARE(read->choices.at(1)->RESULT_PLAY_TYPE, 10);
        // Reading back makes each choice point at the question object that was just read.
        QCOMPARE(read->choices.at(1)->owner, read);
        QCOMPARE(read->choices.at(1)->extractNumber(euChoiceAudio), 1000050);
        QVERIFY(read->extracts.hasQuestionUsage(euNotationDetails));
        QCOMPARE(read->editedCategories, QList<int>{1000001});
        QCOMPARE(read->savedRatings, QList<int>({1, 3}));
        QVERIFY(!read->isChanged());
        QCOMPARE(read->typeName(), QStringLiteral("Multiple choice"));
    }

    // The link tables are rewritten only when the edited numbers, once sorted, differ from the
    // saved ones.
    void linksWrittenOnlyWhenTheyDiffer()
    {
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000003, 'C')");
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000005, 'E')");
        TTaskResult r;
        auto q = makeQuestion(TContentQuestion::newNumber(r, m_db), 1);
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        // The row of the database differs from what the question believes it saved: nothing is written
        // while the edited numbers, sorted, equal the saved ones.
        q->savedCategories = {1000003, 1000005};
        q->editedCategories = {1000005, 1000003};
        QVERIFY(q->isChanged());
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        const QString count = QStringLiteral("select count(*) from C_QUESTION_CATEGORY where QUESTION_NUM = %1").arg(q->QUESTION_NUM);
        QCOMPARE(velnor::test::count(m_db, count), 0);
        // Now the sorted lists differ, so the link row is written and savedCategories takes the
        // new list.
        q->editedCategories = {1000005};
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        QCOMPARE(velnor::test::count(m_db, count), 1);
        QCOMPARE(q->savedCategories, QList<int>{1000005});
    }

    void failedSaveCanBeRepeated()
    {
        TTaskResult r;
        auto q = makeQuestion(TContentQuestion::newNumber(r, m_db), 1);
        q->editedCategories = {999}; // no such category: the link insert fails
        // When the link insert fails, the save is rolled back. newRecord stays true and
        // savedCategories stays empty, so the next save inserts the question again.
        QVERIFY(!velnor::test::saveCommitted(r, m_db, *q));
        QVERIFY(q->newRecord);
        QVERIFY(q->savedCategories.isEmpty());
        q->editedCategories.clear();
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        // After the retry exactly one question row exists, so the failed attempt left nothing
        // behind.
        QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from C_CONTENT_QUESTION where QUESTION_NUM = %1")
                                               .arg(q->QUESTION_NUM)),
                 1);
    }

    void suppliedQuestionWritesStoredTexts()
    {
        // A question numbered below 1000000 with EDITABLE 0 is read as supplied and translated.
        // 9999 is not a known count-in time signature.
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, QUESTION_NAME, INSTRUCTIONS, TAGS, EDITABLE, "
                         "COUNTIN_TIME_SIG) VALUES (42, 'Stored name', 'Stored instructions', 'stored', 0, 9999)");
        VERIFY_RUN(m_db, "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM, CHOICE_TEXT) VALUES (42, 1, 'Stored choice')");
        TTaskResult r;
        TContentQuestionData &data = TContentQuestionData::instance();
        VERIFY_OK(r, data.load(r, m_db, 2, 0));
        TContentQuestion *q = data.questions.find(42);
        QVERIFY(q && q->isTranslated());
        // An unknown count-in number is read as tsNone.
        QCOMPARE(q->COUNTIN_TIME_SIG, TTimeSigClass::tsNone);
        q->QUESTION_NAME = QStringLiteral("Übersetzt");
        q->choices.at(0)->CHOICE_TEXT = QStringLiteral("Übersetzte Wahl");
        q->modified = true;
        q->choices.at(0)->modified = true;
        // For a translated question, the save keeps the stored name and choice text rather than
        // writing the translated strings.
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        QCOMPARE(velnor::test::scalar(m_db, "select QUESTION_NAME from C_CONTENT_QUESTION where QUESTION_NUM = 42").toString(),
                 QStringLiteral("Stored name"));
        QCOMPARE(velnor::test::scalar(m_db, "select CHOICE_TEXT from C_QUESTION_CHOICE where QUESTION_NUM = 42").toString(),
                 QStringLiteral("Stored choice"));
        // An unknown count-in time signature goes back as the default item's number.
        QCOMPARE(scalarInt(m_db, "select COUNTIN_TIME_SIG from C_CONTENT_QUESTION where QUESTION_NUM = 42"),
                 TTimeSigData::instance().defaultItem.timeSigNum);
        // The row is removed so that later tests loading edition 2 do not see question 42.
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_QUESTION WHERE QUESTION_NUM = 42");
    }

    void validate_data()
    {
        // setup is a list of words that validate() turns into changes to the question. An empty
        // message means the question must pass.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        // With both missing, only the name is reported: the first failing check decides the
        // message.
        QTest::newRow("no name, no instructions") << "noname noinstructions" << "You must provide a name for the question.";
        QTest::newRow("no instructions") << "noinstructions"
                                         << "You must provide some instructions that will be displayed in the drill.";
        QTest::newRow("enter notation without details")
            << "type2 q24" << "You have selected question type 'Enter notation', you must choose a notation extract with the details.";
        QTest::newRow("one answer") << "type0 choice" << "You have selected question type 'Multiple Choice', you must specify at least two answers.";
        // "q24zero" adds a usage-24 row with extract 0, which counts as no extract chosen.
        QTest::newRow("highlight on extract 0") << "type4 q24zero"
                                                << "You must select a question notation extract to be used in the drill.";
        // Figured bass needs an extract with Major or Minor tonality. Melodic minor is refused,
        // and harmonic minor (the next row) passes.
        QTest::newRow("figured bass in melodic minor")
            << "type7 q24 melodic"
            << "You have selected question type 'Enter figured chord symbols', you must choose a notation extract with "
               "Major or Minor tonality in the details.  The selected extract has tonality 'Minor'.";
        QTest::newRow("figured bass in harmonic minor") << "type7 q24" << "";
        QTest::newRow("ear training without prompt") << "app1" << "You must select an extract to be played in this Tonvale drill.";
        QTest::newRow("tap imitation") << "type9 tap2" << "You must select a notation piece to be played in the drill.";
        QTest::newRow("tap reading") << "type9 tap0" << "You must select a notation piece to be used in the drill.";
        QTest::newRow("tap along, nothing") << "type9 tap1" << "You must select a notation piece to be shown in the drill.";
        QTest::newRow("tap along, shown only") << "type9 tap1 q22" << "You must select a notation piece to be played in the drill.";
        QTest::newRow("compare") << "assess2" << "You must select the notation piece to compare against.";
        QTest::newRow("start audio without prompt") << "start2" << "";
        QTest::newRow("start audio with prompt") << "start2 q20"
                                                 << "You must select the audio extract to play as your 'starting pitch'.";
        QTest::newRow("start notation") << "start1 q23" << "You must select the notation piece to play as your 'starting pitch'.";
        QTest::newRow("start MIDI") << "start6 q29" << "You must select a MIDI file to play as your 'starting pitch'.";
        QTest::newRow("choices") << "type0 choice choice" << "You have selected question type 'Multiple choice', you must specify at least one correct choice.";
        QTest::newRow("valid text question") << "type1" << "";
    }

    void validate()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        // The catalogued notation file 1000600 is recreated for each row and deleted by the
        // unique_ptr. It is taken out of files.items so that list holds no pointer to it
        // afterwards.
        std::unique_ptr<TContentFile> file(velnor::test::catalogueFile(
            velnor::test::makeFile(1000600, ctNotation, QStringLiteral("Chorale"), 8)));
        TContentFileData::instance().files.items.removeAll(file.get());
        const QStringList words = setup.split(' ');
        // Each row starts from a text question (type 1) of edition 2, which passes as it is.
        auto q = makeQuestion(1000700, 1);
        q->APP_NUM = 2;
        // "q24zero" is tested before the general 'q' branch. Otherwise mid(1) would give "24zero",
        // toInt would fail, and the row would get usage 0.
        for (const QString &w : words) {
            if (w == "noname")
                q->QUESTION_NAME.clear();
            else if (w == "noinstructions")
                q->INSTRUCTIONS.clear();
            else if (w.startsWith("type"))
                q->QUESTION_TYPE = w.mid(4).toInt();
            else if (w.startsWith("tap"))
                q->TAP_DRILL_TYPE = w.mid(3).toInt();
            else if (w.startsWith("start"))
                q->STARTING_TYPE = w.mid(5).toInt();
            else if (w == "assess2")
                q->ASSESS_TYPE = 2;
            else if (w == "app1")
                q->APP_NUM = 1;
            else if (w == "choice")
                addChoice(*q, QStringLiteral("x"), false);
            else if (w == "q24zero")
                addRow(q->extracts, q->QUESTION_NUM, 24, 0, 0);
            else if (w == "melodic")
                file->defaultExtract()->START_TONALITY = TTonalityClass::tonMelodicMinor;
            else if (w.startsWith('q'))
                addRow(q->extracts, q->QUESTION_NUM, w.mid(1).toInt(), 0, 1000600);
        }
        // Unless "melodic" was given, the extract is set to harmonic minor, so the figured-bass
        // rows start from a tonality that passes.
        if (!words.contains("melodic"))
            file->defaultExtract()->START_TONALITY = TTonalityClass::tonHarmonicMinor;
        QCOMPARE(q->validate(), message);
    }

    void editionsAndLocks()
    {
        auto q = makeQuestion(1, 1);
        q->APP_NUM = 1;
        // A question of edition 1 belongs to editions 0, 1, 3 and 4 but not to edition 2.
        QCOMPARE(QList<bool>({q->belongsToEdition(0), q->belongsToEdition(1), q->belongsToEdition(2),
                              q->belongsToEdition(3), q->belongsToEdition(4)}),
                 QList<bool>({true, true, false, true, true}));
        // Practice results block neither editing nor deletion. Use in a syllabus blocks deletion
        // only. Course results and EDITABLE false each block both.
        q->hasPracticeResults = true;
        QVERIFY(q->isEditable() && q->canDelete());
        q->usedInSyllabus = true;
        QVERIFY(q->isEditable() && !q->canDelete());
        q->usedInSyllabus = false;
        q->hasCourseResults = true;
        QVERIFY(!q->isEditable() && !q->canDelete());
        q->hasCourseResults = false;
        q->EDITABLE = false;
        QVERIFY(!q->isEditable() && !q->canDelete());
        QVERIFY(q->isNotationType() == false);
        // Type 8 counts as a notation type, while type 1 does not.
        q->QUESTION_TYPE = 8;
        QVERIFY(q->isNotationType());
    }
};

class ChoicesTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, m_db); }

    void multipleChoice_data()
    {
        QTest::addColumn<int>("type");
        // In each choice spec, the first character is the sequence number and the second is c or
        // w. An optional digit adds one row, E empties the text, and D marks the row deleted.
        QTest::addColumn<QString>("choices"); // per choice: number, correct flag (c/w), extract rows
        QTest::addColumn<QString>("message");
        // Sequence numbers 1 and 3 leave a gap. The message names question 9, the sequence number
        // 3 and its one-based position 2.
        QTest::newRow("numbered 1, 3") << 0 << "1c 3w" << "Multiple Choice: Internal error.  Question 9, Sequence 3, Index+1 2.";
        QTest::newRow("none") << 0 << "" << "You have selected question type 'Multiple choice', you must specify at least 2 choices, with at least one correct choice.";
        QTest::newRow("one correct") << 0 << "1c" << "You have selected question type 'Multiple choice', you must specify at least 2 choices, with at least one correct choice.";
        QTest::newRow("none correct") << 0 << "1w 2w" << "You have selected question type 'Multiple choice', you must specify at least one correct choice.";
        QTest::newRow("all correct") << 0 << "1c 2c" << "You have selected question type 'Multiple choice', you cannot have all choices marked as correct.";
        QTest::newRow("empty text") << 0 << "1c 2wE" << "Please enter some text for choice number 2.";
        QTest::newRow("notation rows") << 3 << "1c3 2w3" << "";
        QTest::newRow("notation row of the question") << 3 << "1c3 2w0" << "Please choose a notation piece for choice number 2.";
        // A row marked deleted still counts as the choice's notation piece.
        QTest::newRow("deleted row counts") << 3 << "1c3 2w3D" << "";
        QTest::newRow("audio missing") << 1 << "1c1 2w" << "Please choose an audio extract for choice number 2.";
        // Choice 1 has no row in "1c 2w2", so the image error names choice 1.
        QTest::newRow("image missing") << 2 << "1c 2w2" << "Please choose an image for choice number 1.";
        QTest::newRow("MIDI missing") << 4 << "1c4 2w" << "Please choose a MIDI extract for choice number 2.";
    }

    void multipleChoice()
    {
        QFETCH(int, type);
        QFETCH(QString, choices);
        QFETCH(QString, message);
        TQuestionChoiceList list;
        for (const QString &spec : choices.split(' ', Qt::SkipEmptyParts)) {
            auto *c = new TQuestionChoice;
            c->QUESTION_NUM = 9;
            c->CHOICE_SEQ_NUM = spec.left(1).toInt();
            c->IS_CORRECT_ANSWER = spec.at(1) == 'c';
            c->CHOICE_TEXT = spec.contains('E') ? QString() : QStringLiteral("text");
            // The row's usage is the question type's value. A digit of 0 gives the row choice
            // number 0, like a question-level row. Any other digit gives it the choice's own
            // number.
            if (spec.size() > 2 && spec.at(2).isDigit()) {
                const int usage = spec.mid(2, 1).toInt();
                TQuestionExtract *row = addRow(c->extracts, 9, type, usage == 0 ? 0 : c->CHOICE_SEQ_NUM, 5);
                row->deleted = spec.contains('D');
            }
            list.append(c);
        }
        QCOMPARE(list.validateMultipleChoice(type), message);
    }

    void setExtract()
    {
        TQuestionExtractList list;
        // Extract 0 with no existing row adds nothing.
        list.setExtract(7, 22, 0, 0, QString());
        QVERIFY(list.isEmpty());
        list.setExtract(7, 22, 100, 0, QStringLiteral("View 1"));
        QCOMPARE(list.size(), 1);
        QVERIFY(list.at(0)->newRecord);
        list.at(0)->newRecord = false;
        // A saved row (newRecord cleared) set to extract 0 is marked deleted rather than removed.
        list.setExtract(7, 22, 0, 0, QString());
        QVERIFY(list.at(0)->deleted);
        // A usage-25 row stays with extract number 0.
        list.setExtract(7, 25, 0, 0, QString());
        TQuestionExtract *details = list.find(25, 0);
        QVERIFY(details && details->EXTRACT_NUM == 0 && !details->deleted);
        // A new extract replaces the options even with none; the same extract keeps them unless given.
        list.setExtract(7, 22, 101, 0, QString());
        TQuestionExtract *row = list.find(22, 0);
        QVERIFY(!row->deleted && row->modified);
        QCOMPARE(row->EXTRACT_NUM, 101);
        QVERIFY(row->OPTIONS.isEmpty());
        list.setExtract(7, 22, 101, 0, QStringLiteral("Play 1"));
        QCOMPARE(row->OPTIONS, QStringLiteral("Play 1"));
        // For the same extract, empty options leave the existing "Play 1" unchanged.
        list.setExtract(7, 22, 101, 0, QString());
        QCOMPARE(row->OPTIONS, QStringLiteral("Play 1"));
        QCOMPARE(list.usageCount(22), 1);
        // The usage-25 row was added second, so it sits at index 1.
        QCOMPARE(list.indexOf(25, 0), 1);
        QVERIFY(!list.findExtract(22, 0)); // not in the catalogue
        TTaskResult r;
        // Extract 101 is not in the catalogue, so there are no bytes to read and the result is
        // empty.
        QVERIFY(list.extractBytes(22, 0, r).isEmpty());
    }

    void keyTexts()
    {
        TQuestionChoice choice;
        choice.QUESTION_NUM = 1000005;
        choice.CHOICE_SEQ_NUM = 2;
        // A choice's key is "question,sequence". An extract row's key is "question,usage,choice".
        QCOMPARE(choice.keyText(), QStringLiteral("1000005,2"));
        QCOMPARE(TQuestionExtract(1000005, 3, 2, 0, QString()).keyText(), QStringLiteral("1000005,3,2"));
        // Usages 3 and 14 belong to choices, and 20 does not.
        QVERIFY(isChoiceUsage(3) && isChoiceUsage(14) && !isChoiceUsage(20));
        QCOMPARE(usageContentType(28), 1);
        QCOMPARE(usageContentType(21), 2);
        QCOMPARE(usageContentType(30), 4);
        QCOMPARE(usageContentType(5), 0);
    }

    void ratingNames()
    {
        TContentRatingList ratings;
        auto *plain = new TContentRating;
        plain->RATING_NUM = 1;
        plain->RATING_NAME_EDU_UK = QStringLiteral("Key Stage 1");
        auto *named = new TContentRating;
        named->RATING_NUM = 2;
        named->RATING_NAME = QStringLiteral("Easy");
        named->RATING_NAME_EDU_US = QStringLiteral("Grades 3-5");
        ratings.append(plain);
        ratings.append(named);
        // Rating 1 always shows its number alone. Rating 2 adds " - " and a name chosen by the
        // argument: an empty name for 2, the US name for 3, and the plain name for 1. With 7 it
        // shows the number only.
        QCOMPARE(texts(ratings.ratingNames(2)), QStringList({"1", "2 - "}));
        QCOMPARE(texts(ratings.ratingNames(3)), QStringList({"1", "2 - Grades 3-5"}));
        QCOMPARE(texts(ratings.ratingNames(1)), QStringList({"1", "2 - Easy"}));
        QCOMPARE(texts(ratings.ratingNames(7)), QStringList({"1", "2"}));
        QCOMPARE(ratings.indexOfRating(2), 1);
        QVERIFY(!ratings.findRating(3));
    }

    void categories()
    {
        TContentCategory category;
        category.CATEGORY_NAME = QStringLiteral("  Dictation ");
        // The name is trimmed before the check, so surrounding spaces pass and spaces alone fail.
        QVERIFY(category.validate().isEmpty());
        category.CATEGORY_NAME = QStringLiteral("   ");
        QCOMPARE(category.validate(), QStringLiteral("You must specify a category name."));

        TContentCategoryList list;
        for (int i : {3, 1, 2}) {
            auto *c = new TContentCategory;
            c->CATEGORY_NUM = i;
            // The loop index picks the name, so categories 3, 1 and 2 are named gamma, beta and
            // Alpha, in that order.
            c->CATEGORY_NAME = QStringList({"", "beta", "Alpha", "gamma"}).at(i);
            list.append(c);
        }
        // The name match ignores case. The first argument is a number to exclude: with 2, category
        // 2's own "Alpha" does not count, so the result is -1.
        QCOMPARE(list.indexOfName(9, QStringLiteral("ALPHA")), 2);
        QCOMPARE(list.indexOfName(2, QStringLiteral("ALPHA")), -1);
        list.at(2)->deleted = true;
        // A deleted category is not matched by name.
        QCOMPARE(list.indexOfName(9, QStringLiteral("alpha")), -1);
        list.sortByName();
        // Sorting ignores case. The deleted category still appears in the name list.
        QCOMPARE(texts(list.categoryNames()), QStringList({"Alpha", "beta", "gamma"}));
        QCOMPARE(list.findCategory(3)->CATEGORY_NAME, QStringLiteral("gamma"));
        // The name length is read from the database and must be positive.
        QVERIFY(TContentCategory::nameLength(m_db) > 0);
        TTaskResult r;
        QVERIFY(TContentCategory::newNumber(r, m_db) >= 1000000);
    }
};

class QuestionCatalogueTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // Inserts a bare question row with the name "Question N", fixed instructions and optional
    // tags.
    void insertQuestion(int number, int edition, int type = 1, const QString &tags = QString())
    {
        VERIFY_RUN(m_db, QStringLiteral("INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, APP_NUM, QUESTION_TYPE, QUESTION_NAME, "
                                        "INSTRUCTIONS, TAGS) VALUES (%1, %2, %3, 'Question %1', 'Do it', '%4')")
                             .arg(number)
                             .arg(edition)
                             .arg(type)
                             .arg(tags));
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
    }

    void init()
    {
        // Each test starts with empty question and category tables and an empty file catalogue.
        // The cloud flag is reset because splitLoad turns it off.
        TProgramSettings::instance()->loadVelnorDataFromCloud = true;
        TContentFileData::instance().clear();
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_QUESTION");
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_CATEGORY");
    }

    void loadAndReloadOne()
    {
        insertQuestion(1000007, 2, 0, QStringLiteral("intervals"));
        insertQuestion(1000008, 2);
        VERIFY_RUN(m_db, "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM, CHOICE_TEXT) VALUES (1000007, 1, 'a')");
        TTaskResult r;
        TContentQuestionData &data = TContentQuestionData::instance();
        // Only edition-2 questions are loaded, and here both inserted questions are edition 2. At
        // least five ratings come from the reference data.
        VERIFY_OK(r, data.load(r, m_db, 2, 0));
        QCOMPARE(data.questions.size(), 2);
        QVERIFY(data.ratings.size() >= 5);
        TContentQuestion *q = data.questions.find(1000007);
        VERIFY_RUN(m_db, "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM, CHOICE_TEXT) VALUES (1000007, 2, 'b')");
        // A non-zero number reloads only that question, in place. The same object stays in the
        // list and picks up the second choice.
        VERIFY_OK(r, data.load(r, m_db, 2, 1000007));
        QCOMPARE(data.questions.size(), 2);
        QCOMPARE(data.questions.find(1000007), q);
        QCOMPARE(q->choices.size(), 2);
        // A number not listed yet (a question just copied) is appended.
        insertQuestion(1000009, 2);
        // A number that is not in the list yet is appended, and its course-usage flag is false.
        VERIFY_OK(r, data.load(r, m_db, 2, 1000009));
        QCOMPARE(data.questions.size(), 3);
        QVERIFY(!data.questions.find(1000009)->usedInCourse);

        // Ratings are read once, then kept.
        VERIFY_RUN(m_db, "DELETE FROM C_CONTENT_RATING WHERE RATING_NUM = 5");
        VERIFY_OK(r, data.load(r, m_db, 2, 0));
        QVERIFY(data.ratings.findRating(5));
    }

    void inconsistentRowsStopTheLoad_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // Choice numbers must run from 1 to the count. A single choice numbered 3 stops the load
        // with this message.
        QTest::newRow("choices 1, 3")
            << "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM) VALUES (1000010, 3)"
            << "QuestionChoice for question number 1000010 has invalid choice number 3, count is 1.";
        // An extract row may not name a choice that does not exist.
        QTest::newRow("row of a missing choice")
            << "INSERT INTO C_QUESTION_EXTRACT (QUESTION_NUM, EXTRACT_USAGE, CHOICE_SEQ_NUM) VALUES (1000010, 1, 4)"
            << "QuestionExtract for question number 1000010 has invalid choice number 4.";
    }

    void inconsistentRowsStopTheLoad()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        insertQuestion(1000010, 2, 0);
        VERIFY_RUN(m_db, "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM) VALUES (1000010, 1)");
        VERIFY_RUN(m_db, statement);
        TTaskResult r;
        // Each bad row makes the whole load fail with code 16 and the message above.
        QVERIFY(!TContentQuestionData::instance().load(r, m_db, 2, 0));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, message);
    }

    void splitLoad()
    {
        // A second database stands in as the local one, opened under localConnectionName beside
        // the cloud connection.
        TestDatabase localFixture;
        QVERIFY(localFixture.ok());
        {
            QSqlDatabase local = TDatabase::addFirebirdConnection(localConnectionName, QString(), localFixture.path(),
                                                                  firebirdUser, QString());
            QVERIFY(local.open());
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, QUESTION_NAME, EDITABLE) VALUES (12, 'Supplied', 0)");
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_QUESTION (QUESTION_NUM, QUESTION_NAME) VALUES (1000020, 'Local school')");
            VERIFY_RUN(local, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000001, 'Local category')");
            insertQuestion(13, 2);
            insertQuestion(1000021, 2);
            VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000002, 'Cloud category')");
            // With a cloud database and supplied data read locally, local rows supply questions
            // numbered below 1000000, and the cloud rows supply those from 1000000 up. The
            // expected list holds 1000021 and 12, while 13 and 1000020 are left out.
            TProgramSettings::instance()->databaseCloud = true;
            TProgramSettings::instance()->loadVelnorDataFromCloud = false;
            TTaskResult r;
            TContentQuestionData &data = TContentQuestionData::instance();
            VERIFY_OK(r, data.load(r, m_db, 2, 0));
            QCOMPARE(values(data.questions.questionNames(0)), QVector<int>({1000021, 12}));
            // Only the local database's category appears.
            QCOMPARE(texts(data.categories.categoryNames()), QStringList{"Local category"});

            // A failing local read stops before the cloud is read.
            VERIFY_RUN(local, "INSERT INTO C_QUESTION_CHOICE (QUESTION_NUM, CHOICE_SEQ_NUM) VALUES (12, 2)");
            QVERIFY(!data.load(r, m_db, 2, 0));
            QVERIFY(!data.questions.find(1000021));
            // The inner block ends before removeDatabase, so no QSqlDatabase copy of the
            // connection is still alive when Qt removes it.
            local.close();
        }
        QSqlDatabase::removeDatabase(localConnectionName);
    }

    void usageFlagsByEdition()
    {
        insertQuestion(1000030, 1);
        insertQuestion(1000031, 2);
        VERIFY_RUN(m_db, "INSERT INTO G_COURSE (COURSE_NUM, COURSE_NAME, COURSE_TYPE, APP_NUM) VALUES (1000001, 'C', 0, 2)");
        VERIFY_RUN(m_db, "INSERT INTO G_COURSE_ENTRY (COURSE_NUM, ENTRY_NUM, ENTRY_TYPE) VALUES (1000001, 1, 3)");
        VERIFY_RUN(m_db, "INSERT INTO G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000001, 1, 1, 1000030)");
        VERIFY_RUN(m_db, "INSERT INTO G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000001, 1, 2, 1000031)");
        // A course row naming question 5555555, which does not exist, must not disturb the load.
        VERIFY_RUN(m_db, "INSERT INTO G_COURSE_ENTRY_QUESTION (COURSE_NUM, ENTRY_NUM, QUESTION_SEQ_NUM, QUESTION_NUM) "
                         "VALUES (1000001, 1, 3, 5555555)");
        TTaskResult r;
        TContentQuestionData &data = TContentQuestionData::instance();
        VERIFY_OK(r, data.load(r, m_db, 2, 0));
        // A load for edition 2 sets usage flags only for that edition's questions, so edition-1
        // question 1000030 stays unflagged.
        QVERIFY(!data.questions.find(1000030)->usedInCourse); // another edition's question is not looked at
        QVERIFY(data.questions.find(1000031)->usedInCourse);
        // readUsage for editions 0, 3 and 4 also reaches edition-1 question 1000030.
        for (int edition : {0, 3, 4}) {
            VERIFY_OK(r, data.readUsage(r, m_db, edition, 0));
            QVERIFY(data.questions.find(1000030)->usedInCourse);
        }
        // Removing the course keeps its entries out of later tests.
        VERIFY_RUN(m_db, "DELETE FROM G_COURSE");
    }

    void usedExtractsAndMedia()
    {
        TContentFile *audio = velnor::test::catalogueFile(velnor::test::makeFile(1000040, ctAudio, QStringLiteral("A"), 1000));
        audio->UUID = QUuid::createUuid();
        audio->SIZE_KB = 10;
        TContentFile *image = velnor::test::catalogueFile(velnor::test::makeFile(1000041, ctImage, QStringLiteral("I"), 0));
        image->UUID = QUuid::createUuid();
        image->SIZE_KB = 3;
        TContentFile *unused = velnor::test::catalogueFile(velnor::test::makeFile(1000042, ctAudio, QStringLiteral("U"), 0));
        unused->UUID = QUuid::createUuid();

        TContentQuestionData data;
        auto q = makeQuestion(1000050, 0);
        q->PROMPT_PLAY_TYPE = 20;
        q->CHOICE_EXTRACT_TYPE = 2;
        addRow(q->extracts, q->QUESTION_NUM, 20, 0, 1000040);
        // No starting type is set, so this usage-28 row is not in force and file 1000042 stays
        // unused.
        addRow(q->extracts, q->QUESTION_NUM, 28, 0, 1000042); // starting pitch not in force
        TQuestionChoice *a = addChoice(*q, QStringLiteral("a"), true);
        TQuestionChoice *b = addChoice(*q, QStringLiteral("b"), false);
        addRow(a->extracts, q->QUESTION_NUM, 2, 1, 1000041);
        addRow(b->extracts, q->QUESTION_NUM, 2, 2, 1000041);
        b->RESULT_PLAY_TYPE = 10;
        addRow(b->extracts, q->QUESTION_NUM, 10, 2, 1000040);
        data.questions.append(q.release());
        // markUsedExtracts flags both the file and its default extract for each extract used by a
        // row that is in force.
        data.markUsedExtracts();
        QVERIFY(audio->usedByQuestions && audio->defaultExtract()->usedByQuestions);
        QVERIFY(image->usedByQuestions);
        QVERIFY(!unused->usedByQuestions);

        QSet<QUuid> wanted;
        qint64 size = 0;
        // Question 999 is not in the list and adds nothing. The image is named by two choices but
        // counted once, so the size is 10 + 3 KB.
        data.collectMedia({1000050, 999}, {}, true, wanted, size);
        QCOMPARE(wanted, QSet<QUuid>({audio->UUID, image->UUID}));
        QCOMPARE(size, qint64(13)); // each file once
        wanted.clear();
        size = 0;
        // The audio UUID is excluded here, so only the image's 3 KB is counted.
        data.collectMedia({1000050}, {audio->UUID}, false, wanted, size);
        QCOMPARE(wanted, QSet<QUuid>({image->UUID}));
        QCOMPARE(size, qint64(3));
        TContentFileData::instance().clear();
    }

    void listsAndSearch()
    {
        TContentQuestionList list;
        auto one = makeQuestion(1000061, 1, QStringLiteral("Beta"));
        one->APP_NUM = 2;
        one->TAGS = QStringLiteral("Cadence, minor");
        auto two = makeQuestion(1000062, 1, QStringLiteral("alpha"));
        two->APP_NUM = 1;
        auto three = makeQuestion(1000063, 1, QStringLiteral("Gamma"));
        three->APP_NUM = 2;
        three->editedCategories = {4};
        list.append(one.release());
        list.append(two.release());
        list.append(three.release());
        // Only edition-2 questions are kept, in the order the numbers were given. The unknown
        // number 5 and the edition-1 question are dropped.
        QCOMPARE(values(list.choiceList({1000063, 1000062, 1000061, 5}, 2, false)), QVector<int>({1000063, 1000061}));
        // With true the entry text is HTML: the name in bold and a line in italics, empty here.
        QCOMPARE(list.choiceList({1000061}, 2, true).first().text, QStringLiteral("<b>Beta</b><br/><i></i>"));
        // Tags are searched without regard to case. Numbers in the second argument are left out,
        // and edition 0 with empty text returns every question in list order.
        QCOMPARE(values(list.searchQuestions(QStringLiteral("CADENCE"), {}, 2)), QVector<int>({1000061}));
        QVERIFY(list.searchQuestions(QStringLiteral("CADENCE"), {1000061}, 2).isEmpty());
        QCOMPARE(values(list.searchQuestions(QString(), {}, 0)), QVector<int>({1000062, 1000061, 1000063}));
        // Asking for category 4 returns 1000063, and the uncategorised 1000061 as well. An empty
        // category set returns only 1000061.
        QCOMPARE(values(list.questionNamesInCategories(2, {4})), QVector<int>({1000061, 1000063}));
        QCOMPARE(values(list.questionNamesInCategories(2, {})), QVector<int>({1000061}));
        // Matching ignores case, and a question's own number excludes it from the match.
        QCOMPARE(list.indexOfName(1, QStringLiteral("GAMMA")), 2);
        QCOMPARE(list.indexOfName(1000063, QStringLiteral("GAMMA")), -1);
        list.sortByName();
        QCOMPARE(list.at(0)->QUESTION_NAME, QStringLiteral("alpha"));
        QCOMPARE(list.indexOfQuestion(1000063), 2);
        // With no extract numbers, both edition-2 questions are returned. Neither has extract
        // rows.
        QCOMPARE(values(list.questionNamesUsingExtracts(2, {})), QVector<int>({1000061, 1000063}));
    }
};

class QuestionEditingTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

    // A saved question with three choices, each with one extract row.
    std::unique_ptr<TContentQuestion> savedQuestion()
    {
        TTaskResult r;
        auto q = makeQuestion(TContentQuestion::newNumber(r, m_db), 0);
        // Each choice gets one usage-3 row with extract 1000101 to 1000103. The question gets one
        // usage-24 row with extract 1000100.
        q->CHOICE_EXTRACT_TYPE = 3;
        for (int i = 1; i <= 3; ++i) {
            TQuestionChoice *c = addChoice(*q, QStringLiteral("Choice %1").arg(i), i == 1);
            addRow(c->extracts, q->QUESTION_NUM, 3, i, 1000100 + i);
        }
        addRow(q->extracts, q->QUESTION_NUM, 24, 0, 1000100);
        // Only a warning is possible here: QVERIFY returns from the function it is in, which must
        // return void.
        if (!velnor::test::saveCommitted(r, m_db, *q))
            qWarning("%s", qPrintable(r.fullText()));
        return q;
    }

    QList<int> storedExtractsOfChoices(int question)
    {
        QList<int> out;
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("select c.CHOICE_SEQ_NUM, e.EXTRACT_NUM from C_QUESTION_CHOICE c join C_QUESTION_EXTRACT e "
                                  "on e.QUESTION_NUM = c.QUESTION_NUM and e.CHOICE_SEQ_NUM = c.CHOICE_SEQ_NUM "
                                  "where c.QUESTION_NUM = %1 order by c.CHOICE_SEQ_NUM")
                       .arg(question));
        while (query.next())
            out << query.value(0).toInt() * 10000000 + query.value(1).toInt() % 1000;
        return out;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_fixture, m_db);
        TTaskResult r;
        VERIFY_OK(r, velnor::test::loadReferenceData(m_db, r));
    }

    void deleteChoiceClosesTheGap()
    {
        auto q = savedQuestion();
        TTaskResult r;
        // Deleting choice 2 renumbers choice 3 to 2, in memory and in the database. The rows
        // follow the choice, and the question is left unchanged.
        VERIFY_OK(r, q->deleteChoice(2, r, m_db));
        QCOMPARE(q->choices.size(), 2);
        QCOMPARE(q->choices.at(1)->CHOICE_TEXT, QStringLiteral("Choice 3"));
        QCOMPARE(q->choices.at(1)->CHOICE_SEQ_NUM, 2);
        QCOMPARE(q->choices.at(1)->extracts.at(0)->CHOICE_SEQ_NUM, 2);
        QVERIFY(!q->isChanged());
        QCOMPARE(storedExtractsOfChoices(q->QUESTION_NUM), QList<int>({10000000 + 101, 20000000 + 103}));

        // Only 2 choices remain, so 4 is refused with code 16. The list is untouched.
        QVERIFY(!q->deleteChoice(4, r, m_db));
        QCOMPARE(r.code, 16);
        QCOMPARE(r.message, QStringLiteral("ContentQuestion.deleteChoice: Invalid choice = 4"));
        QCOMPARE(q->choices.size(), 2);

        // Inside the editor's own transaction the deletion joins it.
        {
            // Inside an open TTransaction, the deletion is committed only by the transaction's
            // commit.
            TTransaction transaction(m_db);
            r.clear();
            VERIFY_OK(r, q->deleteChoice(1, r, m_db));
            VERIFY_OK(r, transaction.commit(r));
        }
        QCOMPARE(storedExtractsOfChoices(q->QUESTION_NUM), QList<int>({10000000 + 103}));
        QCOMPARE(q->choices.at(0)->CHOICE_SEQ_NUM, 1);
    }

    void swapChoices()
    {
        auto q = savedQuestion();
        TTaskResult r;
        // The texts and rows move between positions while each position keeps its sequence number.
        // Choice 3's text now sits at number 1, and the row at position 3 carries 3.
        VERIFY_OK(r, q->swapChoices(1, 3, r, m_db));
        QCOMPARE(q->choices.at(0)->CHOICE_TEXT, QStringLiteral("Choice 3"));
        QCOMPARE(q->choices.at(0)->CHOICE_SEQ_NUM, 1);
        QCOMPARE(q->choices.at(2)->extracts.at(0)->CHOICE_SEQ_NUM, 3);
        QCOMPARE(storedExtractsOfChoices(q->QUESTION_NUM), QList<int>({10000000 + 103, 20000000 + 102, 30000000 + 101}));
        // Swapping a choice with itself changes nothing stored.
        VERIFY_OK(r, q->swapChoices(2, 2, r, m_db));
        QCOMPARE(storedExtractsOfChoices(q->QUESTION_NUM), QList<int>({10000000 + 103, 20000000 + 102, 30000000 + 101}));
        // The message names which argument is out of range: 1 for the first, 2 for the second.
        QVERIFY(!q->swapChoices(0, 2, r, m_db));
        QCOMPARE(r.message, QStringLiteral("ContentQuestion.swapChoices: Invalid choice 1 = 0"));
        QVERIFY(!q->swapChoices(1, 9, r, m_db));
        QCOMPARE(r.message, QStringLiteral("ContentQuestion.swapChoices: Invalid choice 2 = 9"));
    }

    void listSaveFollowsTheRenumbering()
    {
        auto q = savedQuestion();
        // Deleting the first choice in memory and saving the whole question renumbers the rest.
        // The changed third choice is stored as number 2.
        q->choices.at(0)->deleted = true;
        q->choices.at(2)->CHOICE_TEXT = QStringLiteral("Changed third");
        q->choices.at(2)->modified = true;
        TTaskResult r;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        QCOMPARE(q->choices.size(), 2);
        QCOMPARE(q->choices.at(1)->CHOICE_SEQ_NUM, 2);
        QCOMPARE(velnor::test::scalar(m_db, QStringLiteral("select CHOICE_TEXT from C_QUESTION_CHOICE where QUESTION_NUM = %1 "
                                                           "and CHOICE_SEQ_NUM = 2").arg(q->QUESTION_NUM)).toString(),
                 QStringLiteral("Changed third"));
    }

    void copyQuestionCopiesEverything()
    {
        VERIFY_RUN(m_db, "INSERT INTO C_CONTENT_CATEGORY (CATEGORY_NUM, CATEGORY_NAME) VALUES (1000200, 'K')");
        auto q = savedQuestion();
        q->editedCategories = {1000200};
        q->editedRatings = {2};
        TTaskResult r;
        VERIFY_OK(r, velnor::test::saveCommitted(r, m_db, *q));
        // The copy gets a higher number. Each child and link table holds as many rows for the copy
        // as for the original.
        const int copy = copyQuestion(q->QUESTION_NUM, r, m_db);
        QVERIFY2(copy > q->QUESTION_NUM, qPrintable(r.fullText()));
        for (const char *table : {"C_QUESTION_CHOICE", "C_QUESTION_EXTRACT", "C_QUESTION_CATEGORY", "C_QUESTION_RATING"})
            QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from %1 where QUESTION_NUM = %2").arg(table).arg(copy)),
                     velnor::test::count(m_db, QStringLiteral("select count(*) from %1 where QUESTION_NUM = %2")
                                                   .arg(table)
                                                   .arg(q->QUESTION_NUM)));
        // Deleting the copy takes its children and links with it.
        VERIFY_RUN(m_db, QStringLiteral("delete from C_CONTENT_QUESTION where QUESTION_NUM = %1").arg(copy));
        // Deleting the question row removes its extract rows as well.
        QCOMPARE(velnor::test::count(m_db, QStringLiteral("select count(*) from C_QUESTION_EXTRACT where QUESTION_NUM = %1").arg(copy)), 0);
    }

    void choicesInMemory()
    {
        auto q = makeQuestion(1000300, 0);
        // Setting choice 3 on an empty list first fills numbers 1 and 2.
        q->setChoice(3, QStringLiteral("third"), true);
        QCOMPARE(q->choices.size(), 3);
        QCOMPARE(q->choices.at(0)->CHOICE_SEQ_NUM, 1);
        QCOMPARE(q->choices.at(2)->CHOICE_SEQ_NUM, 3);
        // The correct choice is the third, and the call returns 2.
        QCOMPARE(q->firstCorrectChoice(), 2);
        QCOMPARE(q->nextChoiceNumber(), 4);
        q->choices.at(2)->modified = false;
        // Setting the same text and flag again does not mark the choice modified.
        q->setChoice(3, QStringLiteral("third"), true);
        QVERIFY(!q->choices.at(2)->modified);

        addRow(q->choices.at(2)->extracts, q->QUESTION_NUM, 1, 3, 77);
        // The copy gets the next number, 4, and its rows are renumbered to match. It is new, not
        // correct, and its text is prefixed "Copy of".
        TQuestionChoice *copy = q->copyChoice(2);
        QCOMPARE(copy->CHOICE_TEXT, QStringLiteral("Copy of third"));
        QCOMPARE(copy->CHOICE_SEQ_NUM, 4);
        QCOMPARE(copy->extracts.at(0)->CHOICE_SEQ_NUM, 4);
        QVERIFY(!copy->IS_CORRECT_ANSWER && copy->newRecord && copy->extracts.at(0)->newRecord);
        QCOMPARE(q->copyChoice(3)->CHOICE_TEXT, QStringLiteral("Copy of third"));
        QVERIFY(q->copyChoice(0)->CHOICE_TEXT.isEmpty());

        // The order is usage, extract, choice, options. The usage-25 row exists with extract 0.
        q->setExtract(25, 0, 0, QString());
        q->setExtract(1, 55, 2, QString());
        QCOMPARE(q->questionExtract(1, 2)->EXTRACT_NUM, 55);
        QVERIFY(q->questionExtract(25, 0));
        QVERIFY(!q->questionExtract(1, 9));
        QCOMPARE(q->extractNumber(25), 0);
    }

    void inForce()
    {
        auto q = makeQuestion(1, 0);
        q->CHOICE_EXTRACT_TYPE = 1;
        q->PROMPT_PLAY_TYPE = 23;
        q->STARTING_TYPE = 6;
        TQuestionChoice *c = addChoice(*q, QStringLiteral("x"), true);
        c->RESULT_PLAY_TYPE = 10;
        c->RESULT_SHOW_TYPE = 12;
        // With these types set, usages 23 and 30 are in force and 20 and 24 are not.
        QVERIFY(q->usageInForce(23) && !q->usageInForce(20) && q->usageInForce(30) && !q->usageInForce(24));
        // A choice usage is in force when it matches CHOICE_EXTRACT_TYPE 1, and not otherwise.
        QVERIFY(q->choiceUsageInForce(c, 1) && !q->choiceUsageInForce(c, 3));
        QVERIFY(!q->choiceUsageInForce(c, 10)); // audio choices have no audio result playback
        // Usage 12 follows RESULT_SHOW_TYPE.
        QVERIFY(q->choiceUsageInForce(c, 12));
        QVERIFY(!q->choiceUsageInForce(c, 99));
    }

    void descriptions()
    {
        TContentFileData &files = TContentFileData::instance();
        files.retranslate();
        // The image the multiple-choice row names by its id.
        velnor::test::catalogueFile(velnor::test::makeFile(1000400, ctImage, QStringLiteral("Violin"), 300));
        TContentFile *score = velnor::test::catalogueFile(velnor::test::makeFile(1000401, ctNotation, QStringLiteral("Minuet"), 16, 1));
        TContentExtract *part = velnor::test::addExtract(score, 1000402, 1, 8);
        part->EXTRACT_NAME = QStringLiteral("First half");
        part->START_TIME_SIG = TTimeSigClass::ts34;
        part->START_TONIC_NOTE = TNoteNameClass::nnG;
        files.addExtract(part);

        auto mc = makeQuestion(1, 0, QStringLiteral("Which <instrument>?"));
        mc->CHOICE_EXTRACT_TYPE = 2;
        addRow(addChoice(*mc, QStringLiteral("Strings"), true)->extracts, 1, 2, 1, 1000400);
        // The name is HTML-escaped. With image choices, the italic part is the image's name
        // followed by the choice text in brackets. With text choices it is the text alone.
        QCOMPARE(mc->description(), QStringLiteral("<b>Which &lt;instrument&gt;?</b><br/><i>Violin (Strings)</i>"));
        mc->CHOICE_EXTRACT_TYPE = 0;
        QCOMPARE(mc->description(), QStringLiteral("<b>Which &lt;instrument&gt;?</b><br/><i>Strings</i>"));

        auto notate = makeQuestion(2, 3, QStringLiteral("Notate"));
        addRow(notate->extracts, 2, 24, 0, 1000402);
        // The notation row's extract gives the file and extract names, the bar count, the time
        // signature and the key.
        QCOMPARE(notate->description(),
                 QStringLiteral("<b>Notate</b><br/><i>Bach, Johann Sebastian - Minuet (First half) - 8 bars, 3/4, G Major</i>"));

        auto prompt = makeQuestion(3, 1, QStringLiteral("Listen"));
        prompt->PROMPT_PLAY_TYPE = 20;
        addRow(prompt->extracts, 3, 20, 0, 0);
        // A prompt row with extract 0 leaves the italic part empty.
        QCOMPARE(prompt->description(), QStringLiteral("<b>Listen</b><br/><i></i>"));
        files.clear();
    }

    void usesExtracts()
    {
        auto text = makeQuestion(1, 1);
        // A question without choices reports true even for an empty set.
        QVERIFY(text->usesExtracts({}));
        auto mc = makeQuestion(2, 0);
        TQuestionChoice *wrong = addChoice(*mc, QStringLiteral("w"), false);
        addRow(wrong->extracts, 2, 2, 1, 50);
        QVERIFY(mc->usesExtracts({}));
        QVERIFY(!mc->usesExtracts({50})); // rows of wrong choices are not looked at
        addRow(addChoice(*mc, QStringLiteral("c"), true)->extracts, 2, 2, 2, 51);
        // Once a correct choice has row 51, the result depends on that extract being in the set.
        QVERIFY(!mc->usesExtracts({}));
        QVERIFY(mc->usesExtracts({51}));
    }

    void editVoices_data()
    {
        QTest::addColumn<int>("value");
        // The caller's values start as false, false, 0, 2, 1. The "5" row shows that value 5
        // changes none of them.
        QTest::addColumn<QList<int>>("expected"); // first, second, mode, stem 1, stem 2
        QTest::newRow("0") << 0 << QList<int>({1, 0, 0, 0, 0});
        QTest::newRow("1") << 1 << QList<int>({0, 1, 1, 2, 1});
        QTest::newRow("2") << 2 << QList<int>({1, 1, 2, 2, 1});
        QTest::newRow("3") << 3 << QList<int>({1, 0, 0, 0, 0});
        QTest::newRow("4") << 4 << QList<int>({1, 0, 2, 2, 2});
        QTest::newRow("5 leaves the caller's") << 5 << QList<int>({0, 0, 0, 2, 1});
    }

    void editVoices()
    {
        QFETCH(int, value);
        QFETCH(QList<int>, expected);
        TContentQuestion q;
        q.EDIT_ALLOWED_VOICES = value;
        bool first = false, second = false;
        int mode = 0, stem1 = 2, stem2 = 1;
        q.editVoices(first, second, mode, stem1, stem2);
        QCOMPARE(QList<int>({int(first), int(second), mode, stem1, stem2}), expected);
    }

    void highlightsAndIcons()
    {
        TContentQuestion q;
        QCOMPARE(q.highlightMessage(), QStringLiteral("You must highlight at least one note."));
        // With no highlight type set, the flags are 40 and the mode 3. Type 1 gives 15 and 2, and
        // type 2 has no message of its own.
        QCOMPARE(q.highlightFlags(), 40);
        QCOMPARE(q.highlightMode(), 3);
        q.ENTER_HIGHLIGHT_TYPE = 1;
        QCOMPARE(q.highlightFlags(), 15);
        QCOMPARE(q.highlightMode(), 2);
        q.ENTER_HIGHLIGHT_TYPE = 2;
        QCOMPARE(q.highlightMessage(), QStringLiteral("Unhandled highlight type in validation."));

        QHash<QString, QIcon> icons;
        int shade = 10;
        for (const char *name : {"btnFigureChords", "btnHighlight", "btnJazzChords", "btnMultChoice", "btnNotation", "btnTap", "btnText"}) {
            QPixmap pixmap(4, 4);
            // Each icon gets its own shade, so each has a distinct cacheKey for the comparisons.
            pixmap.fill(QColor(shade, shade, shade));
            shade += 20;
            icons.insert(QLatin1String(name), QIcon(pixmap));
        }
        QStringList asked;
        // The hook records each name asked for, and returns the prepared icon for it.
        TLibraryHooks::setButtonIcon([&](const QString &name) {
            asked << name;
            return icons.value(name);
        });
        auto key = [](const QIcon &icon) { return icon.cacheKey(); };
        QCOMPARE(key(questionTypeIcon(7, 1)), key(icons.value("btnJazzChords")));
        QCOMPARE(key(questionTypeIcon(7, 0)), key(icons.value("btnFigureChords")));
        QCOMPARE(key(questionTypeIcon(2, 0)), key(icons.value("btnNotation")));
        QCOMPARE(key(questionTypeIcon(9, 0)), key(icons.value("btnTap")));
        QVERIFY(questionTypeIcon(5, 0).isNull());
        // Four calls ask for seven names in all. The seven are fetched together once, then kept.
        QCOMPARE(asked.size(), 7); // looked up once
        // The hook is cleared because the lambda captures locals of this function by reference.
        TLibraryHooks::setButtonIcon(nullptr);
    }
};

class ContentOptionsTest : public QObject
{
    Q_OBJECT

private:
    TestDatabase m_fixture;
    QSqlDatabase m_db;

private slots:
    void initTestCase() { VERIFY_OPEN(m_fixture, m_db); }

    void loadAndList()
    {
        TContentOptionList &options = TContentOptionList::instance();
        TTaskResult r;
        VERIFY_OK(r, options.load(m_db, r));
        // An empty option table loads as an empty list.
        QVERIFY(options.isEmpty());
        VERIFY_RUN(m_db, "INSERT INTO G_CONTENT_OPTION (CRM_ID, INSERT_DATE, DESCRIPTION) VALUES (20, '2024-01-02 10:00:00', 'Second')");
        VERIFY_RUN(m_db, "INSERT INTO G_CONTENT_OPTION (CRM_ID, INSERT_DATE, DESCRIPTION) VALUES (10, NULL, 'First')");
        VERIFY_RUN(m_db, "INSERT INTO G_CONTENT_OPTION (CRM_ID) VALUES (30)");
        VERIFY_OK(r, options.load(m_db, r));
        // Loading twice gives three options, not six, so each load replaces the list.
        VERIFY_OK(r, options.load(m_db, r));
        // The options are ordered by CRM_ID, and a NULL description reads as empty.
        QCOMPARE(options.descriptions(), QStringList({"First", "Second", ""}));
        QCOMPARE(options.find(20)->insertDate, QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
        QCOMPARE(options.indexOf(30), 2);
        QVERIFY(!options.find(40));
        QCOMPARE(values(options.choices()), QVector<int>({10, 20, 30}));
        // translate() leaves "First" as it is.
        options.translate();
        QCOMPARE(options.at(0)->description, QStringLiteral("First"));

        QSqlDatabase closed;
        // A load on a closed connection fails and empties the list.
        QVERIFY(!options.load(closed, r));
        QVERIFY(options.isEmpty());
    }
};

VELNOR_TEST_CLASS(QuestionRecordTest);
VELNOR_TEST_CLASS(ChoicesTest);
VELNOR_TEST_CLASS(QuestionCatalogueTest);
VELNOR_TEST_CLASS(QuestionEditingTest);
VELNOR_TEST_CLASS(ContentOptionsTest);

#include "tst_questions.moc"
