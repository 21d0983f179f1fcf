// The result page's replay of the question, the correct answer and the student's answer.
#include "runtime/question/resultpage.h"

#include "notation/notationbar.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playstring.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"

#include <QCheckBox>
#include <QPushButton>

// Any role that is neither the user's answer nor the question resolves to the correct-answer slot,
// so every Role value maps to one of the three slots.
TResultPageMobile::RoleScore &TResultPageMobile::roleScore(Role role)
{
    return role == UserAnswerRole ? m_userAnswerNotation : role == QuestionRole ? m_questionNotation : m_correctAnswerNotation;
}

const TResultPageMobile::RoleScore &TResultPageMobile::roleScore(Role role) const
{
    return role == UserAnswerRole ? m_userAnswerNotation : role == QuestionRole ? m_questionNotation : m_correctAnswerNotation;
}

// Uses the same three-way choice as roleScore, with the correct answer as the fallback for any
// other role.
const TMidiPlayNoteList &TResultPageMobile::roleNotes(Role role) const
{
    return role == UserAnswerRole ? m_userAnswerNotes : role == QuestionRole ? m_questionNotes : m_correctAnswerNotes;
}

// A bar registration writes only slot.bar and a part registration writes only slot.part, so the
// other field keeps whatever it held before. A null notation still replaces the slot's pointer,
// which lets a caller clear a role.
void TResultPageMobile::registerNotation(RoleScore &slot, TNotation *notation, int part, int bar, bool byBar)
{
    slot.notation = notation;
    if (byBar)
        slot.bar = bar;
    else
        slot.part = part;
    if (!notation)
        return;
    notation->setMouseMode(mmSelectToPlay, true);
    // The select-to-play hint stays hidden here: the page plays on any click.
    if (notation->metaObject()->indexOfMethod("setPlayHintVisible(bool)") >= 0)
        QMetaObject::invokeMethod(notation, "setPlayHintVisible", Q_ARG(bool, false));
    // For example, a bar registration gives slMeasure, part -1 gives slAll and part 2 gives
    // slPart.
    notation->score()->playMode = byBar ? slMeasure : part < 0 ? slAll : slPart;
}

void TResultPageMobile::setQuestionNotation(TNotation *notation, int part)
{
    registerNotation(m_questionNotation, notation, part, 0, false);
}

void TResultPageMobile::setCorrectAnswerNotation(TNotation *notation, int part)
{
    registerNotation(m_correctAnswerNotation, notation, part, 0, false);
}

void TResultPageMobile::setUserAnswerNotation(TNotation *notation, int part)
{
    registerNotation(m_userAnswerNotation, notation, part, 0, false);
}

void TResultPageMobile::setQuestionNotationBar(TNotation *notation, int bar)
{
    registerNotation(m_questionNotation, notation, 0, bar, true);
}

void TResultPageMobile::setCorrectAnswerNotationBar(TNotation *notation, int bar)
{
    registerNotation(m_correctAnswerNotation, notation, 0, bar, true);
}

void TResultPageMobile::setUserAnswerNotationBar(TNotation *notation, int bar)
{
    registerNotation(m_userAnswerNotation, notation, 0, bar, true);
}

// Only the pointers are kept, so the TSMF objects must outlive their use in playRole. takesTempo
// is later passed to playSMF.
void TResultPageMobile::setPlaybackMidi(TSMF *userAnswer, TSMF *question, TSMF *correctAnswer, bool takesTempo)
{
    m_userAnswerMidi = userAnswer;
    m_questionMidi = question;
    m_correctAnswerMidi = correctAnswer;
    m_midiTakesTempo = takesTempo;
}

// A null argument keeps the current list, and passing the page's own list skips a self-copy.
// Clearing m_midiTakesTempo leaves the tempo flag off until setPlaybackMidi sets it again.
void TResultPageMobile::setPlaybackNotes(const TMidiPlayNoteList *userAnswer, const TMidiPlayNoteList *question,
                                         const TMidiPlayNoteList *correctAnswer)
{
    if (userAnswer && userAnswer != &m_userAnswerNotes)
        m_userAnswerNotes = *userAnswer;
    if (question && question != &m_questionNotes)
        m_questionNotes = *question;
    if (correctAnswer && correctAnswer != &m_correctAnswerNotes)
        m_correctAnswerNotes = *correctAnswer;
    m_midiTakesTempo = false;
}

// All three lists are cleared before parsing, so nothing from an earlier answer remains when a
// string adds no notes.
void TResultPageMobile::setPlaybackPlayStrings(const QString &userAnswer, const QString &question,
                                               const QString &correctAnswer)
{
    m_userAnswerNotes.clear();
    m_questionNotes.clear();
    m_correctAnswerNotes.clear();
    parsePlayString(m_userAnswerNotes, userAnswer, true);
    parsePlayString(m_questionNotes, question, true);
    parsePlayString(m_correctAnswerNotes, correctAnswer, true);
    m_midiTakesTempo = false;
}

// The metronome checkbox is only read on the MIDI path, so it is hidden and unchecked here.
void TResultPageMobile::setPlaybackSoundData(const QByteArray &userAnswer, const QByteArray &question)
{
    m_userAnswerSound = userAnswer;
    m_questionSound = question;
    m_playMetronome->hide();
    m_playMetronome->setChecked(false);
}

void TResultPageMobile::showReplayQuestion(bool show)
{
    m_btnReplayQuestion->setVisible(show);
}

void TResultPageMobile::showReplayAnswer(bool show)
{
    m_btnReplayAnswer->setVisible(show);
}

void TResultPageMobile::showReplaySinging(bool show)
{
    m_btnReplaySinging->setVisible(show);
}

// Showing the option also ticks it, and hiding it unticks it, so a hidden checkbox never adds a
// metronome.
void TResultPageMobile::showMetronomeOption(bool show)
{
    m_playMetronome->setVisible(show);
    m_playMetronome->setChecked(show);
}

// Sources are tried in a fixed order: media, MIDI, sound data, note list, then the registered
// score. The correct answer reuses the question's media and sound but has its own MIDI, notes and
// score.
TResultPageMobile::ReplaySource TResultPageMobile::replaySource(Role role) const
{
    // The correct answer has no media or sound of its own: it plays the question's.
    const TContentExtract *media = role == UserAnswerRole ? m_userAnswerMedia : m_questionMedia;
    const TSMF *midi = role == UserAnswerRole ? m_userAnswerMidi : role == QuestionRole ? m_questionMidi : m_correctAnswerMidi;
    const QByteArray &sound = role == UserAnswerRole ? m_userAnswerSound : m_questionSound;
    if (media)
        return MediaSource;
    if (midi)
        return MidiSource;
    if (!sound.isEmpty())
        return SoundSource;
    if (!roleNotes(role).isEmpty())
        return NotesSource;
    if (roleScore(role).notation)
        return ScoreSource;
    return NoSource;
}

void TResultPageMobile::playRole(Role role)
{
    // Replaying the question stops only the MIDI player. Any other role stops all audio, including
    // a recording or media that is still playing.
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio->midiPlay();
    if (role == QuestionRole) {
        if (player)
            player->stop();
    } else {
        audio->stopAll();
    }

    const RoleScore &slot = roleScore(role);
    if (TNotation *notation = slot.notation.data()) {
        TNotationScore *score = notation->score();
        if (player)
            player->setNotationReceiver(score);
        // The start tick is the sum of the effective lengths of the bars before slot.bar, capped
        // at barCount. With slot.bar 2 and bars of 1920 and 960 ticks, playback starts at 2880.
        int startTick = 0;
        for (int i = 0; i < slot.bar && i < score->barCount(); ++i)
            startTick += score->barAt(i)->effectiveLength();
        // A negative part plays every part, 0 to partCount-1. Otherwise the range is that single
        // part.
        const int first = slot.part < 0 ? 0 : slot.part;
        const int last = slot.part < 0 ? score->partCount() - 1 : slot.part;
        score->setPlayRange(first, last, startTick);
        score->setPlayPosition(startTick);
    }

    // The score was positioned above whatever the source, so a score's cursor still follows media
    // or MIDI playback.
    switch (replaySource(role)) {
    case MediaSource:
        (void)audio->playContentMedia(role == UserAnswerRole ? m_userAnswerMedia : m_questionMedia, this, 1.0f);
        break;
    case MidiSource:
        if (player) {
            const TSMF *midi =
                role == UserAnswerRole ? m_userAnswerMidi : role == QuestionRole ? m_questionMidi : m_correctAnswerMidi;
            // MIDI playback starts at tick 0 and adds a metronome only when the checkbox is
            // ticked.
            player->playSMF(*midi, m_midiTakesTempo, m_playMetronome->isChecked(), 0);
        }
        break;
    case SoundSource:
        (void)audio->playSoundData(role == UserAnswerRole ? m_userAnswerSound : m_questionSound, nullptr, false, 1.0f);
        break;
    case NotesSource:
        if (player)
            player->playNotes(roleNotes(role));
        break;
    case ScoreSource:
        playScore(slot);
        break;
    case NoSource:
        break;
    }
}

// Plays from the slot's bar. Bar is 0 for part registrations unless a bar was set earlier.
void TResultPageMobile::playScore(const RoleScore &slot)
{
    // The part range and start were set on the score before the sources were tried.
    if (TNotation *notation = slot.notation.data())
        notation->score()->playBar(slot.bar);
}

int TResultPageMobile::roleForClick(const TNotation *notation, int part, int bar) const
{
    if (!notation)
        return -1;
    // Roles are tested in this order, so when two slots match the same click, the user's answer
    // wins over the question, and the question wins over the correct answer.
    const Role order[3] = {UserAnswerRole, QuestionRole, CorrectAnswerRole};
    bool anyBar = false;
    bool anyPart = false;
    for (Role r : order) {
        anyBar = anyBar || roleScore(r).bar >= 0;
        anyPart = anyPart || roleScore(r).part >= 0;
    }
    // If any slot carries a bar of 0 or more, only an exact notation-and-bar match counts. For
    // example, with a slot registered at bar 3, a click in bar 3 plays it and a click in bar 2
    // plays nothing.
    if (anyBar) {
        for (Role r : order) {
            const RoleScore &s = roleScore(r);
            if (s.notation && s.notation.data() == notation && s.bar == bar)
                return r;
        }
        // Bar registrations leave the part at "all": falling through would answer every click.
        return -1;
    }
    // If no slot carries a bar, an exact part match is tried first. A click on an unregistered
    // part then falls back to a slot that plays all parts.
    if (anyPart) {
        for (Role r : order) {
            const RoleScore &s = roleScore(r);
            if (s.notation && s.notation.data() == notation && s.part == part)
                return r;
        }
    }
    for (Role r : order) {
        const RoleScore &s = roleScore(r);
        if (s.notation && s.notation.data() == notation && s.part < 0)
            return r;
    }
    return -1;
}

void TResultPageMobile::notation_clicked()
{
    // Only clicks sent by a TNotation are handled. The hit on its score supplies the part and bar
    // clicked.
    auto *notation = qobject_cast<TNotation *>(sender());
    if (!notation)
        return;
    TNotationHit &hit = notation->score()->hit();
    const int role = roleForClick(notation, hit.partIndex, hit.barIndex);
    if (role >= 0)
        playRole(Role(role));
}

// The MIDI player is stopped first so a running replay does not overlap the recording.
void TResultPageMobile::on_btnReplaySinging_clicked()
{
    if (TMidiPlay *player = TAudioSystem::instance()->midiPlay())
        player->stop();
    TAudioSystem::instance()->playRecording(this);
}
