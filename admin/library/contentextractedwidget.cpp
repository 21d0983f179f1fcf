/*
 * Shows which library extract a question uses for one usage and choice, together with
 * Select/Change, parts, preview, playback and piano-only controls. setExtract records the session,
 * question, usage and choice, then calls refresh. refresh rebuilds the details text, the button
 * states and the loaded notation from the question's extract row, and re-finds m_extract each
 * time. Every button handler first stops all sound. Handlers that change the question's extract
 * call refresh again and emit extractSelected. The notation-details usage is edited instead
 * through a hosted notation editor, whose finished signal stores the written XML in the row's
 * OPTIONS.
 */
#include "admin/library/contentextractedwidget.h"

#include "adminframework/adminformgeneric.h"
#include "admin/library/extractselectform.h"
#include "admin/library/questionextractoptions.h"
#include "core/taskresult.h"
#include "notationeditor/notationeditoruser.h"
#include "notation/notationbar.h"
#include "notation/notationmeasure.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/library/contentfiledata.h"
#include "records/appsession.h"
#include "records/library/contentquestion.h"
#include "sound/front/audiosystem.h"
#include "theory/timesig.h"
#include "topicsframework/libraryextracthooks.h"
#include "uidialogs/imageviewerform.h"
#include "ui/messageroutines.h"
#include "uiwidgets/tplaycontrols.h"
#include "uiwidgets/transferprogress.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {
// When no audio system instance exists this does nothing. Handlers call it first so playback does
// not keep running under a dialog or after the extract changes.
void extractStopSound()
{
    if (TAudioSystem *audio = TAudioSystem::instance())
        audio->stopAll();
}

// Starts from the score's default time signature. If the first bar holds at least one measure,
// that measure's effective signature is used instead, with the default passed in. An empty score
// therefore yields the default's text.
QString scoreTimeSig(const TNotationScore *score)
{
    int code = score->defaultTimeSig;
    if (score->barCount() > 0 && score->barAt(0)->measureCount() > 0)
        code = score->barAt(0)->measure(0)->effectiveTimeSigCode(code);
    return TTimeSigData::instance().timeSigText(TTimeSig(code));
}

// The parent widget takes ownership. The object name is what connectSlotsByName matches, and the
// "style" dynamic property is there for stylesheet selectors.
QPushButton *blankButton(QWidget *parent, const char *name, int minimumWidth)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty("style", QStringLiteral("btnBlank"));
    b->setMinimumWidth(minimumWidth);
    return b;
}
} // namespace

// Object names must be set on every child before the final connectSlotsByName call, or the
// on_..._clicked and on_playPianoInstead_toggled slots stay unconnected. That call therefore has
// to remain last.
TContentExtractedWidget::TContentExtractedWidget(QWidget *parent) : QFrame(parent), m_notation(std::make_unique<TNotation>())
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    extractDetails = new QLabel(this);
    extractDetails->setObjectName(QStringLiteral("extractDetails"));
    extractDetails->setWordWrap(true);
    extractDetails->setStyleSheet(QStringLiteral("#extractDetails {font-style: italic}"));
    extractDetails->setText(tr("Selected extract details..."));
    layout->addWidget(extractDetails, 0, 0, 1, 2);
    buttonGroup = new QWidget(this);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup->setMinimumHeight(40);
    auto *row = new QHBoxLayout(buttonGroup);
    row->setContentsMargins(0, 0, 0, 0);
    btnSelect = blankButton(buttonGroup, "btnSelect", 60);
    btnSelect->setText(tr("Select"));
    row->addWidget(btnSelect);
    nonSelectButtonGroup = new QWidget(buttonGroup);
    nonSelectButtonGroup->setObjectName(QStringLiteral("nonSelectButtonGroup"));
    auto *inner = new QHBoxLayout(nonSelectButtonGroup);
    inner->setContentsMargins(0, 0, 0, 0);
    btnSelectParts = blankButton(nonSelectButtonGroup, "btnSelectParts", 120);
    btnSelectParts->setText(tr("Modify selections"));
    btnPreview = blankButton(nonSelectButtonGroup, "btnPreview", 60);
    btnPreview->setText(tr("Preview"));
    playControls = new TPlayControls(nonSelectButtonGroup);
    playControls->setObjectName(QStringLiteral("playControls"));
    inner->addWidget(btnSelectParts);
    inner->addWidget(btnPreview);
    inner->addWidget(playControls);
    row->addWidget(nonSelectButtonGroup);
    row->addStretch(1);
    playPianoInstead = new QCheckBox(buttonGroup);
    playPianoInstead->setObjectName(QStringLiteral("playPianoInstead"));
    playPianoInstead->setText(tr("Play non-percussion parts as piano"));
    // Hidden by default; setShowPlayPianoInstead makes it visible.
    playPianoInstead->hide();
    row->addWidget(playPianoInstead);
    // The button row spans rows 1–2 and both columns, under the details label.
    layout->addWidget(buttonGroup, 1, 0, 2, 2);
    resize(518, 59);
    QMetaObject::connectSlotsByName(this);
}

TContentExtractedWidget::~TContentExtractedWidget()
{
    // Only the hosted editor's form is scheduled for deletion, and only if an editor was ever
    // created and has a form.
    if (m_editor && m_editor->hostForm())
        m_editor->hostForm()->deleteLater();
}

bool TContentExtractedWidget::showPlayPianoInstead() const
{
    // Uses isHidden rather than isVisible. isVisible is false whenever the enclosing window is not
    // shown, whereas isHidden reflects only an explicit hide.
    return !playPianoInstead->isHidden();
}

void TContentExtractedWidget::setShowPlayPianoInstead(bool show)
{
    playPianoInstead->setVisible(show);
}

bool TContentExtractedWidget::isEditable() const
{
    // False when no question is set.
    return m_question && m_question->isEditable();
}

void TContentExtractedWidget::setExtract(TAppSession *session, TContentQuestion *question, int usage, int choiceIndex)
{
    extractStopSound();
    m_session = session;
    m_question = question;
    m_usage = usage;
    // Only positive usages map to a content type; anything else gets 0. refresh treats 0 as
    // nothing to show: the select button is hidden and the details are empty.
    m_contentType = usage > 0 ? usageContentType(usage) : 0;
    m_choiceIndex = choiceIndex;
    refresh();
}

void TContentExtractedWidget::refresh()
{
    // A missing question or missing row both yield null. m_extract is cleared right after, so a
    // pointer from an earlier refresh never survives into this one.
    const TQuestionExtract *row = m_question ? m_question->questionExtract(m_usage, m_choiceIndex) : nullptr;
    QString details;
    QString error;
    m_extract = nullptr;
    TNotationScore *score = m_notation->score();
    if (m_usage == euNotationDetails) {
        btnPreview->hide();
        playControls->hide();
        btnSelectParts->hide();
        btnSelect->setText(tr("&Settings"));
        btnSelect->show();
        // In this branch only allowSelect decides enablement; the handler itself still refuses
        // when the question is not editable.
        btnSelect->setEnabled(allowSelect);
        nonSelectButtonGroup->hide();
        // A deleted row or a row with empty OPTIONS counts the same as no row.
        if (!row || row->deleted || row->OPTIONS.isEmpty()) {
            details = tr("< Not Set >");
        } else {
            m_notation->clear();
            error = frameworkhooks::loadExtractNotation(nullptr, score, const_cast<TQuestionExtract *>(row), nullptr);
            if (error.isEmpty()) {
                m_notation->refresh();
                const int bars = score->barCount();
                const int parts = score->partCount();
                // For example, with time signature text T, 3 bars and 1 part, the details read "T,
                // 3 bars, 1 part.".
                details = scoreTimeSig(score) + (bars == 1 ? tr(", 1 bar") : tr(", %1 bars").arg(bars))
                          + (parts == 1 ? tr(", 1 part.") : tr(", %1 parts.").arg(parts));
                playControls->setNotation(score);
            }
        }
    } else {
        details = tr("< Not Selected >");
        // Playback controls appear only for the three prompt usages, and never for images or
        // content type 0.
        const bool playedUsage = m_usage == euPromptAudio || m_usage == euPromptNotationPlay || m_usage == euPromptMidi;
        btnPreview->setVisible(m_contentType == ctImage);
        playControls->setVisible(playedUsage && m_contentType != ctImage && m_contentType != 0);
        btnSelectParts->setVisible(m_contentType == ctNotation);
        // Deleted rows are skipped, so they leave m_extract null and fall into the Select state
        // below.
        if (row && !row->deleted)
            m_extract = TContentFileData::instance().findExtract(row->EXTRACT_NUM);
        const bool selectable = isEditable() && allowSelect;
        // With content type 0 the select button is also hidden and the details end up empty.
        if (!m_extract || m_contentType == 0) {
            m_extract = nullptr;
            btnSelect->setText(tr("&Select"));
            btnSelect->setEnabled(selectable);
            btnSelect->setVisible(m_contentType != 0);
            nonSelectButtonGroup->hide();
            if (m_contentType == 0)
                details.clear();
        } else {
            btnSelect->setText(tr("&Change"));
            btnSelect->setEnabled(selectable);
            btnSelect->show();
            nonSelectButtonGroup->show();
            btnSelectParts->setText(isEditable() ? tr("&Modify Selections") : tr("&View Selections"));
            // Uses the file's title and content type when the extract has a file; otherwise only
            // its position text, formatted by this widget's content type.
            details = m_extract->file ? m_extract->file->title() + QLatin1Char(' ')
                                            + m_extract->positionText(m_extract->file->CONTENT_TYPE)
                                      : m_extract->positionText(m_contentType);
            switch (m_contentType) {
            case ctAudio:
            case ctMidi:
                playControls->setExtract(m_extract);
                break;
            case ctNotation: {
                m_notation->clear();
                // With the question, a new extract gets the drill's own default selection for its kind.
                {
                    // The progress object lives only inside this block, so it ends right after the
                    // load. It is parented to this widget only while it is visible, and to the
                    // parent widget otherwise.
                    TTransferProgress progress(isVisible() ? this : parentWidget(), tr("Fetching media"), 0, 100);
                    error = frameworkhooks::loadExtractNotation(m_extract, score, const_cast<TQuestionExtract *>(row),
                                                                m_question);
                }
                if (error.isEmpty()) {
                    // Chord symbols named as the session names them (loading resets the score's own names).
                    if (m_session) {
                        score->chordSymbolSuffixes = m_session->chordNames();
                        score->updateBarChordTexts();
                    }
                    playControls->setNotation(score);
                }
                break;
            }
            case ctImage:
                break;
            default:
                details = tr("Unknown file content.");
                break;
            }
        }
    }
    // A load error from either branch replaces whatever details were built with a warning followed
    // by the error text.
    if (!error.isEmpty())
        details = tr("There was an issue loading an extract;  the content may not appear or sound correctly.")
                  + QLatin1Char('\n') + error;
    extractDetails->setText(details);
    playPianoInstead->setEnabled(m_usage == euPromptNotationPlay);
    {
        // Blocking signals keeps on_playPianoInstead_toggled from running while refresh sets the
        // box. The next lines apply the score flag directly, and only when the box is enabled.
        const QSignalBlocker block(playPianoInstead);
        playPianoInstead->setChecked(m_question && m_question->PLAY_PIANO_INSTEAD);
    }
    if (playPianoInstead->isEnabled())
        score->playPianoOnly = playPianoInstead->isChecked();
}

QString TContentExtractedWidget::detailsText() const
{
    return extractDetails->text();
}

QString TContentExtractedWidget::extractName() const
{
    // Falls back to a translated "Not selected" when refresh found no extract.
    return m_extract ? m_extract->EXTRACT_NAME : tr("Not selected");
}

QString TContentExtractedWidget::initialSearchText() const
{
    // Only compare-notation usages get a search text. Question type 3 takes it from the question's
    // notation extract; type 2 loads the notation details into a throwaway TNotation. Any other
    // type, a missing item or a load error returns an empty string.
    if (m_usage != euCompareNotation || !m_question)
        return QString();
    QString timeSig;
    int bars = 0;
    if (m_question->QUESTION_TYPE == 3) {
        const TContentExtract *extract = m_question->extracts.findExtract(euQuestionNotation, 0);
        if (!extract)
            return QString();
        timeSig = TTimeSigData::instance().timeSigText(extract->START_TIME_SIG);
        bars = extract->barCount();
    } else if (m_question->QUESTION_TYPE == 2) {
        TQuestionExtract *row = m_question->extracts.find(euNotationDetails, 0);
        if (!row)
            return QString();
        TNotation temporary;
        if (!frameworkhooks::loadExtractNotation(nullptr, temporary.score(), row, nullptr).isEmpty())
            return QString();
        timeSig = scoreTimeSig(temporary.score());
        bars = temporary.score()->barCount();
    } else {
        return QString();
    }
    QString text = timeSig;
    // For example, an empty signature text with 4 bars gives "4 bars"; 0 bars leaves just the
    // signature text.
    if (bars > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + tr("%1 bars").arg(bars);
    return text;
}

void TContentExtractedWidget::on_btnSelect_clicked()
{
    extractStopSound();
    if (!m_question || !isEditable())
        return;
    if (m_usage == euNotationDetails) {
        // The editor is created once and reused, so finished is connected only once and reopening
        // does not add duplicate calls to notationEditor_accepted.
        if (!m_editor) {
            m_editor = TNotationEditorUser::createHosted(m_session, this);
            if (TAdminFormGeneric *form = m_editor->hostForm())
                connect(form, &TVelnorShowForm::finished, this, &TContentExtractedWidget::notationEditor_accepted);
        }
        const TQuestionExtract *row = m_question->questionExtract(euNotationDetails, m_choiceIndex);
        m_editor->openFromLibrary(row ? row->OPTIONS.toUtf8() : QByteArray(), false, QString(), nullptr);
        return;
    }
    const TQuestionExtract *before = m_question->questionExtract(m_usage, m_choiceIndex);
    // A missing or deleted row counts as extract number 0. This lets the before/after comparison
    // detect both a new choice and a removal. For example, previous 12 and current 12 means no
    // change, so nothing is refreshed or emitted.
    const int previous = before && !before->deleted ? before->EXTRACT_NUM : 0;
    bool listed = false;
    // The constructor sets listed. When it is false the chooser is never shown and a warning
    // appears instead.
    auto *chooser = new TExtractSelectForm(m_session, m_question, m_usage, initialSearchText(), listed, m_choiceIndex, this);
    if (listed)
        chooser->exec();
    else
        showWarningBox(window(), tr("Select Extract"), tr("There are no items of the required type to choose from."));
    chooser->deleteLater();
    const TQuestionExtract *after = m_question->questionExtract(m_usage, m_choiceIndex);
    const int current = after && !after->deleted ? after->EXTRACT_NUM : 0;
    if (current == previous)
        return;
    refresh();
    // Without a parts button the selection is announced at once. Otherwise the parts dialog opens
    // 10 ms later, after this handler has returned, and that handler emits extractSelected itself.
    if (btnSelectParts->isHidden())
        emit extractSelected();
    else
        QTimer::singleShot(10, this, &TContentExtractedWidget::on_btnSelectParts_clicked);
}

void TContentExtractedWidget::on_btnSelectParts_clicked()
{
    extractStopSound();
    TQuestionExtract *row = m_question ? m_question->questionExtract(m_usage, m_choiceIndex) : nullptr;
    auto *dialog = new TQuestionExtractOptions(this);
    dialog->setExtract(m_session, m_question, row, m_extract, false);
    // The dialog's result is not checked: storeSelections runs after it closes, and the widget
    // refreshes and emits either way.
    dialog->exec();
    dialog->storeSelections();
    dialog->deleteLater();
    refresh();
    emit extractSelected();
}

void TContentExtractedWidget::on_btnPreview_clicked()
{
    extractStopSound();
    if (!m_extract)
        return;
    TTaskResult result;
    QByteArray bytes;
    {
        TTransferProgress progress(this, tr("Fetching media"), 0, 100);
        // Inside the block so the progress object ends as soon as the read returns.
        bytes = m_extract->readFileData(result);
    }
    if (!result.isOk()) {
        showTaskErrorBox(this, tr("Could not load image"), tr("The image could not be loaded."), result);
        return;
    }
    QPixmap picture;
    // Empty bytes, or bytes that QPixmap cannot decode, return without any message.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return;
    auto *viewer = new TImageViewerForm(picture, this);
    viewer->exec();
    viewer->deleteLater();
}

void TContentExtractedWidget::on_playPianoInstead_toggled(bool checked)
{
    // A disabled box never writes; refresh enables it only for the notation-play prompt usage.
    if (!playPianoInstead->isEnabled())
        return;
    m_notation->score()->playPianoOnly = checked;
    // The question is marked modified only when the stored value actually changes.
    if (m_question && m_question->PLAY_PIANO_INSTEAD != checked) {
        m_question->PLAY_PIANO_INSTEAD = checked;
        m_question->modified = true;
    }
}

void TContentExtractedWidget::storeWrittenNotation(const QByteArray &notationXml)
{
    if (!m_question)
        return;
    // A missing row is first created through setExtract with an empty string, then fetched again.
    if (!m_question->questionExtract(euNotationDetails, m_choiceIndex))
        m_question->setExtract(euNotationDetails, 0, m_choiceIndex, QString());
    TQuestionExtract *row = m_question->questionExtract(euNotationDetails, m_choiceIndex);
    if (!row)
        return;
    // Clearing deleted revives a row that was removed earlier, so the written notation counts
    // again.
    row->deleted = false;
    const QString text = QString::fromUtf8(notationXml);
    // The row is marked modified only when the XML text differs. The widget still refreshes and
    // emits even when it does not.
    if (row->OPTIONS != text) {
        row->OPTIONS = text;
        row->modified = true;
    }
    refresh();
    emit extractSelected();
}

void TContentExtractedWidget::notationEditor_accepted()
{
    // Only what the author changed is taken; closing an untouched editor leaves the question alone.
    if (!m_editor || m_editor->isViewOnly() || !m_editor->isModified())
        return;
    storeWrittenNotation(m_editor->score()->toXml());
}

void TContentExtractedWidget::typeGroupClicked(int usage)
{
    // Only the usage changes; m_contentType keeps the value derived in setExtract.
    m_usage = usage;
    refresh();
}
