/*
 * Runs the instrument recognition window: the question, six radio buttons in two columns of three
 * inside the answer box, and Submit and Replay buttons. showDrill labels and shows only as many
 * buttons as the drill has choices, clears the check and starts playback. playQuestion loads the
 * correct sample into the drill and plays it. storeAnswer copies the checked button's id into the
 * drill and loads a sample of the chosen instrument for the result page. The destructor stops all
 * sound.
 */
#include "topics/knowledge/instrumentrecognition/insrecdrillform.h"

#include "sound/front/audiosystem.h"
#include "topics/knowledge/instrumentrecognition/insrecdrill.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TMInsRecDrillForm::TMInsRecDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsRecDrillForm"));
    resize(500, 300);
    setMinimumSize(500, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(btnHelp, 0, Qt::AlignRight);
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setProperty("style", QStringLiteral("topicInstructions"));
    layout->addWidget(question);
    layout->addSpacing(20);
    answerBox = new QGroupBox(this);
    answerBox->setObjectName(QStringLiteral("answerBox"));
    answerBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    auto *grid = new QGridLayout(answerBox);
    grid->setObjectName(QStringLiteral("gridLayout"));
    answerGroup = new TButtonGroup(this);
    // Button i goes to row 1 + i % 3 and column i / 3, e.g. i = 4 lands in row 2, column 1. Its
    // group id is i, so checkedId is an index into instrumentChoices, or -1 when nothing is
    // checked.
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        grid->addWidget(answers[i], 1 + i % 3, i / 3);
        answerGroup->addButton(answers[i], i);
        // Tabbing follows the index, down the first column and then the second.
        if (i > 0)
            setTabOrder(answers[i - 1], answers[i]);
    }
    layout->addWidget(answerBox);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit | TDrillButtonBox::Replay);
    layout->addWidget(drillButtons);
    retranslate();
}

TMInsRecDrillForm::~TMInsRecDrillForm()
{
    // Stops any sample still playing when the window goes away.
    TAudioSystem::instance()->stopAll();
}

TMInsRecDrill *TMInsRecDrillForm::recDrill() const
{
    // Not checked: the form must be built for a TMInsRecDrill.
    return static_cast<TMInsRecDrill *>(drill);
}

void TMInsRecDrillForm::retranslate()
{
    btnHelp->setText(QStringLiteral("..."));
    question->setText(tr("Which instrument is playing?"));
    answerBox->setTitle(tr("Answers"));
    for (int i = 0; i < 6; ++i)
        answers[i]->setText(tr("answer%1").arg(i + 1));
    // The next question replaces the Designer texts; a question on show keeps its names.
    const TInstrumentList &choices = recDrill()->instrumentChoices;
    // Bounded by both the six buttons and the number of choices.
    for (int i = 0; i < 6 && i < choices.count(); ++i)
        answers[i]->setText(choices.at(i)->name);
}

void TMInsRecDrillForm::showDrill()
{
    // Clears the check so the previous question's answer is not carried over.
    answerGroup->uncheckAll();
    const TInstrumentList &choices = recDrill()->instrumentChoices;
    for (int i = 0; i < 6; ++i) {
        const bool shown = i < choices.count();
        if (shown)
            answers[i]->setText(choices.at(i)->name);
        // Unused buttons are hidden; with 4 choices, answers[4] and answers[5] are hidden.
        answers[i]->setVisible(shown);
    }
    startQuestionPlayback();
}

void TMInsRecDrillForm::playQuestion()
{
    TMInsRecDrill *d = recDrill();
    // Nothing plays before a question has been generated.
    if (d->correctIndex < 0 || !d->correctInstrument)
        return;
    // Loaded again on every play, so the result page keeps the very sample that was heard.
    if (!d->correctInstrument->loadSample(d->sampleNumber, d->correctSample)) {
        showErrorBox(this, windowTitle(), QStringLiteral("Unable to load question instrument sound."));
        return;
    }
    (void)TAudioSystem::instance()->playSoundData(d->correctSample, nullptr, false, 1.0f);
}

void TMInsRecDrillForm::storeAnswer()
{
    TMInsRecDrill *d = recDrill();
    d->answerIndex = answerGroup->checkedId();
    d->answeredInstrument = nullptr;
    d->answerSample.clear();
    // With no pick, answeredInstrument stays null and the sample stays empty, so the result page
    // shows no picture and plays nothing for it.
    if (d->answerIndex < 0 || d->answerIndex >= d->instrumentChoices.count())
        return;
    d->answeredInstrument = d->instrumentChoices.at(d->answerIndex);
    // If the pick is the played instrument, its sample number is reused so the result page plays
    // the same sound; otherwise a random sample of the pick is used.
    const int number = d->answeredInstrument == d->correctInstrument ? d->sampleNumber
                                                                     : d->answeredInstrument->randomSampleNumber();
    if (!d->answeredInstrument->loadSample(number, d->answerSample))
        showErrorBox(this, windowTitle(), QStringLiteral("Unable to load answer instrument sound."));
}

QString TMInsRecDrillForm::isAnswerComplete()
{
    // Reads the buttons rather than the drill, because it can run before storeAnswer has copied
    // the pick.
    return answerGroup->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}
