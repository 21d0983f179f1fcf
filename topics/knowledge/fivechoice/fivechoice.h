#pragma once
// What the concepts, symbols and terms topics share: a catalogue record with eight rated answers gives
// one question of five places (its correct answer and four wrong ones), and a drill window with
// "Define:" above the boxed question, five exclusive answer buttons and Submit.
#include "runtime/drillform.h"

#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TButtonGroup;
class TDrillButtonBox;

namespace fivechoice {

// Whether a record can make a question: eight non-blank answers and exactly one rated 1. Records that
// break this would show no right answer or two; they are left out of generation.
bool usable(const QString (&answers)[8], const int ratings[8]);

// The placement of the concepts and terms: the correct answer (a random one rated 1) in a random place,
// then four distinct other answers drawn evenly from the seven, each in a random free place. False
// when the record has no answer rated 1.
bool placeRandomly(const QString (&texts)[8], const int ratings[8], QString (&choices)[5], int &correctIndex);

// The placement of the symbols: the answer rated 1 in a random place, then the places 0 to 4 in order
// each take a random entry out of the list of the other answers.
bool placeInOrder(const QString (&texts)[8], const int ratings[8], QString (&choices)[5], int &correctIndex);

} // namespace fivechoice

// The window of the five-choice topics; each topic says what its question shows and its texts.
class TFiveChoiceDrillForm : public TDrillForm
{
    Q_OBJECT
public:
    TFiveChoiceDrillForm(TDrill *drill, QWidget *parent);

    // The place (0-4) of the checked button, -1 for none.
    int checkedPlace() const;
    // New texts in the five places, none checked.
    void setChoices(const QString (&texts)[5]);

    QToolButton *btnHelp = nullptr;
    QLabel *label = nullptr;
    QFrame *instructionsBox = nullptr;
    QLabel *question = nullptr;
    QGroupBox *LMDGroupBox2 = nullptr;
    QRadioButton *answers[5] = {};
    TDrillButtonBox *drillButtons = nullptr;
    TButtonGroup *group = nullptr;
};
