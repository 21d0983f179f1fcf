/*
 * Builds the drill window: a help button, the question label, and a stacked widget with the drill
 * button box below. Page 0 of the stack holds six answer radio buttons, and page 1 holds seven
 * degrees beside three parent scales. showDrill copies the drill's question onto the label, clears
 * all three button groups and switches to the page for the question type. isAnswerComplete blocks
 * submission until the shown page has its selections. storeAnswer copies the checked button ids,
 * which equal the zero-based array indexes, back into the drill.
 */
#include "topics/pitch/scalehomekeys/homkeydrillform.h"

#include "topics/pitch/scalehomekeys/homkeydrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TMScaHomKeyDrillForm::TMScaHomKeyDrillForm(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("TMScaHomKeyDrillForm"));
    setMinimumSize(500, 350);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("..."));
    grid->addWidget(btnHelp, 0, 0, Qt::AlignRight);
    question = new QLabel(this);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setProperty("style", QStringLiteral("topicInstructions"));
    grid->addWidget(question, 1, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *pageQ1 = new QWidget(stackedWidget);
    pageQ1->setObjectName(QStringLiteral("pageQ1"));
    auto *q1Layout = new QGridLayout(pageQ1);
    m_answerBox = new QGroupBox(pageQ1);
    m_answerBox->setObjectName(QStringLiteral("q1AnswerBox"));
    auto *answerLayout = new QVBoxLayout(m_answerBox);
    // Each button's id is its array index, so checkedId maps directly onto the drill's choiceTexts
    // and parentScales indexes.
    m_answerGroup = new TButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        answers[i] = new QRadioButton(m_answerBox);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        // These placeholder texts are replaced by the drill's answer texts in showDrill.
        answers[i]->setText(QStringLiteral("answer%1").arg(i + 1));
        answerLayout->addWidget(answers[i]);
        m_answerGroup->addButton(answers[i], i);
    }
    q1Layout->addWidget(m_answerBox, 0, 0);
    stackedWidget->addWidget(pageQ1);

    auto *pageQ2 = new QWidget(stackedWidget);
    pageQ2->setObjectName(QStringLiteral("pageQ2"));
    auto *q2Layout = new QGridLayout(pageQ2);
    m_degreeBox = new QGroupBox(pageQ2);
    m_degreeBox->setObjectName(QStringLiteral("q2DegreeBox"));
    auto *degreeLayout = new QVBoxLayout(m_degreeBox);
    m_degreeGroup = new TButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        degrees[i] = new QRadioButton(m_degreeBox);
        degrees[i]->setObjectName(QStringLiteral("q2DegreeBox%1").arg(i + 1));
        degreeLayout->addWidget(degrees[i]);
        m_degreeGroup->addButton(degrees[i], i);
    }
    m_scaleBox = new QGroupBox(pageQ2);
    m_scaleBox->setObjectName(QStringLiteral("q2ScaleBox"));
    auto *scaleLayout = new QVBoxLayout(m_scaleBox);
    m_scaleGroup = new TButtonGroup(this);
    // Three buttons, one for each of the three parent scales the drill requires before it asks
    // anything.
    for (int i = 0; i < 3; ++i) {
        scales[i] = new QRadioButton(m_scaleBox);
        scales[i]->setObjectName(QStringLiteral("q2Scale%1").arg(i + 1));
        scales[i]->setText(QStringLiteral("RadioButton"));
        scaleLayout->addWidget(scales[i]);
        m_scaleGroup->addButton(scales[i], i);
    }
    scaleLayout->addStretch(1);
    q2Layout->addWidget(m_degreeBox, 0, 0);
    q2Layout->addWidget(m_scaleBox, 0, 1);
    stackedWidget->addWidget(pageQ2);
    grid->addWidget(stackedWidget, 3, 0);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 4, 0);
    // retranslate dereferences the label, boxes and degree buttons, so it can only run after all
    // of them exist.
    retranslate();
}

void TMScaHomKeyDrillForm::retranslate()
{
    // Only an empty label gets the placeholder, so retranslating does not wipe a question already
    // shown.
    if (question->text().isEmpty())
        question->setText(tr("instructions placeholder"));
    m_answerBox->setTitle(tr("Answers"));
    m_degreeBox->setTitle(tr("Scale Degree"));
    m_scaleBox->setTitle(tr("Scale"));
    // QT_TR_NOOP only marks the texts for translation; tr translates them on each call, so a
    // change of language relabels the degree buttons.
    static const char *const names[] = {QT_TR_NOOP("1st Degree"), QT_TR_NOOP("2nd Degree"), QT_TR_NOOP("3rd Degree"),
                                        QT_TR_NOOP("4th Degree"), QT_TR_NOOP("5th Degree"), QT_TR_NOOP("6th Degree"),
                                        QT_TR_NOOP("7th Degree")};
    for (int i = 0; i < 7; ++i)
        degrees[i]->setText(tr(names[i]));
}

TMScaHomKeyDrill *TMScaHomKeyDrillForm::homeKeyDrill() const
{
    // Unchecked cast: the drill passed to the constructor is taken to be a TMScaHomKeyDrill.
    return static_cast<TMScaHomKeyDrill *>(drill);
}

void TMScaHomKeyDrillForm::showDrill()
{
    TMScaHomKeyDrill *d = homeKeyDrill();
    question->setText(d->questionText);
    // All three groups are cleared, including those on the hidden page, so no selection carries
    // over from the previous question.
    m_answerGroup->uncheckAll();
    m_degreeGroup->uncheckAll();
    m_scaleGroup->uncheckAll();
    if (d->questionType == TMScaHomKeyDrill::HomeScale) {
        stackedWidget->setCurrentIndex(0);
        for (int i = 0; i < 6; ++i)
            answers[i]->setText(d->choiceTexts[i]);
    } else {
        stackedWidget->setCurrentIndex(1);
        for (int i = 0; i < 3; ++i)
            scales[i]->setText(i < d->parentScales.size() ? d->parentScales.at(i)->displayName() : QString());
    }
}

QString TMScaHomKeyDrillForm::isAnswerComplete()
{
    TMScaHomKeyDrill *d = homeKeyDrill();
    // A negative id means nothing is checked. The degree page needs both a degree and a scale
    // before it counts as complete.
    const bool missing = d->questionType == TMScaHomKeyDrill::HomeScale
                             ? m_answerGroup->checkedId() < 0
                             : m_degreeGroup->checkedId() < 0 || m_scaleGroup->checkedId() < 0;
    return missing ? tr("You have not selected an answer!") : QString();
}

void TMScaHomKeyDrillForm::storeAnswer()
{
    TMScaHomKeyDrill *d = homeKeyDrill();
    // Only the fields of the current question type are written; the others keep the zeros set by
    // resetQuestion.
    if (d->questionType == TMScaHomKeyDrill::Degree) {
        d->chosenDegree = m_degreeGroup->checkedId();
        d->chosenParent = m_scaleGroup->checkedId();
    } else {
        d->chosenChoice = m_answerGroup->checkedId();
    }
}
