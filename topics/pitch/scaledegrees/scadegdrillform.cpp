/*
 * Shows a scale-degree question and collects its answer. A stacked widget holds two pages: one
 * note above radio buttons for degree questions, and a melody with a text box under each note.
 * showDrill sets up the separate solfege ladder from the drill's flags, then fills the page for
 * the question type. Input arrives through a button group keyed by degree, through digit boxes
 * limited to 1–7, or through ladder picks written into the current box. m_currentBox tracks that
 * box and is kept in step by setCurrentBox, focus events and edits. storeAnswer copies answers
 * into the drill, except ladder picks, which are stored as they are made.
 */
#include "topics/pitch/scaledegrees/scadegdrillform.h"

#include "instruments/devices/solfegewidget.h"
#include "instruments/devices/toolwindow.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "topics/pitch/scaledegrees/scadegdrill.h"
#include "uiwidgets/tdrillbuttonbox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TMScaDegDrillForm::TMScaDegDrillForm(TDrill *drill, QWidget *parent)
    : TDrillForm(drill, parent,
                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                     | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TMScaDegDrillForm"));
    resize(646, 444);
    setMinimumSize(550, 350);
    // Being exclusive, the group allows one checked degree; checkedId is -1 until one is picked.
    m_degreeButtons = new QButtonGroup(this);
    m_degreeButtons->setExclusive(true);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_3"));
    instructions2 = new QLabel(this);
    instructions2->setObjectName(QStringLiteral("instructions2"));
    instructions2->setWordWrap(true);
    instructions2->setProperty("style", QStringLiteral("topicInstructions"));
    top->addWidget(instructions2, 1);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("..."));
    top->addWidget(btnHelp, 0, Qt::AlignRight);
    grid->addLayout(top, 0, 0);

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *pageQ1 = new QWidget(stackedWidget);
    pageQ1->setObjectName(QStringLiteral("pageQ1"));
    auto *q1Layout = new QVBoxLayout(pageQ1);
    q1Layout->setObjectName(QStringLiteral("verticalLayout_2"));
    q1Layout->setSpacing(9);
    q1Layout->setContentsMargins(0, 0, 0, 0);
    instructions1 = new QLabel(pageQ1);
    instructions1->setObjectName(QStringLiteral("instructions1"));
    instructions1->setAlignment(Qt::AlignCenter);
    instructions1->setProperty("style", QStringLiteral("topicInstructions"));
    q1Layout->addWidget(instructions1);
    auto *noteRow = new QHBoxLayout;
    noteRow->setObjectName(QStringLiteral("horizontalLayout"));
    noteRow->addStretch(1);
    q1NotationPiece = new TNotation(pageQ1);
    q1NotationPiece->setObjectName(QStringLiteral("q1NotationPiece"));
    q1NotationPiece->setMinimumSize(300, 150);
    q1NotationPiece->setFocusPolicy(Qt::NoFocus);
    q1NotationPiece->setFrameShape(QFrame::Box);
    noteRow->addWidget(q1NotationPiece);
    noteRow->addStretch(1);
    q1Layout->addLayout(noteRow);
    rGrpQ1 = new QGroupBox(pageQ1);
    rGrpQ1->setObjectName(QStringLiteral("rGrpQ1"));
    // This first layout is only a placeholder; showDegreeQuestion deletes it and builds a new one
    // for each question.
    new QGridLayout(rGrpQ1);
    q1Layout->addWidget(rGrpQ1);
    stackedWidget->addWidget(pageQ1);

    auto *pageQ2 = new QWidget(stackedWidget);
    pageQ2->setObjectName(QStringLiteral("pageQ2"));
    auto *q2Layout = new QVBoxLayout(pageQ2);
    q2Layout->setObjectName(QStringLiteral("verticalLayout"));
    q2Layout->setSpacing(8);
    q2Layout->setContentsMargins(0, 0, 0, 0);
    q2NotationPiece = new TNotation(pageQ2);
    q2NotationPiece->setObjectName(QStringLiteral("q2NotationPiece"));
    q2NotationPiece->setFocusPolicy(Qt::NoFocus);
    q2NotationPiece->setFrameShape(QFrame::Box);
    q2Layout->addWidget(q2NotationPiece);
    stackedWidget->addWidget(pageQ2);
    grid->addWidget(stackedWidget, 2, 0);

    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::Submit);
    grid->addWidget(drillButtons, 3, 0);

    // The ladder is its own tool window, hidden until a solfege melody question shows it. Its note
    // events arrive in solfegeEvent.
    m_ladder = new TSolfegeWidget(this, TToolWindow::deviceWindowFlags());
    m_ladder->setObjectName(QStringLiteral("solfegeLadder"));
    m_ladder->hide();
    connect(m_ladder, &TSolfegeWidget::solfegeEvent, this, &TMScaDegDrillForm::solfegeEvent);
    setSolfegeWindow(m_ladder);
    // One digit 1 to 7: a range validator would let 8 and 9 through as unfinished input.
    m_digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-7]")), this);
    retranslate();
}

TMScaDegDrill *TMScaDegDrillForm::degreeDrill() const
{
    // The cast relies on this form having been built for a TMScaDegDrill.
    return static_cast<TMScaDegDrill *>(drill);
}

void TMScaDegDrillForm::retranslate()
{
    // The placeholder is set only while a label is empty, so retranslating does not overwrite a
    // question's instructions.
    if (instructions2->text().isEmpty())
        instructions2->setText(tr("instructions placeholder"));
    if (instructions1->text().isEmpty())
        instructions1->setText(tr("instructions placeholder"));
    rGrpQ1->setTitle(tr("Scale Degrees"));
}

void TMScaDegDrillForm::showDrill()
{
    TMScaDegDrill *d = degreeDrill();
    // The ladder gets a copy of the drill's solfege options with the drill's show and enable flags
    // applied.
    TSolfegeLadderOptions ladderOptions(d->options.solfege);
    ladderOptions.ladderShown = d->ladderShown;
    ladderOptions.ladderEnabled = d->ladderEnabled;
    m_ladder->setSolfegeOptions(ladderOptions);
    m_ladder->setEnabled(d->ladderEnabled);
    m_ladder->setVisible(d->ladderShown);
    if (d->questionType == TMScaDegDrill::DegreeQuestion)
        showDegreeQuestion();
    else
        showMelodyQuestion();
    // Degree and melody questions differ in size: the window is fitted to every question anew.
    d->fitWindowOnFirstShow = false;
    adjustSize();
}

void TMScaDegDrillForm::showDegreeQuestion()
{
    TMScaDegDrill *d = degreeDrill();
    stackedWidget->setCurrentIndex(0);
    instructions1->setText(d->instructions);
    instructions2->hide();
    // The offered degrees change with each question, so the old buttons and their layout are
    // removed before new ones are made.
    for (QAbstractButton *b : m_degreeButtons->buttons()) {
        m_degreeButtons->removeButton(b);
        delete b;
    }
    delete rGrpQ1->layout();
    auto *layout = new QGridLayout(rGrpQ1);
    const int n = d->choices.size();
    // Buttons go in two columns, the first half on the left. For example, with n=5, half=3:
    // buttons 0–2 fill column 0, rows 0–2, and buttons 3–4 fill column 1, rows 0–1.
    const int half = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        auto *button = new QRadioButton(rGrpQ1);
        button->setObjectName(QStringLiteral("rbMulti%1").arg(i));
        button->setText(d->degreeText(d->choices.at(i)));
        layout->addWidget(button, i < half ? i : i - half, i < half ? 0 : 1);
        // The button id is the degree itself, so checkedId hands storeAnswer the degree directly.
        m_degreeButtons->addButton(button, d->choices.at(i));
        if (i == 0)
            button->setFocus();
    }
    scaledegrees::fillScore(q1NotationPiece, d->notes, d->clef, d->key, false, false);
}

void TMScaDegDrillForm::showMelodyQuestion()
{
    TMScaDegDrill *d = degreeDrill();
    stackedWidget->setCurrentIndex(1);
    // Melodies use the multi-system layout with the time signature drawn, unlike the single note
    // on the first page.
    scaledegrees::fillScore(q2NotationPiece, d->notes, d->clef, d->key, true, true);
    q2NotationPiece->score()->systemMarginBottom = 0;
    TNotationEventWidgetOptions options;
    options.kind = 1;
    m_boxes.clear();
    // Only the line edits among the created widgets become answer boxes, kept in the order they
    // are returned.
    for (QWidget *w : q2NotationPiece->createEventWidgets(options))
        if (auto *box = qobject_cast<QLineEdit *>(w))
            m_boxes << box;
    const bool syllables = d->answeredWithSyllables();
    for (QLineEdit *box : m_boxes) {
        box->setAlignment(Qt::AlignCenter);
        box->installEventFilter(this);
        // Syllable boxes are read-only, because the ladder writes into them. Digit boxes take one
        // character through the validator and move on after each edit.
        if (syllables) {
            box->setMaxLength(100);
            box->setReadOnly(true);
            box->setMinimumWidth(30);
        } else {
            box->setMaxLength(1);
            box->setValidator(m_digits);
            connect(box, &QLineEdit::textEdited, this, &TMScaDegDrillForm::lineEdit_textEdited);
        }
    }
    instructions2->setText(d->instructions);
    instructions2->show();
    m_ladder->clearHighlights();
    // The first box becomes current, so the first ladder pick or digit lands under the first note.
    setCurrentBox(0);
}

void TMScaDegDrillForm::setCurrentBox(int index)
{
    // The index is stored even when it is out of range; then no box gets focus.
    m_currentBox = index;
    if (index < 0 || index >= m_boxes.size())
        return;
    QLineEdit *box = m_boxes.at(index);
    q2NotationPiece->ensureWidgetVisible(box, 200, 200);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void TMScaDegDrillForm::focusNextBox()
{
    if (m_boxes.isEmpty())
        return;
    // After the last box, focus wraps back to the first.
    setCurrentBox(m_currentBox + 1 < m_boxes.size() ? m_currentBox + 1 : 0);
}

void TMScaDegDrillForm::lineEdit_textEdited()
{
    const int index = m_boxes.indexOf(qobject_cast<QLineEdit *>(sender()));
    if (m_boxes.isEmpty())
        return;
    // A sender that is not a box gives -1 and sends focus to box 0. With three boxes, an edit in
    // box 2 also wraps to 0.
    setCurrentBox(index >= 0 && index + 1 < m_boxes.size() ? index + 1 : 0);
}

void TMScaDegDrillForm::solfegeEvent(TNoteName noteName, int octave, bool noteOn)
{
    Q_UNUSED(octave)
    if (!noteOn)
        return;
    TMScaDegDrill *d = degreeDrill();
    // Letters decide: a chromatic rung enters the degree of its letter.
    const int degree = d->key.degreeOfLetter(noteName);
    if (degree < 1 || m_currentBox < 0 || m_currentBox >= m_boxes.size())
        return;
    // answers is padded with zeros up to the current box so the index is valid. For example,
    // current box 3 with no answers yet gives {0,0,0,0} before the degree is written. Unfilled
    // zeros show as "?" on the result page.
    while (d->answers.size() <= m_currentBox)
        d->answers << 0;
    d->answers[m_currentBox] = degree;
    m_boxes.at(m_currentBox)->setText(d->degreeText(degree));
    focusNextBox();
}

bool TMScaDegDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Space, plus and zero never reach an answer box.
        if (key == Qt::Key_Space || key == Qt::Key_Plus || key == Qt::Key_0)
            return true;
    }
    // Clicking or tabbing into a box makes it current, so the next ladder pick goes there.
    if (event->type() == QEvent::FocusIn) {
        const int index = m_boxes.indexOf(qobject_cast<QLineEdit *>(watched));
        if (index >= 0 && index != m_currentBox) {
            m_currentBox = index;
            q2NotationPiece->ensureWidgetVisible(m_boxes.at(index), 200, 200);
            m_boxes.at(index)->selectAll();
        }
    }
    return TDrillForm::eventFilter(watched, event);
}

QString TMScaDegDrillForm::isAnswerComplete()
{
    if (degreeDrill()->questionType == TMScaDegDrill::MelodyQuestion) {
        // Ladder boxes count as filled once a syllable has been written into them.
        for (QLineEdit *box : m_boxes)
            if (box->text().isEmpty())
                return tr("You must enter a scale degree in each box!");
        return QString();
    }
    return m_degreeButtons->checkedId() < 0 ? tr("You have not selected an answer!") : QString();
}

void TMScaDegDrillForm::storeAnswer()
{
    TMScaDegDrill *d = degreeDrill();
    if (d->questionType == TMScaDegDrill::DegreeQuestion) {
        // The checked id is the degree, as set when the buttons were made.
        d->answers = {m_degreeButtons->checkedId()};
        return;
    }
    // Ladder answers were stored as they were picked.
    if (d->answeredWithSyllables())
        return;
    d->answers.clear();
    for (QLineEdit *box : m_boxes)
        d->answers << box->text().toInt();
}
