/*
 * Prepares one library question for a drill and validates it. generateQuestion clears the previous
 * state, picks a question from the current level, validates it and then walks its extract rows.
 * Each row is loaded according to its usage into one of five owned scores, into play sequences or
 * into media pointers. The question's type then chooses the extra preparation: choices, checks on
 * the notation to enter and assess, or tapping. Every step returns an empty string on success or
 * the text of the first error. loadQuestionExtractNotation does the work of loading one row: it
 * reads the file, trims it, applies the row's selection text and then the question-specific modes.
 */
#include "topics/knowledge/generic/genericdrillinfo.h"

#include "core/random.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notation/notationselection.h"
#include "notation/notationvoice.h"
#include "records/catalogue/chordlist.h"
#include "records/library/contentfile.h"
#include "records/library/contentfiledata.h"
#include "records/library/contentquestion.h"
#include "theory/duration.h"
#include "theory/key.h"
#include "theory/scadeg.h"
#include "theory/timesig.h"
#include "topicsframework/drill.h"
#include "topics/knowledge/generic/generictopic.h"

#include <QCoreApplication>

namespace {

// Every translation in this file uses the TGenericDrillInfo context, whether it goes through this
// helper or calls translate directly, so both share one catalogue.
QString trInfo(const char *text)
{
    return QCoreApplication::translate("TGenericDrillInfo", text);
}

// The default selection text stored in an extract row that has none.
QString defaultSelection(const TNotationScore *score, int usage, const TContentQuestion *question)
{
    // Shown notations and played notations pass different flag sets to selectionTextForParts. Any
    // usage not listed returns an empty string, and the caller then leaves the row's OPTIONS
    // empty.
    switch (usage) {
    case euPromptNotationShow:
    case euCompareNotation:
    case euChoiceNotation:
    case euResultNotationShow:
        return score->selectionTextForParts(false, true, false);
    case euPromptNotationPlay:
    case euStartNotation:
    case euResultNotationPlay:
        return score->selectionTextForParts(true, false, false);
    case euQuestionNotation:
        // A chord-symbol question (type 7) gets the same selection text as a shown notation; every
        // other question type sets the third flag.
        if (question && question->QUESTION_TYPE == 7)
            return score->selectionTextForParts(false, true, false);
        return score->selectionTextForParts(false, true, true);
    default:
        return QString();
    }
}

// The items a highlight question's selection names become the highlighted ones of its answer key: the
// events of the named stretches, and for bar highlighting the measures too.
void markHighlights(TNotationScore *score, const TNotationSelection &selection, bool bars)
{
    // Positions that name a part the score lacks are skipped without any error.
    for (const TNotationSelectionItem &item : selection.positions) {
        TNotationPart *part = score->partOrNull(item.partIndex);
        if (!part)
            continue;
        const int firstBar = item.barIndex;
        // A bar-range item covers the bars from barIndex to end, so a range 2..4 gives bars 2, 3
        // and 4. Any other item covers only barIndex, and its end is then read as a tick.
        const int lastBar = item.isBarRange() ? item.end : item.barIndex;
        // A range that runs past the last measure of the part is cut off there.
        for (int b = firstBar; b <= lastBar && b < part->measureCount(); ++b) {
            TNotationMeasure *measure = part->measureAt(b);
            if (bars)
                measure->highlighted = true;
            for (int v = 0; v < measure->voiceCount(); ++v) {
                TNotationVoice *voice = measure->voiceAt(v);
                for (int e = 0; e < voice->eventCount(); ++e) {
                    TNotationEvent *event = voice->event(e);
                    const int tick = event->startTick();
                    // In a bar range every event counts. Otherwise an event counts only if its
                    // start tick lies in startOffset..end, both ends included. With 480..960,
                    // events starting at 480 and 960 are marked and one at 1440 is not.
                    if (item.isBarRange() || (tick >= item.startOffset && tick <= item.end))
                        event->highlighted = true;
                }
            }
        }
    }
}

} // namespace

// Returns an empty string on success, otherwise an error text. The steps run in this order: load
// the file, trim it to the extract's bounds, fill a default selection, set the question's modes,
// apply the selection, mark highlights, drop unplayed parts, then refresh.
QString loadQuestionExtractNotation(TContentExtract *extract, TNotationScore *score, TQuestionExtract *row,
                                    const TContentQuestion *question, bool highlight)
{
    // A details row carries its notation in OPTIONS instead of a file, so extract may be null
    // here; visitExtracts passes nullptr for it.
    if (row && row->EXTRACT_USAGE == euNotationDetails) {
        const QString error = score->loadFromData(row->OPTIONS.toUtf8());
        // A blank notation is there to be written on: every part takes the answer.
        if (error.isEmpty())
            for (int i = 0; i < score->partCount(); ++i) {
                score->part(i)->editable = true;
                // Raising markedEventCount to at least 1 makes editableVoices report one voice for
                // a blank part that has no editable events yet.
                score->part(i)->markedEventCount = qMax(1, score->part(i)->markedEventCount);
            }
        return error;
    }
    if (!extract)
        return QCoreApplication::translate("TGenericDrillInfo", "Extract with no file.");
    TTaskResult result;
    const QByteArray bytes = extract->readFileData(result);
    if (!result.isOk())
        return result.fullText();
    QString error = score->loadFromData(bytes);
    if (!error.isEmpty())
        return error;
    // When all four bounds are zero the whole file is kept untouched.
    if (extract->START_POS > 0 || extract->END_POS > 0 || extract->START_BEAT > 0 || extract->END_AFTER_BEAT > 0)
        score->extract(extract->START_POS, extract->END_POS, extract->START_BEAT, extract->END_AFTER_BEAT);
    // Without a row there is no selection to apply, so the score is returned whole.
    if (!row) {
        score->refresh();
        return QString();
    }
    // An empty OPTIONS gets the default text for its usage, and the row is flagged as modified.
    // This only happens when that default text is not empty.
    if (row->OPTIONS.isEmpty()) {
        const QString text = defaultSelection(score, row->EXTRACT_USAGE, question);
        if (!text.isEmpty()) {
            row->OPTIONS = text;
            row->modified = true;
        }
    }
    // On a parse failure, error holds the item that could not be recognised, and that item is put
    // into the message.
    TNotationSelection selection(row->OPTIONS, &error);
    if (!error.isEmpty())
        return QCoreApplication::translate("TGenericDrillInfo", "Unrecognised notation option item '%1'").arg(error);
    if (row->EXTRACT_USAGE == euQuestionNotation && question) {
        // An edited notation keeps its events; without pitch editing its notes stay as written.
        if (question->QUESTION_TYPE == 3)
            selection.applyMode = question->EDIT_MODE_PITCHES != 0 ? 1 : 3;
        // The chords of the selected bars are the ones the student enters: they are emptied.
        if (question->QUESTION_TYPE == 7)
            score->setMouseMode(question->ENTER_CHORD_SYMBOL_TYPE == 1 ? mmDrillJazzChords : mmDrillFiguredChords, false);
        // For a highlight question, the highlight mode chooses whole measures (mode 2) or single
        // events. The foreground mouse mode is used for the answer-key load and the background
        // mode for the student's copy.
        if (question->QUESTION_TYPE == 4) {
            score->stickyLevels = question->highlightFlags();
            score->selectionLevel = question->highlightMode() == 2 ? slMeasure : slEvent;
            score->setMouseMode(highlight ? mmHighlightEventFG : mmHighlightEventBG, true);
        }
    }
    // Only the question notation of a chord-symbol question can keep its first item given.
    const bool firstGiven = row->EXTRACT_USAGE == euQuestionNotation && question && question->QUESTION_TYPE == 7
                            && question->DISPLAY_FIRST_NOTE;
    const bool jazz = question && question->ENTER_CHORD_SYMBOL_TYPE == 1;
    if (!score->applySelection(selection, firstGiven, jazz, false))
        return QCoreApplication::translate("TGenericDrillInfo", "Unable to apply selections to the extract.");
    // Only the answer-key load (highlight true) turns the selection into highlighted items; the
    // student's copy starts unmarked.
    if (highlight && question && question->QUESTION_TYPE == 4)
        markHighlights(score, selection, question->ENTER_HIGHLIGHT_TYPE == 1);
    const int usage = row->EXTRACT_USAGE;
    // Played usages keep only the parts listed in playedParts. The loop deletes from the last
    // index down, so indices still to visit stay valid. The partCount check keeps at least one
    // part: with 3 parts and played {5}, parts 2 and 1 go and part 0 stays.
    if (usage == euPromptNotationPlay || usage == euStartNotation || usage == euChoiceNotation
        || usage == euResultMidi) {
        if (selection.hasPlayedParts)
            for (int i = score->partCount() - 1; i >= 0; --i)
                if (!selection.playedParts.contains(i) && score->partCount() > 1)
                    score->deletePart(i);
    }
    score->refresh();
    return QString();
}

// ---------------------------------------------------------------------------------------------

TGenericDrillInfo::TGenericDrillInfo(TDrill *drill) : TLibraryQuestionHandler(drill)
{
    // All five scores are QObject children of this handler. They live as long as the handler and
    // are reset between questions, never replaced.
    assessScore = newScore();
    enterScore = newScore();
    showScore = newScore();
    answerScore = newScore();
    resultScore = newScore();
    reset();
}

TGenericDrillInfo::~TGenericDrillInfo() = default;

TNotationScore *TGenericDrillInfo::newScore()
{
    auto *score = new TNotationScore(this);
    // chordSymbolMap may still be empty at construction; chooseQuestion copies the new map into
    // all five scores.
    score->chordSymbolSuffixes = chordSymbolMap;
    return score;
}

void TGenericDrillInfo::reset()
{
    // drill is read again from the parent on each reset. qobject_cast leaves it null if the parent
    // is not a TDrill.
    drill = qobject_cast<TDrill *>(parent());
    question = nullptr;
    promptMedia = nullptr;
    questionImage = QImage();
    maxEditableVoices = 0;
    clearAllowed = false;
    hasSound = false;
    tempoAdjustable = false;
    // The same score objects are kept and only reset, so their pointers stay the same from one
    // question to the next.
    for (TNotationScore *score : {assessScore, enterScore, showScore, answerScore, resultScore})
        score->reset();
    assessName.clear();
    enterName.clear();
    playTracks = TMidiPlayTracks();
    metronomeBars = 0;
    promptSequence.clear();
    playCount = 0;
    usRhythmNames = 0;
    startMedia = nullptr;
    startSequence.clear();
    hasStartSequence = false;
    choices.clear();
    correctChoice = nullptr;
    // -1 means that no choice is selected yet.
    selectedChoiceIndex = -1;
    selectedChoice = nullptr;
    answerText.clear();
    highlightTally.clear();
    tappingQuestion.reset();
    // The tapping question is reset first, so that its tempo of 90 is not overwritten.
    tappingQuestion.tempo = 90;
    tappedPart = 0;
    tappingSequence.clear();
}

QString TGenericDrillInfo::chooseQuestion(TTopicLevel *level)
{
    // The chord-symbol check runs before the level check, and its message is returned
    // untranslated.
    if (!drill || drill->options.chordSymbols.isEmpty())
        return QStringLiteral("Internal error: chord symbols not set");
    chordSymbolMap = TChordList::instance()->chordSymbolMap(drill->options.chordSymbols);
    for (TNotationScore *score : {assessScore, enterScore, showScore, answerScore, resultScore})
        score->chordSymbolSuffixes = chordSymbolMap;
    usRhythmNames = drill->options.pickRhythmUS() ? 1 : 0;
    if (!level)
        return trInfo("No library questions to select from!");
    int number = 0;
    const int asked = drill->score.questions;
    // runLibraryQuestions take priority and are cycled in order by the number of questions asked:
    // with 3 entries and 7 asked, index 7 % 3 = 1 is used. Otherwise libraryQuestions is cycled
    // the same way, or picked at random when the level asks for random order.
    if (!level->runLibraryQuestions.isEmpty()) {
        number = level->runLibraryQuestions.at(asked % level->runLibraryQuestions.size());
    } else {
        if (level->libraryQuestions.isEmpty())
            return trInfo("No library questions to select from!");
        const int count = level->libraryQuestions.size();
        number = level->libraryQuestions.at(level->randomLibraryOrder ? randomInt(count) : asked % count);
    }
    question = TContentQuestionList::findQuestion(number);
    if (!question)
        return trInfo("Question with internal id %1, not found!").arg(number);
    // Each question number is recorded in usedLibraryQuestions only once.
    if (!level->usedLibraryQuestions.contains(number))
        level->usedLibraryQuestions.append(number);
    // choiceCache survives while the same question number is asked again and is cleared as soon as
    // a different question is picked.
    if (cachedQuestionNum != question->QUESTION_NUM) {
        choiceCache.clear();
        cachedQuestionNum = question->QUESTION_NUM;
    }
    return QString();
}

QString TGenericDrillInfo::drillInfo()
{
    // Only choice questions (type 0) report their first correct answer; every other type yields an
    // empty string.
    if (!question || question->QUESTION_TYPE != 0)
        return QString();
    if (!correctChoice || correctChoice->text.isEmpty())
        return QStringLiteral("Invalid correctIndex, or no text?");
    return trInfo("First correct answer is %1.").arg(correctChoice->text);
}

QString TGenericDrillInfo::loadTapSound(QByteArray &sound, int drumNumber)
{
    return TDrill::drumTapWave(sound, drumNumber);
}

void TGenericDrillInfo::setComplexCounts(int expected, int incorrect, int correct)
{
    if (drill)
        drill->setComplexCounts(expected, incorrect, correct);
}

// Indices of the editable parts, in ascending order; the index lists of two scores are later
// paired by position.
QList<int> TGenericDrillInfo::markedParts(const TNotationScore *score)
{
    QList<int> parts;
    for (int i = 0; i < score->partCount(); ++i)
        if (score->part(i)->editable)
            parts << i;
    return parts;
}

// ---------------------------------------------------------------------------------------------
// Generation

QString TGenericDrillInfo::generateQuestion()
{
    // reset must come first, because every later step adds to the cleared state: media pointers,
    // play sequences, scores and flags.
    reset();
    QString error = chooseQuestion(drill ? drill->currentLevel() : nullptr);
    if (!error.isEmpty())
        return error;
    // The name is never shown in a drill, so a question without one (an imported one) may still be
    // asked: the rest of its validation runs as for a named one.
    const QString name = question->QUESTION_NAME;
    if (!question->validateName().isEmpty())
        question->QUESTION_NAME = QStringLiteral("-");
    // The real name is put back right after validation, whether validation passed or not.
    error = question->validate();
    question->QUESTION_NAME = name;
    if (!error.isEmpty())
        return error;
    error = visitExtracts();
    if (!error.isEmpty())
        return error;
    // Choice questions build their choices. The notation-entry types 2, 3, 4 and 7 allow clearing
    // and check their enter and assess scores. Tapping (type 9) prepares its tap data, and any
    // other type needs no extra step.
    switch (question->QUESTION_TYPE) {
    case 0:
        error = prepareChoices();
        break;
    case 2:
    case 3:
    case 4:
    case 7:
        clearAllowed = true;
        error = checkQuestionNotations();
        break;
    case 9:
        error = prepareTapping();
        break;
    default:
        break;
    }
    if (!error.isEmpty())
        return error;
    // The start sequence is prepared only after the type-specific step has succeeded.
    error = prepareStartSequence();
    if (!error.isEmpty())
        return error;
    resolveControllers();
    // The solfege ladder names the degrees of C major, do on C: library questions carry no key.
    drill->options.solfege.setKey(TKey::defaultMajor(), TPitch::defaultPitch(), true, 0, 1, TScaDeg(1, 0));
    // tempoAdjustable was set only by played-notation and starting-notation extracts, so the tempo
    // is shown only when such a notation plays.
    drill->showTempo = tempoAdjustable;
    // The tracks were already handed to promptSequence in visitExtracts, so this buffer is cleared
    // afterwards.
    playTracks = TMidiPlayTracks();
    return QString();
}

void TGenericDrillInfo::resolveControllers()
{
    auto *level = qobject_cast<TGenericLevel *>(drill->currentLevel());
    // Controllers are resolved only when the current level is a TGenericLevel and the drill has a
    // cls.
    if (level && drill->cls)
        TLevelControllers::resolveForClass(drill->controllers, drill->cls.data(), level->controllers,
                                           drill->customPractice);
}

QString TGenericDrillInfo::loadExtractInto(TQuestionExtract *row, TContentExtract *extract, TNotationScore *score,
                                           bool withQuestion, bool highlight, const QString &failure)
{
    // The question is passed only when withQuestion is set, so question-specific modes apply only
    // to the enter and assess loads.
    const QString error =
        loadQuestionExtractNotation(extract, score, row, withQuestion ? question : nullptr, highlight);
    if (error.isEmpty())
        return QString();
    const QString title = extract ? extract->fileTitle() : QString();
    // failure carries %1 for the extract's title. For example, "Unable to load play notation %1."
    // with title Song gives "Unable to load play notation Song." followed by two spaces and the
    // loader's error.
    return failure.arg(title) + QStringLiteral("  ") + error;
}

QString TGenericDrillInfo::visitExtracts()
{
    TContentFileData &library = TContentFileData::instance();
    for (TQuestionExtract *row : question->extracts.items) {
        // Deleted rows and choice rows (nonzero CHOICE_SEQ_NUM) are not handled in this loop.
        if (row->deleted || row->CHOICE_SEQ_NUM != 0)
            continue;
        const int usage = row->EXTRACT_USAGE;
        TContentExtract *extract = library.findExtract(row->EXTRACT_NUM);
        // A row whose extract cannot be found is skipped without an error, except a details row,
        // which needs no file.
        if (!extract && usage != euNotationDetails)
            continue;
        QString error;
        switch (usage) {
        case euPromptAudio:
        case euPromptMidi:
            // A prompt media row is taken only when the question's play type equals the row's
            // usage. If several rows match, the last one wins.
            if (question->PROMPT_PLAY_TYPE == usage) {
                promptMedia = extract;
                hasSound = true;
            }
            break;
        case euPromptImage:
            if (question->PROMPT_SHOW_TYPE == euPromptImage) {
                TTaskResult result;
                const QByteArray bytes = extract->readFileData(result);
                if (!result.isOk())
                    return result.fullText();
                if (!questionImage.loadFromData(bytes))
                    return trInfo("Unrecognised image in %1.").arg(extract->file ? extract->file->FILE_NAME : QString());
            }
            break;
        case euPromptNotationShow:
            if (question->PROMPT_SHOW_TYPE == euPromptNotationShow) {
                showScore->reset();
                error = loadExtractInto(row, extract, showScore, false, false, trInfo("Unable to load display notation %1."));
                if (!error.isEmpty())
                    return error;
                // The shown notation is made read-only: no editable parts, no mouse mode, and a
                // multi-line justification is reduced to single.
                for (int i = 0; i < showScore->partCount(); ++i)
                    showScore->part(i)->editable = false;
                showScore->setMouseMode(mmNothing, true);
                if (showScore->justified == bkMulti)
                    showScore->justified = bkSingle;
            }
            break;
        case euPromptNotationPlay:
            if (question->PROMPT_PLAY_TYPE == euPromptNotationPlay) {
                // The loaded score is temporary; only the tracks taken from it outlive this case.
                TNotationScore temporary;
                temporary.chordSymbolSuffixes = chordSymbolMap;
                error = loadExtractInto(row, extract, &temporary, false, false, trInfo("Unable to load play notation %1."));
                if (!error.isEmpty())
                    return error;
                // The metronome bar count leaves out any anacrusis.
                if (question->PLAY_METRONOME)
                    metronomeBars = temporary.barCountWithoutAnacrusis();
                temporary.toPlayTracks(playTracks);
                if (question->PLAY_PIANO_INSTEAD)
                    resetTrackPrograms(playTracks.tracks);
                promptSequence.setTracks(playTracks);
                hasSound = true;
                tempoAdjustable = true;
            }
            break;
        case euQuestionNotation:
            // The enter score is loaded with the question, so edit, chord and highlight modes are
            // applied to it.
            enterScore->reset();
            error = loadExtractInto(row, extract, enterScore, true, false, trInfo("Unable to load update notation %1."));
            if (!error.isEmpty())
                return error;
            enterName = extract->fileTitle();
            // A highlight question loads the same extract a second time, with highlight on, into
            // assessScore; its selection then becomes the answer key.
            if (question->QUESTION_TYPE == 4) {
                assessScore->reset();
                error = loadExtractInto(row, extract, assessScore, true, true,
                                        trInfo("Unable to load highlight correct notation %1."));
                if (!error.isEmpty())
                    return error;
                assessName = enterName;
            }
            break;
        case euNotationDetails:
            enterScore->reset();
            // The loader's own error text is replaced by one generic message for the blank
            // notation.
            if (!loadQuestionExtractNotation(nullptr, enterScore, row, question, false).isEmpty())
                return trInfo("Unable to load blank notation.");
            enterName = trInfo("Blank notation");
            break;
        case euCompareNotation:
            // For highlight questions the compare row is ignored, because their answer key comes
            // from the question notation.
            if (question->QUESTION_TYPE != 4) {
                assessScore->reset();
                error = loadExtractInto(row, extract, assessScore, false, false, trInfo("Unable to load correct notation %1."));
                if (!error.isEmpty())
                    return error;
                assessName = extract->fileTitle();
            }
            break;
        case euStartNotation:
            // The starting notation is used only when STARTING_TYPE is 1; the audio and MIDI rows
            // below need 2 and 6.
            if (question->STARTING_TYPE == 1) {
                TNotationScore temporary;
                temporary.chordSymbolSuffixes = chordSymbolMap;
                error = loadExtractInto(row, extract, &temporary, false, false, trInfo("Unable to load starting notation %1."));
                if (!error.isEmpty())
                    return error;
                TMidiPlayTracks tracks;
                temporary.toPlayTracks(tracks);
                if (question->PLAY_PIANO_INSTEAD)
                    resetTrackPrograms(tracks.tracks);
                startSequence.setTracks(tracks);
                hasSound = true;
                tempoAdjustable = true;
            }
            break;
        case euStartAudio:
        case euStartMidi:
            if ((usage == euStartAudio && question->STARTING_TYPE == 2)
                || (usage == euStartMidi && question->STARTING_TYPE == 6)) {
                startMedia = extract;
                hasSound = true;
            }
            break;
        default:
            break;
        }
    }
    return QString();
}

QString TGenericDrillInfo::checkQuestionNotations()
{
    const QString error = checkEnterNotation(false);
    // The assess notation is checked only after the enter check has passed, and only when
    // ASSESS_TYPE is 2.
    if (!error.isEmpty() || question->ASSESS_TYPE != 2)
        return error;
    return checkAssessNotation();
}

namespace {

QString partLabel(const TNotationScore *score, int index)
{
    // An unnamed part is shown by its 1-based number, so index 0 becomes "1".
    const QString name = score->part(index)->partName;
    return name.isEmpty() ? QString::number(index + 1) : name;
}

// Voices of a part that hold events to write: voices with editable events, else the voices a whole-bar
// selection emptied, else one for a part with nothing written yet.
int editableVoices(const TNotationPart *part)
{
    // Each measure counts the voices that hold at least one editable event, and the largest count
    // over all measures wins. If bar 1 has voice 0 editable and bar 2 has voices 0 and 1 editable,
    // the result is 2.
    int voices = 0;
    for (int m = 0; m < part->measureCount(); ++m) {
        const TNotationMeasure *measure = part->measureAt(m);
        int inMeasure = 0;
        for (int v = 0; v < measure->voiceCount(); ++v) {
            const TNotationVoice *voice = measure->voiceAt(v);
            for (int e = 0; e < voice->eventCount(); ++e)
                if (voice->event(e)->editable) {
                    ++inMeasure;
                    break;
                }
        }
        voices = qMax(voices, inMeasure);
    }
    if (voices == 0)
        voices = part->markedEventCount;
    return voices;
}

QString timeSigShort(int timeSig)
{
    return TTimeSigData::instance().timeSigText(TTimeSig(timeSig));
}

} // namespace

QString TGenericDrillInfo::checkEnterNotation(bool requirePreselected)
{
    // maxEditableVoices is reset so that a failed check leaves no value from the previous
    // question.
    maxEditableVoices = 0;
    if (enterScore->barCount() == 0) {
        if (enterName.isEmpty())
            return trInfo("The notation for the question is not selected.");
        return trInfo("The notation selected for the question ('%1') does not have any bars.").arg(enterName);
    }
    const int type = question->QUESTION_TYPE;
    // Chord questions check only the chord symbols of the kind to be entered and skip the part
    // checks below.
    if (type == 7) {
        if (question->ENTER_CHORD_SYMBOL_TYPE == 1 && enterScore->barChordCount(true) == 0)
            return trInfo("The notation selected for the question ('%1') does not have any jazz chord symbols.").arg(enterName);
        if (question->ENTER_CHORD_SYMBOL_TYPE == 0 && enterScore->barChordCount(false) == 0)
            return trInfo("The notation selected for the question ('%1') does not have any figured chord symbols.")
                .arg(enterName);
        return QString();
    }
    const QList<int> marked = markedParts(enterScore);
    if (type == 4) {
        if (marked.isEmpty())
            return trInfo("The notation selected for the question ('%1') does not have any parts marked for highlight.")
                .arg(enterName);
        // When requirePreselected is false, as in generateQuestion, one marked part is enough.
        // When it is true, a selected measure in one of the marked parts is also required.
        if (!requirePreselected)
            return QString();
        for (int p : marked) {
            const TNotationPart *part = enterScore->part(p);
            for (int m = 0; m < part->measureCount(); ++m)
                if (part->measureAt(m)->isSelected())
                    return QString();
        }
        return trInfo("In the notation selected for the question ('%1'), please select at least one item in one of parts "
                  "to be highlighted.")
            .arg(enterName);
    }
    if (marked.isEmpty())
        return trInfo("The notation selected for the question ('%1') does not have any parts marked editable.").arg(enterName);
    for (int p : marked) {
        const int voices = editableVoices(enterScore->part(p));
        if (voices <= 0)
            return trInfo("In the notation selected for the question ('%1'), part '%2' is marked editable, please select at "
                      "least one item in the part to be edited.")
                .arg(enterName, partLabel(enterScore, p));
        // At most two editable voices per part are accepted; a part that needs more rejects the
        // whole question.
        if (voices > 2)
            return trInfo("In the notation selected for the question ('%1'), part '%2' has %3 voices marked editable, which "
                      "is more than the maximum allowed of 2.")
                .arg(enterName, partLabel(enterScore, p))
                .arg(voices);
        // The largest voice count across all editable parts is kept.
        maxEditableVoices = qMax(maxEditableVoices, voices);
    }
    return QString();
}

QString TGenericDrillInfo::checkAssessNotation()
{
    // This guard repeats the caller's check, so the method also works when it is called directly.
    if (question->ASSESS_TYPE != 2)
        return QString();
    // Each mismatch message ends with this warning, after a blank line.
    const QString tail = QStringLiteral("\n\n") + trInfo("The question will not work correctly with these settings.");
    // The score is refreshed before its bars are counted and compared.
    assessScore->refresh();
    if (assessScore->barCount() != enterScore->barCount())
        return trInfo("The notation selected for assessment ('%1') has a different number of bars (%2) than the notation "
                  "selected for the question ('%3') with %4.")
                   .arg(assessName)
                   .arg(assessScore->barCount())
                   .arg(enterName)
                   .arg(enterScore->barCount())
               + tail;
    if (assessScore->defaultTimeSig != enterScore->defaultTimeSig)
        return trInfo("The notation selected for assessment ('%1') has a different time signature %2 than the notation "
                  "selected for the question ('%3') with %4.")
                   .arg(assessName, timeSigShort(assessScore->defaultTimeSig), enterName,
                        timeSigShort(enterScore->defaultTimeSig))
               + tail;
    if (question->QUESTION_TYPE == 7) {
        const int kind = question->ENTER_CHORD_SYMBOL_TYPE;
        // Any chord symbol type other than 0 (figured) or 1 (jazz) is rejected before counting.
        if (kind != 0 && kind != 1)
            return trInfo("Unhandled enter chord symbol type %1.").arg(kind);
        const bool jazz = kind == 1;
        const int assessCount = assessScore->barChordCount(jazz);
        const int enterCount = enterScore->barChordCount(jazz);
        if (assessCount == 0)
            return (jazz ? trInfo("The notation selected for assessment ('%1') does not have any jazz chord symbols.")
                         : trInfo("The notation selected for assessment ('%1') does not have any figured chord symbols."))
                       .arg(assessName)
                   + tail;
        if (assessCount != enterCount)
            return (jazz ? trInfo("The notation selected for assessment ('%1') has a different number of jazz chord "
                              "symbols %2 than the notation selected for the question ('%3') with %4.")
                         : trInfo("The notation selected for assessment ('%1') has a different number of figured chord "
                              "symbols %2 than the notation selected for the question ('%3') with %4."))
                       .arg(assessName)
                       .arg(assessCount)
                       .arg(enterName)
                       .arg(enterCount)
                   + tail;
        return QString();
    }
    const QList<int> assessParts = markedParts(assessScore);
    const QList<int> enterParts = markedParts(enterScore);
    if (assessParts.size() != enterParts.size())
        return trInfo("The notation selected for assessment ('%1') has a different number of parts for assessing (%2) than "
                  "the notation selected for the question ('%3') has parts marked editable %4.")
                   .arg(assessName)
                   .arg(assessParts.size())
                   .arg(enterName)
                   .arg(enterParts.size())
               + tail;
    // Parts are paired by their position in the two lists. With enter parts [0, 2] and assess
    // parts [1, 3], assess part 1 takes part 0's markedEventCount and assess part 3 takes part
    // 2's.
    if (question->QUESTION_TYPE == 3)
        for (int i = 0; i < assessParts.size(); ++i)
            assessScore->part(assessParts.at(i))->markedEventCount = enterScore->part(enterParts.at(i))->markedEventCount;
    return QString();
}
