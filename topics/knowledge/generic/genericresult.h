#pragma once
// The result frame of a library question: under "Correct Answer" what was right, under "Your Answer"
// the student's wrong answer, each made of result groups.
#include <QFrame>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TGenericTopicResultGroup;

class TGenericDrillResult : public QFrame
{
    Q_OBJECT
public:
    explicit TGenericDrillResult(QWidget *parent);

    // A further group under "Correct Answer".
    TGenericTopicResultGroup *addCorrectGroup();

    int extraWidth = 0;
    int pageHeight = 0;
    int pageWidth = 0;

    QVBoxLayout *mainLayout = nullptr;
    QLabel *message = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *scrollLayout = nullptr;
    QWidget *correctGroup = nullptr;
    QLabel *correctIcon = nullptr;
    QLabel *correctSection = nullptr;
    QWidget *correctList = nullptr;
    QVBoxLayout *correctLayout = nullptr;
    TGenericTopicResultGroup *correct = nullptr;
    QWidget *incorrectGroup = nullptr;
    QLabel *incorrectIcon = nullptr;
    QLabel *incorrectSection = nullptr;
    QWidget *incorrectList = nullptr;
    QVBoxLayout *incorrectLayout = nullptr;
    TGenericTopicResultGroup *incorrect = nullptr;
};
