/*
 * Implements the probe topic declared in testtopic.h: one static Topic object, a helper that
 * creates its main level table and points the topic's row at it, a Level built from level-setting
 * blocks, a Drill that picks a random interval and clef from its current level, a one-page level
 * Editor, and a DrillForm that shows the question as two notes on a staff and reads a typed number
 * as the answer. Data runs from the level's intervals and clefs through Drill::generateQuestion
 * into questionInterval, which DrillForm::showDrill draws and Drill::isAnswerCorrect compares with
 * the answer DrillForm::storeAnswer parsed. Many methods bump counters so tests can see how often
 * the framework called them.
 */
#include "support/topicprobe/testtopic.h"

#include "database/sqlquery.h"
#include "database/topiclevelbatch.h"

#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "theory/interval.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QVBoxLayout>
#include <QSqlQuery>
#include <QWidget>

namespace probe {

namespace {
// Nothing refers to this object; only whole-archive linking keeps it and its registration.
Topic s_topic;
} // namespace

Topic &registered()
{
    // Hands out the single static instance, so every caller sees and changes the same topic
    // object.
    return s_topic;
}

// Runs two statements in order on db: the CREATE TABLE, then the G_TOPICS update. It stops at the
// first failure and, when error is non-null, stores the driver's message followed by the failing
// SQL. Nothing here undoes the table when the update fails.
bool createTables(const QSqlDatabase &db, QString *error)
{
    QStringList columns{QStringLiteral("LEVEL_DEF_NUM INTEGER NOT NULL PRIMARY KEY")};
    // Seven flag columns, each a SMALLINT that defaults to 0.
    for (const char *c : {"CLEF_TREBLE", "CLEF_ALTO", "CLEF_TENOR", "CLEF_BASS", "CLEF_VOICE", "SHOW_KEY_SIGNATURE",
                          "START_FIXED"})
        columns << QString::fromLatin1(c) + QStringLiteral(" SMALLINT DEFAULT 0 NOT NULL");
    // Sixteen key columns, with sharp and flat interleaved per index: KEY_SHARP_0, KEY_FLAT_0, and
    // so on up to KEY_FLAT_7.
    for (int i = 0; i < 8; ++i)
        columns << QStringLiteral("KEY_SHARP_%1 SMALLINT DEFAULT 0 NOT NULL").arg(i)
                << QStringLiteral("KEY_FLAT_%1 SMALLINT DEFAULT 0 NOT NULL").arg(i);
    // RANGE defaults to 'U'; the three note columns have no default and may be null.
    columns << QStringLiteral("RANGE VARCHAR(1) DEFAULT 'U'") << QStringLiteral("RANGE_START VARCHAR(20)")
            << QStringLiteral("RANGE_FINISH VARCHAR(20)") << QStringLiteral("STARTING_NOTE VARCHAR(20)");
    // The topic number is inserted unquoted as an integer; the table name is inserted as a quoted
    // string literal.
    const QStringList statements{
        QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(mainTable), columns.join(QStringLiteral(", "))),
        QStringLiteral("UPDATE G_TOPICS SET DATABASE_NAME = '%1' WHERE TOPIC_NUM = %2").arg(QLatin1String(mainTable)).arg(topicNumber)};
    for (const QString &sql : statements) {
        // A fresh query per statement, so lastError always belongs to the statement that just
        // failed.
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            if (error)
                *error = q.lastError().text() + QLatin1Char('\n') + sql;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Level::Level()
{
    // A new level allows the voice clef, interval groups 1 to 3 and every interval index from 0
    // through 148, which is 149 entries.
    clefs.voiceAllowed = true;
    intervals.allowedGroups = {1, 2, 3};
    for (int i = 0; i <= 148; ++i)
        intervals.allowedIntervals << i;
}

// Returns an empty string when the level is valid. Clefs are checked before intervals, so a level
// missing both reports only the clef message.
QString Level::check()
{
    if (clefs.count() == 0)
        return QStringLiteral("You must select at least one clef!");
    if (intervals.selected.isEmpty())
        return QStringLiteral("You must select at least one interval!");
    return QString();
}

// Binds only the three blocks kept as main-table columns; intervals, keys and controllers go
// through writeSubTables instead.
void Level::bindFields(TSqlQuery &query)
{
    clefs.bindFields(query);
    keySignatures.bindFields(query);
    startNoteRange.bindFields(query);
}

// Counts its calls so tests can tell whether the framework set up a custom level. Each call
// replaces the selection with the same three pairs.
void Level::initCustomLevel()
{
    ++initCustomCalls;
    intervals.selected = {{1, 24}, {1, 33}, {2, 42}};
}

// Reads the same three blocks, in the same order, that bindFields binds.
void Level::readFields(const TSqlQuery &query)
{
    clefs.readFields(query);
    keySignatures.readFields(query);
    startNoteRange.readFields(query);
}

// The && chain short-circuits, so when intervals fails, keys and controllers are never read. Each
// block gets the same result object.
bool Level::readSubTables(TTaskResult &result, TTopicLevelBatch &batch)
{
    return intervals.read(result, batch, levelDefNum) && keys.read(result, batch, levelDefNum)
           && controllers.read(result, batch, levelDefNum);
}

// Same short-circuit order as readSubTables: a failed write stops the blocks after it.
bool Level::writeSubTables(TTaskResult &result, const QSqlDatabase &connection)
{
    return intervals.write(result, connection, levelDefNum) && keys.write(result, connection, levelDefNum)
           && controllers.write(result, connection, levelDefNum);
}

// ---------------------------------------------------------------------------------------------

QString Drill::generateQuestion()
{
    // Counted before any check, so attempts that fail are counted too.
    ++generated;
    auto *level = static_cast<Level *>(currentLevel());
    if (!level)
        return QStringLiteral("Drill.generateQuestion: There is no level.");
    // A negative second member means no interval could be picked. On this path and the no-level
    // path, every question field keeps its old value.
    const TLevelIntervalGroup::Pair pair = level->intervals.randomPair();
    if (pair.second < 0)
        return QStringLiteral("Drill.generateQuestion: Unable to choose an interval.");
    // Assigned before its own check, so a failed clef pick leaves questionClef at ctNone while
    // questionInterval stays unchanged.
    questionClef = level->clefs.randomClef();
    if (questionClef == TClefTypeClass::ctNone)
        return QStringLiteral("Drill.generateQuestion: Unable to choose clef type");
    questionInterval = pair.second;
    controllerText = TLevelControllers::resolveForClass(controllers, cls.data(), level->controllers, customPractice);
    questionDescription = QStringLiteral("Identify this interval");
    return QString();
}

QString Drill::drillInfo()
{
    // For question interval 7 this gives "Question: Identify this interval - Answer: 7".
    return QStringLiteral("Question: %1 - Answer: %2").arg(questionDescription).arg(questionInterval);
}

// An empty string means correct. A negative answer is the value storeAnswer writes for text that
// is not a number.
QString Drill::isAnswerCorrect()
{
    if (answer == questionInterval)
        return QString();
    if (answer < 0)
        return QStringLiteral("Please choose an interval.");
    return wrongAnswerMarker;
}

// ---------------------------------------------------------------------------------------------

Editor::Editor(QWidget *parent) : TLevelEditor(parent)
{
    // Object names let tests find the page and the check box by name.
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("pageClefs"));
    auto *layout = new QVBoxLayout(page);
    trebleBox = new QCheckBox(page);
    trebleBox->setObjectName(QStringLiteral("chkTreble"));
    layout->addWidget(trebleBox);
    layout->addStretch(1);
    addTab(page, QStringLiteral("Clefs"));
    // Keeps treble in step with every toggle, so controlsToLevel copies the field without reading
    // the widget.
    connect(trebleBox, &QCheckBox::toggled, this, [this](bool on) { treble = on; });
    // Called last because it writes trebleBox's text, so the box must already exist.
    retranslate();
}

void Editor::retranslate()
{
    setWindowTitle(QStringLiteral("Intervals"));
    trebleBox->setText(QStringLiteral("Treble clef"));
}

void Editor::levelToControls()
{
    // Unchecked cast: level is taken to be a probe Level. With no level, the controls are left as
    // they are.
    if (auto *l = static_cast<Level *>(level)) {
        treble = l->clefs.treble;
        // setChecked emits toggled only when the state changes, and the lambda then writes the
        // value treble already holds.
        trebleBox->setChecked(treble);
    }
}

void Editor::controlsToLevel()
{
    if (auto *l = static_cast<Level *>(level))
        l->clefs.treble = treble;
}

QWidget *Topic::createDrillForm(TDrill *drill, QWidget *parent)
{
    return new DrillForm(drill, parent);
}

QWidget *Topic2::createDrillForm(TDrill *drill, QWidget *parent)
{
    auto *form = new DrillForm(drill, parent);
    // The library-question window restarts the answer on Replay.
    form->replayRestartsAnswer = true;
    return form;
}

// ---------------------------------------------------------------------------------------------

DrillForm::DrillForm(TDrill *drill, QWidget *parent, Qt::WindowFlags flags) : TDrillForm(drill, parent, flags)
{
    // Widgets stack top to bottom: question, staff, answer, buttons. addNotePalette relies on this
    // QVBoxLayout and on buttons being its last item.
    auto *layout = new QVBoxLayout(this);
    questionLabel = new QLabel(this);
    questionLabel->setObjectName(QStringLiteral("labelQuestion"));
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumSize(300, 120);
    answerEdit = new QLineEdit(this);
    answerEdit->setObjectName(QStringLiteral("editAnswer"));
    buttons = new TDrillButtonBox(this);
    buttons->setObjectName(QStringLiteral("drillButtons"));
    layout->addWidget(questionLabel);
    layout->addWidget(notation);
    layout->addWidget(answerEdit);
    layout->addWidget(buttons);
    retranslate();
}

TfrmNotePalette *DrillForm::addNotePalette(int layout, const TNotePaletteOptions &options)
{
    // Moves the buttons out of the column into a new bottom row beside the palette. The
    // static_cast assumes the constructor's vertical layout.
    auto *column = static_cast<QVBoxLayout *>(this->layout());
    column->removeWidget(buttons);
    auto *row = new QHBoxLayout;
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    // The int is converted to TfrmNotePalette::Layout as given, without a range check.
    notePalette->setButtonLayout(TfrmNotePalette::Layout(layout));
    notePalette->setOptions(options);
    row->addWidget(notePalette, 0, Qt::AlignBottom);
    row->addWidget(buttons, 1, Qt::AlignBottom);
    column->addLayout(row);
    // Besides sitting in the row, the palette is registered with the staff.
    notation->setNotePalette(notePalette);
    return notePalette;
}

void DrillForm::retranslate()
{
    // With no drill, the label is cleared.
    questionLabel->setText(drill ? drill->questionDescription : QString());
}

TMidiPlayNoteList DrillForm::questionNotes(int interval)
{
    // The low note is C in octave 5. The high note is that pitch raised by
    // TIntervalName(interval). Both notes get the same remaining arguments.
    const TPitch low(TNoteNameClass::nnC, 5);
    const TPitch high = pitchPlusInterval(low, TIntervalName(interval), TDirectionClass::dirUp);
    TMidiPlayNoteList notes;
    notes.append(TMidiPlayNote(low.noteName, low.octave, 2, false, 0));
    notes.append(TMidiPlayNote(high.noteName, high.octave, 2, false, 0));
    return notes;
}

void DrillForm::showDrill()
{
    // Counts the call, refreshes the label, empties the score and adds one part with the two
    // question notes. It then redraws, resets the answer and starts playback. The drill is cast to
    // the probe Drill without a check.
    ++shows;
    retranslate();
    auto *d = static_cast<Drill *>(drill);
    TNotationScore *score = notation->score();
    // Emptied first so each question is drawn alone rather than on top of the previous one.
    score->reset();
    score->addPart()->addPlayNotes(questionNotes(d->questionInterval), score, 0, sdEither, true);
    notation->refresh();
    resetAnswer();
    startQuestionPlayback();
}

QString DrillForm::isAnswerComplete()
{
    // Checks only for non-blank text: "abc" passes here and becomes -1 in storeAnswer.
    return answerEdit->text().trimmed().isEmpty() ? QStringLiteral("Please type the interval's number.") : QString();
}

void DrillForm::storeAnswer()
{
    ++stores;
    bool ok = false;
    // " 7 " stores 7 and "seven" stores -1, the value isAnswerCorrect answers with "Please choose
    // an interval."
    const int value = answerEdit->text().trimmed().toInt(&ok);
    static_cast<Drill *>(drill)->answer = ok ? value : -1;
}

void DrillForm::resetAnswer()
{
    ++resets;
    // Saved before any clearing so tests can see what was typed. With keepAnswer set, the text
    // stays and only the focus moves.
    answerAtReset = answerEdit->text();
    if (!keepAnswer)
        answerEdit->clear();
    answerEdit->setFocus();
}

void DrillForm::playQuestion()
{
    ++plays;
    // Plays the whole score built by showDrill, that is, both question notes.
    notation->score()->playAll();
}

} // namespace probe
