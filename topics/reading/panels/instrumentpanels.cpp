/*
 * Builds the knowledge and recognition panels, which work the same way up to what they show for an
 * instrument. Each panel keeps the instrument numbers parsed from its insNumbers property and
 * refills its list from the catalogue under a ListRefill guard. After the guard ends, it calls its
 * current-item handler once so the first row is shown, since the handler returns early while the
 * list is updating. The knowledge handler turns the instrument's answer indices into the
 * catalogue's answer texts. The recognition handler shows the instrument's picture, and clicking
 * the picture stops MIDI, reads a random sample into m_sample and plays it.
 */
#include "topics/reading/panels/instrumentpanels.h"

#include "core/i18nsystem.h"
#include "records/catalogue/instrument.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Style sheet of the recognition panel. The rules under [mobile=true] reach only widgets below one
// that carries that property, and the bigText rule matches the instrument list through the style
// property set in the constructor.
const char *const recognitionStyle = R"(#TMInsRecInfoWidget { background: white; }
#instrumentList { min-width: 190px; }
[mobile=true] [style="bigText"] { font: 20px; }
[mobile=true] [style="smallText"] { font: 16px; }
[mobile=true] QFrame[frameShape="1"] { border: 1px solid #cecece; border-radius: 4px; padding: 2px; }
[mobile=true] #instrumentList { min-width: 320px; }
[mobile=true] #instrumentList::item { height: 48px; }
)";

// The instruments a panel lists: the chosen ones that the catalogue holds, in their order (repeats
// kept), or the catalogue's instruments that pass the panel's filter.
void fillInstruments(TListWidget *list, const QList<int> &chosen,
                     void (TInstrumentList::*filter)(TInstrumentList &) const)
{
    // Every number is looked up in this one catalogue, both here and in the two helpers below.
    const TInstrumentList &catalogue = TInstrumentData::instance().instruments;
    // Rows from an earlier fill are dropped first, so repeated fills never pile up.
    list->clear();
    // An empty choice means the panel's filter decides what is listed.
    if (chosen.isEmpty()) {
        // The member function pointer fills shown: withKnowledge for the knowledge panel and
        // withSamples for the recognition panel.
        TInstrumentList shown;
        (catalogue.*filter)(shown);
        // Each row keeps the instrument number as its value, which currentInstrument later reads
        // back from column 0.
        for (const TInstrument *instrument : shown)
            list->addValueItem(instrument->name, instrument->INSTRUMENT_NUM);
    } else {
        // Chosen numbers bypass the filter, so a chosen instrument is listed even if the filter
        // would drop it. A number the catalogue lacks adds no row.
        for (int number : chosen)
            if (const TInstrument *instrument = catalogue.findInstrument(number))
                list->addValueItem(instrument->name, instrument->INSTRUMENT_NUM);
    }
    list->setCurrentRowVisible(0);
}

// Keeps the parsed numbers that the catalogue holds, in order and with repeats. For example, "3,
// x, 999, 3" gives [3, 3] when 999 is unknown, because parseNumbers already drops "x".
QList<int> chosenInstruments(const QString &text)
{
    QList<int> out;
    const TInstrumentList &catalogue = TInstrumentData::instance().instruments;
    for (int number : panels::parseNumbers(text))
        if (catalogue.findInstrument(number))
            out.append(number);
    return out;
}

// Yields null when the catalogue has no instrument with the current row's value.
const TInstrument *currentInstrument(const TListWidget *list)
{
    return TInstrumentData::instance().instruments.findInstrument(list->currentValue(0));
}

} // namespace

// ---- knowledge ---------------------------------------------------------------------------------------

TMInsKnoInfoWidget::TMInsKnoInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMInsKnoInfoWidget"));
    resize(626, 263);
    setTitle(tr("Select an instrument from the list to see its details"));

    // The object names given below match the form's, so connectSlotsByName can find instrumentList
    // by name.
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Nine rows of answers in the form's height.
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 6, 6, 6);
    m_instrumentList = new TListWidget(this);
    m_instrumentList->setObjectName(QStringLiteral("instrumentList"));
    m_instrumentList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_instrumentList->setMinimumWidth(160);
    // The list spans all questionCount rows of column 0, beside the label and field columns.
    grid->addWidget(m_instrumentList, 0, 0, questionCount, 1);

    // Row i pairs the field's object name with its label, and i is also the question index read at
    // instrument->knowledgeAnswers[i].
    const struct {
        const char *answer;
        QString label;
    } rows[questionCount] = {
        {"answerWhatFamily", tr("Family")},
        {"answerHowSounded", tr("Sound Production")},
        {"answerWhatClef", tr("Common Clef")},
        {"answerWhatShape", tr("Body Shape")},
        {"answerHowPitched", tr("Pitch Changes")},
        {"answerHowHeld", tr("Holding Position")},
        {"answerWhatMaterial", tr("Body Material (common)")},
        {"answerHowManyStrings", tr("Number of Strings")},
        {"answerWhatTuning", tr("String Tuning")},
    };
    for (int i = 0; i < questionCount; ++i) {
        auto *label = new QLabel(rows[i].label, this);
        // The labels are named "label", "label_2" … "label_9".
        label->setObjectName(i == 0 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i + 1));
        grid->addWidget(label, i, 1);
        auto *field = new QLineEdit(this);
        field->setObjectName(QLatin1String(rows[i].answer));
        field->setReadOnly(true);
        // Only the first field gets a minimum width, and that widens the whole field column.
        if (i == 0)
            field->setMinimumWidth(220);
        grid->addWidget(field, i, 2);
        // m_answers grows in question order, which the handler and answerFields rely on.
        m_answers.append(field);
    }

    // This connects on_instrumentList_currentItemChanged to the list's signal, so it must come
    // after the list has its object name.
    QMetaObject::connectSlotsByName(this);
    // The first fill comes last, once the fields it writes exist.
    fillList();
}

TMInsKnoInfoWidget::~TMInsKnoInfoWidget() = default;

QString TMInsKnoInfoWidget::insNumbers() const
{
    // Returns the kept numbers, not the text given: setInsNumbers(" 4 ,x, 7") reads back as "4,7"
    // when both are in the catalogue.
    return panels::joinNumbers(m_insNumbers);
}

void TMInsKnoInfoWidget::setInsNumbers(const QString &text)
{
    // Replaces the earlier choice entirely, then lists the new one.
    m_insNumbers = chosenInstruments(text);
    fillList();
}

void TMInsKnoInfoWidget::fillList()
{
    {
        // The guard lives only inside these braces. Left set, it would make the handler call below
        // return at once and leave the fields stale.
        panels::ListRefill refill(m_instrumentList);
        fillInstruments(m_instrumentList, m_insNumbers, &TInstrumentList::withKnowledge);
    }
    on_instrumentList_currentItemChanged();
}

void TMInsKnoInfoWidget::on_instrumentList_currentItemChanged()
{
    // Rows added during a refill fire the signal too; they are ignored here and the fill calls
    // this handler itself afterwards.
    if (m_instrumentList->updating)
        return;
    const TInstrument *instrument = currentInstrument(m_instrumentList);
    // With no instrument found, the fields keep the previous instrument's answers.
    if (!instrument)
        return;
    const QList<TInstrumentQuestion> &questions = TInstrumentData::instance().questions;
    for (int i = 0; i < questionCount; ++i) {
        // A question the catalogue lacks, or an answer index outside its answers, reads as no answer.
        const int answer = instrument->knowledgeAnswers[i];
        // For example, an answer of -1, or a 9th question the catalogue lacks, shows " --- ".
        const bool known = answer >= 0 && i < questions.size() && answer < questions.at(i).answers.size();
        m_answers.at(i)->setText(known ? questions.at(i).answers.at(answer) : tr(" --- "));
    }
}

// ---- recognition -------------------------------------------------------------------------------------

TMInsRecInfoWidget::TMInsRecInfoWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TMInsRecInfoWidget"));
    resize(877, 506);
    // The style sheet is applied to this frame, so its rules reach the list and the picture below
    // it.
    setStyleSheet(QString::fromLatin1(recognitionStyle));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_instrumentList = new TListWidget(this);
    m_instrumentList->setObjectName(QStringLiteral("instrumentList"));
    m_instrumentList->setMinimumWidth(190);
    m_instrumentList->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_instrumentList->setFrameShape(QFrame::NoFrame);
    m_instrumentList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_instrumentList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Picks the bigText rule of the style sheet for the list.
    m_instrumentList->setProperty("style", QStringLiteral("bigText"));
    row->addWidget(m_instrumentList);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(frame);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    m_image = new TLabelWidget(frame);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_image->setAlignment(Qt::AlignCenter);
    // Plain text keeps the "No image available" message from being read as markup.
    m_image->setTextFormat(Qt::PlainText);
    column->addWidget(m_image);
    row->addWidget(frame);

    // The picture is the play button: the slot keeps the name of a button the form does not have, so
    // the form's slots are connected here rather than by name.
    connect(m_instrumentList, &QListWidget::currentItemChanged, this, &TMInsRecInfoWidget::on_instrumentList_currentItemChanged);
    // A click on the picture plays a sample, as a play button would.
    connect(m_image, &TLabelWidget::clicked, this, &TMInsRecInfoWidget::on_btnPlay_clicked);
    fillList();
    // Once more when the panel has its place in the page, so the picture is made for that screen.
    QTimer::singleShot(10, this, &TMInsRecInfoWidget::on_instrumentList_currentItemChanged);
}

TMInsRecInfoWidget::~TMInsRecInfoWidget() = default;

QString TMInsRecInfoWidget::insNumbers() const
{
    return panels::joinNumbers(m_insNumbers);
}

void TMInsRecInfoWidget::setInsNumbers(const QString &text)
{
    m_insNumbers = chosenInstruments(text);
    fillList();
}

void TMInsRecInfoWidget::fillList()
{
    {
        panels::ListRefill refill(m_instrumentList);
        // Only instruments that pass withSamples are listed when no numbers are chosen.
        fillInstruments(m_instrumentList, m_insNumbers, &TInstrumentList::withSamples);
    }
    on_instrumentList_currentItemChanged();
}

// Runs on row changes, after each fill, and once from the timer set in the constructor.
void TMInsRecInfoWidget::on_instrumentList_currentItemChanged()
{
    if (m_instrumentList->updating)
        return;
    const TInstrument *instrument = currentInstrument(m_instrumentList);
    if (!instrument)
        return;
    // The picture path is the lessons folder, then "images/instruments/", then the instrument's
    // image name; it is empty when no image is named.
    const QString path = instrument->IMAGE_NAME.isEmpty()
                             ? QString()
                             : Ti18nSystem::instance()->lessonsFolder() + QStringLiteral("images/instruments/")
                                   + instrument->IMAGE_NAME;
    // canRead checks that the file opens and that its format is one an image reader supports,
    // before the label is given the name.
    if (!path.isEmpty() && QImageReader(path).canRead()) {
        m_image->setImageName(path);
        return;
    }
    // No picture named, or none that loads: the label says so, and keeps no name to reload later.
    m_image->setImageName(QString());
    m_image->setText(tr("No image available"));
}

// MIDI is stopped even when nothing then plays.
void TMInsRecInfoWidget::on_btnPlay_clicked()
{
    TAudioSystem *audio = TAudioSystem::instance();
    audio->midiPlay()->stop();
    const TInstrument *instrument = currentInstrument(m_instrumentList);
    if (!instrument)
        return;
    // A random sample is drawn on each click, so repeated clicks may play different samples. A
    // failed load plays nothing.
    if (!instrument->loadSample(instrument->randomSampleNumber(), m_sample))
        return;
    (void)audio->playSoundData(m_sample, nullptr, false, 1.0f);
}
