/*
 * Edits a TMCadLevel on one custom tab. The tab holds check lists of cadence names and chord
 * numbers, play-mode boxes, a terminology radio group and major/minor key boxes. levelToControls
 * and controlsToLevel copy values between the level and these widgets. The click handlers rebuild
 * a check list whenever the identification mode or the terminology changes, and they keep row 7 of
 * the chord-number list tied to minor keys. A rebuild clears every check, so a level's checked
 * values have to be applied after the rebuild.
 */
#include "topics/harmony/cadences/cadeditor.h"

#include "topics/harmony/cadences/cadlevel.h"
#include "uiwidgets/tcheckboxlist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Creates a T owned by parent and names it, so each child can be found by object name.
template <class T>
T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TMCadLevelEditor::TMCadLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMCadEditForm"));
    customPage = named<QWidget>(this, "customPage");
    auto *page = new QHBoxLayout(customPage);
    cadenceBox = named<QGroupBox>(customPage, "cadenceBox");
    auto *left = new QVBoxLayout(cadenceBox);
    identifyNames = named<QCheckBox>(cadenceBox, "identifyNames");
    // The editor starts with names on, one cadence alone, the first terminology and major keys;
    // levelToControls replaces these for an existing level.
    identifyNames->setChecked(true);
    cadenceNameList = named<TCheckBoxList>(cadenceBox, "cadenceNameList");
    identifyNumbers = named<QCheckBox>(cadenceBox, "identifyNumbers");
    cadenceNumList = named<TCheckBoxList>(cadenceBox, "cadenceNumList");
    left->addWidget(identifyNames);
    left->addWidget(cadenceNameList);
    left->addWidget(identifyNumbers);
    left->addWidget(cadenceNumList);
    page->addWidget(cadenceBox);

    auto *right = new QVBoxLayout;
    groupPlay = named<QGroupBox>(customPage, "groupPlay");
    auto *playColumn = new QVBoxLayout(groupPlay);
    play_one = named<QCheckBox>(groupPlay, "play_one");
    play_one->setChecked(true);
    play_one_melody = named<QCheckBox>(groupPlay, "play_one_melody");
    play_two_melody = named<QCheckBox>(groupPlay, "play_two_melody");
    labelTwoCadenceNotes = named<QLabel>(groupPlay, "labelTwoCadenceNotes");
    labelTwoCadenceNotes->setAlignment(Qt::AlignCenter);
    labelTwoCadenceNotes->setWordWrap(true);
    playColumn->addWidget(play_one);
    playColumn->addWidget(play_one_melody);
    playColumn->addWidget(play_two_melody);
    playColumn->addSpacing(6);
    playColumn->addWidget(labelTwoCadenceNotes);
    right->addWidget(groupPlay);
    terminologyBox = named<QGroupBox>(customPage, "terminologyBox");
    auto *termColumn = new QVBoxLayout(terminologyBox);
    term_uk = named<QRadioButton>(terminologyBox, "term_uk");
    term_us_perf_auth = named<QRadioButton>(terminologyBox, "term_us_perf_auth");
    term_us_auth = named<QRadioButton>(terminologyBox, "term_us_auth");
    term_uk->setChecked(true);
    termColumn->addWidget(term_uk);
    termColumn->addWidget(term_us_perf_auth);
    termColumn->addWidget(term_us_auth);
    right->addWidget(terminologyBox);
    keyBox = named<QGroupBox>(customPage, "keyBox");
    auto *keyColumn = new QVBoxLayout(keyBox);
    keyMajor = named<QCheckBox>(keyBox, "keyMajor");
    keyMajor->setChecked(true);
    keyMinor = named<QCheckBox>(keyBox, "keyMinor");
    keyColumn->addWidget(keyMajor);
    keyColumn->addWidget(keyMinor);
    right->addWidget(keyBox);
    right->addStretch(1);
    page->addLayout(right);
    // The tab title is left empty here; retranslate sets it by finding the page's index.
    addTab(customPage, QString());

    connect(identifyNames, &QCheckBox::clicked, this, &TMCadLevelEditor::on_identifyNames_clicked);
    connect(identifyNumbers, &QCheckBox::clicked, this, &TMCadLevelEditor::on_identifyNumbers_clicked);
    connect(keyMinor, &QCheckBox::clicked, this, &TMCadLevelEditor::on_keyMinor_clicked);
    // Each terminology button reuses the names handler, because a new terminology changes the name
    // texts and their count (4, 5 or 4), so the name list must be rebuilt.
    for (QRadioButton *b : {term_uk, term_us_perf_auth, term_us_auth})
        connect(b, &QRadioButton::clicked, this, &TMCadLevelEditor::on_identifyNames_clicked);
    // itemChanged carries only the item, so the lambda turns it into a row and a check state for
    // the slot.
    connect(cadenceNumList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        on_cadenceNumList_itemToggled(cadenceNumList->row(item), TListWidget::isItemChecked(item));
    });
    retranslate();
    // Fills both lists to match the starting boxes: names are on, and numbers are off, so the
    // number list starts empty and disabled.
    on_identifyNames_clicked();
    on_identifyNumbers_clicked();
}

void TMCadLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    cadenceBox->setTitle(tr("Identify Cadences Using ... "));
    identifyNames->setText(tr("Cadence Names"));
    identifyNumbers->setText(tr("Chord Numbers"));
    groupPlay->setTitle(tr("Show"));
    play_one->setText(tr("One cadence alone"));
    play_one_melody->setText(tr("One cadence, at the end of a melody"));
    play_two_melody->setText(tr("Two cadences, 1 within a melody and 1 at the end"));
    labelTwoCadenceNotes->setText(tr("Note that when selecting 2 cadences, the final cadence will always be Perfect or "
                                     "Plagal, regardless of whether they have been selected."));
    terminologyBox->setTitle(tr("Terminology"));
    term_uk->setText(tr("Perfect, plagal, interrupted, imperfect"));
    term_us_perf_auth->setText(tr("Perfect authentic, Imperfect authentic, plagal, deceptive, half"));
    term_us_auth->setText(tr("Authentic, plagal, deceptive, half"));
    keyBox->setTitle(tr("Cadences in ..."));
    keyMajor->setText(tr("Major keys"));
    keyMinor->setText(tr("Minor Keys"));
}

int TMCadLevelEditor::selectedTerminology() const
{
    // Maps the radio buttons to terminology 0, 1 or 2; when neither of the first two is checked,
    // the result is 2.
    if (term_uk->isChecked())
        return 0;
    return term_us_perf_auth->isChecked() ? 1 : 2;
}

void TMCadLevelEditor::on_identifyNames_clicked()
{
    const bool on = identifyNames->isChecked();
    terminologyBox->setEnabled(on);
    cadenceNameList->setEnabled(on);
    // The list is refilled from nothing and loses every check; the terminology box shares the
    // enabled state because terminology applies only to names.
    cadenceNameList->clearItems();
    if (!on)
        return;
    const QStringList texts = TMCadLevel::cadenceNames(true, selectedTerminology());
    for (int i = 0; i < texts.size(); ++i)
        cadenceNameList->addValueItem(texts.at(i), i, false, true);
}

void TMCadLevelEditor::on_identifyNumbers_clicked()
{
    const bool on = identifyNumbers->isChecked();
    cadenceNumList->setEnabled(on);
    cadenceNumList->clearItems();
    if (!on)
        return;
    const QStringList texts = TMCadLevel::cadenceNames(false, 0);
    // The blocker stays in force while the list is filled, so the fill does not pass through
    // on_cadenceNumList_itemToggled.
    const QSignalBlocker block(cadenceNumList);
    for (int i = 0; i < texts.size(); ++i)
        cadenceNumList->addValueItem(texts.at(i), i, false, true);
}

// Row 7 is "IV6 - V", the one value allowedInMajor rejects; checking it turns minor keys on.
void TMCadLevelEditor::on_cadenceNumList_itemToggled(int index, bool checked)
{
    // The Phrygian IV6-V is a minor-key cadence.
    if (index == 7 && checked)
        keyMinor->setChecked(true);
}

void TMCadLevelEditor::on_keyMinor_clicked()
{
    // Turning minor keys off unchecks row 7; the count test covers an empty list when chord
    // numbers are off.
    if (!keyMinor->isChecked() && cadenceNumList->count() > 7)
        cadenceNumList->setRowChecked(7, false);
}

void TMCadLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMCadLevel *>(level);
    if (!l)
        return;
    keyMajor->setChecked(l->major);
    keyMinor->setChecked(l->minor);
    identifyNames->setChecked(l->useNames);
    identifyNumbers->setChecked(l->useNumbers);
    play_one->setChecked(l->play[0]);
    play_one_melody->setChecked(l->play[1]);
    play_two_melody->setChecked(l->play[2]);
    // A terminology outside 0–2 leaves the radio buttons as they were.
    if (l->terminology == 2)
        term_us_auth->setChecked(true);
    else if (l->terminology == 1)
        term_us_perf_auth->setChecked(true);
    else if (l->terminology == 0)
        term_uk->setChecked(true);
    // Lists are rebuilt for the new flags and terminology first, because the rebuild clears
    // checks; the level's checked values are applied after it.
    on_identifyNames_clicked();
    on_identifyNumbers_clicked();
    if (l->useNames)
        cadenceNameList->setCheckedValues(l->names);
    if (l->useNumbers)
        cadenceNumList->setCheckedValues(l->numbers);
}

void TMCadLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMCadLevel *>(level);
    if (!l)
        return;
    l->major = keyMajor->isChecked();
    l->minor = keyMinor->isChecked();
    l->useNames = identifyNames->isChecked();
    l->useNumbers = identifyNumbers->isChecked();
    l->play[0] = play_one->isChecked();
    l->play[1] = play_one_melody->isChecked();
    l->play[2] = play_two_melody->isChecked();
    l->terminology = selectedTerminology();
    // An identification mode that is off is stored with an empty list rather than with its old
    // checks.
    l->names = l->useNames ? cadenceNameList->checkedValues() : QList<int>();
    l->numbers = l->useNumbers ? cadenceNumList->checkedValues() : QList<int>();
}
