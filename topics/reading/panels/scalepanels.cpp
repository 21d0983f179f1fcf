/*
 * Builds two scale panels. The scale panel lists scales, shows the chosen scale's description and
 * its notes as whole notes in one measure, with step names between notes, for the checked
 * direction; clicking the staff plays the notes. The home key panel lists scales that have a home
 * key record and shows the scale above its source scale, with the first note of the scale and the
 * source's degree note selected. Both panels refill their list under a guard and call their
 * handler after it ends.
 */
#include "topics/reading/panels/scalepanels.h"

#include "notation/notationpart.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/scale.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "theory/duration.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextBrowser>

namespace {

// The [skinsize="iphone"] and [mobile=true] rules apply only below a widget carrying those
// properties. The bigText and smallText rules match the style properties set in the constructor.
const char *const scaleStyle = R"(#TMScaInfoWidget { background: white; }
#scaleList { min-width: 190px; }
#description { min-height: 160px; }
[skinsize="iphone"] #description { min-height: 80px; }
[mobile=true] [style="bigText"] { font: 20px; }
[skinsize="iphone"][mobile=true] [style="bigText"] { font: 10px; }
[mobile=true] [style="smallText"] { font: 16px; }
[mobile=true] QFrame[frameShape="1"] { border: 1px solid #cecece; border-radius: 4px; padding: 2px; }
[mobile=true] #scaleList { min-width: 320px; }
[skinsize="iphone"][mobile=true] #scaleList { min-width: 160px; }
[mobile=true] #scaleList::item { height: 48px; }
[skinsize="iphone"][mobile=true] #scaleList::item { height: 24px; }
)";

// The scale's notes in the direction as whole notes, in one new measure of a new part.
TNotationPart *addScalePart(TNotationScore *score, const TScale *scale, int direction)
{
    // Duration value 1 draws each note as a whole note, and the notes go into measure 0 of the new
    // part.
    TMidiPlayNoteList notes;
    scale->playNotes(notes, direction);
    setAllDurationValues(notes, 1);
    TNotationPart *part = score->addPart();
    part->measure(0)->addPlayNotes(notes, 0, sdEither);
    return part;
}

} // namespace

// ---- scales ------------------------------------------------------------------------------------------

TMScaInfoWidget::TMScaInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMScaInfoWidget"));
    resize(862, 530);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setStyleSheet(QString::fromLatin1(scaleStyle));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_scaleList = new TListWidget(this);
    m_scaleList->setObjectName(QStringLiteral("scaleList"));
    m_scaleList->setFrameShape(QFrame::Box);
    m_scaleList->setFrameShadow(QFrame::Plain);
    m_scaleList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scaleList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_scaleList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_scaleList->setProperty("style", QStringLiteral("bigText"));
    // The list spans both grid rows, beside the description and the direction buttons.
    grid->addWidget(m_scaleList, 0, 0, 2, 1);
    m_description = new QTextBrowser(this);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_description->setFocusPolicy(Qt::NoFocus);
    m_description->setFrameShape(QFrame::NoFrame);
    // The description is display only: it takes no focus and allows no selection.
    m_description->setTextInteractionFlags(Qt::NoTextInteraction);
    m_description->setProperty("style", QStringLiteral("bigText"));
    grid->addWidget(m_description, 0, 1, 1, 2);

    auto *display = new QFrame(this);
    display->setObjectName(QStringLiteral("rgScaleDisplay"));
    auto *directions = new QHBoxLayout(display);
    directions->setObjectName(QStringLiteral("horizontalLayout_2"));
    directions->setContentsMargins(0, 0, 0, 0);
    directions->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Each button is named for lookup and added to the row after the spacer, so the buttons sit
    // right-aligned.
    auto radio = [&](const char *name, const QString &text) {
        auto *button = new QRadioButton(text, display);
        button->setObjectName(QLatin1String(name));
        directions->addWidget(button);
        return button;
    };
    m_dirAsc = radio("dirAsc", tr("Ascending"));
    m_dirDesc = radio("dirDesc", tr("Descending"));
    m_dirAscDesc = radio("dirAscDesc", tr("Both"));
    grid->addWidget(display, 1, 1, 1, 2);

    m_notation = new TNotation(this);
    m_notation->setObjectName(QStringLiteral("notation"));
    m_notation->setMinimumHeight(180);
    m_notation->setFrameShape(QFrame::Box);
    m_notation->setFrameShadow(QFrame::Plain);
    m_notation->setLineWidth(1);
    grid->addWidget(m_notation, 3, 0, 1, 3);
    m_keyText = new QLabel(this);
    m_keyText->setObjectName(QStringLiteral("keyText"));
    m_keyText->setWordWrap(true);
    m_keyText->setProperty("style", QStringLiteral("smallText"));
    grid->addWidget(m_keyText, 4, 0, 1, 3);
    // The tab goes from the list to "Both" and then to the staff.
    setTabOrder(m_scaleList, m_dirAscDesc);
    setTabOrder(m_dirAscDesc, m_notation);

    // This connects on_notation_Clicked to the staff's Clicked signal by the staff's object name.
    QMetaObject::connectSlotsByName(this);

    // Select-to-play lets a click on a note play it by itself.
    panels::setUpStaff(m_notation, bkSingle, true);
    // Ascending is checked before the first fill, so the first drawing uses direction 0.
    m_dirAsc->setChecked(true);
    // The key text follows the naming setting only as it stands at construction.
    m_keyText->setText(keyText(panels::rhythmNaming()));
    // The fill calls update_scale itself, and the explicit connections follow.
    fillList();
    for (QRadioButton *button : {m_dirAsc, m_dirDesc, m_dirAscDesc})
        connect(button, &QRadioButton::clicked, this, &TMScaInfoWidget::update_scale);
    // The direction buttons and the list both redraw through update_scale.
    connect(m_scaleList, &QListWidget::currentRowChanged, this, &TMScaInfoWidget::update_scale);
}

TMScaInfoWidget::~TMScaInfoWidget() = default;

// Gives 1 as "S" or "HS" and 2 as "T" or "WS", with naming 1 choosing the second form. Any other
// count is printed as a number, so 3 gives "3".
QString TMScaInfoWidget::stepName(int semitones, int naming)
{
    if (semitones == 1)
        return naming == 1 ? tr("HS") : tr("S");
    if (semitones == 2)
        return naming == 1 ? tr("WS") : tr("T");
    return QString::number(semitones);
}

QString TMScaInfoWidget::keyText(int naming)
{
    if (naming == 1)
        return tr("Key: HS: Half Step.  WS: Whole Step.  A number indicates the number of Half Steps from the "
                  "previous note.");
    return tr("Key: S: Semitone.  T: Tone.  A number indicates the number of Semitones from the previous note.");
}

QString TMScaInfoWidget::scaleNumbers() const
{
    return panels::joinNumbers(m_scaleNumbers);
}

void TMScaInfoWidget::setScaleNumbers(const QString &text)
{
    // Unknown numbers are dropped, while order and repeats are kept.
    m_scaleNumbers.clear();
    const TScaleList &scales = *TScaleList::instance();
    for (int number : panels::parseNumbers(text))
        if (scales.findScale(number))
            m_scaleNumbers.append(number);
    fillList();
}

void TMScaInfoWidget::fillList()
{
    {
        panels::ListRefill refill(m_scaleList);
        m_scaleList->clear();
        const TScaleList &scales = *TScaleList::instance();
        // With no chosen numbers, every scale in the list is shown.
        if (m_scaleNumbers.isEmpty()) {
            for (const TScale *scale : scales)
                m_scaleList->addValueItem(scale->displayName(), scale->SCALE_NUM);
        } else {
            for (int number : m_scaleNumbers)
                if (const TScale *scale = scales.findScale(number))
                    m_scaleList->addValueItem(scale->displayName(), scale->SCALE_NUM);
        }
        m_scaleList->setCurrentRowVisible(0);
    }
    // Called after the guard ends, since update_scale returns at once while the list is updating.
    update_scale();
}

void TMScaInfoWidget::update_scale()
{
    if (m_scaleList->updating)
        return;
    // The current row's value is the scale number.
    const TScale *scale = TScaleList::instance()->findScale(m_scaleList->currentValue(0));
    m_notation->clear();
    TNotationScore *score = m_notation->score();
    // An empty part is added so the cleared staff still has a part to draw beside the message.
    if (!scale) {
        score->addPart();
        m_description->setPlainText(tr("Scale not found."));
        m_notation->refresh();
        return;
    }
    panels::setCatalogueText(m_description, TDuration::expandMarkup(scale->description, panels::rhythmNaming()));
    // Descending maps to 1, Both to 2, and anything else, Ascending included, to 0.
    const int direction = m_dirDesc->isChecked() ? 1 : m_dirAscDesc->isChecked() ? 2 : 0;
    TMidiPlayNoteList notes;
    scale->playNotes(notes, direction);
    setAllDurationValues(notes, 1);
    // The notes go as whole notes into a new measure of a new part.
    score->addPart()->addMeasure(-1)->addPlayNotes(notes, 0, sdEither);

    score->systemMarginBottom = 0;
    TNotationEventWidgetOptions options;
    options.position = 1;
    options.betweenEvents = true;
    options.kind = 0;
    // Widgets are made between events, so label i-1 sits between note i-1 and note i.
    const QList<QWidget *> labels = m_notation->createEventWidgets(options);
    const int naming = panels::rhythmNaming();
    // For example, notes 60, 62, 64, 65 give T, T, S. abs makes descending steps count the same,
    // so 72 to 71 gives S.
    for (int i = 1; i < notes.size(); ++i) {
        // If fewer widgets than gaps come back, the remaining gaps stay unlabelled.
        if (i - 1 >= labels.size())
            break;
        // Widgets that are not labels are skipped.
        if (auto *label = qobject_cast<QLabel *>(labels.at(i - 1))) {
            label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
            label->setText(stepName(std::abs(notes.at(i).noteNum - notes.at(i - 1).noteNum), naming));
        }
    }
    m_notation->refresh();
}

void TMScaInfoWidget::on_notation_Clicked()
{
    panels::stopSound();
    TNotationScore *score = m_notation->score();
    // A score with no part plays nothing, but sound is stopped anyway.
    if (score->partCount() == 0)
        return;
    TMidiPlayNoteList notes;
    // Only the first part plays.
    score->part(0)->toPlayNotes(notes, 0);
    // Sounding as quarter notes, the highlight keeps step with the drawn whole notes.
    score->positionMultiplier = 4;
    setAllDurationValues(notes, 4);
    panels::playNotes(notes, m_notation);
}

// ---- scale home keys ---------------------------------------------------------------------------------

TMScaHomKeyInfoWidget::TMScaHomKeyInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMScaHomKeyInfoWidget"));
    resize(426, 433);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setTitle(tr("Select a scale/mode from the list to see its home key"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_scaleList = new TListWidget(this);
    m_scaleList->setObjectName(QStringLiteral("scaleList"));
    m_scaleList->setMinimumWidth(200);
    m_scaleList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(m_scaleList, 0, 0);
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("widget"));
    auto *detailGrid = new QGridLayout(details);
    detailGrid->setObjectName(QStringLiteral("gridLayout_2"));
    auto *label3 = new QLabel(tr("Source Scale:"), details);
    label3->setObjectName(QStringLiteral("label_3"));
    detailGrid->addWidget(label3, 0, 0);
    m_sourceScale = new QLabel(details);
    m_sourceScale->setObjectName(QStringLiteral("sourceScale"));
    m_sourceScale->setTextFormat(Qt::PlainText);
    detailGrid->addWidget(m_sourceScale, 0, 1);
    auto *label2 = new QLabel(tr("Source Scale Degree:"), details);
    label2->setObjectName(QStringLiteral("label_2"));
    detailGrid->addWidget(label2, 1, 0);
    m_sourceDegree = new QLabel(details);
    m_sourceDegree->setObjectName(QStringLiteral("sourceDegree"));
    detailGrid->addWidget(m_sourceDegree, 1, 1);
    grid->addWidget(details, 0, 1);
    m_notation = new TNotation(this);
    m_notation->setObjectName(QStringLiteral("notation"));
    m_notation->setMinimumHeight(300);
    m_notation->setFrameShape(QFrame::Box);
    m_notation->setFrameShadow(QFrame::Plain);
    m_notation->setLineWidth(1);
    grid->addWidget(m_notation, 1, 0, 1, 2);

    QMetaObject::connectSlotsByName(this);

    // This staff has no select-to-play, so clicking it plays nothing.
    panels::setUpStaff(m_notation, bkSingle, false);
    fillList();
}

TMScaHomKeyInfoWidget::~TMScaHomKeyInfoWidget() = default;

void TMScaHomKeyInfoWidget::fillList()
{
    {
        panels::ListRefill refill(m_scaleList);
        m_scaleList->clear();
        // Home keys without a scale are left out. The row's value is the scale number, which
        // findHomeKey later looks up.
        for (const TScaleHomeKey *homeKey : *TScaleHomeKeyList::instance())
            if (homeKey->scale)
                m_scaleList->addValueItem(homeKey->scale->displayName(), homeKey->scale->SCALE_NUM);
        m_scaleList->setCurrentRowVisible(0);
    }
    on_scaleList_currentRowChanged();
}

void TMScaHomKeyInfoWidget::on_scaleList_currentRowChanged()
{
    if (m_scaleList->updating)
        return;
    const TScaleHomeKey *homeKey = TScaleHomeKeyList::instance()->findHomeKey(m_scaleList->currentValue(0));
    m_notation->clear();
    TNotationScore *score = m_notation->score();
    // Part names are drawn so that "Scale" and "Source" show beside the staves.
    score->partNamesDraw = true;
    // The source scale is needed too, since its name and notes are shown.
    if (!homeKey || !homeKey->scale || !homeKey->sourceScale) {
        m_sourceDegree->clear();
        m_sourceScale->setText(tr("Scale not found."));
        m_notation->refresh();
        return;
    }
    m_sourceDegree->setText(QString::number(homeKey->DEGREE));
    m_sourceScale->setText(homeKey->sourceScale->displayName());
    // Both scales are added ascending (direction 0), with the scale as part 0 and the source as
    // part 1.
    addScalePart(score, homeKey->scale, 0)->partName = tr("Scale");
    addScalePart(score, homeKey->sourceScale, 0)->partName = tr("Source");
    m_notation->selectEvent(0, 0, 0, 0);
    // The two calls differ in their first argument, 0 and 1, matching the two parts added. The
    // last argument is DEGREE - 1, so degree 5 selects the fifth note (index 4) of the source.
    m_notation->selectEvent(1, 0, 0, homeKey->DEGREE - 1);
    m_notation->refresh();
}
