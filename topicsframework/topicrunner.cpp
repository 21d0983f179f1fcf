/*
 * Base for running one drill question by question; a subclass supplies startQuestion and the
 * optional virtual hooks. prepareQuestion sets the instrument and resets state, then hands control
 * to startQuestion. startQuestionPlayback plays either at once or after delayTimer fires
 * delayedPlayQuestionSlot. submitAnswer stops sound and input, checks answerIncompleteText, and
 * stores the answer only when that text is empty. The tempo in m_tempo is pushed to the MIDI
 * player and the note-input hub by applyTempo whenever it changes.
 */
#include "topicsframework/topicrunner.h"

#include "core/programsettings.h"
#include "records/appsession.h"
#include "records/schoolclass.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"
#include "theory/timesig.h"
#include "topicsframework/frameworkhooks.h"
#include "topicsframework/registeredtopic.h"
#include "topicsframework/topicmanager.h"

#include <QDialog>
#include <QWidget>

TTopicRunner::TTopicRunner(QObject *parent) : QObject(parent)
{
    delayTimer.setSingleShot(true);
    // The delay is read from the settings once, here; the timer's interval is not set again
    // anywhere in this class.
    delayTimer.setInterval(TProgramSettings::instance()->delayBeforePlayMsecs);
    connect(&delayTimer, &QTimer::timeout, this, &TTopicRunner::delayedPlayQuestionSlot);
    // Pushes the default Tempo (90 bpm, 4/4, grouping "S") so the player and hub start in step
    // with m_tempo.
    applyTempo();
}

TTopicRunner::~TTopicRunner()
{
    // A page made without a parent has no other owner.
    if (retryPage && !retryPage->parent())
        delete retryPage.data();
}

TDrill *TTopicRunner::createDrill(int topicNumber, const TSyllabus &syllabus, TAppSession &session, QObject *parent)
{
    // Returns null both when the session has no topic manager and when the manager makes no drill
    // for the topic number.
    const QSharedPointer<TTopicManager> manager = TTopicManager::of(session);
    TDrill *newDrill = manager ? manager->createDrill(topicNumber, parent) : nullptr;
    if (!newDrill)
        return nullptr;
    newDrill->setSyllabus(syllabus);
    newDrill->database = session.mainDatabase();
    newDrill->setUser(session.currentUser());
    newDrill->setClass(session.currentClass());
    const QSharedPointer<TClass> cls = session.currentClass();
    const bool metronomeNeeded = newDrill->topic && newDrill->topic->METRONOME_NEEDED;
    // Changeable only when the class allows it and the topic needs a metronome; with no current
    // class this is false.
    newDrill->metronomeChangeable = cls && cls->USER_CHG_METRO && metronomeNeeded;
    // On and default both come from the class; with no class the metronome starts off.
    newDrill->metronomeOn = newDrill->metronomeDefault = cls && cls->USE_METRO;
    return newDrill;
}

int TTopicRunner::remainingReplays() const
{
    // -1 tells the page there is no drill, so no replay count applies.
    return drill ? drill->playsLeft(1) : -1;
}

void TTopicRunner::applyTempo()
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        // Playback is stopped before the tempo changes, so nothing keeps sounding at the old
        // speed.
        player->stop();
        player->setTempo(m_tempo.bpm, TTimeSig(m_tempo.timeSig), m_tempo.grouping);
    }
    if (INoteInputTempo *hub = frameworkhooks::noteInput()) {
        hub->setTempo(m_tempo.bpm);
        hub->setBeatUnit(TTimeSig(m_tempo.timeSig));
    }
}

void TTopicRunner::prepareQuestion()
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        // Falls back to program 1 when no drill is set.
        const int program = drill ? drill->instrument : 1;
        player->setInstrument(program);
        player->programChangeAll(program);
    }
    if (INoteInputTempo *hub = frameworkhooks::noteInput())
        hub->setEchoMidiInputOnly(false);
    // Cleared here so a flag left set by an earlier path cannot silence the new question.
    suppressPlayback = false;
    emit updateReplayButton(remainingReplays());
    startQuestion();
}

void TTopicRunner::startQuestionPlayback()
{
    // Any sound still playing is stopped first, even when playback is then suppressed.
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->stop();
    if (suppressPlayback)
        return;
    // A question heard before (replayed or retried) plays at once.
    if (drill && (drill->playsUsed[0] > 0 || drill->retriesUsed > 0)) {
        delayedPlayQuestionSlot();
        return;
    }
    delayTimer.start();
}

void TTopicRunner::showQuestion(bool play)
{
    // The flag is raised only around presentQuestion, so a startQuestionPlayback called from it
    // returns early when play is false; lowering it afterwards lets later calls play again.
    suppressPlayback = !play;
    presentQuestion();
    suppressPlayback = false;
    emit activateDrillPage();
}

void TTopicRunner::retryQuestion()
{
    // The retry is begun before presenting, so the drill's retry state is already set when
    // startQuestionPlayback chooses between delayed and immediate play.
    if (drill)
        drill->beginRetry();
    suppressPlayback = false;
    presentQuestion();
    suppressPlayback = false;
    emit activateDrillPage();
}

void TTopicRunner::stopQuestion()
{
    delayTimer.stop();
    TAudioSystem::instance()->stopAll();
    suppressPlayback = false;
    stopAnswer();
}

void TTopicRunner::replayQuestion()
{
    // One mode presents the whole question again; the other replays only its sound, with no delay.
    if (replayPresentsQuestion) {
        suppressPlayback = false;
        presentQuestion();
        suppressPlayback = false;
        emit activateDrillPage();
    } else {
        delayedPlayQuestionSlot();
    }
    // Sent after the replay, so the button shows the count with this replay already used.
    emit updateReplayButton(remainingReplays());
}

void TTopicRunner::submitAnswer()
{
    delayTimer.stop();
    TAudioSystem::instance()->stopAll();
    suppressPlayback = false;
    // Input is stopped before the completeness check, so the subclass judges a final answer.
    stopAnswer();
    const QString text = answerIncompleteText();
    // An incomplete answer is reported and left unstored, and answerSubmitted is not sent.
    if (!text.isEmpty()) {
        emit answerIncomplete(text);
        return;
    }
    storeAnswer();
    emit answerSubmitted();
}

void TTopicRunner::userSetTempo(int tempo)
{
    // Marks the tempo as the student's, so setTempo from later questions converts it instead of
    // replacing it.
    m_tempo.userSet = true;
    m_tempo.bpm = tempo;
    applyTempo();
    emit activateDrillPage();
}

void TTopicRunner::setTempo(int bpm, int timeSig, const QString &grouping)
{
    // Once the student has set a tempo, the bpm passed in is ignored. The student's value only
    // changes when the meter switches between simple and compound: 90 in 4/4 becomes 90*2/3 = 60
    // for a compound meter, and 60*3/2 = 90 on the way back. Integer division truncates, so 91
    // becomes 60 and then 90.
    if (!m_tempo.userSet) {
        m_tempo.bpm = bpm;
    } else {
        // The student's tempo counts beats: a compound beat is three of the simple meter's two.
        const TTimeSigData &data = TTimeSigData::instance();
        const bool wasCompound = data.item(TTimeSig(m_tempo.timeSig)).compound;
        const bool isCompound = data.item(TTimeSig(timeSig)).compound;
        if (!wasCompound && isCompound)
            m_tempo.bpm = m_tempo.bpm * 2 / 3;
        else if (wasCompound && !isCompound)
            m_tempo.bpm = m_tempo.bpm * 3 / 2;
    }
    m_tempo.timeSig = timeSig;
    m_tempo.grouping = grouping;
    applyTempo();
}

void TTopicRunner::setTempoFromSmf(const TSMF &file)
{
    // The file supplies the tempo and meter; the grouping is always "S".
    setTempo(file.tempo(), file.timeSig(), QStringLiteral("S"));
}

void TTopicRunner::resetTempo()
{
    // Also clears userSet, so the next setTempo takes its bpm as given.
    m_tempo = Tempo();
    applyTempo();
}

void TTopicRunner::playNotes(const TMidiPlayNoteList &notes)
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        player->stop();
        player->playNotes(notes);
    }
}

void TTopicRunner::playSequence(const QString &sequence)
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        player->stop();
        player->playString(sequence);
    }
}

void TTopicRunner::playSmf(const TSMF &file, bool useFileTempo)
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        player->stop();
        player->playSMF(file, useFileTempo, false, 0);
    }
}

void TTopicRunner::playMultipleSmf(const QList<TSMF *> &files, bool useFileTempo)
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay()) {
        player->stop();
        player->playMultipleSMF(files, useFileTempo, false);
    }
}

bool TTopicRunner::usesMidiKeyboard() const
{
    // Needs all three: MIDI input enabled in the settings, a drill with a class, and that class
    // using the MIDI keyboard.
    return TProgramSettings::instance()->midiInput && drill && drill->cls && drill->cls->USE_MIDI_KEYBOARD;
}

void TTopicRunner::showResult(const QString &title, int soundFlag)
{
    if (!drill)
        return;
    IDrillResultPage *page = drill->createResultForm(nullptr);
    if (!page)
        return;
    // The page is shared between questions: it is connected once.
    if (QObject *pageObject = page->pageObject())
        connect(pageObject, SIGNAL(finished(int)), this, SIGNAL(resultFinished()), Qt::UniqueConnection);
    page->setPageTitle(title);
    page->setFeedbackSound(soundFlag);
    page->refreshAnswerDisplay();
}

void TTopicRunner::showRetry(QWidget *parent)
{
    // Made only when none is kept; the QPointer becomes null if the page was deleted, so it is
    // then made again.
    if (!retryPage)
        retryPage = frameworkhooks::createRetryPage(drill, drill && drill->spaceIsInput, parent);
    if (!retryPage) {
        // Reports "no retry" when no page could be made.
        emit retryFinished(false);
        return;
    }
    // Maximised when exec shows it (shown before, it would not become modal).
    retryPage->setWindowState(retryPage->windowState() | Qt::WindowMaximized);
    // Blocks until the page closes; only Accepted means the student retries.
    const int answer = retryPage->exec();
    emit retryFinished(answer == QDialog::Accepted);
}

void TTopicRunner::setHighlightStyle(QWidget *widget)
{
    // Null widgets are ignored, in both style setters.
    if (!widget)
        return;
    widget->setStyleSheet(QStringLiteral("font: bold;  color: %1;").arg(QStringLiteral("#329E2F")));
    // Asks for a repaint so the new style sheet shows at once.
    widget->update();
}

void TTopicRunner::setNormalStyle(QWidget *widget)
{
    if (!widget)
        return;
    widget->setStyleSheet(QStringLiteral("font: normal;  color: %1;").arg(QStringLiteral("#333333")));
    widget->update();
}
