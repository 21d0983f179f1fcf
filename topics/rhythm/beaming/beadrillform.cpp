/*
 * Builds the beaming drill window: an instruction line with a help button, a notation view holding
 * the question's unbeamed rhythm, and Submit and Clear Beams buttons. showDrill sets up the score
 * from the drill's clef, key, time signature and first grouping, and puts the question notes into
 * one editable part with automatic beaming off. It then picks the simple or the advanced
 * beam-editing mouse mode. resetAnswer, clearAnswer and storeAnswer all work on part 0 of the
 * score; storeAnswer copies it into the drill's answerPart for judging.
 */
#include "topics/rhythm/beaming/beadrillform.h"

#include "notation/notationmeasure.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/rhythm/beaming/beadrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TMBeaDrillForm::TMBeaDrillForm(TMBeaDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      beamDrill(drill)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMBeaDrillForm"));
    resize(522, 300);
    setMinimumSize(500, 300);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = new QLabel(this);
    instructions->setObjectName(QStringLiteral("instructions"));
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    horizontalLayout->addWidget(instructions, 1);
    horizontalLayout->addWidget(btnHelp, 0, Qt::AlignRight);
    verticalLayout->addLayout(horizontalLayout);
    notation = new TNotation(this);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    verticalLayout->addWidget(notation, 1);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    // Only Submit and Clear are offered; retranslate relabels the Clear button.
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::ClearAnswer);
    verticalLayout->addWidget(drillButtons);
    // retranslate uses btnHelp, drillButtons and instructions, so it must run after all three
    // exist.
    retranslate();
}

void TMBeaDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    // The button box may not hold a Clear button, hence the null check.
    if (QPushButton *clear = drillButtons->button(TDrillButtonBox::ClearAnswer))
        clear->setText(tr("&Clear Beams"));
    instructions->setText(tr("Enter the beams."));
}

void TMBeaDrillForm::showDrill()
{
    TMBeaDrill *d = beamDrill;
    // Clearing first drops the previous question's part, so the part added below is the one the
    // other methods fetch as part 0.
    notation->clear();
    TNotationScore *score = notation->score();
    score->justified = bkMulti;
    score->defaultClefType = d->clefType;
    score->setKeySignature(d->keySignature);
    score->defaultTimeSig = d->timeSig;
    // With no groupings the score keeps its own default beam and beat groupings.
    if (!d->alternativeGroupings.isEmpty()) {
        score->defaultBeamGrouping = d->alternativeGroupings.first().beam;
        score->defaultBeatGrouping = d->alternativeGroupings.first().beat;
    }
    score->setPromptDuration(-6, 0);
    TNotationPart *part = score->addPart();
    // Automatic beaming stays off so the notes appear unbeamed for the student to beam.
    part->beamAuto = false;
    part->editable = true;
    part->staffLines = d->staffLines;
    part->addPlayNotes(d->questionNotes, score, 0, sdEither, true);
    // Simple beaming takes the secondary beams of the first expected answer along with a primary beam.
    score->beamReference = d->advanced || d->alternatives.empty() ? nullptr : d->alternatives.front().get();
    notation->setMouseMode(d->advanced ? mmEditingBeamingHard : mmEditingBeamingEasy, true);
    // Runs last so the finished score is refreshed and the view takes the focus.
    resetAnswer();
}

void TMBeaDrillForm::resetAnswer()
{
    TNotationPart *part = notation->score()->partOrNull(0);
    // partOrNull returns null before showDrill has added a part; the view is still refreshed.
    if (part)
        part->clearVoiceBeamColours(0);
    notation->refresh();
    notation->setFocus(Qt::OtherFocusReason);
}

void TMBeaDrillForm::clearAnswer()
{
    TNotationPart *part = notation->score()->partOrNull(0);
    // Removes the beams of voice 0 themselves, which returns the rhythm to its unbeamed state.
    if (part)
        part->clearVoiceBeams(0);
    notation->refresh();
    notation->setFocus(Qt::OtherFocusReason);
}

QString TMBeaDrillForm::isAnswerComplete()
{
    // An empty text means nothing blocks submission, so a rhythm with no beams can be submitted
    // and judged.
    return QString();
}

void TMBeaDrillForm::storeAnswer()
{
    TNotationPart *part = notation->score()->partOrNull(0);
    if (!part)
        return;
    beamDrill->answerPart.assign(*part, true, false);
    // The stored copy is marked not editable, unlike the part in the drill window.
    beamDrill->answerPart.editable = false;
}
