/*
 * Edits an instrument knowledge level through nine question-type check boxes and an instrument
 * picker on one "Custom Level" tab. The offerable instruments are filled once, in the constructor,
 * from the catalogue's instruments with knowledge answers. Check box t matches the level's
 * questionTypes[t], so levelToControls and controlsToLevel copy the flags by index and the
 * picker's selection as a whole. Both do nothing when the current level is not a TMInsKnoLevel.
 */
#include "topics/knowledge/instrumentknowledge/insknoeditor.h"

#include "leveledit/panes/tleveleditorinstrument.h"
#include "topics/knowledge/instrumentknowledge/insknodrill.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TMInsKnoLevelEditor::TMInsKnoLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMInsKnoEditForm"));
    TInstrumentData::instance().instruments.withKnowledge(available);
    // Object names in question-type order, so names[t] names questions[t].
    static const char *const names[9] = {"questionWhatFamily",   "questionHowSounded", "questionWhatClef",
                                         "questionWhatShape",    "questionHowPitched", "questionHowHeld",
                                         "questionWhatMaterial", "questionHowManyStrings", "questionWhatTuning"};
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    gbQuestionType = new QGroupBox(customPage);
    gbQuestionType->setObjectName(QStringLiteral("gbQuestionType"));
    auto *columns = new QHBoxLayout(gbQuestionType);
    auto *left = new QWidget(gbQuestionType);
    left->setObjectName(QStringLiteral("widget"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    // The left column has no spacing or margins so its six boxes sit close together.
    leftLayout->setSpacing(0);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *right = new QWidget(gbQuestionType);
    right->setObjectName(QStringLiteral("widget_2"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    rightLayout->setContentsMargins(0, 0, 0, 0);
    gbQuestionTypeString = new QGroupBox(right);
    gbQuestionTypeString->setObjectName(QStringLiteral("gbQuestionTypeString"));
    auto *stringLayout = new QVBoxLayout(gbQuestionTypeString);
    stringLayout->setObjectName(QStringLiteral("verticalLayout"));
    for (int t = 0; t < 9; ++t) {
        // Types 0 to 5 go in the left column, type 6 in the right column, and types 7 and 8 inside
        // the bowed-string box; for example, t = 7 is owned by gbQuestionTypeString.
        QWidget *owner = t < 6 ? left : (t == 6 ? right : static_cast<QWidget *>(gbQuestionTypeString));
        questions[t] = new QCheckBox(owner);
        questions[t]->setObjectName(QString::fromLatin1(names[t]));
        // Type 6 is skipped here and added after the string box, so the right column shows the
        // string box first, then type 6.
        if (t < 6)
            leftLayout->addWidget(questions[t]);
        else if (t > 6)
            stringLayout->addWidget(questions[t]);
    }
    rightLayout->addWidget(gbQuestionTypeString);
    rightLayout->addWidget(questions[6]);
    // The stretch keeps the right column's contents at the top.
    rightLayout->addStretch(1);
    columns->addWidget(left);
    columns->addWidget(right);
    grid->addWidget(gbQuestionType, 0, 0);
    selectInstruments = new TLevelEditorInstrument(customPage);
    selectInstruments->setObjectName(QStringLiteral("selectInstruments"));
    grid->addWidget(selectInstruments, 1, 0);
    // Extra height goes to the instrument picker.
    grid->setRowStretch(1, 1);
    addTab(customPage, QString());
    retranslate();
}

void TMInsKnoLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    gbQuestionType->setTitle(tr("Question Types"));
    gbQuestionTypeString->setTitle(tr("Question Types - Bowed String Instruments"));
    // The texts are in question-type order to match questions[t]; the seventh text breaks onto two
    // lines.
    const QString texts[9] = {tr("What family does this instrument belong to?"),
                              tr("How does this instrument produce its sound?"),
                              tr("What clef does this instrument commonly use?"),
                              tr("What shape is the body of this instrument?"),
                              tr("How does one change pitch on this instrument?"),
                              tr("How is this instrument held?"),
                              tr("What material is the body of this instrument\ncommonly contructed from?"),
                              tr("How many strings does this instrument have?"),
                              tr("What is the tuning of the strings on this instrument?")};
    for (int t = 0; t < 9; ++t)
        questions[t]->setText(texts[t]);
}

void TMInsKnoLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMInsKnoLevel *>(level);
    if (!l)
        return;
    for (int t = 0; t < 9; ++t)
        questions[t]->setChecked(l->questionTypes[t]);
    // The picker receives the offerable list and the level's own selection.
    selectInstruments->setLevelInstruments(available, l->instruments);
}

void TMInsKnoLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMInsKnoLevel *>(level);
    if (!l)
        return;
    // Every flag is written, so unticking a box clears that type in the level.
    for (int t = 0; t < 9; ++t)
        l->questionTypes[t] = questions[t]->isChecked();
    selectInstruments->levelInstruments(l->instruments);
}
