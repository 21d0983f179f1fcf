/*
 * Builds the beaming level editor as two tabs. The first tab, "Beaming Types", has a pair of radio
 * buttons with explanations for simple and advanced beam entry. The second, "Rhythms", holds the
 * shared rhythm editor with its anacrusis, accuracy, play, rest and syncopation controls hidden.
 * levelToControls and controlsToLevel move the level's advanced flag and rhythm settings between
 * the level and the controls. Both do nothing when the current level is not a TMBeaLevel.
 */
#include "topics/rhythm/beaming/beaeditor.h"

#include "leveledit/panes/tleveleditorrhythm.h"
#include "topics/rhythm/beaming/bealevel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TMBeaLevelEditor::TMBeaLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMBeaEditForm"));
    resize(760, 447);
    tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tab"));
    auto *tabGrid = new QGridLayout(tab);
    tabGrid->setObjectName(QStringLiteral("gridLayout_2"));
    groupBox = new QGroupBox(tab);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *grid = new QGridLayout(groupBox);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    rbBeamingEasy = new QRadioButton(groupBox);
    rbBeamingEasy->setObjectName(QStringLiteral("rbBeamingEasy"));
    // Simple beaming is checked until levelToControls sets the buttons from a level.
    rbBeamingEasy->setChecked(true);
    labelEasy = new QLabel(groupBox);
    labelEasy->setObjectName(QStringLiteral("LMDSimpleLabel4"));
    labelEasy->setWordWrap(true);
    rbBeamingHard = new QRadioButton(groupBox);
    rbBeamingHard->setObjectName(QStringLiteral("rbBeamingHard"));
    labelHard = new QLabel(groupBox);
    labelHard->setObjectName(QStringLiteral("LMDSimpleLabel5"));
    labelHard->setWordWrap(true);
    grid->addWidget(rbBeamingEasy, 0, 0);
    grid->addWidget(labelEasy, 0, 1);
    grid->addWidget(rbBeamingHard, 1, 0);
    grid->addWidget(labelHard, 1, 1);
    tabGrid->addWidget(groupBox, 0, 0);
    tabGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    // The tab's text is left empty here; retranslate finds the tabs by indexOf and names them, so
    // it must run after both addTab calls.
    addTab(tab, QString());

    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *rhythmGrid = new QGridLayout(customPage);
    rhythmGrid->setObjectName(QStringLiteral("gridLayout"));
    levelEditorRhythm = new TLevelEditorRhythm(customPage);
    levelEditorRhythm->setObjectName(QStringLiteral("levelEditorRhythm"));
    levelEditorRhythm->setShowAnacrusis(false);
    levelEditorRhythm->setShowAccuracy(false);
    rhythmGrid->addWidget(levelEditorRhythm, 0, 0, 1, 2);
    addTab(customPage, QString());
    retranslate();
    // The editor opens on the Rhythms page, not on the beaming types.
    setCurrentIndex(1);
    levelEditorRhythm->setShowPlay(false);
    levelEditorRhythm->setRestsVisible(TLevelEditorRhythm::hideRests);
    levelEditorRhythm->setShowSyncopation(false);
}

void TMBeaLevelEditor::retranslate()
{
    // Texts are looked up under the context "TMBeaEditForm", which matches the object name given
    // above rather than the class name.
    auto text = [](const char *source) { return QCoreApplication::translate("TMBeaEditForm", source); };
    setTabText(indexOf(tab), text("Beaming Types"));
    setTabText(indexOf(customPage), text("Rhythms"));
    groupBox->setTitle(text("Beaming Types"));
    rbBeamingEasy->setText(text("Simple Beaming"));
    rbBeamingHard->setText(text("Advanced Beaming"));
    labelEasy->setText(text("This option allows you to beam 2 notes by clicking between them.  Additional beams cannot "
                            "be added (eg second beam to an 1/8th note or quaver).  Beams cannot be placed on the wrong "
                            "side of the stem, and notes longer than a dotted 1/8th note or quaver cannot be beamed."));
    labelHard->setText(text("This beaming option takes a 'pen and paper' approach to entering your beams.  Any two "
                            "note values can be beamed together (regardless of durations) and additional beams can be "
                            "added (thereby changing the duration of the note).  It is possible to click in a second or "
                            "third beam without having clicked in a primary beam, and beams can be clicked in on the "
                            "wrong side of the stem. "));
}

void TMBeaLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMBeaLevel *>(level);
    if (!l)
        return;
    // Both buttons are set explicitly, so the pair shows the level's value whichever was checked
    // before.
    rbBeamingEasy->setChecked(!l->advanced);
    rbBeamingHard->setChecked(l->advanced);
    levelEditorRhythm->setLevelRhythm(l->rhythm);
}

void TMBeaLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMBeaLevel *>(level);
    if (!l)
        return;
    // Only the advanced button decides; if it is not checked the level gets simple beaming.
    l->advanced = rbBeamingHard->isChecked();
    levelEditorRhythm->getLevelRhythm(l->rhythm);
    // Both flags are set because the advanced flag lives in the level's own row and the rhythm in
    // its sub-tables, and each must be written.
    l->rowModified = true;
    l->subTablesModified = true;
}
