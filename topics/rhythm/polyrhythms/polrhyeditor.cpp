/*
 * Edits a polyrhythms level through a working copy, m_working, that holds an entry for every
 * catalogue pattern, so settings made for a pattern survive while it moves between the lists.
 * levelToControls fills the copy from the level, and controlsToLevel writes back the question
 * types and only the included entries. storeControls saves the detail widgets into the entry of
 * m_currentPattern and loadControls shows that entry, and every change of the current included row
 * stores before it loads. m_updating blocks the row slots and storeControls while the code itself
 * sets the widgets.
 */
#include "topics/rhythm/polyrhythms/polrhyeditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "notation/notationpart.h"
#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "records/catalogue/polrhypattern.h"
#include "sound/front/audiosystem.h"
#include "theory/duration.h"
#include "ui/messageroutines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString polyText(const char *text)
{
    // Translated under the editor's own context name, the same as its default object name.
    return QCoreApplication::translate("TMPolRhyEditForm", text);
}

} // namespace

TMPolRhyLevelEditor::TMPolRhyLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMPolRhyEditForm"));
    resize(880, 612);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *gridLayout = new QGridLayout(customPage);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    groupBox = new QGroupBox(customPage);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *types = new QHBoxLayout(groupBox);
    types->setObjectName(QStringLiteral("horizontalLayout_2"));
    qtypeTapSingle = new QCheckBox(groupBox);
    qtypeTapSingle->setObjectName(QStringLiteral("qtypeTapSingle"));
    qtypeTapBoth = new QCheckBox(groupBox);
    qtypeTapBoth->setObjectName(QStringLiteral("qtypeTapBoth"));
    types->addWidget(qtypeTapSingle);
    types->addWidget(qtypeTapBoth);
    types->addStretch(1);
    gridLayout->addWidget(groupBox, 0, 0, 1, 2);

    groupPatterns = new QGroupBox(customPage);
    groupPatterns->setObjectName(QStringLiteral("groupPatterns"));
    groupPatterns->setMinimumWidth(600);
    auto *patternsLayout = new QVBoxLayout(groupPatterns);
    patternsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    selectPatterns = new TSelectAvailable(groupPatterns);
    selectPatterns->setObjectName(QStringLiteral("selectPatterns"));
    selectPatterns->setToolTipLength(20);
    patternsLayout->addWidget(selectPatterns);
    gridLayout->addWidget(groupPatterns, 1, 0);

    patternDetails = new QGroupBox(customPage);
    patternDetails->setObjectName(QStringLiteral("patternDetails"));
    auto *details = new QGridLayout(patternDetails);
    details->setObjectName(QStringLiteral("gridLayout_2"));
    grpRepetitions = new QGroupBox(patternDetails);
    grpRepetitions->setObjectName(QStringLiteral("grpRepetitions"));
    auto *repLayout = new QHBoxLayout(grpRepetitions);
    repLayout->setObjectName(QStringLiteral("horizontalLayout"));
    repetitions = new QSpinBox(grpRepetitions);
    repetitions->setObjectName(QStringLiteral("repetitions"));
    // A pattern repeats between 1 and 16 times.
    repetitions->setRange(1, 16);
    repLayout->addWidget(repetitions);
    repLayout->addStretch(1);
    details->addWidget(grpRepetitions, 0, 0);
    groupTempo = new QGroupBox(patternDetails);
    groupTempo->setObjectName(QStringLiteral("groupTempo"));
    auto *tempoLayout = new QGridLayout(groupTempo);
    tempoLayout->setObjectName(QStringLiteral("gridLayout1"));
    auto *minimum = new QLabel(groupTempo);
    minimum->setObjectName(QStringLiteral("label"));
    auto *maximum = new QLabel(groupTempo);
    maximum->setObjectName(QStringLiteral("label_2"));
    auto *tempoLabel = new QLabel(groupTempo);
    tempoLabel->setObjectName(QStringLiteral("LMDSimpleLabel2"));
    tempo_min = new QSpinBox(groupTempo);
    tempo_min->setObjectName(QStringLiteral("tempo_min"));
    tempo_max = new QSpinBox(groupTempo);
    tempo_max->setObjectName(QStringLiteral("tempo_max"));
    // Both tempo boxes take 20 to 240 and start at 90.
    for (QSpinBox *box : {tempo_min, tempo_max}) {
        box->setRange(20, 240);
        box->setValue(90);
    }
    btnTempoDefault = new QPushButton(groupTempo);
    btnTempoDefault->setObjectName(QStringLiteral("btnTempoDefault"));
    btnTempoDefault->setProperty("style", QStringLiteral("btnBlank"));
    tempoLayout->addWidget(minimum, 0, 1);
    tempoLayout->addWidget(maximum, 0, 2);
    tempoLayout->addWidget(tempoLabel, 1, 0);
    tempoLayout->addWidget(tempo_min, 1, 1);
    tempoLayout->addWidget(tempo_max, 1, 2);
    tempoLayout->addWidget(btnTempoDefault, 2, 1, 1, 2);
    details->addWidget(groupTempo, 1, 0);
    selectRhythmAccuracy = new TSelectRhythmAccuracy(patternDetails);
    selectRhythmAccuracy->setObjectName(QStringLiteral("selectRhythmAccuracy"));
    details->addWidget(selectRhythmAccuracy, 2, 0);
    gridLayout->addWidget(patternDetails, 1, 1);

    notation = new TNotation(customPage);
    notation->setObjectName(QStringLiteral("notation"));
    notation->setMinimumHeight(250);
    gridLayout->addWidget(notation, 3, 0, 1, 3);
    gridLayout->setRowStretch(1, 1);
    gridLayout->setRowStretch(3, 1);
    // The tab title stays empty until retranslate sets it.
    addTab(customPage, QString());
    // Held in the order minimum, maximum, tempo; retranslate indexes and casts them in that order.
    m_texts = {minimum, maximum, tempoLabel};
    // Polishing the button again makes the style property set above take effect.
    btnTempoDefault->style()->unpolish(btnTempoDefault);
    btnTempoDefault->style()->polish(btnTempoDefault);
    retranslate();
    // Connects the on_<objectName>_<signal> slots, so the object names of btnTempoDefault and
    // selectPatterns must stay as they are.
    QMetaObject::connectSlotsByName(this);
}

void TMPolRhyLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), polyText("Custom Level"));
    groupBox->setTitle(polyText("Question Type"));
    qtypeTapSingle->setText(polyText("Tap the right hand part against metronome"));
    qtypeTapBoth->setText(polyText("Tap both parts"));
    groupPatterns->setTitle(polyText("Patterns"));
    selectPatterns->setAvailableTitle(polyText("Available patterns"));
    selectPatterns->setSelectedTitle(polyText("Included patterns"));
    patternDetails->setTitle(polyText("Selected pattern"));
    grpRepetitions->setTitle(polyText("Repetitions"));
    groupTempo->setTitle(polyText("Tempo Range"));
    static_cast<QLabel *>(m_texts.at(0))->setText(polyText("Minimum"));
    static_cast<QLabel *>(m_texts.at(1))->setText(polyText("Maximum"));
    static_cast<QLabel *>(m_texts.at(2))->setText(polyText("Tempo"));
    btnTempoDefault->setText(polyText("Use default tempos"));
}

void TMPolRhyLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMPolRhyLevel *>(level);
    if (!l)
        return;
    // No current pattern while the lists are refilled, so nothing is stored from stale widgets.
    m_currentPattern = 0;
    m_updating = true;
    qtypeTapSingle->setChecked(l->hasQuestionType(TMPolRhyLevel::qtRightHand));
    qtypeTapBoth->setChecked(l->hasQuestionType(TMPolRhyLevel::qtBothHands));
    selectPatterns->clear();
    // Without a drill, American rhythm names are used.
    m_rhythmUS = drill ? drill->options.rhythmUS() : true;
    // Every catalogue pattern is listed as available, none of them selected yet.
    for (const TPolRhyPattern *p : TPolRhyPatternList::instance())
        selectPatterns->addItem(p->patternNum,
                                TDuration::expandMarkup(p->patternName, m_rhythmUS ? TDuration::American : TDuration::British),
                                false);
    // The working copy gets an entry for every catalogue pattern with the level's settings laid
    // over them; the returned numbers are the level's included patterns in level order.
    const QList<int> included = m_working.fillAllPatterns(*l);
    selectPatterns->setSelectedValues(included);
    m_updating = false;
    // The first included pattern becomes current, or 0 when none is included.
    m_currentPattern = included.isEmpty() ? 0 : selectPatterns->selectedValueAt(0);
    // Moving the available row under m_updating keeps availableRowChanged from redrawing the
    // score.
    m_updating = true;
    selectPatterns->setAvailableCurrentRow(0);
    m_updating = false;
    loadControls();
}

void TMPolRhyLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMPolRhyLevel *>(level);
    if (!l)
        return;
    // Pending edits of the current pattern are saved into the working copy before the level is
    // written.
    storeControls();
    l->setQuestionType(TMPolRhyLevel::qtRightHand, qtypeTapSingle->isChecked());
    l->setQuestionType(TMPolRhyLevel::qtBothHands, qtypeTapBoth->isChecked());
    // Only the patterns in the included list reach the level, each with its working-copy settings.
    l->setPatternsFrom(m_working, selectPatterns->selectedValues());
}

void TMPolRhyLevelEditor::storeControls()
{
    // Nothing is stored while code is setting the widgets, or when no pattern is current.
    if (m_updating || m_currentPattern == 0)
        return;
    TPolRhyLevelPattern entry;
    // The number comes from the working copy's entry, which is the first entry when the current
    // number is not in it.
    entry.patternNum = m_working.patternEntry(m_currentPattern).patternNum;
    entry.accuracy = selectRhythmAccuracy->accuracy();
    entry.repetitions = repetitions->value();
    entry.tempoMin = tempo_min->value();
    entry.tempoMax = tempo_max->value();
    m_working.setPatternEntry(entry);
}

void TMPolRhyLevelEditor::loadControls()
{
    // Any playing pattern is stopped before another one is shown.
    TAudioSystem::instance()->stopAll();
    TPolRhyLevelPattern values;
    // With no current pattern the details are disabled and show a default entry's values.
    patternDetails->setEnabled(m_currentPattern != 0);
    if (m_currentPattern != 0)
        values = m_working.patternEntry(m_currentPattern);
    m_updating = true;
    repetitions->setValue(values.repetitions);
    tempo_min->setValue(values.tempoMin);
    tempo_max->setValue(values.tempoMax);
    selectRhythmAccuracy->setAccuracy(values.accuracy);
    showPattern(m_currentPattern);
    m_updating = false;
}

void TMPolRhyLevelEditor::showPattern(int number)
{
    TNotationScore *score = notation->score();
    score->reset();
    score->justified = bkSingle;
    // Number 0, or a number not in the catalogue, leaves an empty score.
    const TPolRhyPattern *pattern = number != 0 ? TPolRhyPatternList::instance().findPattern(number) : nullptr;
    if (!pattern) {
        notation->refresh();
        return;
    }
    const QString error = score->loadFromData(pattern->notationData);
    if (!error.isEmpty()) {
        showErrorBox(this, polyText("Load pattern"), error);
    } else if (score->partCount() != 2) {
        showErrorBox(this, polyText("Load pattern"), polyText("Pattern does not have 2 parts."));
    } else if (drill) {
        // Click-to-play and the zero margins apply only when there is a drill.
        notation->setMouseMode(mmSelectToPlay, true);
        score->measureMarginBottom = score->measureMarginTop = 0;
        score->systemMarginBottom = score->systemMarginTop = 0;
    }
    notation->refresh();
}

void TMPolRhyLevelEditor::on_btnTempoDefault_clicked()
{
    // Without a current pattern the button does nothing.
    if (m_currentPattern == 0)
        return;
    // Only the boxes change here; the new tempos reach the working copy at the next storeControls.
    if (const TPolRhyPattern *p = TPolRhyPatternList::instance().findPattern(m_currentPattern)) {
        tempo_min->setValue(p->defaultTempoMin);
        tempo_max->setValue(p->defaultTempoMax);
    }
}

void TMPolRhyLevelEditor::on_selectPatterns_selectedRowChanged(int row)
{
    if (m_updating)
        return;
    storeControls();
    // A negative row means no current pattern, which disables the details.
    m_currentPattern = row < 0 ? 0 : selectPatterns->selectedValueAt(row);
    m_updating = true;
    // The available list follows the selected row, under m_updating so its slot does not fire.
    selectPatterns->setAvailableCurrentRow(row);
    m_updating = false;
    loadControls();
}

void TMPolRhyLevelEditor::on_selectPatterns_availableRowChanged(int row)
{
    // Browsing the available list only shows a score; it neither stores nor changes the current
    // pattern.
    if (m_updating || row < 0)
        return;
    m_updating = true;
    showPattern(selectPatterns->availableValueAt(row));
    m_updating = false;
}
