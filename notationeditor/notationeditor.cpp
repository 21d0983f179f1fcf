/*
 * Builds and runs the notation editor page. The constructor builds the form, adds the note palette
 * to the controls grid, wires the play-mode boxes as bits and the play options, and ends by
 * loading an empty score. File actions pass through confirmDiscard before the score is replaced.
 * loadFile clears the current part, bar and measure and refills the selectors and controls while
 * m_updating is raised, so slots fired by that refill do not write back into the score. m_fileName
 * and m_sourceFormat decide where Save writes and whether it writes MusicXML.
 */
#include "notationeditor/notationeditor.h"

#include "core/filehelpers.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "notationview/notepalette.h"
#include "sound/front/audiosystem.h"
#include "soundmidi/playtracks.h"
#include "soundmidi/smf.h"
#include "sound/midiplay.h"
#include "ui/filechooser.h"
#include "uiwidgets/tbuttongroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QSpinBox>

namespace {

// m_sourceFormat holds one of these names or the top element that loadFromData reports; only the
// MusicXML name makes a plain Save write MusicXML.
const QString ownTopElement = QStringLiteral("notation");
const QString musicXmlTopElement = QStringLiteral("score-partwise");

} // namespace

TNotationEditor::TNotationEditor(QMenu *menu, QObject *owner, QWidget *parent)
    : TAdminPage(ADMIN_NOTATION_EDITOR, owner, parent)
{
    m_playModeGroup = new TButtonGroup(this);
    buildForm();
    MouseInfo->clear();
    setFileName(QString());
    setExpandable(true);
    if (menu) {
        menu->addSeparator();
        for (QAction *a : {actionNew, actionOpenXML, actionSaveXML, actionSaveAsXML, actionSaveAsMusicXML,
                           actionSaveAsPartMidis, actionOptionsVisible})
            menu->addAction(a);
    }

    // This first score is reset by loadFile(QString()) at the end of the constructor, which adds
    // its own editable part and bar.
    TNotationScore *s = score();
    s->prompt()->visible = false;
    s->addBar(-1);
    s->addPart(-1);
    s->alignBarsAndParts();
    s->refresh();

    m_notePalette = new TfrmNotePalette(MainControls);
    m_notePalette->setObjectName(QStringLiteral("notePalette"));
    m_notePalette->setButtonLayout(TfrmNotePalette::V5Horizontal);
    m_notePalette->setOptions(TNotePaletteOptions(0xfff7f));
    m_notation->setNotePalette(m_notePalette);
    // The static_cast requires MainControls to have a QGridLayout; the palette takes column 2
    // across two rows.
    static_cast<QGridLayout *>(MainControls->layout())->addWidget(m_notePalette, 0, 2, 2, 1);

    // The colour swatches and the measure background send their events to this page's eventFilter.
    for (QFrame *swatch : PartVoiceColor)
        swatch->installEventFilter(this);
    MeasureBackground->installEventFilter(this);

    // The group is not exclusive: each box is one bit of score->playMode (1 to 64), and several
    // can be on at once. The ids added below are the bit values that playModes_buttonClicked ORs
    // in or masks out.
    m_playModeGroup->setExclusive(false);
    const QList<QPair<QCheckBox *, int>> modes{{PlayModeAll, 1},  {PlayModePart, 2},   {PlayModeBar, 4},
                                                {PlayModeMeasure, 8}, {PlayModeVoice, 16}, {PlayModeEvent, 32},
                                                {PlayModeNote, 64}};
    for (const auto &m : modes)
        m_playModeGroup->addButton(m.first, m.second);
    connect(m_playModeGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this,
            &TNotationEditor::playModes_buttonClicked);
    PlayModeVoice->setEnabled(false);
    PlayModeNote->setEnabled(false);
    PlayTempo->setRange(20, 360);
    fillFixedLists();
    connect(PlayCountIn, QOverload<int>::of(&QSpinBox::valueChanged), this, &TNotationEditor::playOptions_changed);
    connect(PlayMetronome, &QCheckBox::toggled, this, &TNotationEditor::playOptions_changed);
    connect(PlayTempo, QOverload<int>::of(&QSpinBox::valueChanged), this, &TNotationEditor::playOptions_changed);
    m_notation->setMinimumHeight(300);

    // m_updating starts true, so slots fired while the form is built and the lists are filled do
    // nothing. It is lowered only now, just before the first loadFile.
    m_updating = false;
    loadFile(QString());
    // Called directly with the current index, so its handling runs once for the initial clef
    // selection.
    on_PartClefType_currentIndexChanged(PartClefType->currentIndex());
}

TNotationEditor::~TNotationEditor() = default;

TNotationScore *TNotationEditor::score() const
{
    return m_notation->score();
}

// ---- files ---------------------------------------------------------------------------------------

bool TNotationEditor::scoreIsModified() const
{
    return score()->isModified();
}

bool TNotationEditor::isModified() const
{
    return scoreIsModified();
}

void TNotationEditor::setUnmodified()
{
    m_notation->setModified(false);
}

// No discards, and any answer other than Yes or No (Cancel, Escape) stays. Yes goes through Save,
// which opens Save As for an untitled score. Success is judged by the score being unmodified
// afterwards, so a cancelled Save As or a failed write keeps the page.
bool TNotationEditor::confirmDiscard()
{
    if (!scoreIsModified())
        return true;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Notation editor"), tr("The notation has been changed. Do you want to save it?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    on_actionSaveXML_triggered();
    return !scoreIsModified();
}

bool TNotationEditor::validateAndSave()
{
    return confirmDiscard();
}

void TNotationEditor::on_actionNew_triggered()
{
    if (confirmDiscard())
        loadFile(QString());
}

void TNotationEditor::on_actionOpenXML_triggered()
{
    if (!confirmDiscard())
        return;
    const QString path = velnor::ui::chooseOpenFile(
        this, tr("Open notation xml file"), m_fileName,
        tr("Notation files (*.velml);;XML files (*.xml *.mxl);;MIDI files (*.mid *.kar);;All files (*.*)"));
    if (!path.isEmpty())
        loadFile(path);
}

QString TNotationEditor::showOpenError(const QString &error)
{
    QMessageBox::warning(this, actionOpenXML->toolTip(), error, QMessageBox::Ok);
    return error;
}

// An empty path gives a reset score in note entry with one editable part and one bar, untitled and
// in the program's own format.
QString TNotationEditor::loadFile(const QString &path)
{
    TNotationScore *s = score();
    if (path.isEmpty()) {
        m_notation->clear();
        s->reset();
        s->setMouseMode(mmEditingNotes, true);
        s->addPart(-1)->editable = true;
        s->addBar(-1);
        s->alignBarsAndParts();
        m_sourceFormat = ownTopElement;
        setFileName(QString());
    } else {
        const QString suffix = QFileInfo(path).suffix().toLower();
        // MIDI is recognised by suffix alone. Time signature and key come from the file, and the
        // tempo only when it is positive; the tracks start at 4/4 and 90 before toTracks fills
        // them.
        if (suffix == QLatin1String("mid") || suffix == QLatin1String("kar")) {
            TSMF midi;
            const QString error = midi.loadFile(path);
            if (!error.isEmpty())
                return showOpenError(error);
            s->defaultTimeSig = midi.timeSig();
            s->setKey(midi.key());
            if (midi.tempo() > 0)
                s->playTempo = midi.tempo();
            TMidiPlayTracks tracks;
            tracks.timeSig = TTimeSigClass::ts44;
            tracks.tempo = 90;
            midi.toTracks(tracks);
            s->fromPlayTracks(tracks);
            s->setMouseMode(mmEditingNotes, true);
            // An import: Save must never write notation over the MIDI file, so the score is untitled.
            m_sourceFormat = ownTopElement;
            setFileName(QString());
        } else {
            const QByteArray bytes = readFileBytes(path);
            if (bytes.isEmpty())
                return showOpenError(TNotationScore::tr("Unable to open file %1.").arg(path));
            // A trial load first: a file that does not load leaves the page's score untouched.
            TNotationScore trial;
            QString top;
            const bool compressed = suffix == QLatin1String("mxl");
            const TKey noKey(TTonality(0), 0, true);
            // A .mxl file goes through the compressed MusicXML loader with noKey. Every other file
            // goes through loadFromData, which reports its top element in `top`.
            QString error = compressed ? trial.loadCompressedMusicXmlData(bytes, noKey) : trial.loadFromData(bytes, &top);
            if (!error.isEmpty())
                return showOpenError(error);
            // The same bytes are loaded a second time into the page's score, since the trial only
            // guarded against a failing file.
            error = compressed ? s->loadCompressedMusicXmlData(bytes, noKey) : s->loadFromData(bytes, &top);
            if (!error.isEmpty())
                return showOpenError(error);
            // A .mxl file records score-partwise. A plain .xml whose top element is score-partwise
            // records it too, so it is saved back as MusicXML.
            m_sourceFormat = compressed ? musicXmlTopElement : top;
            // The file's own mouse mode, or note entry: an opened score is there to be edited.
            s->setMouseMode(s->loadedMouseMode != mmNothing ? s->loadedMouseMode : int(mmEditingNotes), true);
            setFileName(path);
        }
    }
    s->refresh();
    setUnmodified();
    // Cleared so that nothing refers to a part, bar or measure from before the load.
    m_currentBar = nullptr;
    m_currentPart = nullptr;
    m_currentMeasure = nullptr;
    m_currentBarIndex = 0;
    m_currentPartIndex = 0;
    // Selector changes made here reach slots that see m_updating and ignore them. MouseMode is set
    // the same way, and applyMouseMode then runs with setOnScore false, so the score keeps its
    // loaded mode.
    m_updating = true;
    rebuildSelectors();
    m_updating = false;
    loadControls();
    m_updating = true;
    // A mode beyond the combo's items shows the first entry, but the score's own mode is left
    // unchanged.
    MouseMode->setCurrentIndex(s->mouseMode() < MouseMode->count() ? s->mouseMode() : 0);
    m_updating = false;
    applyMouseMode(s->mouseMode(), false);
    return QString();
}

// Items are labelled 1 to count: growing from 2 to 4 adds "3" and "4", and shrinking removes items
// from the end.
void TNotationEditor::resizeSelector(QComboBox *selector, int count)
{
    while (selector->count() > count)
        selector->removeItem(selector->count() - 1);
    while (selector->count() < count)
        selector->addItem(QString::number(selector->count() + 1));
}

void TNotationEditor::rebuildSelectors()
{
    resizeSelector(PartNumber, score()->partCount());
    resizeSelector(BarNumber, score()->barCount());
    PartNumber->setCurrentIndex(PartNumber->count() > 0 ? 0 : -1);
    BarNumber->setCurrentIndex(BarNumber->count() > 0 ? 0 : -1);
}

void TNotationEditor::on_actionSaveXML_triggered()
{
    // An untitled score goes to Save As. Otherwise it is written as MusicXML only when it was
    // opened as score-partwise.
    if (m_fileName.isEmpty())
        on_actionSaveAsXML_triggered();
    else
        saveFile(m_fileName, m_sourceFormat == musicXmlTopElement);
}

void TNotationEditor::on_actionSaveAsXML_triggered()
{
    const QString path = velnor::ui::chooseSaveFile(this, tr("Save as notation xml file"), m_fileName,
                                                    tr("XML files (*.xml);;All files (*.*)"));
    if (!path.isEmpty())
        saveFile(path, false);
}

void TNotationEditor::on_actionSaveAsMusicXML_triggered()
{
    const QString path = velnor::ui::chooseSaveFile(this, tr("Save as music xml file"), m_fileName,
                                                    tr("XML files (*.mxl *.xml);;All files (*.*)"));
    if (!path.isEmpty())
        saveFile(path, true);
}

// The format follows the flag, then the suffix: asMusicXml gives MusicXML, "a.XML" gives readable
// XML (the check ignores case), and anything else gives the own format. On failure, the file name
// and the modified state stay as they were.
QString TNotationEditor::saveFile(const QString &path, bool asMusicXml)
{
    const TNotationScore *s = score();
    QString error;
    if (asMusicXml)
        error = s->saveMusicXmlFile(path);
    else if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        error = s->saveXmlFile(path);
    else
        error = s->saveFile(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, tr("Save notation"), error, QMessageBox::Ok);
        return error;
    }
    setFileName(path);
    setUnmodified();
    return QString();
}

// simplified() trims the name and collapses inner whitespace first; then, for example, "Violin
// 1/2" becomes "Violin 1_2".
QString TNotationEditor::partFileName(const QString &partName)
{
    QString name = partName.simplified();
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return name;
}

void TNotationEditor::on_actionSaveAsPartMidis_triggered()
{
    const QString proposed = m_fileName.isEmpty() ? QString() : withFileSuffix(m_fileName, QStringLiteral("mid"));
    const QString path = velnor::ui::chooseSaveFile(this, tr("Save as MIDI part files"), proposed,
                                                    tr("MIDI files (*.mid *.kar);;All files (*.*)"));
    if (path.isEmpty())
        return;
    const QString error = savePartMidis(path);
    if (!error.isEmpty())
        QMessageBox::warning(this, actionSaveAsPartMidis->text(), error, QMessageBox::Ok);
}

QString TNotationEditor::savePartMidis(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder(info.path());
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QStringList names;
    score()->partNames(names);
    QStringList files;
    QSet<QString> seen;
    // Names are compared in lower case, so "Flute" and "flute" clash. The check finishes before
    // any file is written.
    for (const QString &name : names) {
        const QString file = folder.filePath(base + QLatin1Char('_') + partFileName(name) + QLatin1Char('.') + suffix);
        if (seen.contains(file.toLower()))
            return tr("Two parts would be written to the same file %1; give the parts different names.")
                .arg(QDir::toNativeSeparators(file));
        seen.insert(file.toLower());
        files << file;
    }
    TMidiPlayTracks tracks;
    tracks.timeSig = TTimeSigClass::ts44;
    tracks.tempo = 90;
    score()->toPlayTracks(tracks, -1);
    TSMF midi;
    // For file i, track i plays at 100 and every other track at 50, and the tracks are set again
    // for each file. The loop stops at the shorter of the tracks and the names. A failed write
    // stops it, and files written before it stay.
    for (int i = 0; i < tracks.tracks.size() && i < files.size(); ++i) {
        for (int j = 0; j < tracks.tracks.size(); ++j)
            tracks.tracks[j].setVolume(j == i ? 100 : 50);
        midi.setTracks(tracks);
        if (!midi.saveFile(files.at(i)))
            return tr("Unable to write the MIDI file %1.").arg(QDir::toNativeSeparators(files.at(i)));
    }
    return QString();
}

void TNotationEditor::setFileName(const QString &path)
{
    m_fileName = path;
    // For example, ".../song.velml" gives "song.velml - Notation editor", and an empty path gives
    // "(Untitled) - Notation editor".
    const QString name = path.isEmpty() ? tr("(Untitled)") : QFileInfo(path).fileName();
    const QString title = name + tr(" - Notation editor");
    setWindowTitle(title);
    emit setFormTitle(title);
}

void TNotationEditor::on_actionOptionsVisible_triggered()
{
    MainControls->setVisible(actionOptionsVisible->isChecked());
}

// ---- playback ------------------------------------------------------------------------------------

void TNotationEditor::on_PlayAll_clicked()
{
    // Play does nothing until there is a current part.
    if (m_currentPart)
        score()->playAll();
}

void TNotationEditor::on_PartPlay_clicked()
{
    if (m_currentPart)
        score()->playPart(m_currentPartIndex);
}

void TNotationEditor::playOptions_changed()
{
    if (m_updating)
        return;
    TNotationScore *s = score();
    s->playCountIn = PlayCountIn->value();
    s->playMetronome = PlayMetronome->isChecked();
    s->playTempo = PlayTempo->value();
    // Play options mark the score modified without redrawing it.
    changed(false);
}

void TNotationEditor::playModes_buttonClicked(int id)
{
    if (m_updating)
        return;
    TAudioSystem::instance()->midiPlay()->stop();
    TNotationScore *s = score();
    s->clearSelection();
    // Playback is stopped and the selection cleared first. For example, playMode 5 with Part (2)
    // checked becomes 7, and 7 with Bar (4) unchecked becomes 3.
    s->playMode = m_playModeGroup->isIdChecked(id, false) ? (s->playMode | id) : (s->playMode & ~id);
    changed();
}

// ---- mouse mode ----------------------------------------------------------------------------------

void TNotationEditor::on_MouseMode_currentIndexChanged(int index)
{
    applyMouseMode(index, true);
}

void TNotationEditor::applyMouseMode(int mode, bool setOnScore)
{
    if (m_updating)
        return;
    TNotationScore *s = score();
    if (setOnScore)
        s->setMouseMode(std::max(mode, 0), true);
    TNotationPrompt *prompt = s->prompt();
    const int current = s->mouseMode();
    const bool entry = current == mmEditingNotes || current == mmEditingChords;
    m_notePalette->setVisible(entry);
    // Note and chord entry show the palette and the prompt and ask the palette to emit its
    // selection again. Bar-line, beaming, select-to-play and key-signature modes show the prompt
    // only with a current part. A key-signature kind other than sharps, flats or none leaves the
    // duration as it was, and every other mode hides the prompt.
    if (entry) {
        prompt->visible = true;
        m_notePalette->emitSelection();
    } else if (current == mmEditingBarLines || current == mmEditingBeamingHard || current == mmEditingBeamingEasy
               || current == mmSelectToPlay || current == mmEditingKeySig) {
        prompt->visible = m_currentPart != nullptr;
        if (m_currentPart) {
            if (current == mmEditingBarLines)
                prompt->duration = TNotationPrompt::pmLine;
            else if (current == mmSelectToPlay)
                prompt->duration = -7;
            else if (current == mmEditingKeySig) {
                if (m_currentPart->keySigType == kkSharps)
                    prompt->duration = TNotationPrompt::pmSharp;
                else if (m_currentPart->keySigType == kkFlats)
                    prompt->duration = TNotationPrompt::pmFlat;
                else if (m_currentPart->keySigType == kkNone)
                    prompt->duration = TNotationPrompt::pmNatural;
            } else {
                prompt->duration = TNotationPrompt::pmNothingLast;
            }
        }
    } else {
        prompt->visible = false;
    }
    s->refresh();
}

// ---- page ----------------------------------------------------------------------------------------

void TNotationEditor::closeEvent(QCloseEvent *event)
{
    // Closing is always accepted; this handler asks nothing about unsaved changes.
    event->accept();
}
