/*
 * Builds and drives the toolbar shown during an activity: a row of frames for the activity text
 * with a clock, level up/down buttons, three two-line text boxes, a tempo box with a metronome,
 * piano/guitar/solfege controller buttons and a speaker button, each frame after the first
 * preceded by a vertical line that is shown and hidden with it. The constructor builds the
 * widgets, groups the controller buttons by id, forwards button clicks to the toolbar's own
 * signals, loads the icons and hides most of the row. The setters then fill texts and reveal the
 * boxes they touch. replaceRunner and connectDevices share m_runnerConnections: replaceRunner
 * drops every recorded connection when the runner changes, and connectDevices adds new ones to
 * that list so the next change removes them.
 */
#include "runtime/activitytoolbar.h"

#include "core/programsettings.h"
#include "uiwidgets/tbuttongroup.h"
#include "uiwidgets/ttempowidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Translation context for every trText call, so texts are looked up under this one name and not
// under each caller's context.
const char *const context = "TActivityToolbar";

QString trText(const char *text)
{
    return QCoreApplication::translate(context, text);
}

// Rich-text HTML holding only the clock image from the resources; the timer labels are set to
// Qt::RichText by clockLabel, so the markup renders as a picture.
QString clockText()
{
    return QStringLiteral("<html><head/><body><p><img src=\":/images/buttons/btn_clock_over.png\"/></p></body></html>");
}

// Zero margins let each box's content sit flush with its frame, so the boxes line up with the
// separators between them.
QVBoxLayout *boxLayout(QFrame *box, const char *name)
{
    auto *layout = new QVBoxLayout(box);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

TActivityToolBar::TActivityToolBar(QWidget *parent) : QWidget(parent)
{
    setupUi();
    // The ids are what idClicked emits and what setCheckedId takes: piano 0, guitar 1, solfege 2,
    // the order of the arguments of setControllerButtons.
    m_controllerGroup = new TButtonGroup(this);
    m_controllerGroup->addButton(m_showGuitar, 1);
    m_controllerGroup->addButton(m_showPiano, 0);
    m_controllerGroup->addButton(m_showSolfege, 2);

    // Each connection only when the one before it was made.
    bool ok = bool(connect(m_tempo, &TToolBarTempo::userSetTempo, this, &TActivityToolBar::userSetTempo));
    ok = ok && connect(m_metronomeButton, &QToolButton::clicked, this, &TActivityToolBar::metronomeToggled);
    ok = ok && connect(m_btnNextLevel, &QToolButton::clicked, this, &TActivityToolBar::nextLevel);
    ok = ok && connect(m_btnPreviousLevel, &QToolButton::clicked, this, &TActivityToolBar::previousLevel);
    // idClicked passes the clicked button's id straight on, so a click on the guitar button emits
    // controllerButtonSelected(1).
    ok = ok
         && connect(m_controllerGroup, &QButtonGroup::idClicked, this,
                    &TActivityToolBar::controllerButtonSelected);
    ok = ok && connect(m_speakerButton, &QToolButton::clicked, this, &TActivityToolBar::speakerButtonClicked);
    // The combined result of the connections is not acted on.
    Q_UNUSED(ok)

    setIcons();

    // Starting state: only the activity text and the speaker are left to show; the setters below
    // reveal the other boxes when an activity needs them.
    m_btnNextLevel->hide();
    m_btnPreviousLevel->hide();
    m_levelUpDownBox->hide();
    m_textBox1->hide();
    m_textBox1Line->hide();
    m_textBox2->hide();
    m_textBox2Line->hide();
    m_tempoBox->hide();
    m_tempoBoxLine->hide();
    m_metronomeButton->hide();
    m_showPiano->hide();
    m_showGuitar->hide();
    m_showSolfege->hide();
    m_controllersBox->hide();
    m_controllersBoxLine->hide();
    // Piano, id 0, starts as the checked controller until setControllerButtons picks another.
    m_controllerGroup->setCheckedId(0);
    m_speakerButton->show();
    m_speakersLine->show();
}

TActivityToolBar::~TActivityToolBar() = default;

// Separator placed before a box; the "style" property lets a style sheet select these lines with a
// [style="vline"] rule.
QFrame *TActivityToolBar::vline(const char *name)
{
    auto *line = new QFrame(this);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("style", QStringLiteral("vline"));
    return line;
}

// The 28-pixel minimum height matches the minimum height given to the level buttons, so two text
// lines stack to the same height as the two stacked buttons.
QLabel *TActivityToolBar::textLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    label->setMinimumHeight(28);
    return label;
}

// Rich text is required so that clockText's img tag is drawn as the clock picture.
QLabel *TActivityToolBar::clockLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Auto-raise draws the button flat until the pointer is over it.
QToolButton *TActivityToolBar::toolButton(const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    return button;
}

void TActivityToolBar::setupUi()
{
    setObjectName(QStringLiteral("TActivityToolbar"));
    // Starting size only; the horizontal layout sizes the toolbar from here on.
    resize(1194, 93);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout_3"));

    m_levelBox = new QFrame(this);
    m_levelBox->setObjectName(QStringLiteral("levelBox"));
    m_levelBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    {
        QVBoxLayout *v = boxLayout(m_levelBox, "verticalLayout_2");
        m_activityLine1 = textLabel("activityLine1", m_levelBox);
        v->addWidget(m_activityLine1);
        auto *h = new QHBoxLayout;
        h->setObjectName(QStringLiteral("horizontalLayout_4"));
        m_activityLine2Timer = clockLabel("activityLine2Timer", m_levelBox);
        m_activityLine2 = textLabel("activityLine2", m_levelBox);
        m_activityLine2->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        h->addWidget(m_activityLine2Timer);
        h->addWidget(m_activityLine2);
        v->addLayout(h);
    }
    m_layout->addWidget(m_levelBox);

    m_levelUpDownBox = new QFrame(this);
    m_levelUpDownBox->setObjectName(QStringLiteral("levelUpDownBox"));
    m_levelUpDownBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    {
        QVBoxLayout *v = boxLayout(m_levelUpDownBox, "verticalLayout");
        m_btnNextLevel = toolButton("btnNextLevel", m_levelUpDownBox);
        m_btnPreviousLevel = toolButton("btnPreviousLevel", m_levelUpDownBox);
        // Both level buttons get the same fixed width policy, height and icon size and are stacked
        // next-level above previous-level.
        for (QToolButton *b : {m_btnNextLevel, m_btnPreviousLevel}) {
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
            b->setMinimumHeight(28);
            b->setIconSize(QSize(27, 18));
            v->addWidget(b);
        }
    }
    m_layout->addWidget(m_levelUpDownBox);

    m_textBox1Line = vline("textBox1Line");
    m_layout->addWidget(m_textBox1Line);
    m_textBox1 = new QFrame(this);
    m_textBox1->setObjectName(QStringLiteral("textBox1"));
    m_textBox1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    {
        QVBoxLayout *v = boxLayout(m_textBox1, "verticalLayout_3");
        m_textBox1Line1 = textLabel("textBox1Line1", m_textBox1);
        v->addWidget(m_textBox1Line1);
        auto *h = new QHBoxLayout;
        h->setObjectName(QStringLiteral("horizontalLayout_5"));
        m_textBox1Line2Timer = clockLabel("textBox1Line2Timer", m_textBox1);
        m_textBox1Line2 = textLabel("textBox1Line2", m_textBox1);
        m_textBox1Line2->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        h->addWidget(m_textBox1Line2Timer);
        h->addWidget(m_textBox1Line2);
        v->addLayout(h);
    }
    m_layout->addWidget(m_textBox1);

    m_textBox2Line = vline("textBox2Line");
    m_layout->addWidget(m_textBox2Line);
    m_textBox2 = new QFrame(this);
    m_textBox2->setObjectName(QStringLiteral("textBox2"));
    m_textBox2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    {
        QVBoxLayout *v = boxLayout(m_textBox2, "verticalLayout_4");
        m_textBox2Line1 = textLabel("textBox2Line1", m_textBox2);
        m_textBox2Line2 = textLabel("textBox2Line2", m_textBox2);
        v->addWidget(m_textBox2Line1);
        v->addWidget(m_textBox2Line2);
    }
    m_layout->addWidget(m_textBox2);

    m_textBox3Line = vline("textBox3Line");
    m_layout->addWidget(m_textBox3Line);
    m_textBox3 = new QFrame(this);
    m_textBox3->setObjectName(QStringLiteral("textBox3"));
    m_textBox3->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    {
        QVBoxLayout *v = boxLayout(m_textBox3, "verticalLayout_5");
        m_textBox3Line1 = textLabel("textBox3Line1", m_textBox3);
        m_textBox3Line2 = textLabel("textBox3Line2", m_textBox3);
        v->addWidget(m_textBox3Line1);
        v->addWidget(m_textBox3Line2);
    }
    m_layout->addWidget(m_textBox3);

    m_tempoBoxLine = vline("tempoBoxLine");
    m_layout->addWidget(m_tempoBoxLine);
    m_tempoBox = new QFrame(this);
    m_tempoBox->setObjectName(QStringLiteral("tempoBox"));
    m_tempoBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    {
        auto *h = new QHBoxLayout(m_tempoBox);
        h->setObjectName(QStringLiteral("horizontalLayout"));
        h->setContentsMargins(0, 0, 0, 0);
        auto *v = new QVBoxLayout;
        v->setObjectName(QStringLiteral("verticalLayout_6"));
        m_tempoLabel = textLabel("label", m_tempoBox);
        m_tempo = new TToolBarTempo(m_tempoBox);
        m_tempo->setObjectName(QStringLiteral("tempo"));
        m_tempo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_tempo->setMinimumSize(160, 28);
        // The tempo widget's own label is turned off; m_tempoLabel above it carries the caption
        // instead.
        m_tempo->setLabelVisible(false);
        v->addWidget(m_tempoLabel);
        v->addWidget(m_tempo);
        h->addLayout(v);
        m_metronomeButton = toolButton("metronomeButton", m_tempoBox);
        m_metronomeButton->setIconSize(QSize(28, 28));
        // Checkable, so the on/off icon files added in setIcons follow the metronome state.
        m_metronomeButton->setCheckable(true);
        h->addWidget(m_metronomeButton);
    }
    m_layout->addWidget(m_tempoBox);

    m_controllersBoxLine = vline("controllersBoxLine");
    m_layout->addWidget(m_controllersBoxLine);
    m_controllersBox = new QFrame(this);
    m_controllersBox->setObjectName(QStringLiteral("controllersBox"));
    m_controllersBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_controllersBox->setFrameShape(QFrame::NoFrame);
    m_controllersBox->setFrameShadow(QFrame::Raised);
    {
        auto *h = new QHBoxLayout(m_controllersBox);
        h->setObjectName(QStringLiteral("horizontalLayout_2"));
        h->setContentsMargins(0, 0, 0, 0);
        m_showPiano = toolButton("show_piano", m_controllersBox);
        m_showGuitar = toolButton("show_guitar", m_controllersBox);
        m_showSolfege = toolButton("show_solfege", m_controllersBox);
        m_showPiano->setIconSize(QSize(29, 28));
        m_showGuitar->setIconSize(QSize(28, 28));
        m_showSolfege->setIconSize(QSize(28, 28));
        for (QToolButton *b : {m_showPiano, m_showGuitar, m_showSolfege}) {
            // NoFocus keeps keyboard focus where it was when a controller button is clicked.
            b->setFocusPolicy(Qt::NoFocus);
            b->setCheckable(true);
            h->addWidget(b);
        }
    }
    m_layout->addWidget(m_controllersBox);

    m_speakersLine = vline("speakersLine");
    m_layout->addWidget(m_speakersLine);
    m_speakerButton = toolButton("speakerButton", this);
    m_speakerButton->setIconSize(QSize(28, 28));
    m_layout->addWidget(m_speakerButton);

    // Fills the first texts and tooltips; setIcons is called later by the constructor.
    retranslate();
}

void TActivityToolBar::setIcons()
{
    // The icon folder depends on appNum: 1 gives tonvale, any other value theorant; for example
    // appNum 1 and stem btn_piano give ":/images/toolbaricons/tonvale/btn_piano_off.png".
    const QString folder = QStringLiteral(":/images/toolbaricons/%1/")
                               .arg(TProgramSettings::instance()->appNum() == 1 ? QStringLiteral("tonvale")
                                                                                  : QStringLiteral("theorant"));
    struct Files {
        QToolButton *button;
        const char *stem;
        // levelStyle picks the file names: true uses _normal and _click for off and on, false uses
        // _off and _on; both add _over for Active and _disabled for Disabled.
        bool levelStyle;
    };
    const Files files[] = {
        {m_btnNextLevel, "btn_levelup", true},        {m_btnPreviousLevel, "btn_leveldown", true},
        {m_metronomeButton, "btn_metronome", false}, {m_showPiano, "btn_piano", false},
        {m_showGuitar, "btn_guitar", false},          {m_showSolfege, "btn_solfege", false},
        {m_speakerButton, "btn_speaker", true},
    };
    for (const Files &f : files) {
        const QString stem = folder + QLatin1String(f.stem);
        QIcon icon;
        if (f.levelStyle) {
            icon.addFile(stem + QStringLiteral("_normal.png"), QSize(), QIcon::Normal, QIcon::Off);
            icon.addFile(stem + QStringLiteral("_click.png"), QSize(), QIcon::Normal, QIcon::On);
            // Both branches register the same four files for the same mode and state pairs; the
            // speaker branch only adds them in another order.
            if (f.button == m_speakerButton) {
                icon.addFile(stem + QStringLiteral("_disabled.png"), QSize(), QIcon::Disabled, QIcon::Off);
                icon.addFile(stem + QStringLiteral("_over.png"), QSize(), QIcon::Active, QIcon::Off);
            } else {
                icon.addFile(stem + QStringLiteral("_over.png"), QSize(), QIcon::Active, QIcon::Off);
                icon.addFile(stem + QStringLiteral("_disabled.png"), QSize(), QIcon::Disabled, QIcon::Off);
            }
        } else {
            icon.addFile(stem + QStringLiteral("_off.png"), QSize(), QIcon::Normal, QIcon::Off);
            icon.addFile(stem + QStringLiteral("_on.png"), QSize(), QIcon::Normal, QIcon::On);
            icon.addFile(stem + QStringLiteral("_disabled.png"), QSize(), QIcon::Disabled, QIcon::Off);
            icon.addFile(stem + QStringLiteral("_over.png"), QSize(), QIcon::Active, QIcon::Off);
        }
        f.button->setIcon(icon);
    }
}

void TActivityToolBar::retranslate()
{
    // Sample texts that show the layout until the setters replace them with live values.
    m_activityLine1->setText(trText("Syllabus placeholder"));
    m_activityLine2Timer->setText(clockText());
    m_activityLine2->setText(trText("short"));
    m_btnNextLevel->setToolTip(trText("Next level"));
    m_btnPreviousLevel->setToolTip(trText("Previous level"));
    m_textBox1Line1->setText(trText("Questions: 26"));
    m_textBox1Line2Timer->setText(clockText());
    m_textBox1Line2->setText(trText("Score: 78/103 = 75%"));
    m_textBox2Line1->setText(trText("Questions: 26"));
    m_textBox2Line2->setText(trText("Score: 78/103 = 75%"));
    m_textBox3Line1->setText(trText("Questions: 26"));
    m_textBox3Line2->setText(trText("Score: 78/103 = 75%"));
    m_tempoLabel->setText(trText("Tempo:"));
    m_metronomeButton->setToolTip(trText("Toggle metronome"));
    m_showPiano->setToolTip(trText("Piano Keyboard"));
    m_showGuitar->setToolTip(trText("Guitar Fretboard"));
    m_showSolfege->setToolTip(trText("Solfege Ladder"));
    m_speakerButton->setToolTip(trText("Sound settings"));
    // The "..." text is shown only if the button is set to display text; the icon comes from
    // setIcons.
    m_speakerButton->setText(QStringLiteral("..."));
}

// Changes only the texts and the clock; whether the level box itself is shown is not touched here.
void TActivityToolBar::setActivityText(const QString &line1, const QString &line2, bool timerVisible)
{
    m_activityLine1->setText(line1);
    m_activityLine2->setText(line2);
    m_activityLine2Timer->setVisible(timerVisible);
}

void TActivityToolBar::setActivityLine1(const QString &text)
{
    m_activityLine1->setText(text);
}

void TActivityToolBar::setActivityLine2(const QString &text, bool timerVisible)
{
    m_activityLine2->setText(text);
    m_activityLine2Timer->setVisible(timerVisible);
}

// Writing any text into box 1 also shows the box and its separator, so callers need no separate
// visibility call.
void TActivityToolBar::setTextBox1(const QString &line1, const QString &line2, bool timerVisible)
{
    m_textBox1Line1->setText(line1);
    m_textBox1Line2->setText(line2);
    m_textBox1Line2Timer->setVisible(timerVisible);
    setTextBox1Visible(true);
}

void TActivityToolBar::setTextBox1Line1(const QString &text)
{
    m_textBox1Line1->setText(text);
    setTextBox1Visible(true);
}

void TActivityToolBar::setTextBox1Line2(const QString &text, bool timerVisible)
{
    m_textBox1Line2->setText(text);
    m_textBox1Line2Timer->setVisible(timerVisible);
    setTextBox1Visible(true);
}

void TActivityToolBar::setTextBox2(const QString &line1, const QString &line2)
{
    m_textBox2Line1->setText(line1);
    m_textBox2Line2->setText(line2);
    setTextBox2Visible(true);
}

void TActivityToolBar::setTextBox3(const QString &line1, const QString &line2)
{
    m_textBox3Line1->setText(line1);
    m_textBox3Line2->setText(line2);
    setTextBox3Visible(true);
}

// Each box is shown and hidden together with the separator line before it, so no orphan line stays
// in the row.
void TActivityToolBar::setTextBox1Visible(bool visible)
{
    m_textBox1->setVisible(visible);
    m_textBox1Line->setVisible(visible);
}

void TActivityToolBar::setTextBox2Visible(bool visible)
{
    m_textBox2->setVisible(visible);
    m_textBox2Line->setVisible(visible);
}

void TActivityToolBar::setTextBox3Visible(bool visible)
{
    m_textBox3->setVisible(visible);
    m_textBox3Line->setVisible(visible);
}

void TActivityToolBar::setLevelButtonsVisible(bool visible)
{
    m_btnNextLevel->setVisible(visible);
    m_btnPreviousLevel->setVisible(visible);
    m_levelUpDownBox->setVisible(visible);
}

void TActivityToolBar::setLevelButtonsEnabled(bool next, bool previous)
{
    m_btnNextLevel->setEnabled(next);
    m_btnPreviousLevel->setEnabled(previous);
}

// Hiding the tempo box also hides the metronome explicitly, so showing the tempo box again leaves
// the metronome hidden until setMetronomeVisible(true) is called.
void TActivityToolBar::setTempoBoxVisible(bool visible)
{
    m_tempoBox->setVisible(visible);
    m_tempoBoxLine->setVisible(visible);
    if (!visible)
        m_metronomeButton->hide();
}

void TActivityToolBar::setTempoEnabled(bool enabled)
{
    m_tempo->setEnabled(enabled);
}

void TActivityToolBar::setMetronomeVisible(bool visible)
{
    // isHidden tests only whether the tempo box itself was hidden, not whether it is on screen, so
    // the metronome can be set up while the toolbar is not yet shown; with the tempo box hidden
    // the request is ignored.
    m_metronomeButton->setVisible(visible && !m_tempoBox->isHidden());
}

void TActivityToolBar::setMetronomeChecked(bool checked)
{
    m_metronomeButton->setChecked(checked);
}

void TActivityToolBar::setSpeakerVisible(bool visible)
{
    m_speakerButton->setVisible(visible);
    m_speakersLine->setVisible(visible);
}

// current is the id of the button to check (0 piano, 1 guitar, 2 solfege); the box and its line
// are shown when at least one button is, and hidden when all three flags are false.
void TActivityToolBar::setControllerButtons(bool piano, bool guitar, bool solfege, int current)
{
    m_showPiano->setVisible(piano);
    m_showGuitar->setVisible(guitar);
    m_showSolfege->setVisible(solfege);
    m_controllerGroup->setCheckedId(current);
    const bool any = piano || guitar || solfege;
    m_controllersBox->setVisible(any);
    m_controllersBoxLine->setVisible(any);
}

// Returns false and keeps the connections when the same runner is passed again, so a caller can
// skip reconnecting; otherwise every recorded connection is dropped and the new runner stored.
bool TActivityToolBar::replaceRunner(QObject *runner)
{
    if (runner == m_questionRunner.data())
        return false;
    for (const QMetaObject::Connection &c : qAsConst(m_runnerConnections))
        disconnect(c);
    m_runnerConnections.clear();
    m_questionRunner = runner;
    return true;
}

// The connections go into m_runnerConnections, so the next replaceRunner that returns true removes
// them; a second call without that in between adds a second set of connections.
void TActivityToolBar::connectDevices(IScreenDevices *devices)
{
    m_runnerConnections << connect(devices, &IScreenDevices::setControllerButtons, this,
                                   &TActivityToolBar::setControllerButtons);
    m_runnerConnections << connect(this, &TActivityToolBar::controllerButtonSelected, devices,
                                   &IScreenDevices::selectController);
}
