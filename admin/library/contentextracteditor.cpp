/*
 * Edits one library extract, a stored range of a notation or audio content file, together with its
 * name, description, tags and musical content. loadExtract binds the file and extract, fills the
 * fields, and sets up the range either as indexes into the score's beat list (notation) or as
 * milliseconds (other files), loading a waveform envelope for audio from the cache or computing it
 * from the fetched media. Slider drags, typed start and end texts and the range buttons all go
 * through setRangeStart and setRangeEnd, which write the extract at once. The shared updating flag
 * keeps those writes from echoing back through the slider and text handlers. Playback progress
 * from the MIDI player and the audio system arrives on queued connections and moves the current
 * position, the chart cursor and the horizontal scroll; closing stops playback and stores the
 * remaining fields.
 */
#include "admin/library/contentextracteditor.h"

#include "admin/library/contentmusicalwidget.h"
#include "app/helpsystem.h"
#include "core/programsettings.h"
#include "core/taskresult.h"
#include "records/library/contentfile.h"
#include "records/library/libraryhooks.h"
#include "records/library/stores/contentfilestore.h"
#include "records/library/waveenvelope.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "sound/wave/pcmsource.h"
#include "soundwidgets/chartsignal.h"
#include "theory/duration.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"
#include "uiwidgets/transferprogress.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/ttexteditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Gives each widget an object name so that connectSlotsByName in the constructor can bind the
// on_<name>_<signal> slots; returning the same pointer lets creation and naming sit in one
// assignment.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Assigns and marks the extract modified only when the value differs.
void assignInt(int &field, int value, TContentExtract &extract)
{
    if (field != value) {
        field = value;
        extract.modified = true;
    }
}

// setUpTimeRange caps maxChartWidth at 32767 before setUpAudio runs, so there the chart width, not
// this limit, decides the envelope's point count.
constexpr int envelopePointLimit = 40000;

} // namespace

// The flags give a dialog with a title, a maximize button and a close button, and no minimize
// button.
TContentExtractEditor::TContentExtractEditor(QWidget *parent)
    : TVelnorForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ContentExtractEditor"));
    // Row 0 holds the caption bar across both columns, row 1 the general group beside the musical
    // content, and row 2 the range group across both columns.
    auto *grid = new QGridLayout(this);

    auto *captionBar = new QHBoxLayout;
    windowCaption = named(new QLabel(this), "windowCaption");
    windowCaption->setProperty("style", QStringLiteral("heading1"));
    labelLocked = named(new QLabel(this), "labelLocked");
    labelLocked->setStyleSheet(QStringLiteral("color: red;  font-weight: bold;"));
    labelLocked->setAlignment(Qt::AlignCenter);
    labelLocked->setWordWrap(true);
    btnHelp = named(new QToolButton(this), "btnHelp");
    btnHelp->setIconSize(QSize(20, 20));
    btnHelp->setProperty("style", QStringLiteral("btnTool"));
    captionBar->addWidget(windowCaption);
    captionBar->addStretch(1);
    captionBar->addWidget(labelLocked);
    captionBar->addStretch(1);
    captionBar->addWidget(btnHelp);
    grid->addLayout(captionBar, 0, 0, 1, 2);

    groupGeneral = named(new QGroupBox(this), "groupGeneral");
    auto *general = new QGridLayout(groupGeneral);
    lblExtractName = named(new QLabel(groupGeneral), "lblExtractName");
    extractName = named(new QLineEdit(groupGeneral), "extractName");
    lblDescription = named(new QLabel(groupGeneral), "lblDescription");
    description = named(new TTextEdit(groupGeneral), "description");
    description->setMinimumWidth(240);
    lblTags = named(new QLabel(groupGeneral), "lblTags");
    tags = named(new TTextEdit(groupGeneral), "tags");
    // Plain text only, and Tab moves focus instead of inserting a tab, so the tab order set below
    // works through these editors.
    for (TTextEdit *edit : {description, tags}) {
        edit->setAcceptRichText(false);
        edit->setTabChangesFocus(true);
    }
    extractNumber = named(new QLabel(groupGeneral), "extractNumber");
    extractNumber->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    extractNumber->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    extractNumber->setProperty("style", QStringLiteral("uuid"));
    groupParent = named(new QGroupBox(groupGeneral), "groupParent");
    auto *parentGrid = new QGridLayout(groupParent);
    lblWorkName = named(new QLabel(groupParent), "lblWorkName");
    workName = named(new QLabel(groupParent), "workName");
    lblFileType = named(new QLabel(groupParent), "lblFileType");
    fileType = named(new QLabel(groupParent), "fileType");
    parentGrid->addWidget(lblWorkName, 0, 0);
    parentGrid->addWidget(workName, 0, 1);
    parentGrid->addWidget(lblFileType, 1, 0);
    parentGrid->addWidget(fileType, 1, 1);
    parentGrid->setColumnStretch(1, 1);
    general->addWidget(lblExtractName, 0, 0);
    general->addWidget(extractName, 0, 1);
    general->addWidget(lblDescription, 1, 0);
    general->addWidget(description, 1, 1);
    general->addWidget(groupParent, 0, 2, 2, 1);
    general->addWidget(lblTags, 2, 0);
    general->addWidget(tags, 2, 1);
    general->addWidget(extractNumber, 2, 2);
    general->setColumnStretch(1, 1);
    grid->addWidget(groupGeneral, 1, 0);
    musicalContent = named(new TContentMusicalWidget(this), "musicalContent");
    grid->addWidget(musicalContent, 1, 1);

    groupRange = named(new QGroupBox(this), "groupRange");
    auto *rangeColumn = new QVBoxLayout(groupRange);
    scrollArea = named(new QScrollArea(groupRange), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The chart scrolls only sideways; its height comes from the minimum heights set in
    // loadExtract and setUpAudio.
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setWidgetResizable(true);
    scrollArea->setMinimumHeight(150);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid grey; }"));
    // Created without a parent: QScrollArea::setWidget below takes ownership of it.
    scrollAreaWidgetContents = named(new QWidget, "scrollAreaWidgetContents");
    auto *chartColumn = new QVBoxLayout(scrollAreaWidgetContents);
    spanSlider = named(new QxtSpanSlider(scrollAreaWidgetContents), "spanSlider");
    spanSlider->setOrientation(Qt::Horizontal);
    spanSlider->setTickPosition(QSlider::NoTicks);
    signalChart = named(new TChartSignal(scrollAreaWidgetContents), "signalChart");
    signalChart->setMinimumHeight(100);
    chartColumn->addWidget(spanSlider);
    chartColumn->addWidget(signalChart, 1);
    scrollArea->setWidget(scrollAreaWidgetContents);
    rangeColumn->addWidget(scrollArea, 1);

    auto *controlsRow = new QHBoxLayout;
    // Puts a caption, field and legend in rows 0 to 2 of one column; the play controls sit in row
    // 1 so that they line up with the fields.
    auto legendField = [](QGridLayout *g, int column, QLabel *caption, QLineEdit *field, QLabel *legend) {
        g->addWidget(caption, 0, column);
        g->addWidget(field, 1, column);
        g->addWidget(legend, 2, column);
    };
    groupTransport = named(new QGroupBox(groupRange), "groupTransport");
    auto *transport = new QGridLayout(groupTransport);
    playControls = named(new TPlayControls(groupTransport), "playControls");
    playControls->setFrameShape(QFrame::NoFrame);
    lblCurrentTime = named(new QLabel(groupTransport), "lblCurrentTime");
    currentTime = named(new QLineEdit(groupTransport), "currentTime");
    lblTotalTime = named(new QLabel(groupTransport), "lblTotalTime");
    totalTime = named(new QLineEdit(groupTransport), "totalTime");
    // Total time and range length are shown but computed, so their fields are disabled.
    totalTime->setEnabled(false);
    lblCurrentTimeLegend = named(new QLabel(groupTransport), "lblCurrentTimeLegend");
    lblTotalTimeLegend = named(new QLabel(groupTransport), "lblTotalTimeLegend");
    transport->addWidget(playControls, 1, 0);
    legendField(transport, 1, lblCurrentTime, currentTime, lblCurrentTimeLegend);
    legendField(transport, 2, lblTotalTime, totalTime, lblTotalTimeLegend);
    controlsRow->addWidget(groupTransport);

    groupRangeSelect = named(new QGroupBox(groupRange), "groupRangeSelect");
    auto *rangeSelect = new QGridLayout(groupRangeSelect);
    playControlsRange = named(new TPlayControls(groupRangeSelect), "playControlsRange");
    btnRangeStart = named(new QToolButton(groupRangeSelect), "btnRangeStart");
    btnRangeEnd = named(new QToolButton(groupRangeSelect), "btnRangeEnd");
    for (QToolButton *b : {btnRangeStart, btnRangeEnd})
        b->setProperty("style", QStringLiteral("btnTool"));
    lblStartTime = named(new QLabel(groupRangeSelect), "lblStartTime");
    startTime = named(new QLineEdit(groupRangeSelect), "startTime");
    lblEndTime = named(new QLabel(groupRangeSelect), "lblEndTime");
    endTime = named(new QLineEdit(groupRangeSelect), "endTime");
    labelRangeDuration = named(new QLabel(groupRangeSelect), "labelRangeDuration");
    rangeDuration = named(new QLineEdit(groupRangeSelect), "rangeDuration");
    rangeDuration->setEnabled(false);
    lblStartTimeLegend = named(new QLabel(groupRangeSelect), "lblStartTimeLegend");
    lblEndTimeLegend = named(new QLabel(groupRangeSelect), "lblEndTimeLegend");
    lblRangeDurationLegend = named(new QLabel(groupRangeSelect), "lblRangeDurationLegend");
    rangeSelect->addWidget(playControlsRange, 1, 0);
    rangeSelect->addWidget(btnRangeStart, 1, 1);
    rangeSelect->addWidget(btnRangeEnd, 1, 2);
    legendField(rangeSelect, 3, lblStartTime, startTime, lblStartTimeLegend);
    legendField(rangeSelect, 4, lblEndTime, endTime, lblEndTimeLegend);
    legendField(rangeSelect, 5, labelRangeDuration, rangeDuration, lblRangeDurationLegend);
    controlsRow->addWidget(groupRangeSelect);
    controlsRow->addStretch(1);
    auto *zoomColumn = new QVBoxLayout;
    auto *zoomRow = new QHBoxLayout;
    btnZoomIn = named(new QPushButton(groupRange), "btnZoomIn");
    btnZoomOut = named(new QPushButton(groupRange), "btnZoomOut");
    for (QPushButton *b : {btnZoomIn, btnZoomOut})
        b->setProperty("style", QStringLiteral("btnTool"));
    zoomRow->addWidget(btnZoomIn);
    zoomRow->addWidget(btnZoomOut);
    zoomColumn->addLayout(zoomRow);
    zoomColumn->addStretch(1);
    controlsRow->addLayout(zoomColumn);
    rangeColumn->addLayout(controlsRow);
    grid->addWidget(groupRange, 2, 0, 1, 2);
    // The range group gets twice the extra height that the general row gets.
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 2);
    setTabOrder(extractName, description);
    setTabOrder(description, tags);
    setTabOrder(tags, btnHelp);
    resize(1151, 748);

    // retranslate sets the fixed texts; its no-extract branch covers the caption, number and
    // legends until loadExtract replaces them.
    retranslate();
    // Binds every on_<objectName>_<signal> slot in this class, which is why each widget was named.
    QMetaObject::connectSlotsByName(this);
    btnHelp->setVisible(TProgramSettings::instance()->cloudProgram.showHelp);
    // The handlers are queued so they run in this object's thread wherever the player emits; the
    // chart click is connected only when both progress connections succeed.
    if (TAudioSystem *audio = TAudioSystem::instance()) {
        if (connect(audio->midiPlay(), &TMidiPlay::NotationCallback, this, &TContentExtractEditor::midiPlayProgress,
                    Qt::QueuedConnection)
            && connect(audio, &TAudioSystem::wavePlayProgress, this,
                       [this](uint ms, int kind) { wavePlayProgress(ms, kind); }, Qt::QueuedConnection))
            connect(signalChart, &TChartSignal::mouseClickedMSec, this, &TContentExtractEditor::signalChartClicked);
    }
    // From here on the range is read and written through rangeSlider, which is bound to
    // spanSlider.
    rangeSlider.setSlider(spanSlider);
    updating = false;
    const TProgramSettings *settings = TProgramSettings::instance();
    // slidingScroll selects the scrolling style in followPlayPosition; progressInterval throttles
    // wavePlayProgress.
    slidingScroll = settings->playSlidingScroll;
    progressInterval = settings->playProgressUpdateInterval;
    lastProgress = 0;
}

TContentExtractEditor::~TContentExtractEditor()
{
    if (waveSource)
        delete waveSource.data();
}

void TContentExtractEditor::retranslate()
{
    // The caption is reset only with no extract loaded, so that retranslating does not overwrite
    // the notation or audio caption that loadExtract chose.
    if (!extract)
        windowCaption->setText(tr("Extract Editor"));
    labelLocked->setText(QStringLiteral("PLACEHOLDER"));
    btnHelp->setToolTip(tr("Help"));
    groupGeneral->setTitle(tr("General"));
    lblExtractName->setText(tr("Name:"));
    lblDescription->setText(tr("Description:"));
    lblTags->setText(tr("Tags:"));
    groupParent->setTitle(tr("Parent"));
    lblWorkName->setText(tr("Name:"));
    lblFileType->setText(tr("Type:"));
    groupTransport->setTitle(tr("Transport"));
    lblCurrentTime->setText(tr("Current"));
    lblTotalTime->setText(tr("Total"));
    groupRangeSelect->setTitle(tr("Range"));
    lblStartTime->setText(tr("Start"));
    lblEndTime->setText(tr("End"));
    labelRangeDuration->setText(tr("Length"));
    if (!extract) {
        extractNumber->setText(QStringLiteral("PLACEHOLDER"));
        groupRange->setTitle(QStringLiteral("PLACEHOLDER"));
        setPositionLegends(QStringLiteral("mm:ss:ssss"));
    }
    musicalContent->retranslate();
}

bool TContentExtractEditor::isNotation() const
{
    return file && file->CONTENT_TYPE == ctNotation;
}

bool TContentExtractEditor::isAudio() const
{
    return file && file->CONTENT_TYPE == ctAudio;
}

bool TContentExtractEditor::isEditable() const
{
    return extract && extract->canEdit();
}

// Progress dialogs attach to this editor once it is shown; loadExtract can run before showing, and
// then they attach to the parent.
QWidget *TContentExtractEditor::progressParent()
{
    return isVisible() ? this : parentWidget();
}

void TContentExtractEditor::setPositionLegends(const QString &legend)
{
    for (QLabel *l : {lblCurrentTimeLegend, lblTotalTimeLegend, lblStartTimeLegend, lblEndTimeLegend,
                      lblRangeDurationLegend})
        l->setText(legend);
}

// updating stays true for the whole fill, so the slider and text handlers do not write the
// half-loaded values back into the extract. Returns false when either pointer is null or the range
// could not be set up.
bool TContentExtractEditor::loadExtract(TContentFile *f, TContentExtract *e)
{
    updating = true;
    file = f;
    extract = e;
    if (waveSource)
        delete waveSource.data();
    if (!file || !extract) {
        updating = false;
        return false;
    }
    setWindowTitle(QStringLiteral(" "));
    // The range buttons start disabled; setUpAudio, or midiPlayProgress once a play position is
    // known, enables them.
    setRangeButtonsEnabled(false);
    extractName->setText(extract->EXTRACT_NAME);
    tags->setPlainText(extract->TAGS);
    const bool editable = isEditable();
    // The school's own extract keeps its name, description and tags editable while questions use it;
    // its range and musical content, which the questions play and show, stay as they are.
    const bool describable = extract->EDITABLE;
    for (QWidget *w : std::initializer_list<QWidget *>{extractName, description, tags})
        w->setEnabled(describable);
    // Read-only descriptions are shown with their rhythm markup expanded for the rhythm language
    // setting; editable ones keep the raw markup, since storeFields writes this text back.
    description->setPlainText(describable ? extract->EXTRACT_DESC
                                          : TDuration::expandMarkup(extract->EXTRACT_DESC,
                                                                    TProgramSettings::instance()->langRhythm));
    workName->setText(file->title());
    fileType->setText(file->typeName());
    musicalContent->setContent(file, extract);
    for (QWidget *w : std::initializer_list<QWidget *>{musicalContent, spanSlider, currentTime, btnRangeStart,
                                                       btnRangeEnd, startTime, endTime})
        w->setEnabled(editable);
    labelLocked->setVisible(!editable);
    if (!editable)
        labelLocked->setText(!extract->EDITABLE ? tr("You cannot edit this read-only extract.")
                                                : tr("This extract is used by one or more questions: its range "
                                                     "and musical content cannot be changed."));
    if (isNotation()) {
        groupRange->setTitle(QStringLiteral("Notation"));
        windowCaption->setText(tr("Notation Extract"));
    } else if (isAudio()) {
        groupRange->setTitle(QStringLiteral("Audio"));
        windowCaption->setText(tr("Audio Extract"));
        // Makes room for the waveform chart and the handles above it.
        scrollArea->setMinimumHeight(signalChart->minimumHeight() + spanSlider->sizeHint().height()
                                     + groupRange->layout()->spacing());
    } else {
        groupRange->setTitle(QStringLiteral("Extract"));
        windowCaption->setText(tr("Extract Editor"));
    }
    // The chart stays hidden unless setUpAudio loads an envelope.
    signalChart->hide();
    playControls->setExtract(extract);
    playControlsRange->setExtract(extract);
    groupRange->setEnabled(true);
    fileLength = file->length();
    rangeSlider.setScale(1);

    // Notation ranges count beats; every other file type uses a millisecond range, and only audio
    // also loads a waveform.
    bool failed = false;
    if (isNotation()) {
        setPositionLegends(QStringLiteral("bar:beat"));
        failed = !loadNotation().isEmpty();
    } else {
        setPositionLegends(QStringLiteral("mm:ss.sss"));
        setUpTimeRange();
        if (isAudio())
            failed = !setUpAudio();
    }
    // On failure the range group is disabled and the slider collapses to 0..0, so storeFields
    // skips the range and the extract keeps its stored positions.
    if (failed) {
        beats.clear();
        groupRange->setEnabled(false);
        spanSlider->setHandleMovementMode(QxtSpanSlider::NoCrossing);
        rangeSlider.setRange(0, 0);
        rangeSlider.setSpan(0, 0);
        totalTime->clear();
        playControls->setExtract(nullptr);
        playControlsRange->setExtract(nullptr);
    }
    setPreferredSize(10000, 10);
    // Factor 1.0 fits the chart to the visible width of the scroll area.
    setZoom(1.0);
    extractNumber->setText(tr("ID: %1").arg(extract->EXTRACT_NUM));
    updating = false;
    return !failed;
}

// Copies the fields into the extract, marking it modified only where a value changed. Text is
// stored only for EDITABLE extracts.
void TContentExtractEditor::storeFields()
{
    if (!extract)
        return;
    if (extract->EDITABLE) {
        auto assignText = [this](QString &field, const QString &value) {
            if (field != value) {
                field = value;
                extract->modified = true;
            }
        };
        assignText(extract->EXTRACT_NAME, extractName->text());
        assignText(extract->EXTRACT_DESC, description->toPlainText());
        assignText(extract->TAGS, tags->toPlainText());
    }
    musicalContent->storeContent();
    // A range that could not be set up (nothing loaded) is left as stored.
    if (groupRange->isEnabled() && (!isNotation() || !beats.isEmpty())) {
        storeRangeStart();
        storeRangeEnd();
    }
}

void TContentExtractEditor::closeEvent(QCloseEvent *event)
{
    // Stops playback before the fields are stored and the dialog accepted.
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
    storeFields();
    accept();
    TVelnorForm::closeEvent(event);
}

void TContentExtractEditor::keyPressEvent(QKeyEvent *event)
{
    // Space toggles playback from anywhere in the dialog; other keys go to QWidget's handler, not
    // to the form's.
    if (event->key() == Qt::Key_Space) {
        playControls->togglePlay();
        return;
    }
    // Escape does not close: closing the window is the one way out, and it keeps the edits.
    QWidget::keyPressEvent(event);
}

void TContentExtractEditor::resizeEvent(QResizeEvent *event)
{
    // Reapplying the zoom keeps the chart at the same multiple of the new visible width.
    if (extract)
        setZoom(zoomFactor);
    TVelnorForm::resizeEvent(event);
}

void TContentExtractEditor::showEvent(QShowEvent *event)
{
    // Sizes the dialog against the main window with a 20-pixel margin before it appears.
    fitToMainWindow(this, parentWidget(), preferredSize(), 20);
    TVelnorForm::showEvent(event);
}

void TContentExtractEditor::on_btnHelp_clicked()
{
    // Only audio and notation extracts have a help page; for other types the button does nothing.
    QString page;
    if (isAudio())
        page = QStringLiteral("/admin/library_extract_audio.html");
    else if (isNotation())
        page = QStringLiteral("/admin/library_extract_notation.html");
    if (!page.isEmpty())
        if (THelpSystem *help = THelpSystem::instance())
            help->showHelp(page);
}

// ---- positions ------------------------------------------------------------------------------------

QString TContentExtractEditor::timeText(int ms)
{
    // Minutes are not padded or bounded, seconds take two digits and milliseconds three: 83456 ms
    // gives "1:23.456".
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms % 60000 / 1000, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// Accepts only m:ss.mmm within 0..length: "1:05.250" gives 65250, while "1:5.250", "1:05.25" and
// any value past the file's length are rejected. milliseconds is left unchanged on failure.
bool TContentExtractEditor::parseTimeText(const QString &text, int length, int &milliseconds)
{
    const int c = text.indexOf(QLatin1Char(':'));
    if (c < 0)
        return false;
    const int d = text.indexOf(QLatin1Char('.'), c + 1);
    // The dot must come exactly three characters after the colon, so the seconds always have two
    // characters.
    if (d < 0 || d != c + 3)
        return false;
    bool ok = false;
    const int minutes = text.left(c).trimmed().toInt(&ok, 10);
    if (!ok || minutes < 0)
        return false;
    const int seconds = text.mid(c + 1, 2).trimmed().toInt(&ok, 10);
    if (!ok || seconds < 0 || seconds > 59)
        return false;
    // Exactly three millisecond digits are required; trailing digits make the full value exceed
    // 999 and fail at the next check.
    if (text.mid(d + 1, 3).trimmed().length() != 3)
        return false;
    const int ms = text.mid(d + 1).trimmed().toInt(&ok, 10);
    if (!ok || ms < 0 || ms > 999)
        return false;
    // Computed in 64 bits so a huge minute count cannot overflow before the comparison with
    // length.
    const qint64 total = qint64(minutes) * 60000 + seconds * 1000 + ms;
    if (total < 0 || total > length)
        return false;
    milliseconds = int(total);
    return true;
}

// Binary search for an exact bar and beat, which relies on beats being ordered by bar and then by
// beat; returns -1 when that position is not in the score.
int TContentExtractEditor::beatIndex(int bar, int beat) const
{
    const auto less = [](const TNotationBeatPosition &p, const QPair<int, int> &key) {
        return p.bar < key.first || (p.bar == key.first && p.beat < key.second);
    };
    const auto it = std::lower_bound(beats.cbegin(), beats.cend(), qMakePair(bar, beat), less);
    if (it == beats.cend() || it->bar != bar || it->beat != beat)
        return -1;
    return int(it - beats.cbegin());
}

// Bar 12, beat 3 gives "12:3"; an index outside the list gives an empty string.
QString TContentExtractEditor::beatText(int index) const
{
    if (index < 0 || index >= beats.size())
        return QString();
    return QStringLiteral("%1:%2").arg(beats.at(index).bar).arg(beats.at(index).beat);
}

// Only positions present in the score parse: in a 4-beat bar "12:3" finds its index, while "12:9"
// fails and leaves index unchanged.
bool TContentExtractEditor::parseBeatText(const QString &text, int &index) const
{
    const int c = text.indexOf(QLatin1Char(':'));
    if (c < 0)
        return false;
    bool ok = false;
    const int bar = text.left(c).trimmed().toInt(&ok, 10);
    if (!ok || bar < 0)
        return false;
    const int beat = text.mid(c + 1).trimmed().toInt(&ok, 10);
    if (!ok || beat < 0)
        return false;
    const int found = beatIndex(bar, beat);
    if (found < 0)
        return false;
    index = found;
    return true;
}

// Gives the inclusive length from index first to last as "bars:beats", counting each bar by its
// own beat count and treating a bar 0 at the start as a pickup.
QString TContentExtractEditor::beatRangeLengthText(int first, int last) const
{
    if (beats.isEmpty() || first < 0 || last >= beats.size() || first > last)
        return QString();
    // A range that begins on the pickup either is just that position, reported as "1:0", or skips
    // it and starts counting at the next index.
    if (first == 0 && beats.at(0).bar == 0) {
        if (last == 0)
            return QStringLiteral("1:0");
        first = 1;
    }
    const TNotationBeatPosition &a = beats.at(first);
    const TNotationBeatPosition &b = beats.at(last);
    int bars = 0;
    int remaining = 0;
    // Within one bar: in 4/4, beats 2..4 give n = 3 and "0:3", while beats 1..4 give "1:0".
    if (a.bar == b.bar) {
        const int n = b.beat - a.beat + 1;
        if (n >= a.beats) {
            bars = 1;
            remaining = n - a.beats;
        } else {
            remaining = n;
        }
        return QStringLiteral("%1:%2").arg(bars).arg(remaining);
    }
    const int w = a.beats;
    int carried = 0;
    // A start after the first beat carries the rest of its bar, which is added to the final
    // partial bar: in 4/4, 3:3 to 5:2 carries 2, counts bar 4 whole, then adds 2 partial beats for
    // 4 and folds them into "2:0".
    if (a.beat >= 2) {
        carried = w - a.beat + 1;
        first += carried;
    }
    bool partialEnded = false;
    while (first <= last) {
        // qMax keeps the step at least one so the loop always advances.
        const int inBar = qMax(1, beats.at(first).beats);
        if (first + inBar - 1 > last) {
            const int partial = last - first + 1;
            int total = partial + carried;
            if (carried > 0 && total >= qMax(w, b.beats)) {
                ++bars;
                total -= qMax(w, b.beats);
            }
            remaining = carried > 0 ? total : partial;
            partialEnded = true;
            break;
        }
        ++bars;
        first += inBar;
    }
    // When the range ends on a bar line the carried beats are the remainder: in 4/4, 3:3 to 5:4
    // gives "2:2".
    if (!partialEnded)
        remaining = carried;
    return QStringLiteral("%1:%2").arg(bars).arg(remaining);
}

QString TContentExtractEditor::positionText(int position) const
{
    return isNotation() ? beatText(position) : timeText(position);
}

// ---- range ------------------------------------------------------------------------------------------

void TContentExtractEditor::setUpTimeRange()
{
    totalTime->setText(timeText(fileLength));
    // Unlike notation's NoCrossing, time handles may not meet, which matches the text checks that
    // require start < end.
    spanSlider->setHandleMovementMode(QxtSpanSlider::NoOverlapping);
    maxChartWidth = qBound(1000, fileLength / 10, 32767);
    rangeSlider.setScale(int(float(fileLength) * float(maxChartWidth) / 2000000000.0f) + 1);
    rangeSlider.setRange(0, fileLength);
    spanSlider->setTickPosition(QSlider::NoTicks);
    rangeSlider.setSpan(extract->START_POS, extract->END_POS);
    startTime->setText(timeText(extract->START_POS));
    endTime->setText(timeText(extract->END_POS));
    progressInterval = TProgramSettings::instance()->playProgressUpdateInterval;
    updateRangeLength();
}

// Fetches and parses the score and maps the stored start and end onto beat indexes. Returns an
// empty string on success and error text otherwise; only fetch failures are shown to the user.
QString TContentExtractEditor::loadNotation()
{
    QByteArray bytes;
    TTaskResult result;
    {
        TTransferProgress progress(this, tr("Fetching media"), 0, 100);
        bytes = file->readFileData(result);
        ++fetchCount;
    }
    if (!result.isOk() || bytes.isEmpty()) {
        if (result.isOk())
            result.set(tr("The file has no content."), TTaskResult::etGeneralError);
        showTaskError(tr("Could not load notation"), result);
        return result.fullText();
    }
    const QString error = notationScore.loadFromData(bytes);
    if (!error.isEmpty())
        return error;
    beats.clear();
    notationScore.barPositions(beats);
    // A score without beats returns a non-empty marker so that loadExtract treats it as a failure.
    if (beats.isEmpty())
        return QStringLiteral("x");
    const int last = beats.size() - 1;
    totalTime->setText(beatText(last));
    int start = 0;
    if (extract->START_POS != 0) {
        // A stored start beat of 0 means the bar's first beat; a start that is no longer in the
        // score falls back to index 0.
        start = beatIndex(extract->START_POS, extract->START_BEAT == 0 ? 1 : extract->START_BEAT);
        if (start < 0)
            start = 0;
    }
    int end = last;
    // An END_POS of 0 with a positive END_AFTER_BEAT on a score that has a pickup selects only the
    // pickup position; an END_POS of 0 otherwise keeps the whole score.
    if (extract->END_POS == 0) {
        if (extract->END_AFTER_BEAT > 0 && beats.at(0).bar == 0) {
            start = 0;
            end = 0;
        }
    } else if (extract->END_POS > 0) {
        if (extract->END_AFTER_BEAT != 0) {
            end = beatIndex(extract->END_POS, extract->END_AFTER_BEAT);
            if (end < 0)
                end = last;
        } else {
            // END_AFTER_BEAT 0 means the whole bar: with END_POS 8 in 4/4 the end is the index
            // just before 9:1, that is 8:4, or the last beat when bar 9 does not exist.
            const int next = beatIndex(extract->END_POS + 1, 1);
            end = next < 0 ? last : next - 1;
        }
    }
    rangeSlider.setScale(1);
    // Notation handles may meet, so a single beat is a valid range.
    spanSlider->setHandleMovementMode(QxtSpanSlider::NoCrossing);
    rangeSlider.setRange(0, last);
    rangeSlider.setSpan(start, end);
    startTime->setText(beatText(start));
    endTime->setText(beatText(end));
    updateRangeLength();
    return QString();
}

// Notation stores the bar and beat of the slider's index; other files store the milliseconds
// directly.
void TContentExtractEditor::storeRangeStart()
{
    if (!extract)
        return;
    const int v = rangeSlider.lowerValue();
    if (isNotation()) {
        if (v < 0 || v >= beats.size())
            return;
        assignInt(extract->START_POS, beats.at(v).bar, *extract);
        assignInt(extract->START_BEAT, beats.at(v).beat, *extract);
    } else {
        assignInt(extract->START_POS, v, *extract);
    }
}

void TContentExtractEditor::storeRangeEnd()
{
    if (!extract)
        return;
    const int v = rangeSlider.upperValue();
    if (isNotation()) {
        if (v < 0 || v >= beats.size())
            return;
        const TNotationBeatPosition &e = beats.at(v);
        // The last beat of a non-pickup bar that another bar follows is stored as END_AFTER_BEAT
        // 0, the whole-bar form that loadNotation reads back: 8:4 followed by 9:1 stores END_POS
        // 8, END_AFTER_BEAT 0.
        const bool endOfBar = e.bar > 0 && v < beats.size() - 1 && beats.at(v + 1).bar > e.bar;
        assignInt(extract->END_POS, e.bar, *extract);
        assignInt(extract->END_AFTER_BEAT, endOfBar ? 0 : e.beat, *extract);
    } else {
        // Clamped so the stored end never passes the file's length.
        assignInt(extract->END_POS, qMin(v, fileLength), *extract);
    }
}

// Sets the start everywhere at once and writes it to the extract. updating is saved and restored
// rather than cleared, so a call made while an outer fill is running leaves that fill's flag set.
void TContentExtractEditor::setRangeStart(int position)
{
    const bool was = updating;
    updating = true;
    startTime->setText(positionText(position));
    if (isAudio())
        signalChart->setStartPosMSec(position);
    // Moving the slider while updating is true keeps on_spanSlider_lowerValueChanged from calling
    // back into here.
    rangeSlider.setLowerPosition(position);
    storeRangeStart();
    updateRangeLength();
    updating = was;
}

void TContentExtractEditor::setRangeEnd(int position)
{
    const bool was = updating;
    updating = true;
    endTime->setText(positionText(position));
    if (isAudio())
        signalChart->setEndPosMSec(position);
    rangeSlider.setUpperPosition(position);
    storeRangeEnd();
    updateRangeLength();
    updating = was;
}

void TContentExtractEditor::updateRangeLength()
{
    // The time length is the plain difference: 5000 to 65000 ms shows "1:00.000".
    rangeDuration->setText(isNotation() ? beatRangeLengthText(rangeSlider.lowerValue(), rangeSlider.upperValue())
                                        : timeText(rangeSlider.upperValue() - rangeSlider.lowerValue()));
}

// Acts only on user drags; programmatic moves happen while updating is true.
void TContentExtractEditor::on_spanSlider_lowerValueChanged(int)
{
    if (!updating)
        setRangeStart(rangeSlider.lowerValue());
}

void TContentExtractEditor::on_spanSlider_upperValueChanged(int)
{
    if (!updating)
        setRangeEnd(rangeSlider.upperValue());
}

// Flags the field through a dynamic "error" property and repolishes it, so style rules keyed on
// that property are applied again.
void TContentExtractEditor::checkField(QLineEdit *field, bool valid)
{
    field->setProperty("error", !valid);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

void TContentExtractEditor::on_startTime_textEdited(const QString &text)
{
    if (updating)
        return;
    const int cursor = startTime->cursorPosition();
    int value = 0;
    // A notation start may equal the end, a single beat, while a time start must be strictly
    // before the end.
    const bool valid = isNotation() ? parseBeatText(text, value) && value <= rangeSlider.upperValue()
                                    : parseTimeText(text, fileLength, value) && value < rangeSlider.upperValue();
    // The property is cleared before the other field is rechecked; that keeps the recheck from
    // calling back into this handler.
    startTime->setProperty("error", !valid);
    if (valid) {
        setRangeStart(value);
        // setRangeStart rewrites the text in its canonical form, so the cursor is put back where
        // the user was typing.
        startTime->setCursorPosition(cursor);
        // An end that was rejected for lying before the old start may be valid now, so it is
        // checked again.
        if (endTime->property("error").toBool())
            on_endTime_textEdited(endTime->text());
    }
    checkField(startTime, valid);
}

void TContentExtractEditor::on_endTime_textEdited(const QString &text)
{
    if (updating)
        return;
    const int cursor = endTime->cursorPosition();
    int value = 0;
    const bool valid = isNotation() ? parseBeatText(text, value) && value >= rangeSlider.lowerValue()
                                    : parseTimeText(text, fileLength, value) && value > rangeSlider.lowerValue();
    endTime->setProperty("error", !valid);
    if (valid) {
        setRangeEnd(value);
        endTime->setCursorPosition(cursor);
        if (startTime->property("error").toBool())
            on_startTime_textEdited(startTime->text());
    }
    checkField(endTime, valid);
}

// Audio takes the chart's cursor, notation the beat under the MIDI play position, and other files
// the last MIDI play position; the last two are -1 when nothing is playing.
int TContentExtractEditor::rangeButtonPosition() const
{
    if (isAudio())
        return signalChart->playPosMSec();
    if (isNotation())
        return currentBeat;
    return playPosition;
}

void TContentExtractEditor::on_btnRangeStart_clicked()
{
    const int p = rangeButtonPosition();
    if (p < 0)
        return;
    // The end is pushed out first so the range does not invert when the new start lies past it.
    if (rangeSlider.upperValue() < p)
        setRangeEnd(p);
    setRangeStart(p);
}

void TContentExtractEditor::on_btnRangeEnd_clicked()
{
    const int p = rangeButtonPosition();
    if (p < 0)
        return;
    // The start is pulled back first so the range does not invert when the new end lies before it.
    if (p < rangeSlider.lowerValue())
        setRangeStart(p);
    setRangeEnd(p);
}

// ---- playback and waveform ---------------------------------------------------------------------------

void TContentExtractEditor::setCurrentPosition(int ms)
{
    // currentPosition is where the next audio play starts and what scrollToCursor aims at.
    currentPosition = ms;
    signalChart->setPlayPosMSec(ms);
    currentTime->setText(timeText(ms));
}

void TContentExtractEditor::setRangeButtonsEnabled(bool enabled)
{
    btnRangeStart->setEnabled(enabled);
    btnRangeEnd->setEnabled(enabled);
}

// Loads the waveform for an audio extract and shows it; playback gets its media source only when
// Play is clicked. Returns false after showing the error.
bool TContentExtractEditor::setUpAudio()
{
    playControls->setExtract(nullptr);
    playControls->setEnabled(true);
    setFocusPolicy(Qt::StrongFocus);
    playControls->setSkipBackVisible(true);
    playControls->setSkipForwardVisible(true);
    setCurrentPosition(0);
    TWaveEnvelope envelope(qMin(maxChartWidth, envelopePointLimit));
    envelope.setOriginalContentUuid(file->uuidText());
    TTaskResult result;
    if (!loadEnvelope(envelope, result)) {
        if (result.isOk())
            result.set(tr("The file is not wave audio."), TTaskResult::etGeneralError);
        showTaskError(tr("Could not load audio"), result);
        return false;
    }
    signalChart->setFixedWidth(maxChartWidth);
    signalChart->setEnvelope(envelope);
    signalChart->setStartPosMSec(extract->START_POS);
    signalChart->setEndPosMSec(extract->END_POS);
    // The range buttons follow the chart cursor, so they are usable as soon as the chart is.
    setRangeButtonsEnabled(isEditable());
    signalChart->show();
    spanSlider->setTickPosition(QSlider::NoTicks);
    spanSlider->setAutoFillBackground(false);
    scrollArea->setMinimumHeight(signalChart->minimumHeight() + spanSlider->sizeHint().height()
                                 + scrollArea->horizontalScrollBar()->sizeHint().height()
                                 + groupRange->layout()->spacing());
    return true;
}

// Downloads the file only while the buffer is empty, then reopens the buffer read-only from its
// start and builds a fresh media source on it. A source that is not PCM is discarded, leaving
// waveSource null with an OK result, which callers must check.
bool TContentExtractEditor::fetchMedia(TTaskResult &result)
{
    result.clear();
    if (waveSource)
        delete waveSource.data();
    if (mediaBuffer.data().isEmpty()) {
        QByteArray bytes;
        {
            TTransferProgress progress(progressParent(), tr("Fetching media"), 0, 100);
            bytes = file->readFileData(result);
            ++fetchCount;
        }
        if (!result.isOk())
            return false;
        if (bytes.isEmpty())
            return result.set(tr("The file has no content."), TTaskResult::etGeneralError);
        mediaBuffer.close();
        mediaBuffer.setData(bytes);
    }
    mediaBuffer.close();
    mediaBuffer.open(QIODevice::ReadOnly);
    TAudioSystem *audio = TAudioSystem::instance();
    TMediaSource *source = audio ? audio->createMediaSource(result, &mediaBuffer, this) : nullptr;
    waveSource = qobject_cast<TPcmSource *>(source);
    if (source && !waveSource)
        source->deleteLater();
    return result.isOk();
}

bool TContentExtractEditor::readCachedEnvelope(TWaveEnvelope &envelope)
{
    envelope.setOriginalContentUuid(file->uuidText());
    // The envelope is looked up in the cache directory by the content's uuid; a cached envelope
    // counts only if the store confirms that the hash recorded in it is still the file's current
    // hash.
    if (!TDerivedDataItem::readFile(TDerivedDataItem::cacheDir(), envelope))
        return false;
    TContentFileStore *store = TContentFileStore::current();
    if (!store)
        return false;
    // The store reads the bytes to hash them when it has not seen them in this process: fetch them
    // here instead, once, so that playing later uses the same copy.
    if (!TContentFileStore::contentHashes().contains(file->UUID)) {
        TTaskResult result;
        if (!fetchMedia(result))
            return false;
        const QString hash = TContentFileStore::contentHash(mediaBuffer.data(), result);
        if (!result.isOk())
            return false;
        TContentFileStore::contentHashes().insert(file->UUID, hash);
    }
    return store->isContentCurrent(file->UUID, envelope.originalContentHash());
}

// Uses a current cached envelope when there is one; otherwise computes it from the PCM source
// under a progress dialog, hashes the media bytes, and writes the envelope with that hash to the
// cache.
bool TContentExtractEditor::loadEnvelope(TWaveEnvelope &envelope, TTaskResult &result)
{
    if (readCachedEnvelope(envelope))
        return true;
    // Checking the cache may already have fetched the media and made the source, so fetching
    // happens only when no source exists yet.
    if (!waveSource && !fetchMedia(result))
        return false;
    if (!waveSource)
        return false;
    {
        TLongRunningTask progress(true, progressParent(), tr("Calculating sound envelope"), true, 0, 0);
        // The dialog's percentage follows the source's read progress while the envelope is
        // computed.
        connect(waveSource.data(), &TPcmSource::readProgress, &progress, &TLongRunningTask::setProgressPercent);
        TPcmFrameReaderOf<TPcmSource> reader(*waveSource);
        envelope.compute(reader, true);
        ++computeCount;
    }
    const QString hash = TContentFileStore::contentHash(mediaBuffer.data(), result);
    if (!result.isOk())
        return false;
    envelope.setOriginalContentHash(hash);
    // Recording the hash lets later cache checks in this process skip fetching and hashing the
    // bytes.
    TContentFileStore::contentHashes().insert(file->UUID, hash);
    TDerivedDataItem::writeFile(TDerivedDataItem::cacheDir(), envelope);
    return true;
}

// The factor is a multiple of the visible width, never below 1, and the width is capped at
// maxChartWidth: with a 1000-pixel scroll area, 1.5 gives a 1497-pixel chart.
void TContentExtractEditor::setZoom(double factor)
{
    zoomFactor = qMax(1.0, factor);
    const int visible = qMax(1, scrollArea->width() - 2);
    int width = int(zoomFactor * visible);
    if (width > maxChartWidth) {
        zoomFactor = double(maxChartWidth / visible);
        width = maxChartWidth;
    }
    signalChart->setFixedWidth(width);
    // The handles stand over the waveform: both take the same width.
    if (isAudio() && signalChart->isVisibleTo(this))
        spanSlider->setFixedWidth(width);
    scrollToCursor(width);
    // Zoom out is allowed only above the fitted width, zoom in only below the cap.
    btnZoomOut->setEnabled(zoomFactor > 1.0);
    btnZoomIn->setEnabled(width < maxChartWidth);
}

void TContentExtractEditor::on_btnZoomIn_clicked()
{
    signalChart->invalidatePicture();
    setZoom(zoomFactor * 1.5);
}

void TContentExtractEditor::on_btnZoomOut_clicked()
{
    signalChart->invalidatePicture();
    // Zooming out multiplies by about 2/3, undoing one step of 1.5.
    setZoom(zoomFactor * 0.6666667);
}

// Scrolls so that the play cursor is centred, falling back to the range start and then to the
// current view's centre when a position maps to x = 0. With a 2000-pixel chart, 30000 ms of 120000
// maps to x = 500.
void TContentExtractEditor::scrollToCursor(int width)
{
    QScrollBar *bar = scrollArea->horizontalScrollBar();
    bar->updateGeometry();
    const int value = bar->value();
    const int page = bar->pageStep();
    // A zero length would divide by zero in the mapping below.
    if (fileLength <= 0)
        return;
    int x = int(double(width) * (double(currentPosition) / fileLength));
    if (x == 0)
        x = int(double(width) * (double(rangeSlider.lowerValue()) / fileLength));
    if (x == 0)
        x = value + page / 2;
    bar->setRange(0, qMax(0, width - page));
    bar->setValue(qMax(0, x - page / 2));
    scrollArea->ensureVisible(x, signalChart->height() / 2, page / 3, 50);
}

// Sliding mode keeps the play cursor centred; otherwise the view jumps when the cursor leaves it
// or enters its last tenth, putting the cursor a tenth in. With a page of 1000 and the view at 0,
// x = 950 jumps the view to 850.
void TContentExtractEditor::followPlayPosition(int ms)
{
    if (fileLength <= 0)
        return;
    QScrollBar *bar = scrollArea->horizontalScrollBar();
    // 64-bit product, since chart width times milliseconds can exceed an int.
    const int x = int(qint64(signalChart->width()) * ms / fileLength);
    const int page = bar->pageStep();
    if (slidingScroll)
        bar->setValue(x - page / 2);
    else if (x < bar->value() || x > bar->value() + page - page / 10)
        bar->setValue(x - page / 10);
}

void TContentExtractEditor::on_playControls_playClicked()
{
    // Resetting the throttle lets the first progress report of the new play through.
    lastProgress = 0;
    if (!isAudio())
        return;
    TTaskResult result;
    // Each play gets a fresh source running from the current position to the file's end; without
    // one, the controls get no source.
    if (fetchMedia(result) && waveSource) {
        waveSource->setPositionRange(currentPosition, fileLength);
        playControls->setMediaSource(waveSource);
    } else {
        playControls->setMediaSource(nullptr);
    }
}

void TContentExtractEditor::on_playControls_stopClicked()
{
    // The cursor where playback stopped becomes the next start.
    if (isAudio())
        setCurrentPosition(signalChart->playPosMSec());
}

void TContentExtractEditor::on_playControlsRange_playClicked()
{
    lastProgress = 0;
}

void TContentExtractEditor::on_signalChart_spaceBarEvent()
{
    playControls->togglePlay();
}

void TContentExtractEditor::on_playControls_backClicked()
{
    setCurrentPosition(0);
}

void TContentExtractEditor::on_playControls_forwardClicked()
{
    setCurrentPosition(fileLength);
}

void TContentExtractEditor::signalChartClicked(int ms, QMouseEvent *)
{
    setCurrentPosition(ms);
    lastProgress = 0;
    // A click during playback restarts play from the clicked point.
    if (playControls->isPlaying())
        playControls->restartPlay();
}

// Handles audio progress. Reports inside [lastProgress, lastProgress + progressInterval) are
// dropped: with an interval of 100 after 5000, 5050 is dropped and 5100 is shown. Only kind 1
// updates the display; other kinds just advance the throttle.
void TContentExtractEditor::wavePlayProgress(quint32 ms, int kind)
{
    // Stored before throttling, so playPosition stays exact even when the display skips a report.
    playPosition = int(ms);
    TAudioSystem *audio = TAudioSystem::instance();
    if (audio && audio->isWavePlaying() && int(ms) <= fileLength) {
        if (lastProgress <= int(ms) && int(ms) < lastProgress + progressInterval)
            return;
        lastProgress = int(ms);
        if (kind != 1)
            return;
        currentTime->setText(timeText(int(ms)));
        signalChart->setPlayPosMSec(int(ms));
        followPlayPosition(int(ms));
        return;
    }
    // When playback has stopped or run past the file, the display returns to the stored current
    // position.
    playPosition = -1;
    setCurrentPosition(currentPosition);
}

// Handles MIDI progress for everything but audio. Notation maps ticks to a bar and beat and then
// to a beat index; other files convert ticks to milliseconds. The range buttons are enabled only
// while a valid position exists and the extract is editable.
void TContentExtractEditor::midiPlayProgress(int ticks)
{
    if (isAudio())
        return;
    TAudioSystem *audio = TAudioSystem::instance();
    TMidiPlay *player = audio ? audio->midiPlay() : nullptr;
    const bool playing = player && player->isPlaying();
    if (isNotation()) {
        currentBeat = -1;
        int bar = 0;
        int beat = 0;
        int tickInBeat = 0;
        if (playing && notationScore.playPositionToBeat(ticks, bar, beat, tickInBeat))
            currentBeat = beatIndex(bar, beat);
        // A position between listed beats or outside the score clears the display, so the range
        // buttons cannot take a stale beat.
        if (currentBeat < 0) {
            currentTime->clear();
            setRangeButtonsEnabled(false);
        } else {
            currentTime->setText(beatText(currentBeat));
            setRangeButtonsEnabled(isEditable());
        }
        return;
    }
    playPosition = player ? player->msFromTicks(ticks) : -1;
    if (!playing || playPosition > fileLength) {
        playPosition = -1;
        currentTime->clear();
        setRangeButtonsEnabled(false);
        return;
    }
    currentTime->setText(timeText(playPosition));
    setRangeButtonsEnabled(isEditable());
}
