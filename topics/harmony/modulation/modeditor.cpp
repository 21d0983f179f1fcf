/*
 * Builds the modulation level editor page and copies its settings both ways with TMModLevel. The
 * left column holds the two question checkboxes and the range of starting key signatures, as sharp
 * and flat counts, plus the show-key-signature option. The right column has one checkbox per
 * modulation type with All and None buttons. The All and None handlers are connected by object
 * name, so they depend on the names set in the constructor. levelToControls and controlsToLevel do
 * nothing when the level is not a TMModLevel.
 */
#include "topics/harmony/modulation/modeditor.h"

#include "topics/harmony/modulation/modlevel.h"
#include "uiwidgets/tcombobox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Object names for the type checkboxes, in the same index order as typeBoxes and the level's
// modulationTypes.
const char *const boxNames[modulation::typeCount] = {"maj_maj_sub", "maj_maj_dom", "maj_rel_min",
                                                      "maj_min_sup", "min_min_dom", "min_min_sub",
                                                      "min_maj_ton", "min_rel_maj", "min_maj_nat"};
} // namespace

TMModLevelEditor::TMModLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMModEditForm"));
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *page = new QHBoxLayout(customPage);
    auto *left = new QVBoxLayout;
    QuestionGroup = new QGroupBox(customPage);
    QuestionGroup->setObjectName(QStringLiteral("QuestionGroup"));
    auto *questionColumn = new QVBoxLayout(QuestionGroup);
    const char *const questionNames[2] = {"ask_modtype", "ask_finalkey"};
    for (int i = 0; i < 2; ++i) {
        questionBoxes[i] = new QCheckBox(QuestionGroup);
        questionBoxes[i]->setObjectName(QLatin1String(questionNames[i]));
        questionColumn->addWidget(questionBoxes[i]);
    }
    left->addWidget(QuestionGroup);

    KeySigGroup = new QGroupBox(customPage);
    KeySigGroup->setObjectName(QStringLiteral("KeySigGroup"));
    auto *keyGrid = new QGridLayout(KeySigGroup);
    // The labels array order is not the name order. labels[0] and labels[1] surround the sharp
    // count, labels[2] sits between the rows, and labels[3] and labels[4] surround the flat count.
    const char *const labelNames[5] = {"Label1", "Label3", "Label5", "Label4", "Label2"};
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(KeySigGroup);
        labels[i]->setObjectName(QLatin1String(labelNames[i]));
    }
    SharpList = new TComboBox(KeySigGroup);
    SharpList->setObjectName(QStringLiteral("SharpList"));
    FlatList = new TComboBox(KeySigGroup);
    FlatList->setObjectName(QStringLiteral("FlatList"));
    keyGrid->addWidget(labels[0], 0, 0);
    keyGrid->addWidget(SharpList, 0, 1);
    keyGrid->addWidget(labels[1], 0, 2);
    // The "and" label is centred in the middle column, under the sharps combo.
    keyGrid->addWidget(labels[2], 1, 1, Qt::AlignCenter);
    keyGrid->addWidget(labels[3], 2, 0);
    keyGrid->addWidget(FlatList, 2, 1);
    keyGrid->addWidget(labels[4], 2, 2);
    show_key_sig = new QCheckBox(KeySigGroup);
    show_key_sig->setObjectName(QStringLiteral("show_key_sig"));
    keyGrid->addWidget(show_key_sig, 3, 0, 1, 3);
    left->addWidget(KeySigGroup);
    left->addStretch(1);
    page->addLayout(left);

    auto *right = new QVBoxLayout;
    ModulationGroup = new QGroupBox(customPage);
    ModulationGroup->setObjectName(QStringLiteral("ModulationGroup"));
    auto *typeColumn = new QVBoxLayout(ModulationGroup);
    for (int i = 0; i < modulation::typeCount; ++i) {
        typeBoxes[i] = new QCheckBox(ModulationGroup);
        typeBoxes[i]->setObjectName(QLatin1String(boxNames[i]));
        typeColumn->addWidget(typeBoxes[i]);
    }
    right->addWidget(ModulationGroup);
    auto *buttons = new QHBoxLayout;
    btnModSelect = new QPushButton(customPage);
    btnModSelect->setObjectName(QStringLiteral("btnModSelect"));
    btnModSelect->setProperty("style", QStringLiteral("btnBlank"));
    btnModClear = new QPushButton(customPage);
    btnModClear->setObjectName(QStringLiteral("btnModClear"));
    btnModClear->setProperty("style", QStringLiteral("btnBlank"));
    buttons->addWidget(btnModSelect);
    buttons->addWidget(btnModClear);
    right->addLayout(buttons);
    right->addStretch(1);
    page->addLayout(right);
    addTab(customPage, QString());

    // Tab order runs down the left column, then through every type box in index order, then to All
    // and None.
    QWidget::setTabOrder(questionBoxes[0], questionBoxes[1]);
    QWidget::setTabOrder(questionBoxes[1], SharpList);
    QWidget::setTabOrder(SharpList, FlatList);
    QWidget::setTabOrder(FlatList, show_key_sig);
    QWidget::setTabOrder(show_key_sig, typeBoxes[0]);
    for (int i = 1; i < modulation::typeCount; ++i)
        QWidget::setTabOrder(typeBoxes[i - 1], typeBoxes[i]);
    QWidget::setTabOrder(typeBoxes[modulation::typeCount - 1], btnModSelect);
    QWidget::setTabOrder(btnModSelect, btnModClear);
    // The style property takes effect only once the style sees the buttons again.
    for (QPushButton *b : {btnModClear, btnModSelect}) {
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
    // Connects on_btnModClear_clicked and on_btnModSelect_clicked to the buttons by object name.
    // It must come after the names are set.
    QMetaObject::connectSlotsByName(this);
    retranslate();
}

void TMModLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    QuestionGroup->setTitle(tr("Question Type"));
    questionBoxes[0]->setText(tr("Identify modulation type"));
    questionBoxes[1]->setText(tr("Identify final key"));
    KeySigGroup->setTitle(tr("Starting Key Signature"));
    labels[0]->setText(tr("Up to "));
    labels[1]->setText(tr("Sharps"));
    labels[2]->setText(tr("and"));
    labels[3]->setText(tr("Up to"));
    labels[4]->setText(tr(" Flats"));
    show_key_sig->setText(tr("Show starting key signature"));
    ModulationGroup->setTitle(tr("Modulation Types"));
    const TModulationList &list = TModulationList::instance();
    for (int i = 0; i < modulation::typeCount; ++i)
        typeBoxes[i]->setText(i == 8 ? tr("Minor Tonic to Major Natural Leading Note") : list.at(i).displayName());
    btnModSelect->setText(tr("All"));
    btnModClear->setText(tr("None"));
    // Each combo is refilled with 0 to 7 in order, so an item's index equals its count of sharps
    // or flats.
    for (TComboBox *box : {SharpList, FlatList}) {
        box->clear();
        for (int n = 0; n <= 7; ++n)
            box->addItem(QString::number(n));
    }
}

void TMModLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMModLevel *>(level);
    if (!l)
        return;
    for (int i = 0; i < modulation::typeCount; ++i)
        typeBoxes[i]->setChecked(l->modulationTypes[i]);
    questionBoxes[0]->setChecked(l->questionTypes[0]);
    questionBoxes[1]->setChecked(l->questionTypes[1]);
    show_key_sig->setChecked(l->showKeySignature);
    // Counts are clamped into 0 to 7 so any stored value selects an existing item. For example, 9
    // selects 7 and -1 selects 0.
    SharpList->setCurrentIndex(qBound(0, l->sharps, 7));
    FlatList->setCurrentIndex(qBound(0, l->flats, 7));
}

void TMModLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMModLevel *>(level);
    if (!l)
        return;
    for (int i = 0; i < modulation::typeCount; ++i)
        l->modulationTypes[i] = typeBoxes[i]->isChecked();
    l->questionTypes[0] = questionBoxes[0]->isChecked();
    l->questionTypes[1] = questionBoxes[1]->isChecked();
    l->showKeySignature = show_key_sig->isChecked();
    // The index is stored as the count, which holds because the items are 0 to 7 in order.
    l->sharps = SharpList->currentIndex();
    l->flats = FlatList->currentIndex();
}

void TMModLevelEditor::on_btnModClear_clicked()
{
    // Only enabled boxes change; disabled ones keep their state. The same rule applies to All
    // below.
    for (QCheckBox *b : typeBoxes)
        if (b->isEnabled())
            b->setChecked(false);
}

void TMModLevelEditor::on_btnModSelect_clicked()
{
    for (QCheckBox *b : typeBoxes)
        if (b->isEnabled())
            b->setChecked(true);
}
