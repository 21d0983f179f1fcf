/*
 * Builds the solfege drill window and links it to TMSolDrill. showDrill loads the current sign's
 * picture and relabels the seven buttons with the drill's syllables. isAnswerComplete requires a
 * checked button, and storeAnswer writes the checked button's id, which is the degree, into the
 * drill.
 */
#include "topics/pitch/solfege/soldrillform.h"

#include "records/catalogue/solfege.h"
#include "topics/pitch/solfege/soldrill.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>

TMSolDrillForm::TMSolDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TMSolDrillForm"));
    resize(500, 300);
    setMinimumWidth(500);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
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
    // Expanding spacers above and below the picture keep it centred vertically as the window
    // grows.
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    imgQuestion = new QLabel(this);
    imgQuestion->setObjectName(QStringLiteral("imgQuestion"));
    imgQuestion->setAlignment(Qt::AlignCenter);
    // Placeholder text until showDrill sets a pixmap on the label.
    imgQuestion->setText(QStringLiteral("TextLabel"));
    grid->addWidget(imgQuestion, 3, 0);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);

    rGrpScaleDegrees = new QGroupBox(this);
    rGrpScaleDegrees->setObjectName(QStringLiteral("rGrpScaleDegrees"));
    auto *buttons = new QGridLayout(rGrpScaleDegrees);
    buttons->setObjectName(QStringLiteral("gridLayout"));
    m_answers = new TButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        degreeButtons[i] = new QRadioButton(rGrpScaleDegrees);
        degreeButtons[i]->setObjectName(QStringLiteral("rGrpScaleDegrees%1").arg(i + 1));
        // Degrees 1 to 4 fill rows 0 to 3 of column 0, and degrees 5 to 7 fill rows 0 to 2 of
        // column 1. For example, i = 5 goes to row 1, column 1.
        buttons->addWidget(degreeButtons[i], i < 4 ? i : i - 4, i < 4 ? 0 : 1);
        // With no button checked, checkedId is -1.
        m_answers->addButton(degreeButtons[i], i + 1);
        // Tab order follows the degrees 1 to 7 instead of the two-column layout.
        if (i > 0)
            setTabOrder(degreeButtons[i - 1], degreeButtons[i]);
    }
    grid->addWidget(rGrpScaleDegrees, 7, 0);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 8, 0);
    retranslate();
}

TMSolDrill *TMSolDrillForm::solDrill() const
{
    return static_cast<TMSolDrill *>(drill);
}

void TMSolDrillForm::retranslate()
{
    question->setText(tr("What scale degree does this hand sign represent?"));
    rGrpScaleDegrees->setTitle(tr("Answers"));
    static const char *const names[] = {QT_TR_NOOP("Do"), QT_TR_NOOP("Re"), QT_TR_NOOP("Mi"), QT_TR_NOOP("Fa"),
                                        QT_TR_NOOP("So"), QT_TR_NOOP("La"), QT_TR_NOOP("Ti")};
    // The drill options' syllables replace these once a question is shown.
    if (solDrill()->questionDegree == 0)
        for (int i = 0; i < 7; ++i)
            degreeButtons[i]->setText(tr(names[i]));
}

void TMSolDrillForm::showDrill()
{
    TMSolDrill *d = solDrill();
    QPixmap picture;
    if (d->sign)
        picture.loadFromData(d->sign->picture);
    imgQuestion->setPixmap(picture);
    // Unchecks the previous answer so that a new question counts as unanswered.
    m_answers->uncheckAll();
    for (int i = 0; i < 7; ++i)
        degreeButtons[i]->setText(d->syllable(i + 1));
}

QString TMSolDrillForm::isAnswerComplete()
{
    return m_answers->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMSolDrillForm::storeAnswer()
{
    // Stores -1 when nothing is checked, which the drill's result page shows as no answer.
    solDrill()->answeredDegree = m_answers->checkedId();
}
