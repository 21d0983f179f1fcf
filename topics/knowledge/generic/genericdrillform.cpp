/*
 * Shows one generic library question in a dialog and collects the student's answer to it.
 * buildForm lays out the instructions, an image, a shown score, the question text, a stacked input
 * (choices, notation entry or text), chord palettes and a note palette. showDrill reads the
 * question from the drill's TGenericDrillInfo, then fills or hides each part and picks the input
 * page by QUESTION_TYPE. It also sums m_width and m_height, which sizeHint turns into the
 * preferred size, and storeAnswer later copies the entered text or score back into the info before
 * the base form submits. Sound runs as a chain: playQuestion starts a starting sequence or media,
 * then the stop slots play the prompt. Tapping questions count taps until the tapping question
 * reports itself finished or a one-second timer runs out, and finishTapping then submits once.
 */
#include "topics/knowledge/generic/genericdrillform.h"

#include "instruments/chordpads/choprobuttons.h"
#include "instruments/chordpads/jazchoprobuttons.h"
#include "notation/notationbar.h"
#include "notation/notationevent.h"
#include "notation/notationmeasure.h"
#include "notation/notationvoice.h"
#include "notation/notationpart.h"
#include "notation/notationpitch.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "records/library/contentquestion.h"
#include "sound/front/audiosystem.h"
#include "sound/front/midihub.h"
#include "sound/midiplay.h"
#include "theory/duration.h"
#include "generators/harmonydata.h"
#include "topicsframework/drill.h"
#include "topics/knowledge/generic/genericdrillinfo.h"
#include "topics/knowledge/generic/notationcontroller.h"
#include "ui/uiutils.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/tdrillbuttonbox.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tplaycontrols.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Every text is looked up in the TGenericDrillForm translation context.
QString trForm(const char *text)
{
    return QCoreApplication::translate("TGenericDrillForm", text);
}

QString trN(const char *text, int n)
{
    // The translated text's %1 is replaced with n, e.g. n = 3 in the count-in text.
    return QCoreApplication::translate("TGenericDrillForm", text).arg(n);
}

// A dialog with title, maximize and close buttons; CustomizeWindowHint makes only the listed
// buttons appear.
constexpr Qt::WindowFlags genericWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                                        | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

// Teachers' texts are shown as typed.
QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The student's marks of a highlight question, event by event (a clicked note head marks its event),
// and for bar highlighting every measure holding a mark.
void copyHighlights(const TNotationScore &entered, TNotationScore &answer, bool bars)
{
    // Every level (part, measure, voice, event) loops only up to the smaller count of the two
    // scores, so scores of different shapes are never indexed past their ends.
    for (int p = 0; p < entered.partCount() && p < answer.partCount(); ++p) {
        const TNotationPart *from = entered.part(p);
        TNotationPart *to = answer.part(p);
        for (int m = 0; m < from->measureCount() && m < to->measureCount(); ++m) {
            const TNotationMeasure *fm = from->measureAt(m);
            TNotationMeasure *tm = to->measureAt(m);
            bool any = false;
            for (int v = 0; v < fm->voiceCount() && v < tm->voiceCount(); ++v) {
                const TNotationVoice *fv = fm->voiceAt(v);
                TNotationVoice *tv = tm->voiceAt(v);
                for (int e = 0; e < fv->eventCount() && e < tv->eventCount(); ++e) {
                    const TNotationEvent *fe = fv->event(e);
                    bool marked = fe->highlighted;
                    // An event counts as marked if the event itself or any one of its notes was
                    // highlighted.
                    for (int n = 0; n < fe->noteCount(); ++n)
                        marked = marked || fe->note(n)->highlighted;
                    tv->event(e)->highlighted = marked;
                    // Note marks in the answer are cleared, so only the event-level mark is left
                    // to assess.
                    for (int n = 0; n < tv->event(e)->noteCount(); ++n)
                        tv->event(e)->note(n)->highlighted = false;
                    any = any || marked;
                }
            }
            // With bar highlighting, a measure holding one marked event becomes highlighted even
            // if the measure itself was not clicked; without it, every measure mark in the answer
            // is cleared.
            tm->highlighted = bars ? (any || fm->highlighted) : false;
        }
    }
}

} // namespace

TGenericDrillForm::TGenericDrillForm(TDrill *drill, QWidget *parent) : TDrillForm(drill, parent, genericWindowFlags)
{
    // Every widget used below comes from buildForm, so it must run first.
    buildForm();
    btnHelp->hide();
    controller = new TNotationController(notationEnter, this);
    controller->setFiguredPalette(figuredPalette);
    controller->setJazzPalette(jazzPalette);
    // The widgets carry a dynamic "style" property; re-polishing makes the style sheet apply
    // selectors that depend on it.
    for (QWidget *w : {static_cast<QWidget *>(instructions), static_cast<QWidget *>(btnHelp)}) {
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    replayRestartsAnswer = true;
    if (drill)
        drill->spaceIsInput = true;
    // Both filters route presses on Submit and on the shown score to eventFilter, which turns them
    // into taps while a tapping question runs.
    drillButtons->button(TDrillButtonBox::Submit)->installEventFilter(this);
    notationShow->installEventFilter(this);
    notePalette->setOptions(TNotePaletteOptions(TNotePaletteOptions::AllButZoomMask));
    notationEnter->setNotePalette(notePalette);
    connect(choiceButtons, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TGenericDrillForm::choiceRadioClicked);
    // Single-shot, one second: midiPlayStopped starts it for tap drill type 1 and tapDelayedStop
    // then ends the question.
    m_tapStopTimer = new QTimer(this);
    m_tapStopTimer->setSingleShot(true);
    m_tapStopTimer->setInterval(1000);
    connect(m_tapStopTimer, &QTimer::timeout, this, &TGenericDrillForm::tapDelayedStop);
    // Sets the Submit label before any question is shown.
    retranslate();
}

TGenericDrillForm::~TGenericDrillForm() = default;

void TGenericDrillForm::buildForm()
{
    setObjectName(QStringLiteral("TGenericDrillForm"));
    resize(844, 764);
    // The white background applies only to the frame named main, which holds the scrolling
    // question content.
    setStyleSheet(QStringLiteral("#main {background: white; }"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_2"));
    instructions = plainLabel(this, "instructions");
    instructions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    instructions->setWordWrap(true);
    instructions->setProperty("style", QStringLiteral("topicInstructions"));
    top->addWidget(instructions);
    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    top->addWidget(btnHelp);
    column->addLayout(top);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 826, 499);
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    main = new QFrame(contents);
    main->setObjectName(QStringLiteral("main"));
    scrollLayout = new QVBoxLayout(main);
    scrollLayout->setObjectName(QStringLiteral("scrollLayout"));
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->addWidget(main);
    scrollArea->setWidget(contents);
    // Stretch 1 gives the scroll area all spare height; the other rows keep their hinted sizes.
    column->addWidget(scrollArea, 1);

    drillImage = new TLabelWidget(main);
    drillImage->setObjectName(QStringLiteral("drillImage"));
    drillImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    drillImage->setResizeImageToFit(true);
    scrollLayout->addWidget(drillImage);
    notationShow = new TNotation(main);
    notationShow->setObjectName(QStringLiteral("notationShow"));
    scrollLayout->addWidget(notationShow);
    questionText = plainLabel(main, "questionText");
    questionText->setWordWrap(true);
    questionText->setProperty("style", QStringLiteral("topicQuestion"));
    scrollLayout->addWidget(questionText);
    // Page order matters: index 0 holds choices, 1 notation entry and 2 text; showDrill switches
    // pages by widget, and the start page is text.
    input = new TStackedWidget(main);
    input->setObjectName(QStringLiteral("input"));
    input->setAdjustSizeToCurrent(true);
    pageChoices = new QWidget;
    pageChoices->setObjectName(QStringLiteral("pageChoices"));
    pageNotationEnter = new QWidget;
    pageNotationEnter->setObjectName(QStringLiteral("pageNotationEnter"));
    auto *enterLayout = new QVBoxLayout(pageNotationEnter);
    enterLayout->setObjectName(QStringLiteral("verticalLayout"));
    notationEnter = new TNotation(pageNotationEnter);
    notationEnter->setObjectName(QStringLiteral("notationEnter"));
    enterLayout->addWidget(notationEnter);
    pageTextEnter = new QWidget;
    pageTextEnter->setObjectName(QStringLiteral("pageTextEnter"));
    auto *textLayout = new QVBoxLayout(pageTextEnter);
    textLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    textEdit = new QTextEdit(pageTextEnter);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setAcceptRichText(false);
    textLayout->addWidget(textEdit);
    input->addWidget(pageChoices);
    input->addWidget(pageNotationEnter);
    input->addWidget(pageTextEnter);
    input->setCurrentIndex(2);
    scrollLayout->addWidget(input);

    // Index 0 is the figured-bass palette and 1 the jazz palette; setupNotationEntry switches
    // between them by index.
    chordPalettes = new TStackedWidget(this);
    chordPalettes->setObjectName(QStringLiteral("chordPalettes"));
    chordPalettes->setAdjustSizeToCurrent(true);
    auto *figuredPage = new QWidget;
    figuredPage->setObjectName(QStringLiteral("pageFiguredPalette"));
    auto *figuredLayout = new QVBoxLayout(figuredPage);
    figuredLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    figuredPalette = new TChoProButtons(figuredPage);
    figuredPalette->setObjectName(QStringLiteral("figuredPalette"));
    figuredLayout->addWidget(figuredPalette);
    auto *jazzPage = new QWidget;
    jazzPage->setObjectName(QStringLiteral("pageJazzPalette"));
    auto *jazzLayout = new QVBoxLayout(jazzPage);
    jazzLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    jazzPalette = new TJazChoProButtons(jazzPage);
    jazzPalette->setObjectName(QStringLiteral("jazzPalette"));
    jazzLayout->addWidget(jazzPalette);
    chordPalettes->addWidget(figuredPage);
    chordPalettes->addWidget(jazzPage);
    chordPalettes->setCurrentIndex(0);
    column->addWidget(chordPalettes);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    notePalette = new TfrmNotePalette(this);
    notePalette->setObjectName(QStringLiteral("notePalette"));
    notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    bottom->addWidget(notePalette);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    drillButtons = new TDrillButtonBox(this);
    drillButtons->setObjectName(QStringLiteral("drillButtons"));
    drillButtons->setDrillButtons(TDrillButtonBox::DrillButtons(15));
    bottom->addWidget(drillButtons);
    column->addLayout(bottom);

    // Button ids in this group are choice indexes, which choiceRadioClicked stores as the answer.
    choiceButtons = new TButtonGroup(this);
}

TGenericDrillInfo *TGenericDrillForm::info() const
{
    // Null when there is no drill or its library question is not a TGenericDrillInfo; callers
    // check before use.
    return drill ? qobject_cast<TGenericDrillInfo *>(drill->libraryQuestion) : nullptr;
}

void TGenericDrillForm::retranslate()
{
    QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit);
    if (!submit)
        return;
    TGenericDrillInfo *state = info();
    // Outside tapping the button reads Submit; while tapping it reads Tap once the tapping
    // question has started, and Start before that.
    if (!m_tapping)
        submit->setText(trForm("Submit"));
    else
        submit->setText(state && state->tappingQuestion.started ? trForm("Tap") : trForm("Start"));
}

// ---------------------------------------------------------------------------------------------
// Showing a question

void TGenericDrillForm::showDrill()
{
    TGenericDrillInfo *state = info();
    // Without a question the form is left exactly as it was.
    if (!state || !state->question)
        return;
    const TContentQuestion *q = state->question;
    // The metronome or music of the last question must not run into this one (its end would end it).
    stopSound();
    controller->clear();
    // The base size is 400 by 150, scaled when the device pixel ratio is above 1 (ratio 2 gives
    // 800 by 300); each shown part then adds height and may widen it.
    m_height = 150;
    m_width = 400;
    const qreal ratio = devicePixelRatioF();
    if (ratio > 1) {
        m_height = int(m_height * ratio);
        m_width = int(m_width * ratio);
    }
    m_tapping = q->QUESTION_TYPE == 9;
    m_submitted = false;
    m_tapStopTimer->stop();
    const QString title = TDuration::expandMarkup(q->DRILL_TITLE, state->usRhythmNames);
    // An empty title is replaced by a single space, so the window title is never set empty.
    setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    drillButtons->button(TDrillButtonBox::Submit)->setText(trForm("Submit"));

    if (q->INSTRUCTIONS.isEmpty()) {
        instructions->hide();
        instructions->clear();
    } else {
        QString text = TDuration::expandMarkup(q->INSTRUCTIONS, state->usRhythmNames);
        // The count-in note is added only for tap drill type 1 with at least one bar: 1 gives the
        // singular text, 3 gives "You have 3 bars count-in."
        if (m_tapping && q->TAP_DRILL_TYPE == 1 && q->TAP_COUNTIN_BARS > 0)
            text += q->TAP_COUNTIN_BARS == 1 ? trForm("\n\nYou have a 1 bar count-in.")
                                             : trN("\n\nYou have %1 bars count-in.", q->TAP_COUNTIN_BARS);
        instructions->setText(text);
        instructions->show();
        // Polishing first makes sizeHint use the styled font; the help button is hidden in the
        // constructor, so its term adds nothing unless it is shown again.
        instructions->ensurePolished();
        m_height += instructions->sizeHint().height();
        m_width = qMax(m_width, instructions->sizeHint().width() + (btnHelp->isVisible() ? btnHelp->width() * 3 / 2 : 0));
    }

    if (state->questionImage.isNull()) {
        drillImage->hide();
        drillImage->clear();
    } else {
        const QPixmap pixmap = QPixmap::fromImage(state->questionImage);
        drillImage->setPixmap(pixmap);
        drillImage->setAlignment(Qt::Alignment(132));
        // The minimum height is the smaller of MIN_IMAGE_HEIGHT and the picture's height (e.g. 200
        // and 120 give 120). That height is also the stretch factor, so the image and the score
        // share spare space in proportion to their heights.
        const int h = qMin(q->MIN_IMAGE_HEIGHT, pixmap.height());
        drillImage->setMinimumHeight(h);
        drillImage->setMinimumWidth(drillImage->minimumWidthForImage());
        scrollLayout->setStretchFactor(drillImage, h);
        m_height += h;
        m_width = qMax(m_width, drillImage->minimumWidth());
        drillImage->show();
    }

    if (state->showScore->partCount() > 0) {
        notationShow->show();
        TNotationScore *shown = notationShow->score();
        shown->setMinimumSizeFromContents(true);
        shown->copyFrom(*state->showScore, true, false, true);
        notationShow->refresh();
        // 50 pixels of margin are added to the width the score needs.
        const int w = notationShow->requiredWidth(true) + 50;
        int hc = notationShow->minimumSizeHint().height();
        int wc = w;
        const QWidget *anchor = anchorWindow();
        // A multi-line justified score wider than the anchor window's contents minus 100 is capped
        // to that window's contents less 100 in both directions.
        if (shown->justified == bkMulti && anchor && w > anchor->contentsRect().width() - 100) {
            hc = anchor->contentsRect().height() - 100;
            wc = anchor->contentsRect().width() - 100;
        }
        scrollLayout->setStretchFactor(notationShow, hc);
        m_height += hc;
        m_width = qMax(m_width, wc);
    } else {
        notationShow->clear();
        notationShow->hide();
    }

    if (q->QUESTION_TEXT.isEmpty()) {
        questionText->clear();
        questionText->hide();
    } else {
        questionText->setText(TDuration::expandMarkup(q->QUESTION_TEXT, state->usRhythmNames));
        questionText->show();
    }

    // The note palette starts hidden and setupNotationEntry shows it for types 2 and 3.
    // m_inputStretch starts at 1 and grows as each input builder adds its height.
    notePalette->hide();
    m_inputStretch = 1;
    QPushButton *playAnswerButton = drillButtons->button(TDrillButtonBox::PlayAnswer);
    // Type 0 builds choices, 1 shows the text editor, 2, 3, 4 and 7 use notation entry, and 9 is
    // tapping with no input page; any other type leaves the input as it was.
    switch (q->QUESTION_TYPE) {
    case 0:
        input->show();
        input->setCurrentWidget(pageChoices);
        chordPalettes->hide();
        buildChoices();
        break;
    case 1:
        input->show();
        input->setCurrentWidget(pageTextEnter);
        chordPalettes->hide();
        textEdit->clear();
        playAnswerButton->hide();
        removeChoices();
        break;
    case 2:
    case 3:
    case 4:
    case 7:
        input->show();
        input->setCurrentWidget(pageNotationEnter);
        setupNotationEntry();
        removeChoices();
        break;
    case 9:
        input->hide();
        chordPalettes->hide();
        playAnswerButton->hide();
        // Tap drill type 0 starts with Tap; the others start with Start, because their first press
        // begins playback.
        drillButtons->button(TDrillButtonBox::Submit)->setText(q->TAP_DRILL_TYPE != 0 ? trForm("Start") : trForm("Tap"));
        removeChoices();
        break;
    default:
        break;
    }
    scrollLayout->setStretchFactor(input, m_inputStretch);
    m_height += m_inputStretch;
    drillButtons->button(TDrillButtonBox::ClearAnswer)->setVisible(state->clearAllowed);
    drillButtons->button(TDrillButtonBox::Replay)
        ->setVisible(!(m_tapping && q->TAP_DRILL_TYPE == 1) && state->hasSound);
    if (state->tempoAdjustable) {
        // For tapping questions the tempo is taken from the tapping sequence; other questions get
        // the default tempo.
        if (m_tapping)
            setPlayTempoFromMidi(state->tappingSequence, QStringLiteral("S"));
        else
            applyDefaultTempo();
    }
    // Run after the widgets are set, because it starts the question's sound or readies tapping and
    // changes the Submit label.
    resetAnswer();
    if (QLayout *l = layout()) {
        // The layout is recomputed at once, so sizeHint below sees the widgets just shown or
        // hidden.
        l->invalidate();
        l->activate();
    }
    setPreferredSize(sizeHint());
}

QSize TGenericDrillForm::sizeHint() const
{
    // e adds 20 pixels scaled by the notation scale plus both side margins (scale 1 and margin 9
    // give 38). The floor is 400 by 300 scaled.
    const double s = notationScale();
    const int m = layout() ? 2 * layout()->contentsMargins().left() : 0;
    const int e = int(20 * s + m);
    // The layout's own hint, not the preferred size set from this hint (which would only ever grow).
    const QSize base = layout() ? layout()->sizeHint() : QSize(0, 0);
    const int width = qMax(qMax(base.width(), e + m_width), int(std::lround(400 * s)));
    const int height = qMax(qMax(base.height(), e + m_height), int(std::lround(300 * s)));
    return QSize(width, height);
}

void TGenericDrillForm::buildChoices()
{
    // Called only from showDrill for type 0 questions, after the state and question were checked.
    TGenericDrillInfo *state = info();
    const TContentQuestion *q = state->question;
    // Repaints are held off while the choice widgets are torn down and rebuilt.
    TUpdatesDisabler disabler(pageChoices);
    removeChoices();
    drillButtons->button(TDrillButtonBox::PlayAnswer)->hide();
    auto *pageLayout = qobject_cast<QVBoxLayout *>(pageChoices->layout());
    // The page's layout is made once, with a trailing stretch; every rebuild inserts its new
    // container at index 0, above that stretch.
    if (!pageLayout) {
        pageLayout = new QVBoxLayout(pageChoices);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        // Choices sit at the top of the page rather than spread over it.
        pageLayout->addStretch(1);
    }
    choicesContainer = new QWidget(pageChoices);
    choicesContainer->setObjectName(QStringLiteral("choices"));
    auto *grid = new QGridLayout(choicesContainer);
    grid->setContentsMargins(0, 0, 0, 0);
    pageLayout->insertWidget(0, choicesContainer);
    // At least one column, even when CHOICE_COLUMNS is 0 or negative.
    const int c = qMax(1, q->CHOICE_COLUMNS);
    const int n = state->choices.size();
    // Sized for three grid columns per choice column; the text and play layouts use only the first
    // c entries.
    QVector<int> columnWidth(3 * c, 0);
    const int type = q->CHOICE_EXTRACT_TYPE;
    auto makeRadio = [&](int i, bool withText) {
        auto *radio = new QRadioButton(choicesContainer);
        radio->setObjectName(QStringLiteral("choice%1").arg(i));
        if (withText)
            radio->setText(state->choices.at(i)->text);
        choiceButtons->addButton(radio, i);
        return radio;
    };
    // Text choices fill the grid row by row: with c = 3, choice 4 goes to row 1, column 1.
    if (type == 0) {
        for (int i = 0; i < n; ++i) {
            QRadioButton *radio = makeRadio(i, true);
            grid->addWidget(radio, i / c, i % c);
            columnWidth[i % c] = qMax(columnWidth[i % c], radio->sizeHint().width());
        }
    } else if (type == 1 || type == 4 || (type == 3 && q->CHOICE_NOTATION_OPTION == 2)) {
        for (int i = 0; i < n; ++i) {
            TGenericChoice *choice = state->choices.at(i);
            auto *play = new TPlayControls(choicesContainer);
            play->setObjectName(QStringLiteral("choicePlay%1").arg(i));
            // Type 3 plays the choice's score when it has bars; the other types play the choice's
            // media.
            if (type == 3) {
                if (choice->score && choice->score->barCount() > 0)
                    play->setNotation(choice->score.get());
            } else if (choice->media) {
                play->setExtract(choice->media);
            }
            grid->addWidget(play, i / c, 2 * (i % c));
            // The radio shows the choice text only when DRILL_SHOW_LABELS is nonzero.
            QRadioButton *radio = makeRadio(i, q->DRILL_SHOW_LABELS != 0);
            grid->addWidget(radio, i / c, 2 * (i % c) + 1);
            columnWidth[i % c] = qMax(columnWidth[i % c],
                                      radio->sizeHint().width() + play->sizeHint().width() + grid->horizontalSpacing());
            grid->setColumnStretch(2 * (i % c), 0);
            grid->setColumnStretch(2 * (i % c) + 1, 1);
        }
    } else {
        // Notation and image choices go in rows of c choices with three columns each: play
        // controls (type 3 with option 0), radio, then content. Labels go in a row above when
        // DRILL_SHOW_LABELS is 2 and below when it is 3, each label row adding 24 to the input
        // stretch.
        int row = 0;
        for (int first = 0; first < n; first += c) {
            const int last = qMin(n, first + c);
            if (q->DRILL_SHOW_LABELS == 2) {
                for (int i = first; i < last; ++i) {
                    auto *label = plainLabel(choicesContainer, "choiceLabel");
                    label->setWordWrap(true);
                    label->setText(state->choices.at(i)->text);
                    grid->addWidget(label, row, 3 * (i - first) + 2, Qt::Alignment(65));
                }
                m_inputStretch += 24;
                ++row;
            }
            int rowHeight = 0;
            int rowWidth = 0;
            for (int i = first; i < last; ++i) {
                TGenericChoice *choice = state->choices.at(i);
                const int col = 3 * (i - first);
                // Here the radio carries the text only when DRILL_SHOW_LABELS is 1; modes 2 and 3
                // put it in separate labels.
                QRadioButton *radio = makeRadio(i, q->DRILL_SHOW_LABELS == 1);
                grid->addWidget(radio, row, col + 1);
                int contentWidth = 0;
                if (type == 3) {
                    if (q->CHOICE_NOTATION_OPTION == 0) {
                        auto *play = new TPlayControls(choicesContainer);
                        play->setNotation(choice->score.get());
                        grid->addWidget(play, row, col);
                    }
                    auto *notation = new TNotation(choicesContainer);
                    notation->setObjectName(QStringLiteral("choiceNotation%1").arg(i));
                    TNotationScore *score = notation->score();
                    score->setMinimumSizeFromContents(true);
                    if (choice->score)
                        score->copyFrom(*choice->score, true, false, true);
                    score->partNamesDraw = q->CHOICE_NOTATION_SHOW_PART_NAMES;
                    // A multi-line justified choice is shown on a single line.
                    if (score->justified == bkMulti)
                        score->justified = bkSingle;
                    // Editing is switched off, so a click only raises Clicked, which selects this
                    // choice.
                    notation->setMouseMode(mmNothing, true);
                    // choiceNotationClicked and markNotationChoices read this index back.
                    notation->setProperty("choiceIndex", i);
                    notation->refresh();
                    connect(notation, &TNotation::Clicked, this, &TGenericDrillForm::choiceNotationClicked);
                    choiceNotations << notation;
                    grid->addWidget(notation, row, col + 2);
                    contentWidth = notation->requiredWidth(false) + 50;
                    rowHeight = qMax(rowHeight, notation->sizeHint().height());
                } else {
                    auto *image = new TLabelWidget(choicesContainer);
                    image->setObjectName(QStringLiteral("choiceImage%1").arg(i));
                    QPixmap pixmap;
                    // A load failure leaves a null pixmap, whose width and height are 0.
                    pixmap.loadFromData(choice->imageData);
                    image->setPixmap(pixmap);
                    image->setIntValue(i);
                    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                    image->setResizeImageToFit(true);
                    image->setMinimumHeight(qMin(q->MIN_IMAGE_HEIGHT, pixmap.height()));
                    image->setMinimumWidth(image->minimumWidthForImage());
                    connect(image, &TLabelWidget::clicked, this, &TGenericDrillForm::choiceImageClicked);
                    grid->addWidget(image, row, col + 2);
                    contentWidth = pixmap.width();
                    rowHeight = qMax(rowHeight, qMax(pixmap.height(), q->MIN_IMAGE_HEIGHT));
                }
                columnWidth[col + 2] = qMax(columnWidth[col + 2], contentWidth);
                rowWidth += radio->sizeHint().width() + contentWidth;
            }
            // Each row stretches by its tallest content, and m_inputStretch sums these heights.
            grid->setRowStretch(row, rowHeight);
            m_inputStretch += rowHeight;
            m_width = qMax(m_width, rowWidth);
            ++row;
            if (q->DRILL_SHOW_LABELS == 3) {
                for (int i = first; i < last; ++i) {
                    auto *label = plainLabel(choicesContainer, "choiceLabel");
                    label->setWordWrap(true);
                    label->setText(state->choices.at(i)->text);
                    grid->addWidget(label, row, 3 * (i - first) + 2, Qt::Alignment(33));
                }
                m_inputStretch += 24;
                ++row;
            }
        }
        // Play and radio columns stay fixed, and content columns share spare width in proportion
        // to their widest content.
        for (int k = 0; k < c; ++k) {
            grid->setColumnStretch(3 * k, 0);
            grid->setColumnStretch(3 * k + 1, 0);
            grid->setColumnStretch(3 * k + 2, columnWidth[3 * k + 2]);
        }
        // Returning here skips the width total below, which counts only the first c entries of
        // columnWidth.
        return;
    }
    int total = 0;
    for (int k = 0; k < c; ++k)
        total += columnWidth[k] + qMax(0, grid->horizontalSpacing());
    m_width = qMax(m_width, total);
    // 24 pixels per row of choices, rounded up: 5 choices in 2 columns make 3 rows, adding 72.
    m_inputStretch += (n + c - 1) / c * 24;
}

void TGenericDrillForm::removeChoices()
{
    // The choice notations belong to the container deleted below, so the list is cleared with it.
    choiceNotations.clear();
    for (QAbstractButton *button : choiceButtons->buttons())
        choiceButtons->removeButton(button);
    if (choicesContainer) {
        if (pageChoices->layout())
            pageChoices->layout()->removeWidget(choicesContainer);
        choicesContainer->hide();
        choicesContainer->deleteLater();
        choicesContainer = nullptr;
    }
}

void TGenericDrillForm::setupNotationEntry()
{
    // Runs on every show and every clear, recopying the given entry score so that clearing returns
    // to it.
    TGenericDrillInfo *state = info();
    const TContentQuestion *q = state->question;
    // The info's entry score is itself switched to single-line justification before the copy.
    state->enterScore->justified = bkSingle;
    TNotationScore *score = notationEnter->score();
    score->setMinimumSizeFromContents(true);
    score->copyFrom(*state->enterScore, true, false, true);
    score->chordSymbolSuffixes = state->chordSymbolMap;
    score->playPianoOnly = q->PLAY_PIANO_INSTEAD;
    score->updateBarChordTexts();
    drillButtons->button(TDrillButtonBox::PlayAnswer)->setVisible(q->SHOW_PLAY_ANSWER);
    const int type = q->QUESTION_TYPE;
    if (type == 2 || type == 3) {
        chordPalettes->hide();
        notePalette->show();
        bool first = true;
        bool second = false;
        int voiceMode = 0;
        int firstStem = 0;
        int secondStem = 0;
        // editVoices fills the flags and stem directions through its reference arguments; the
        // first voice stays on unless it says otherwise.
        q->editVoices(first, second, voiceMode, firstStem, secondStem);
        notePalette->enableVoices(first, second);
        // Stem directions are set only in parts the student may edit.
        for (int i = 0; i < score->partCount(); ++i) {
            if (!score->part(i)->editable)
                continue;
            if (first)
                score->part(i)->setVoiceStemDirection(0, firstStem);
            if (second)
                score->part(i)->setVoiceStemDirection(1, secondStem);
        }
        // Duration modes 2 and 3 restrict sticky entry and switch the palette to an accidentals
        // layout, with all voices when the second voice is on.
        score->stickyRestricted = q->EDIT_MODE_DURATIONS == 2 || q->EDIT_MODE_DURATIONS == 3;
        if (score->stickyRestricted)
            notePalette->setButtonLayout(second ? TfrmNotePalette::V5AccsAllVoices : TfrmNotePalette::V5AccsAll);
        else
            notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
        notePalette->selectDuration(2);
        // Note editing needs editable pitches and a duration mode other than 3; otherwise the
        // mouse edits chords.
        notationEnter->setMouseMode(q->EDIT_MODE_PITCHES != 0 && q->EDIT_MODE_DURATIONS != 3 ? mmEditingNotes
                                                                                                : mmEditingChords,
                                    false);
    } else if (type == 4) {
        chordPalettes->hide();
        notePalette->hide();
        // Highlight questions start with no marked measures; the question's flags set which levels
        // stay marked. Highlight mode 2 selects whole measures, and every other mode selects
        // events.
        for (int p = 0; p < score->partCount(); ++p)
            for (int m = 0; m < score->part(p)->measureCount(); ++m)
                score->part(p)->measureAt(m)->highlighted = false;
        score->stickyLevels = q->highlightFlags();
        score->selectionLevel = q->highlightMode() == 2 ? slMeasure : slEvent;
        // A click marks the note under the pointer; for bar highlighting a mark anywhere marks its bar.
        notationEnter->setMouseMode(mmHighlightEventBG, true);
    } else if (type == 7) {
        notePalette->hide();
        // A nonzero ENTER_CHORD_SYMBOL_TYPE uses the jazz palette (page 1, controller mode 1);
        // otherwise the figured palette is set up with the minor or major exclusions, according to
        // the key's tonality.
        const bool jazz = q->ENTER_CHORD_SYMBOL_TYPE != 0;
        if (jazz) {
            jazzPalette->setChordSymbols(state->chordSymbolMap, true);
            chordPalettes->setCurrentIndex(1);
            m_width = qMax(m_width, jazzPalette->minimumSizeHint().width() + 40);
            controller->mode = 1;
            notationEnter->setMouseMode(mmDrillJazzChords, false);
        } else {
            const THarData &harmony = THarData::instance();
            const bool minor = score->keyTonality == TTonalityClass::tonHarmonicMinor;
            figuredPalette->configure(QList<int>(), minor ? harmony.paletteExcludedMinor : harmony.paletteExcludedMajor,
                                      score->chordTextOptions, minor ? 2 : 1, true);
            chordPalettes->setCurrentIndex(0);
            controller->mode = 0;
            notationEnter->setMouseMode(mmDrillFiguredChords, false);
        }
        // prepareChordDrill fills controller->barChords. The current chord starts at -1, so
        // advance moves to the first chord to enter.
        score->prepareChordDrill(true, jazz, !q->DISPLAY_FIRST_NOTE, controller->barChords);
        controller->current = -1;
        // A given first chord without an entry frame of its own is passed over all the same.
        if (q->DISPLAY_FIRST_NOTE && !controller->barChords.isEmpty() && controller->barChords.first()->lacksEditor())
            controller->current = 0;
        controller->advance();
        chordPalettes->show();
        // With this width, sizeHint asks for at least 10000 pixels across.
        m_width = 10000;
    }
    notationEnter->refresh();
    // Replaces the earlier stretch with the entry score's minimum height, plus the chord palette's
    // height for type 7.
    m_inputStretch = notationEnter->minimumSizeHint().height();
    if (type == 7)
        m_inputStretch += chordPalettes->currentWidget()->minimumSizeHint().height();
    // Type 3 is sized from the assessment score's width plus 150; the other types, except 7, are
    // sized from the entry score.
    if (type == 3)
        m_width = qMax(m_width, 50 + state->assessScore->pixelWidth() + 100);
    else if (type != 7)
        m_width = qMax(m_width, 50 + notationEnter->requiredWidth(true));
}

// ---------------------------------------------------------------------------------------------
// Answers

QString TGenericDrillForm::isAnswerComplete()
{
    // The answer is stored first, so the checks see what is on screen; an empty string means
    // complete. Only text and choice questions can be incomplete.
    storeAnswer();
    TGenericDrillInfo *state = info();
    if (!state || !state->question)
        return QString();
    if (state->question->QUESTION_TYPE == 1 && state->answerText.isEmpty())
        return trForm("You must enter some text!");
    if (state->question->QUESTION_TYPE == 0 && state->selectedChoiceIndex < 0)
        return trForm("You must click on one of the choices!");
    return QString();
}

void TGenericDrillForm::storeAnswer()
{
    TGenericDrillInfo *state = info();
    if (!state || !state->question)
        return;
    const TContentQuestion *q = state->question;
    switch (q->QUESTION_TYPE) {
    case 1:
        state->answerText = textEdit->toPlainText();
        break;
    case 2:
    case 3:
    case 4:
    case 7: {
        // The whole entered score is copied, then for highlight questions note marks become event
        // marks; ENTER_HIGHLIGHT_TYPE 1 also marks bars.
        state->answerScore->copyFrom(*notationEnter->score(), true, false, true);
        if (q->QUESTION_TYPE == 4)
            copyHighlights(*notationEnter->score(), *state->answerScore, q->ENTER_HIGHLIGHT_TYPE == 1);
        break;
    }
    default:
        break;
    }
}

void TGenericDrillForm::submitAnswer()
{
    // A tapping question is submitted only by finishTapping.
    if (m_tapping)
        return;
    TDrillForm::submitAnswer();
}

void TGenericDrillForm::clearAnswer()
{
    TGenericDrillInfo *state = info();
    if (!state || !state->question)
        return;
    const int type = state->question->QUESTION_TYPE;
    if (type == 1) {
        textEdit->clear();
    } else if (type == 2 || type == 3 || type == 4 || type == 7) {
        // The controller is cleared before the entry is rebuilt, so no chord position from the old
        // entry remains.
        controller->clear();
        setupNotationEntry();
        notationEnter->setFocus(Qt::OtherFocusReason);
    }
}

void TGenericDrillForm::playAnswer()
{
    TMidiPlay *player = TAudioSystem::instance() ? TAudioSystem::instance()->midiPlay() : nullptr;
    // The answer plays at the player's current tempo when an audio system exists.
    if (player)
        notationEnter->score()->playTempo = player->tempo();
    notationEnter->score()->playAll();
}

void TGenericDrillForm::replayQuestion()
{
    TGenericDrillInfo *state = info();
    if (!m_tapping || !state) {
        TDrillForm::replayQuestion();
        return;
    }
    // Tap drill type 2 replays only when usePlay(1) allows it. The stop slot is disconnected
    // before stopSound, so the stop does not start the metronome, and resetAnswer then plays the
    // question again. Type 1 uses the base replay, and type 0 has nothing to replay.
    const int tapType = state->question->TAP_DRILL_TYPE;
    if (tapType == 2) {
        if (drill->usePlay(1)) {
            if (m_midiStopConnected && TAudioSystem::instance()) {
                disconnect(TAudioSystem::instance()->midiPlay(), &TMidiPlay::MidiPlayStopped, this,
                           &TGenericDrillForm::midiPlayStopped);
                m_midiStopConnected = false;
            }
            stopSound();
            resetAnswer();
        }
        updateReplayButton();
    } else if (tapType == 1) {
        TDrillForm::replayQuestion();
    }
    // Focus goes back to Submit, so the space key keeps tapping.
    drillButtons->button(TDrillButtonBox::Submit)->setFocus(Qt::OtherFocusReason);
}

void TGenericDrillForm::connectInput()
{
    TAudioSystem *audio = TAudioSystem::instance();
    if (!audio)
        return;
    // Any MIDI key press reaches noteOn; the player's callback drives tapMetronomeSlot.
    // disconnectInput undoes both.
    m_noteConnection = connect(audio->midiHub(), &TMidiHub::noteOn, this,
                               [this](TNoteName n, int o, uint) { noteOn(n, o); });
    m_callbackConnected = audio->midiPlay()->connectMidiCallback(this, SLOT(tapMetronomeSlot()));
}

void TGenericDrillForm::disconnectInput()
{
    disconnect(m_noteConnection);
    if (m_callbackConnected && TAudioSystem::instance())
        TAudioSystem::instance()->midiPlay()->disconnectMidiCallback(this, SLOT(tapMetronomeSlot()));
    m_callbackConnected = false;
}

bool TGenericDrillForm::eventFilter(QObject *watched, QEvent *event)
{
    // While tapping, a press, a double click or a non-repeating space on Submit or the shown score
    // counts as a tap; the event still goes on to the base filter.
    if (m_tapping && (watched == drillButtons->button(TDrillButtonBox::Submit) || watched == notationShow)) {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            tap();
        } else if (t == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
                tap();
        }
    }
    return TDrillForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Choice slots

void TGenericDrillForm::markNotationChoices(int index)
{
    for (int i = 0; i < choiceNotations.size(); ++i) {
        TNotationScore *score = choiceNotations.at(i)->score();
        // Only the notation whose choiceIndex matches gets the answer background; all the others
        // lose it.
        score->setAnswerBackground(choiceNotations.at(i)->property("choiceIndex").toInt() == index);
        choiceNotations.at(i)->refresh();
    }
}

void TGenericDrillForm::choiceRadioClicked(int id)
{
    TGenericDrillInfo *state = info();
    if (!state)
        return;
    state->selectedChoiceIndex = id;
    // Clicks on a notation or image arrive without the radio being checked, so the group is
    // updated here.
    if (choiceButtons->checkedId() != id)
        choiceButtons->setCheckedId(id);
    markNotationChoices(id);
}

void TGenericDrillForm::choiceNotationClicked()
{
    auto *notation = qobject_cast<TNotation *>(sender());
    if (notation)
        choiceRadioClicked(notation->property("choiceIndex").toInt());
}

void TGenericDrillForm::choiceImageClicked()
{
    auto *image = qobject_cast<TLabelWidget *>(sender());
    if (image)
        choiceRadioClicked(image->intValue());
}

// ---------------------------------------------------------------------------------------------
// Sound and tapping

void TGenericDrillForm::noteOn(TNoteName, int)
{
    // During tapping any MIDI key is a tap.
    if (m_tapping) {
        tap();
        return;
    }
    // A touch of a key must not submit a half-written answer: only a complete one goes.
    if (!answering || !isAnswerComplete().isEmpty())
        return;
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopRecording(true);
    TDrillForm::submitAnswer();
}

void TGenericDrillForm::resetAnswer()
{
    TGenericDrillInfo *state = info();
    if (!state || !state->question)
        return;
    // Outside tapping, resetting only clears any pending prompt and restarts the question's sound.
    if (!m_tapping) {
        m_promptPending = false;
        if (state->hasSound)
            startQuestionPlayback();
        return;
    }
    QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit);
    const int tapType = state->question->TAP_DRILL_TYPE;
    // Taps are cleared and the started flag reset on each reset, so a replay begins a fresh
    // attempt.
    state->tappingQuestion.clearTaps();
    state->tappingQuestion.started = false;
    m_submitted = false;
    // Type 0 listens at once and the metronome runs straight away. Type 1 opens MIDI without
    // listening until the first tap starts the music. Any other type keeps taps closed while the
    // question plays, and midiPlayStopped then opens them and starts the metronome.
    if (tapType == 0) {
        m_tapsClosed = false;
        submit->setText(trForm("Tap"));
        openMidiInput(true);
        startMetronome();
    } else if (tapType == 1) {
        m_tapsClosed = false;
        submit->setText(trForm("Start"));
        openMidiInput(false);
    } else {
        if (m_midiStopConnected && TAudioSystem::instance()) {
            disconnect(TAudioSystem::instance()->midiPlay(), &TMidiPlay::MidiPlayStopped, this,
                       &TGenericDrillForm::midiPlayStopped);
            m_midiStopConnected = false;
        }
        m_tapsClosed = true;
        submit->setText(trForm("Start"));
        openMidiInput(true);
        startQuestionPlayback();
    }
}

void TGenericDrillForm::openMidiInput(bool listening)
{
    TAudioSystem *audio = TAudioSystem::instance();
    // Nothing is opened unless the drill uses MIDI input; echo is turned off, and listening
    // decides whether key presses arrive.
    if (!audio || !useMidiInput())
        return;
    audio->openMidiInput(parentWidget());
    audio->midiHub()->setMidiEcho(false);
    audio->midiHub()->setMidiInputListening(listening);
}

void TGenericDrillForm::startMetronome()
{
    TGenericDrillInfo *state = info();
    TAudioSystem *audio = TAudioSystem::instance();
    if (!audio || !state)
        return;
    // Mode 2 starts from metronomeStart, mode 1 uses the beat for both values, and any other mode
    // plays no metronome.
    const int mode = state->question->tapPlaybackMode;
    if (mode == 2)
        audio->midiPlay()->playMetronome(drill->options.metronomeStart, drill->options.metronomeBeat);
    else if (mode == 1)
        audio->midiPlay()->playMetronome(drill->options.metronomeBeat, drill->options.metronomeBeat);
}

void TGenericDrillForm::playQuestion()
{
    TGenericDrillInfo *state = info();
    TAudioSystem *audio = TAudioSystem::instance();
    if (!state || !state->question || !audio)
        return;
    // The stop slot is connected only once and queued; midiPlayStopped disconnects it each time it
    // fires.
    auto connectMidiStop = [this, audio] {
        if (!m_midiStopConnected) {
            connect(audio->midiPlay(), &TMidiPlay::MidiPlayStopped, this, &TGenericDrillForm::midiPlayStopped,
                    Qt::QueuedConnection);
            m_midiStopConnected = true;
        }
    };
    if (m_tapping) {
        const int tapType = state->question->TAP_DRILL_TYPE;
        // Only tap drill types 1 and 2 play anything. playCount counts plays, and the third
        // argument is true only on the first.
        if (tapType == 1 || tapType == 2) {
            ++state->playCount;
            playMidiSequence(state->tappingSequence, true, state->playCount == 1);
            connectMidiStop();
        }
        return;
    }
    // The stop slots set this flag when a starting sequence or media has ended; the replay they
    // schedule then plays the prompt alone.
    if (m_promptPending) {
        m_promptPending = false;
        playPrompt();
        return;
    }
    ++state->playCount;
    audio->stopWavePlayback();
    m_promptPrepared = false;
    // The prompt's media is fetched while a starting sequence plays on the MIDI player. A starting media
    // extract would take the same media slot, so after one the prompt is fetched when it is due.
    if (state->startSequence.eventCount() > 0 && state->promptMedia)
        m_promptPrepared = audio->fetchContentMedia(state->promptMedia, this).isEmpty();
    // A starting MIDI sequence goes first, then starting media; with neither, the prompt plays at
    // once.
    if (state->startSequence.eventCount() > 0) {
        playMidiSequence(state->startSequence, true, state->playCount == 1);
        connectMidiStop();
    } else if (state->startMedia) {
        audio->playContentMedia(state->startMedia, this, 1.0f);
        if (!m_waveStopConnected) {
            connect(audio, &TAudioSystem::wavePlayStopped, this, &TGenericDrillForm::wavePlayStopped);
            m_waveStopConnected = true;
        }
    } else {
        playPrompt();
    }
}

void TGenericDrillForm::playPrompt()
{
    TGenericDrillInfo *state = info();
    TAudioSystem *audio = TAudioSystem::instance();
    if (!state || !audio)
        return;
    // Not direct: the fetched media is opened and rewound first, and a MIDI prompt goes to the player.
    if (m_promptPrepared)
        audio->playCurrentMedia(false, 1.0f);
    else if (state->promptMedia)
        audio->playContentMedia(state->promptMedia, this, 1.0f);
    else if (state->promptSequence.eventCount() > 0)
        playMidiSequence(state->promptSequence, true, state->playCount == 1);
}

void TGenericDrillForm::midiPlayStopped(bool aborted)
{
    // The connection is used once: it is dropped on every stop, and an aborted play goes no
    // further.
    if (m_midiStopConnected && TAudioSystem::instance())
        disconnect(TAudioSystem::instance()->midiPlay(), &TMidiPlay::MidiPlayStopped, this,
                   &TGenericDrillForm::midiPlayStopped);
    m_midiStopConnected = false;
    if (aborted)
        return;
    TGenericDrillInfo *state = info();
    if (!state || !state->question)
        return;
    if (m_tapping) {
        const int tapType = state->question->TAP_DRILL_TYPE;
        // For type 2 the question has now been heard: taps open, old taps are cleared and the
        // metronome starts. For type 1 the one-second timer gives the last taps time before the
        // end.
        if (tapType == 2) {
            m_tapsClosed = false;
            state->tappingQuestion.clearTaps();
            startMetronome();
        } else if (tapType == 1) {
            m_tapStopTimer->start();
        }
        return;
    }
    // With a starting sequence the prompt follows at once; otherwise it is left pending and played
    // by the replay scheduled here.
    if (state->hasStartSequence) {
        playPrompt();
    } else {
        m_promptPending = true;
        replayQuestionLater();
    }
}

void TGenericDrillForm::wavePlayStopped(bool aborted)
{
    // Tapping questions ignore this signal.
    if (m_tapping)
        return;
    if (m_waveStopConnected && TAudioSystem::instance())
        disconnect(TAudioSystem::instance(), &TAudioSystem::wavePlayStopped, this, &TGenericDrillForm::wavePlayStopped);
    m_waveStopConnected = false;
    if (aborted)
        return;
    // The starting media has ended, so the prompt is queued for the scheduled replay.
    m_promptPending = true;
    replayQuestionLater();
}

void TGenericDrillForm::tap()
{
    TGenericDrillInfo *state = info();
    // Taps are ignored when closed, or when the form is not taking answers.
    if (!state || m_tapsClosed || !answering)
        return;
    QPushButton *submit = drillButtons->button(TDrillButtonBox::Submit);
    // The first press sets the label to Tap; for tap drill type 1 it starts the music and is not
    // counted as a tap.
    if (!state->tappingQuestion.started) {
        submit->setText(trForm("Tap"));
        if (state->question->TAP_DRILL_TYPE == 1) {
            state->tappingQuestion.started = true;
            if (TAudioSystem *audio = TAudioSystem::instance())
                audio->midiHub()->setMidiInputListening(true);
            playQuestion();
            return;
        }
    }
    state->tappingQuestion.addTap(TTapEnums::tkRight);
}

void TGenericDrillForm::finishTapping()
{
    // The question ends once, whichever end comes first.
    if (m_submitted)
        return;
    // The flag, the stopped timer and the closed taps stop the timer, the MIDI callback and tap
    // from acting again.
    m_submitted = true;
    m_tapStopTimer->stop();
    m_tapsClosed = true;
    TDrillForm::submitAnswer();
}

void TGenericDrillForm::tapMetronomeSlot()
{
    TGenericDrillInfo *state = info();
    if (!m_tapping || !state || m_submitted || !answering)
        return;
    // Called on each MIDI callback; nothing happens until the tapping question reports itself
    // finished. Then taps close, the player is told to finish and the question is submitted.
    if (!state->tappingQuestion.isFinished())
        return;
    m_tapsClosed = true;
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->midiPlay()->finish();
    finishTapping();
}

void TGenericDrillForm::tapDelayedStop()
{
    // Fires one second after type 1 playback stops; it does nothing unless a tapping question is
    // still being answered.
    if (m_tapping && answering)
        finishTapping();
}
