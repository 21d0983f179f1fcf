/*
 * Edits a scale-degree level. It offers checkboxes for the two question types, a bar count for
 * melodies, the seven degrees and three terminologies, plus key and clef selectors.
 * levelToControls and controlsToLevel copy between these widgets and a TMScaDegLevel, indexing
 * questions, degrees and terms the same way in both directions. question_clicked keeps the
 * dependent controls consistent: the bar count is enabled with melodies, the solfege label
 * changes, and technical names are switched off for melody-only levels. It runs on clicks, after
 * each load and after each retranslate.
 */
#include "topics/pitch/scaledegrees/scadegeditor.h"

#include "leveledit/selectors/tselectclefs.h"
#include "leveledit/selectors/tselectkeys.h"
#include "generators/melody.h"
#include "topics/pitch/scaledegrees/scadeglevel.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMScaDegLevelEditor::TMScaDegLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMScaDegEditForm"));
    resize(639, 373);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout_3"));

    grpQTypes = new QGroupBox(customPage);
    grpQTypes->setObjectName(QStringLiteral("grpQTypes"));
    auto *types = new QVBoxLayout(grpQTypes);
    types->setObjectName(QStringLiteral("verticalLayout"));
    question1 = new QCheckBox(grpQTypes);
    question1->setObjectName(QStringLiteral("question1"));
    question1->setChecked(true);
    types->addWidget(question1);
    question2 = new QCheckBox(grpQTypes);
    question2->setObjectName(QStringLiteral("question2"));
    types->addWidget(question2);
    auto *bars = new QHBoxLayout;
    bars->setObjectName(QStringLiteral("horizontalLayout"));
    bars->addStretch(1);
    barsLabel = new QLabel(grpQTypes);
    barsLabel->setObjectName(QStringLiteral("LMDSimpleLabel1"));
    bars->addWidget(barsLabel);
    question2_number_bar = new TComboBox(grpQTypes);
    question2_number_bar->setObjectName(QStringLiteral("question2_number_bar"));
    bars->addWidget(question2_number_bar);
    bars->addStretch(1);
    types->addLayout(bars);
    grid->addWidget(grpQTypes, 0, 0);

    grpDegrees = new QGroupBox(customPage);
    grpDegrees->setObjectName(QStringLiteral("grpDegrees"));
    auto *degreeGrid = new QGridLayout(grpDegrees);
    degreeGrid->setObjectName(QStringLiteral("gridLayout"));
    for (int i = 0; i < 7; ++i) {
        degrees[i] = new QCheckBox(grpDegrees);
        degrees[i]->setObjectName(QStringLiteral("deg_%1").arg(i + 1));
        // The seven degrees go in two columns: degrees 1–4 on the left in rows 0–3, and degrees
        // 5–7 on the right in rows 0–2.
        degreeGrid->addWidget(degrees[i], i < 4 ? i : i - 4, i < 4 ? 0 : 1);
    }
    degrees[0]->setChecked(true);
    grid->addWidget(grpDegrees, 1, 0);

    grpTerminology = new QGroupBox(customPage);
    grpTerminology->setObjectName(QStringLiteral("grpTerminology"));
    auto *terms = new QGridLayout(grpTerminology);
    terms->setObjectName(QStringLiteral("gridLayout_2"));
    term_technical = new QCheckBox(grpTerminology);
    term_technical->setObjectName(QStringLiteral("term_technical"));
    term_technical->setChecked(true);
    terms->addWidget(term_technical, 0, 0);
    term_numeric = new QCheckBox(grpTerminology);
    term_numeric->setObjectName(QStringLiteral("term_numeric"));
    terms->addWidget(term_numeric, 1, 0);
    term_solfege = new QCheckBox(grpTerminology);
    term_solfege->setObjectName(QStringLiteral("term_solfege"));
    term_solfege->setChecked(true);
    terms->addWidget(term_solfege, 2, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(grpTerminology, 3, 0);

    selectKeys = new TSelectKeys(customPage);
    selectKeys->setObjectName(QStringLiteral("selectKeys"));
    selectKeys->setDisplayShowKeySig(false);
    grid->addWidget(selectKeys, 0, 1, 2, 1);
    clefs = new TSelectClefs(customPage);
    clefs->setObjectName(QStringLiteral("clefs"));
    // Alto and tenor clefs are offered along with the selector's default clefs.
    clefs->setAltoClef(true);
    clefs->setTenorClef(true);
    clefs->setVerticalLayout(false);
    grid->addWidget(clefs, 3, 1);
    addTab(customPage, QString());

    setTabOrder(question1, question2);
    setTabOrder(question2, question2_number_bar);
    setTabOrder(question2_number_bar, degrees[0]);
    for (int i = 1; i < 7; ++i)
        setTabOrder(degrees[i - 1], degrees[i]);
    setTabOrder(degrees[6], term_technical);
    setTabOrder(term_technical, term_numeric);
    setTabOrder(term_numeric, selectKeys);

    // These are the three boxes whose state question_clicked depends on.
    for (QCheckBox *box : {question1, question2, term_solfege})
        connect(box, &QCheckBox::clicked, this, &TMScaDegLevelEditor::question_clicked);
    retranslate();
    // retranslate has just filled the bar counts, and this selects the first one for a new editor.
    question2_number_bar->setCurrentIndex(0);
}

void TMScaDegLevelEditor::fillBars()
{
    // The current choice is kept across refills on retranslate. The first fill starts from -1,
    // which becomes 0.
    const int current = question2_number_bar->currentIndex();
    question2_number_bar->clear();
    for (int bars : TMel_Melody::barCounts())
        question2_number_bar->addItem(tr("%1").arg(bars));
    question2_number_bar->setCurrentIndex(current < 0 ? 0 : current);
}

void TMScaDegLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    grpQTypes->setTitle(tr("Question types to be asked"));
    question1->setText(tr("What degree of the displayed key is this note?"));
    question2->setText(tr("Enter the scale degrees under each note of the given melody"));
    barsLabel->setText(tr("Bars:"));
    fillBars();
    grpDegrees->setTitle(tr("Degrees"));
    // QT_TR_NOOP only marks the names for translation; tr translates them when each checkbox text
    // is set.
    static const char *const names[] = {QT_TR_NOOP("1 (Tonic)"),     QT_TR_NOOP("2 (Supertonic)"),
                                        QT_TR_NOOP("3 (Mediant)"),   QT_TR_NOOP("4 (Sub-dominant)"),
                                        QT_TR_NOOP("5 (Dominant)"),  QT_TR_NOOP("6 (Sub-mediant)"),
                                        QT_TR_NOOP("7 (Leading Note)")};
    for (int i = 0; i < 7; ++i)
        degrees[i]->setText(tr(names[i]));
    grpTerminology->setTitle(tr("Terminology"));
    term_technical->setText(tr("Technical (Tonic, Super-tonic etc)"));
    term_numeric->setText(tr("Numeric (First, Second etc)"));
    question_clicked();
}

void TMScaDegLevelEditor::question_clicked()
{
    // The bar count matters only for melody questions.
    question2_number_bar->setEnabled(question2->isChecked());
    // The label mentions the ladder only when melodies with solfege are chosen, since only those
    // are answered on the ladder.
    term_solfege->setText(question2->isChecked() && term_solfege->isChecked() ? tr("Solfege - using ladder for entry")
                                                                             : tr("Solfege"));
    // Melodies are answered with numbers or syllables, never with technical names.
    if (question2->isChecked() && !question1->isChecked()) {
        // Unchecking as well as disabling keeps a melody-only level from saving technical names.
        term_technical->setChecked(false);
        term_technical->setEnabled(false);
    } else {
        term_technical->setEnabled(true);
    }
}

void TMScaDegLevelEditor::levelToControls()
{
    // Nothing is loaded unless the edited level is a scale-degree level.
    auto *l = qobject_cast<TMScaDegLevel *>(level);
    if (!l)
        return;
    clefs->setClefs(l->clefs);
    selectKeys->setKeys(l->keys.keys);
    question1->setChecked(l->questions[0]);
    question2->setChecked(l->questions[1]);
    // A stored bar count that is not among the items falls back to the first entry.
    const int bars = question2_number_bar->findText(QString::number(l->melodyBars), Qt::MatchExactly | Qt::MatchCaseSensitive);
    question2_number_bar->setCurrentIndex(bars < 0 ? 0 : bars);
    for (int i = 0; i < 7; ++i)
        degrees[i]->setChecked(l->degrees[i]);
    term_technical->setChecked(l->terms[TMScaDegLevel::Technical]);
    term_numeric->setChecked(l->terms[TMScaDegLevel::Numeric]);
    term_solfege->setChecked(l->terms[TMScaDegLevel::Solfege]);
    // Run after loading so the enabled states and labels match the loaded values.
    question_clicked();
}

void TMScaDegLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMScaDegLevel *>(level);
    if (!l)
        return;
    clefs->getClefs(l->clefs);
    selectKeys->getKeys(l->keys.keys);
    l->questions[0] = question1->isChecked();
    l->questions[1] = question2->isChecked();
    // The bar count is read back from the item text, which holds only the number.
    l->melodyBars = question2_number_bar->currentText().toInt();
    for (int i = 0; i < 7; ++i)
        l->degrees[i] = degrees[i]->isChecked();
    l->terms[TMScaDegLevel::Technical] = term_technical->isChecked();
    l->terms[TMScaDegLevel::Numeric] = term_numeric->isChecked();
    // Every terminology is saved as shown, including technical being forced off by
    // question_clicked.
    l->terms[TMScaDegLevel::Solfege] = term_solfege->isChecked();
}
