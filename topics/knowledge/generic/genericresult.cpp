// The result page of a library question.
#include "topics/knowledge/generic/genericresult.h"

#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/library/contentquestion.h"
#include "runtime/question/genericresultgroup.h"
#include "runtime/question/resultpage.h"
#include "topicsframework/drill.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "ui/uiutils.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Because the category's level is QtCriticalMsg, qCWarning messages such as the one in
// fillChoiceGroup are dropped unless logging rules enable this category.
Q_LOGGING_CATEGORY(lcGenericResult, "velnor.generic.result", QtCriticalMsg)

QString trResult(const char *text)
{
    // Every caption on the page is translated in the "genericTopicResult" context.
    return QCoreApplication::translate("genericTopicResult", text);
}

} // namespace

// Builds a hidden-ready message label and a scroll area holding two areas, correct and incorrect.
// Each area has an icon, a bold title and a list that starts with one result group, which
// buildResultForm and the fill methods then populate.
TGenericDrillResult::TGenericDrillResult(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("genericTopicResult"));
    resize(234, 369);
    // The rules select widgets by the object names set below, so the tick and cross icons and the
    // bold titles depend on those names staying unchanged.
    setStyleSheet(QStringLiteral(
        "#genericTopicResult, #scrollAreaWidgetContents { background: white; }"
        "#correctIcon { background: transparent; background-image: url(:/images/tick.png); background-repeat: no-repeat;"
        " background-position: left; min-width: 43px; min-height: 38px; }"
        "#incorrectIcon { background: transparent; background-image: url(:/images/cross.png); background-repeat: no-repeat;"
        " background-position: left; min-width: 43px; min-height: 38px; }"
        "#correctSection, #incorrectSection { font: bold 24px; }"
        "QLabel#incorrectLabel { font: 16px; }"));
    mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    message = new QLabel(trResult("Correct/Incorrect message"), this);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    mainLayout->addWidget(message);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    mainLayout->addWidget(scrollArea);
    // The widget is created without a parent; setWidget reparents it into the scroll area.
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollLayout = new QVBoxLayout(scrollAreaWidgetContents);
    scrollLayout->setObjectName(QStringLiteral("scrollLayout"));
    scrollArea->setWidget(scrollAreaWidgetContents);

    // The lambda returns every widget it makes through reference parameters, so one body builds
    // both areas and fills the frame's matching members.
    auto makeArea = [this](const char *groupName, const char *gridName, const char *iconName, const char *sectionName,
                           const char *listName, const char *layoutName, const QString &title, QWidget *&group,
                           QLabel *&icon, QLabel *&section, QWidget *&list, QVBoxLayout *&layout,
                           TGenericTopicResultGroup *&first) {
        group = new QWidget(scrollAreaWidgetContents);
        group->setObjectName(QLatin1String(groupName));
        auto *grid = new QGridLayout(group);
        grid->setObjectName(QLatin1String(gridName));
        icon = new QLabel(group);
        icon->setObjectName(QLatin1String(iconName));
        icon->setMinimumSize(43, 38);
        grid->addWidget(icon, 0, 0);
        section = new QLabel(title, group);
        section->setObjectName(QLatin1String(sectionName));
        grid->addWidget(section, 0, 1);
        list = new QWidget(group);
        list->setObjectName(QLatin1String(listName));
        grid->addWidget(list, 1, 1);
        layout = new QVBoxLayout(list);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setContentsMargins(0, 0, 0, 0);
        // This first group is the target of the fill methods. Further correct groups from
        // addCorrectGroup go into the same list, so findChildren in buildResultForm sees them all.
        first = new TGenericTopicResultGroup(list);
        layout->addWidget(first);
        scrollLayout->addWidget(group);
    };
    makeArea("correctGroup", "gridLayout_2", "correctIcon", "correctSection", "correctList", "correctLayout",
             trResult("Correct Answer"), correctGroup, correctIcon, correctSection, correctList, correctLayout, correct);
    correct->setObjectName(QStringLiteral("correct"));
    makeArea("incorrectGroup", "gridLayout", "incorrectIcon", "incorrectSection", "incorrectList", "incorrectLayout",
             trResult("Your Answer"), incorrectGroup, incorrectIcon, incorrectSection, incorrectList, incorrectLayout,
             incorrect);
    incorrect->setObjectName(QStringLiteral("incorrect"));
}

// Adds one more group under the correct heading; fillChoiceResult uses it for every extra right
// choice.
TGenericTopicResultGroup *TGenericDrillResult::addCorrectGroup()
{
    auto *group = new TGenericTopicResultGroup(correctList);
    correctLayout->addWidget(group);
    return group;
}

// ---------------------------------------------------------------------------------------------

void TGenericDrillInfo::showNotation(TGenericDrillResult *frame, TGenericTopicResultGroup *group,
                                     const TNotationScore *score, int playMode, bool addExtraWidth)
{
    // Copies the given score into the group's own widget score, so the display settings below
    // never touch assessScore, answerScore or resultScore. The page grows by the widget's height,
    // and the width becomes the widest notation so far plus 80, plus extraWidth when requested.
    // Example: requiredWidth 400 on a wrong answer gives 400 + 80 + 50 = 530.
    TNotation *widget = group->notation();
    TNotationScore *shown = widget->score();
    shown->copyFrom(*score, true, false, true);
    shown->chordSymbolSuffixes = chordSymbolMap;
    shown->justified = bkSingle;
    shown->playMode = playMode;
    shown->playPianoOnly = question->PLAY_PIANO_INSTEAD;
    shown->setMinimumSizeFromContents(true);
    shown->updateBarChordTexts();
    widget->setMouseMode(mmSelectToPlay, true);
    widget->refresh();
    group->showNotation();
    frame->pageHeight += widget->sizeHint().height();
    const int width = widget->requiredWidth(true) + 80 + (addExtraWidth ? frame->extraWidth : 0);
    frame->pageWidth = qMax(frame->pageWidth, width);
}

void TGenericDrillInfo::setQuestionReplay(TResultPageMobile *page)
{
    // A replay button is offered only for audio or MIDI prompts, using that prompt type's first
    // extract.
    if (question->PROMPT_PLAY_TYPE == euPromptAudio || question->PROMPT_PLAY_TYPE == euPromptMidi) {
        page->setQuestionMedia(question->extracts.findExtract(question->PROMPT_PLAY_TYPE, 0));
        page->showReplayQuestion(true);
    }
}

IDrillResultPage *TGenericDrillInfo::buildResultForm(QWidget *parent)
{
    // extraWidth is 50 only when the drill was answered wrongly, and showNotation adds it only
    // when addExtraWidth is true.
    TResultForm *page = TResultForm::instance(drill, parent);
    auto *frame = new TGenericDrillResult(page);
    frame->extraWidth = drill->correct ? 0 : 50;
    // The message label is never shown on this page.
    frame->message->hide();
    if (question) {
        // Type 1 shows only the answer text, with no incorrect area. Types without a case keep the
        // frame as built.
        switch (question->QUESTION_TYPE) {
        case 0:
            fillChoiceResult(page, frame);
            break;
        case 1:
            frame->correct->setText(answerText);
            frame->incorrectGroup->hide();
            break;
        case 2:
        case 3:
            fillNotationResult(page, frame);
            break;
        case 4:
            fillHighlightResult(page, frame);
            break;
        case 7:
            fillChordResult(page, frame);
            break;
        case 9:
            fillTappingResult(page, frame);
            break;
        default:
            break;
        }
    }
    // With a single area, its tick and title are hidden. With two areas, each correct group
    // stretches by its weight, and the correct area stretches by its icon height plus their sum.
    // Example: weights 100 and 60 with a 38 icon give 198. The extra 160 pixels make room for the
    // two headings.
    if (frame->incorrectGroup->isHidden()) {
        frame->correctIcon->hide();
        frame->correctSection->hide();
    } else {
        int sum = 0;
        for (TGenericTopicResultGroup *group : frame->correctList->findChildren<TGenericTopicResultGroup *>()) {
            frame->correctLayout->setStretchFactor(group, group->weight());
            sum += group->weight();
        }
        frame->scrollLayout->setStretchFactor(frame->correctGroup, frame->correctIcon->minimumHeight() + sum);
        frame->scrollLayout->setStretchFactor(frame->incorrectGroup,
                                              frame->incorrectIcon->minimumHeight() + frame->incorrect->weight());
        frame->pageHeight += 160;
    }
    // The layout is activated before the frame is handed to the page.
    frame->mainLayout->activate();
    page->setCustomWidget(frame, QString());
    // The window is 200 scaled by notationScale plus the collected height. Example: scale 1.5 and
    // pageHeight 300 give 600.
    page->windowSize = QSize(frame->pageWidth, int(200 * notationScale()) + frame->pageHeight);
    return page;
}

void TGenericDrillInfo::fillChoiceGroup(TGenericDrillResult *frame, TGenericTopicResultGroup *group,
                                        TGenericChoice *choice)
{
    // The picture is the prepared image for choice extract type 2, or else the row's result image
    // when one is set. If the image fails to load, the group gets only a caption and returns
    // before notation, playback and label are set.
    TQuestionChoice *row = choice->choice;
    QByteArray picture;
    if (question->CHOICE_EXTRACT_TYPE == 2) {
        picture = choice->imageData;
    } else if (row->RESULT_SHOW_TYPE == euResultImage) {
        TTaskResult result;
        picture = row->extractBytes(euResultImage, result);
        if (!result.isOk()) {
            // No box while the page is built: the caption says it and the log has the reason.
            qCWarning(lcGenericResult) << "result image:" << result.fullText();
            group->setText(trResult("The image could not be loaded."));
            return;
        }
    }
    if (!picture.isEmpty())
        group->setImage(picture, question->MIN_IMAGE_HEIGHT);
    TNotationScore *notation = nullptr;
    std::unique_ptr<TNotationScore> loaded;
    // Type 3 shows the choice's prepared score. Otherwise a score is loaded when the row asks to
    // show notation, and a load error just leaves the notation out. The loaded score may be freed
    // on return because showNotation has copied it.
    if (question->CHOICE_EXTRACT_TYPE == 3) {
        notation = choice->score.get();
    } else if (row->RESULT_SHOW_TYPE == euResultNotationShow) {
        loaded.reset(new TNotationScore);
        loaded->chordSymbolSuffixes = chordSymbolMap;
        if (loadChoiceNotation(loaded.get(), euResultNotationShow, row).isEmpty())
            notation = loaded.get();
    }
    if (notation) {
        showNotation(frame, group, notation, 15, true);
        group->notation()->setFrameShape(QFrame::NoFrame);
        frame->pageHeight += group->weight();
    }
    // Choice extract types 1 and 4 play the prepared media; other types play the row's result
    // extract when its play type is set.
    if (question->CHOICE_EXTRACT_TYPE == 1 || question->CHOICE_EXTRACT_TYPE == 4)
        group->setPlayExtract(choice->media);
    else if (row->RESULT_PLAY_TYPE != 0)
        group->setPlayExtract(row->findExtract(row->RESULT_PLAY_TYPE));
    if (question->RESULT_SHOW_LABELS)
        group->setText(choice->text);
}

void TGenericDrillInfo::fillChoiceResult(TResultPageMobile *page, TGenericDrillResult *frame)
{
    // A right pick is shown as the correct answer; otherwise correctChoice is. Every other right
    // choice gets its own group. The incorrect area appears only for a wrong pick. Example: A and
    // C right, B picked gives A, then C, and B under the incorrect area. Picking C gives C, then
    // A, and no incorrect area.
    const bool chosenRight = selectedChoice && selectedChoice->choice->IS_CORRECT_ANSWER;
    TGenericChoice *shown = chosenRight ? selectedChoice : correctChoice;
    if (shown)
        fillChoiceGroup(frame, frame->correct, shown);
    for (TGenericChoice *c : qAsConst(choices))
        if (c != shown && c->choice->IS_CORRECT_ANSWER) {
            TGenericTopicResultGroup *group = frame->addCorrectGroup();
            fillChoiceGroup(frame, group, c);
        }
    if (!selectedChoice || chosenRight)
        frame->incorrectGroup->hide();
    else
        fillChoiceGroup(frame, frame->incorrect, selectedChoice);
    setQuestionReplay(page);
}

void TGenericDrillInfo::fillNotationResult(TResultPageMobile *page, TGenericDrillResult *frame)
{
    // The correct-answer notation is registered with the page only when the prompt is not audio or
    // MIDI. The student's score is shown only for a wrong answer.
    showNotation(frame, frame->correct, assessScore, 47, true);
    setQuestionReplay(page);
    if (question->PROMPT_PLAY_TYPE != euPromptAudio && question->PROMPT_PLAY_TYPE != euPromptMidi)
        page->setCorrectAnswerNotation(frame->correct->notation(), -1);
    if (drill->correct) {
        frame->incorrectGroup->hide();
        return;
    }
    showNotation(frame, frame->incorrect, answerScore, 47, true);
    page->setUserAnswerNotation(frame->incorrect->notation(), -1);
}

void TGenericDrillInfo::fillHighlightResult(TResultPageMobile *page, TGenericDrillResult *frame)
{
    frame->incorrectGroup->hide();
    showNotation(frame, frame->correct, answerScore, 47, false);
    // The copy keeps the marks of the assessment on the answer's measures.
    TNotationScore *shown = frame->correct->notation()->score();
    // Both part and measure counts bound the loop, so an answer with more measures than the shown
    // copy, or fewer, is never indexed past its end.
    for (int p = 0; p < shown->partCount() && p < answerScore->partCount(); ++p)
        for (int m = 0; m < shown->part(p)->measureCount() && m < answerScore->part(p)->measureCount(); ++m)
            shown->part(p)->measureAt(m)->backgroundColour = answerScore->part(p)->measureAt(m)->backgroundColour;
    frame->correct->label()->show();
    frame->correct->notation()->setTapSummaryLabel(frame->correct->label(), highlightTally);
    setQuestionReplay(page);
}

void TGenericDrillInfo::fillChordResult(TResultPageMobile *page, TGenericDrillResult *frame)
{
    // The chord result has one area, showing resultScore.
    showNotation(frame, frame->correct, resultScore, 47, false);
    setQuestionReplay(page);
    frame->incorrectGroup->hide();
}

void TGenericDrillInfo::fillTappingResult(TResultPageMobile *page, TGenericDrillResult *frame)
{
    showNotation(frame, frame->correct, assessScore, 3, false);
    TNotationScore *shown = frame->correct->notation()->score();
    // The assessed score's playback length, in ticks, sets the tap scale. The assessed taps are
    // shown when the assessment produced them, otherwise the raw taps, and playback uses the
    // tapping sequence.
    TMidiPlayTracks tracks;
    assessScore->toPlayTracks(tracks);
    TSMF length;
    length.setTracks(tracks);
    shown->setTapScale(length.endTick(), tappingQuestion.ticksPerBar);
    shown->setPartTaps(tappedPart, tappingQuestion.results.isEmpty() ? tappingQuestion.taps : tappingQuestion.results);
    frame->correct->label()->show();
    frame->correct->notation()->setTapSummaryLabel(frame->correct->label(), tappingQuestion.counts);
    frame->correct->notation()->refresh();
    page->setPlaybackMidi(nullptr, &tappingSequence, nullptr, true);
    frame->incorrectGroup->hide();
}
