/*
 * Holds what the five-choice topics share. usable screens a catalogue record, and placeRandomly or
 * placeInOrder then fills the five places from its eight answers and reports where the correct one
 * went. Both placement functions clear the places first and return false when they cannot build a
 * question. TFiveChoiceDrillForm lays out the window and registers its buttons under ids 0 to 4,
 * so the checked id is also the place index.
 */
#include "topics/knowledge/fivechoice/fivechoice.h"

#include "core/random.h"
#include "records/catalogue/term.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fivechoice {

bool usable(const QString (&answers)[8], const int ratings[8])
{
    // Example: all eight answers filled and ratings {0,1,0,0,0,0,0,0} give a count of 1 and true.
    // A second 1, or an answer of only spaces, gives false.
    int correct = 0;
    for (int i = 0; i < 8; ++i) {
        if (answers[i].trimmed().isEmpty())
            return false;
        correct += ratings[i] == 1 ? 1 : 0;
    }
    return correct == 1;
}

bool placeRandomly(const QString (&texts)[8], const int ratings[8], QString (&choices)[5], int &correctIndex)
{
    // Every place is cleared first, so a failed call never leaves the texts of an earlier
    // question.
    for (QString &c : choices)
        c.clear();
    const int right = randomIndexWithRating(ratings, 1);
    if (right < 0)
        return false;
    bool used[8] = {false, false, false, false, false, false, false, false};
    bool filled[5] = {false, false, false, false, false};
    // The correct answer is placed before any wrong one, so the four wrong draws only fill the
    // remaining places.
    correctIndex = randomInt(5);
    choices[correctIndex] = texts[right];
    used[right] = filled[correctIndex] = true;
    for (int n = 0; n < 4; ++n) {
        // Draws from what is left, so each draw is even over the unused answers and free places.
        QList<int> answersLeft;
        QList<int> placesLeft;
        // Answers rated 1 are never drawn as wrong ones. With exactly one rated 1, the first draw
        // picks from 7 answers and 4 free places, and the last draw picks from 4 answers and 1
        // place.
        for (int i = 0; i < 8; ++i)
            if (!used[i] && ratings[i] != 1)
                answersLeft << i;
        for (int i = 0; i < 5; ++i)
            if (!filled[i])
                placesLeft << i;
        // This fails when fewer than four answers are unrated. For example, five answers rated 1
        // leave only three, so the fourth draw finds none, and the places already filled stay
        // filled.
        if (answersLeft.isEmpty())
            return false;
        const int answer = answersLeft.at(randomInt(answersLeft.size()));
        const int place = placesLeft.at(randomInt(placesLeft.size()));
        choices[place] = texts[answer];
        used[answer] = filled[place] = true;
    }
    return true;
}

bool placeInOrder(const QString (&texts)[8], const int ratings[8], QString (&choices)[5], int &correctIndex)
{
    for (QString &c : choices)
        c.clear();
    // -1 means no answer rated 1 has been placed yet. Only the first one rated 1 is used; later
    // ones join neither the places nor the wrong list.
    correctIndex = -1;
    QStringList wrong;
    for (int i = 0; i < 8; ++i) {
        if (ratings[i] == 1 && correctIndex < 0) {
            correctIndex = randomInt(5);
            choices[correctIndex] = texts[i];
        } else if (ratings[i] != 1) {
            wrong << texts[i];
        }
    }
    // With exactly one answer rated 1 there are seven wrong answers, and the three not drawn are
    // simply left out.
    if (correctIndex < 0 || wrong.size() < 4)
        return false;
    // takeAt removes each drawn entry, so no wrong answer appears in two places.
    for (int place = 0; place < 5; ++place)
        if (place != correctIndex)
            choices[place] = wrong.takeAt(randomInt(wrong.size()));
    return true;
}

} // namespace fivechoice

// A dialog with a title bar and a close button, and a fixed-size frame on Windows.
TFiveChoiceDrillForm::TFiveChoiceDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(btnHelp, 0, Qt::AlignRight);
    // This stretch and the one after the box share the spare height, keeping the label and the
    // boxed question between the help button and the answers.
    layout->addStretch(1);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("style", QStringLiteral("topicInstructions"));
    layout->addWidget(label);
    instructionsBox = new QFrame(this);
    instructionsBox->setObjectName(QStringLiteral("instructionsBox"));
    instructionsBox->setFrameShape(QFrame::Box);
    instructionsBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto *box = new QVBoxLayout(instructionsBox);
    question = new QLabel(instructionsBox);
    question->setObjectName(QStringLiteral("question"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setProperty("style", QStringLiteral("topicQuestion"));
    box->addWidget(question);
    layout->addWidget(instructionsBox);
    layout->addStretch(1);
    LMDGroupBox2 = new QGroupBox(this);
    LMDGroupBox2->setObjectName(QStringLiteral("LMDGroupBox2"));
    LMDGroupBox2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    auto *column = new QVBoxLayout(LMDGroupBox2);
    column->setObjectName(QStringLiteral("verticalLayout"));
    // Each button's id is its place, 0 to 4; checkedPlace and setChoices rely on this.
    group = new TButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        answers[i] = new QRadioButton(LMDGroupBox2);
        answers[i]->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        column->addWidget(answers[i]);
        group->addButton(answers[i], i);
    }
    layout->addWidget(LMDGroupBox2);
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    layout->addWidget(drillButtons);
}

int TFiveChoiceDrillForm::checkedPlace() const
{
    // Because the ids were set to the place indices, the checked id is the place.
    return group->checkedId();
}

void TFiveChoiceDrillForm::setChoices(const QString (&texts)[5])
{
    for (int i = 0; i < 5; ++i)
        answers[i]->setText(texts[i]);
    // Unchecking here stops a button checked for the previous question from counting as an answer
    // to the new one.
    group->uncheckAll();
}
