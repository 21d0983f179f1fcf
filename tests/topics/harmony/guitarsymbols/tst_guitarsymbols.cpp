// The guitar chord symbol topic on the initial database: every supplied level checks and its symbols'
// tablature sounds the chord the symbol names (worked out here from standard tuning and the frets); the
// drill window takes right and wrong answers by its buttons and builds the result page; a level goes
// through the database; the editor keeps a supplied level and saves an edit that a reload shows.
#include "database/topiclevelbatch.h"
#include "guitartab/guitartab.h"
#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/guitarsymbol.h"
#include "runtime/question/resultpage.h"
#include "support/dbtestutil.h"
#include "support/screenshots.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "topicsframework/topicmanager.h"
#include "topics/harmony/guitarsymbols/guisymdrill.h"
#include "topics/harmony/guitarsymbols/guisymdrillform.h"
#include "topics/harmony/guitarsymbols/guisymeditor.h"
#include "topics/harmony/guitarsymbols/guisymlevel.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using velnor::test::TestDatabase;

namespace {

constexpr int topicNumber = guitarsymbols::topicNumber;

// Open strings of a guitar in standard tuning, high E first, as MIDI numbers.
const int openStrings[6] = {64, 59, 55, 50, 45, 40};

// The sounding MIDI numbers of a tablature, low string first; an empty list with the error set when a
// string code cannot be read or lies beyond the four frets the tablature draws.
QList<int> soundingNotes(const TGuitarSymbol &symbol, QString *error)
{
    QList<int> notes;
    for (int s = 6; s >= 1; --s) {
        const QString code = symbol.stringCode(s);
        int fret = -1;
        if (code == QLatin1String("U"))
            continue;
        if (code == QLatin1String("O"))
            fret = 0;
        else if (code.size() == 2 && code.at(0) == QLatin1Char('P') && code.at(1).isDigit())
            fret = code.at(1).digitValue();
        else if (code.size() == 3 && code.at(0) == QLatin1Char('B') && code.at(1).isDigit() && code.at(2).isDigit())
            fret = code.at(1).digitValue();
        if (fret < 0 || fret > 4) {
            *error = QStringLiteral("%1: string %2 reads '%3'").arg(symbol.name).arg(s).arg(code);
            return {};
        }
        notes << openStrings[s - 1] + fret;
    }
    return notes;
}

// The chord a symbol names: its root's pitch class and its tones above the root, from the symbol text.
bool chordOfSymbol(const QString &text, int &root, QSet<int> &tones, QSet<int> &needed)
{
    static const QMap<QChar, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.isEmpty() || !letters.contains(text.at(0)))
        return false;
    root = letters.value(text.at(0));
    int at = 1;
    if (text.size() > 1 && (text.at(1) == QLatin1Char('#') || text.at(1) == QLatin1Char('b'))) {
        root = (root + (text.at(1) == QLatin1Char('#') ? 1 : 11)) % 12;
        at = 2;
    }
    const QString kind = text.mid(at);
    // The tones, and the ones that give the chord its name (a fifth may be left out).
    static const QMap<QString, QPair<QList<int>, QList<int>>> kinds{
        {QString(), {{0, 4, 7}, {0, 4}}},          {QStringLiteral("m"), {{0, 3, 7}, {0, 3}}},
        {QStringLiteral("7"), {{0, 4, 7, 10}, {0, 4, 10}}}, {QStringLiteral("m7"), {{0, 3, 7, 10}, {0, 3, 10}}},
        {QStringLiteral("maj7"), {{0, 4, 7, 11}, {0, 4, 11}}}, {QStringLiteral("sus4"), {{0, 5, 7}, {0, 5, 7}}},
        {QStringLiteral("sus2"), {{0, 2, 7}, {0, 2, 7}}}};
    if (!kinds.contains(kind))
        return false;
    const auto &k = kinds.value(kind);
    tones = QSet<int>(k.first.begin(), k.first.end());
    needed = QSet<int>(k.second.begin(), k.second.end());
    return true;
}

} // namespace

class GuitarSymbolTest : public QObject
{
    Q_OBJECT

    TestDatabase m_db;
    QSqlDatabase db;
    TTopicManager manager;
    QObject owner;
    std::vector<std::unique_ptr<TTopicLevel>> m_levels;

    QList<int> suppliedLevels() { return velnor::test::suppliedLevels(db, topicNumber); }

    TMGuiSymLevel *readLevel(int number, QString *error)
    {
        TTaskResult result;
        TTopicLevelBatch batch(db);
        batch.addLevel(number, topicNumber, QStringLiteral("M_GUISYM"));
        auto level = std::make_unique<TMGuiSymLevel>();
        level->levelDefNum = number;
        level->topicNum = topicNumber;
        if (!batch.load(result, false) || !level->read(result, batch, QStringLiteral("M_GUISYM"), TPitchRange())) {
            *error = result.fullText();
            return nullptr;
        }
        m_levels.push_back(std::move(level));
        return static_cast<TMGuiSymLevel *>(m_levels.back().get());
    }

    TMGuiSymDrill *drillOn(TMGuiSymLevel *level)
    {
        auto *drill = qobject_cast<TMGuiSymDrill *>(manager.createDrill(topicNumber, &owner));
        drill->database = db;
        drill->useTopicLevel(level, {});
        return drill;
    }

private slots:
    void initTestCase()
    {
        VERIFY_OPEN(m_db, db);
        TTaskResult result;
        VERIFY_OK(result, TGuitarSymbolList::instance().load(result, db));
        VERIFY_OK(result, manager.load(result, db, 2));
    }

    void topicIsRegistered()
    {
        std::unique_ptr<TTopicLevel> level(manager.createLevel(topicNumber));
        QVERIFY(qobject_cast<TMGuiSymLevel *>(level.get()));
        std::unique_ptr<TLevelEditor> editor(manager.createLevelEditor(topicNumber, nullptr));
        QVERIFY(qobject_cast<TMGuiSymLevelEditor *>(editor.get()));
    }

    // Every supplied level checks; its questions offer up to four different symbols of the level, sorted
    // by name, and every symbol it lists sounds the chord its name says within the frets drawn.
    void suppliedLevelsSoundTheirChords_data()
    {
        QTest::addColumn<int>("level");
        const QList<int> levels = suppliedLevels();
        QVERIFY2(levels.size() >= 4, "the supplied syllabus has guitar chord levels");
        for (int level : levels)
            QTest::addRow("%d", level) << level;
    }

    void suppliedLevelsSoundTheirChords()
    {
        QFETCH(int, level);
        QString error;
        TMGuiSymLevel *l = readLevel(level, &error);
        QVERIFY2(l, qPrintable(error));
        QVERIFY2(l->check().isEmpty(), qPrintable(l->check()));
        for (int number : l->symbols) {
            const TGuitarSymbol *symbol = TGuitarSymbolList::instance().findSymbol(number);
            QVERIFY2(symbol, qPrintable(QString::number(number)));
            const QList<int> notes = soundingNotes(*symbol, &error);
            QVERIFY2(!notes.isEmpty(), qPrintable(error));
            int root = 0;
            QSet<int> tones, needed;
            QVERIFY2(chordOfSymbol(symbol->CHORD, root, tones, needed), qPrintable(symbol->CHORD));
            QSet<int> sounding;
            for (int n : notes)
                sounding.insert((n - root + 12) % 12);
            QVERIFY2(sounding.contains(needed) && tones.contains(sounding),
                     qPrintable(QStringLiteral("%1 does not sound its chord").arg(symbol->name)));
            QCOMPARE((notes.first() - root + 12) % 12, 0);
            QCOMPARE(symbol->name.endsWith(QLatin1String(" (Barre)")), symbol->BARRE);
        }
        TMGuiSymDrill *drill = drillOn(l);
        QSet<int> asked;
        for (int i = 0; i < 60; ++i) {
            QVERIFY(drill->generateQuestion().isEmpty());
            QCOMPARE(drill->drawn.size(), std::min(4, int(l->symbols.size())));
            QSet<int> numbers;
            for (int c = 0; c < drill->drawn.size(); ++c) {
                numbers.insert(drill->drawn.at(c)->GS_NUM);
                QVERIFY(l->symbols.contains(drill->drawn.at(c)->GS_NUM));
                if (c > 0)
                    QVERIFY(drill->drawn.at(c - 1)->name.compare(drill->drawn.at(c)->name, Qt::CaseInsensitive) <= 0);
            }
            QCOMPARE(numbers.size(), drill->drawn.size());
            asked.insert(drill->correctSymbol()->GS_NUM);
        }
        QVERIFY(asked.size() > 1);
    }

    // Every diagram of the catalogue is practised by some supplied level, so each one is playable
    // within the frets the diagram draws (the level test above holds every listed one to that).
    void everyDiagramIsInALevel()
    {
        QSet<int> listed;
        for (int number : suppliedLevels()) {
            QString error;
            TMGuiSymLevel *l = readLevel(number, &error);
            QVERIFY2(l, qPrintable(error));
            for (int gs : l->symbols)
                listed.insert(gs);
        }
        for (const TGuitarSymbol *symbol : TGuitarSymbolList::instance())
            QVERIFY2(listed.contains(symbol->GS_NUM), qPrintable(QStringLiteral("%1 (%2) is in no level").arg(symbol->name).arg(symbol->GS_NUM)));
    }

    // Levels that leave too little: one symbol fails the check; a number without a catalogue row offers
    // one choice fewer; nothing at all is an error text, not a crash.
    void thinLevels()
    {
        TMGuiSymLevel level;
        level.topicNum = topicNumber;
        level.symbols = {1};
        QCOMPARE(level.check(), QStringLiteral("You must select at least two symbols!"));
        level.symbols = {1, 999};
        QVERIFY(level.check().isEmpty());
        TMGuiSymDrill *drill = drillOn(&level);
        QVERIFY(drill->generateQuestion().isEmpty());
        QCOMPARE(drill->drawn.size(), 1);
        level.symbols.clear();
        QCOMPARE(drill->generateQuestion(), QStringLiteral("TMGuiSymDrill.generateQuestion: Unable to choose symbols"));
        QCOMPARE(drill->drillInfo(), QString());
    }

    // The window: a level of two symbols shows two buttons; the right button gives only the correct
    // tablature, a wrong one both, and no choice shows an empty answer.
    void window()
    {
        TMGuiSymLevel level;
        level.topicNum = topicNumber;
        level.symbols = {1, 27};
        TMGuiSymDrill *drill = drillOn(&level);
        QVERIFY(drill->generateQuestion().isEmpty());
        QWidget parent;
        std::unique_ptr<TMGuiSymDrillForm> form(qobject_cast<TMGuiSymDrillForm *>(manager.createDrillForm(drill, nullptr)));
        QVERIFY(form);
        form->show();
        form->showDrill();
        QVERIFY(form->chords[0]->isVisible() && form->chords[1]->isVisible());
        QVERIFY(!form->chords[2]->isVisible() && !form->chords[3]->isVisible());
        QCOMPARE(form->chords[0]->text(), QStringLiteral("C"));
        QCOMPARE(form->chords[1]->text(), QStringLiteral("F (Barre)"));
        QCOMPARE(form->isAnswerComplete(), QStringLiteral("You have not selected an answer!"));

        const int right = drill->correctIndex;
        QTest::mouseClick(form->chords[right], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(form->isAnswerComplete().isEmpty());
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(drill->correct);
        auto *page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(page);
        QLabel *caption = page->findChild<QLabel *>(QStringLiteral("guitabCorrectLabel"));
        QLabel *answerCaption = page->findChild<QLabel *>(QStringLiteral("guitabYourAnswerLabel"));
        QVERIFY(caption && answerCaption);
        QCOMPARE(caption->text(), QStringLiteral("Correct Answer - %1").arg(drill->correctSymbol()->name));
        QVERIFY(answerCaption->isHidden());
        velnor::test::saveShot(form.get(), QStringLiteral("guitarsymbols_question.png"));

        QTest::mouseClick(form->chords[1 - right], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        form->storeAnswer();
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QCOMPARE(drill->answerMessage, QString());
        page = static_cast<TResultPageMobile *>(drill->createResultForm(&parent)->pageObject());
        QVERIFY(!answerCaption->isHidden());
        QCOMPARE(answerCaption->text(), QStringLiteral("Your Answer - %1").arg(drill->chosenSymbol()->name));
        page->resize(600, 420);
        velnor::test::saveShot(page, QStringLiteral("guitarsymbols_result.png"));

        // Time ran out: nothing chosen is wrong, and the page names no symbol for the answer.
        drill->chosenIndex = -1;
        drill->checkAnswer();
        QVERIFY(!drill->correct);
        QVERIFY(drill->createResultForm(&parent));
        QCOMPARE(answerCaption->text(), QStringLiteral("Your Answer - (no answer)"));
    }

    void levelRoundTrip()
    {
        VERIFY_RUN(db, "insert into G_LEVEL (LEVEL_DEF_NUM, SYLLABUS_NUM, TOPIC_NUM, LEVEL_SEQ_NUM, LEVEL_NAME) "
                       "values (1000911, 15, 147, 99, 'Round trip')");
        VERIFY_RUN(db, "insert into M_GUISYM (LEVEL_DEF_NUM) values (1000911)");
        TMGuiSymLevel level;
        level.levelDefNum = 1000911;
        level.topicNum = topicNumber;
        level.symbols = {9, 3, 27};
        level.rowModified = level.subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level.write(result, db, QStringLiteral("M_GUISYM")));
        QString error;
        TMGuiSymLevel *read = readLevel(1000911, &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(QSet<int>(read->symbols.begin(), read->symbols.end()), (QSet<int>{9, 3, 27}));
    }

    void editor()
    {
        QString error;
        for (int number : suppliedLevels()) {
            TMGuiSymLevel *level = readLevel(number, &error);
            QVERIFY2(level, qPrintable(error));
            const QList<int> before = level->symbols;
            TMGuiSymDrill *drill = drillOn(level);
            std::unique_ptr<TMGuiSymLevelEditor> editor(
                qobject_cast<TMGuiSymLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
            editor->setLevel(drill);
            editor->levelToControls();
            editor->controlsToLevel();
            QCOMPARE(QSet<int>(level->symbols.begin(), level->symbols.end()), QSet<int>(before.begin(), before.end()));
        }
        const int number = suppliedLevels().first();
        TMGuiSymLevel *level = readLevel(number, &error);
        TMGuiSymDrill *drill = drillOn(level);
        std::unique_ptr<TMGuiSymLevelEditor> editor(
            qobject_cast<TMGuiSymLevelEditor *>(manager.createLevelEditor(topicNumber, nullptr)));
        editor->setLevel(drill);
        editor->levelToControls();
        QList<int> chosen = editor->symbols->selectedValues();
        chosen << 6;
        editor->symbols->setSelectedValues(chosen);
        editor->controlsToLevel();
        QVERIFY(level->check().isEmpty());
        level->rowModified = level->subTablesModified = true;
        TTaskResult result;
        VERIFY_OK(result, level->write(result, db, QStringLiteral("M_GUISYM")));
        TMGuiSymLevel *again = readLevel(number, &error);
        QVERIFY2(again, qPrintable(error));
        QVERIFY(again->symbols.contains(6));
        QCOMPARE(again->symbols.size(), chosen.size());
    }
};

VELNOR_TEST_CLASS(GuitarSymbolTest);

#include "tst_guitarsymbols.moc"
