/*
 * Builds the drum styles level editor's custom tab and moves a TMDruStyLevel's settings to and
 * from it. The tab holds an accuracy selector, one check box per catalogue style, and "All" and
 * "None" buttons. The constructor gives every widget an object name before calling
 * connectSlotsByName, which binds the two button slots by their on_<name>_clicked names.
 * retranslate refills all visible texts. levelToControls and controlsToLevel do nothing when the
 * current level is not a TMDruStyLevel.
 */
#include "topics/rhythm/drumstyles/drustyeditor.h"

#include "leveledit/selectors/tselectrhythmaccuracy.h"
#include "topics/rhythm/drumstyles/drustytopic.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

TMDruStyLevelEditor::TMDruStyLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TMDruStyEditForm"));
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    customPage->resize(500, 277);
    customPage->setMinimumWidth(500);
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    selectRhythmAccuracy = new TSelectRhythmAccuracy(customPage);
    selectRhythmAccuracy->setObjectName(QStringLiteral("selectRhythmAccuracy"));
    grid->addWidget(selectRhythmAccuracy, 0, 0);
    // Column 1 takes all extra width, so the accuracy selector in column 0 keeps its natural size
    // while the styles box and the button row span both columns.
    grid->setColumnStretch(1, 1);
    boxStyles = new QGroupBox(customPage);
    boxStyles->setObjectName(QStringLiteral("boxStyles"));
    auto *styles = new QGridLayout(boxStyles);
    styles->setObjectName(QStringLiteral("gridLayout"));
    // Boxes fill columns of five: n % 5 is the row and n / 5 the column. Style 7, for example,
    // goes to row 2, column 1, so fourteen styles make columns of 5, 5 and 4.
    for (int n = 0; n < TDrumFile::styleCount; ++n) {
        boxStyle[n] = new QCheckBox(boxStyles);
        boxStyle[n]->setObjectName(QStringLiteral("boxStyle%1").arg(n));
        styles->addWidget(boxStyle[n], n % 5, n / 5);
    }
    grid->addWidget(boxStyles, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    btnAllSelect = new QPushButton(customPage);
    btnAllSelect->setObjectName(QStringLiteral("btnAllSelect"));
    btnAllClear = new QPushButton(customPage);
    btnAllClear->setObjectName(QStringLiteral("btnAllClear"));
    for (QPushButton *b : {btnAllSelect, btnAllClear}) {
        b->setMinimumWidth(60);
        b->setProperty("style", QStringLiteral("btnBlank"));
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    addTab(customPage, QString());
    // Style sheet selectors on dynamic properties are evaluated when a widget is polished, so the
    // buttons are re-polished to pick up the "style" value set above.
    for (QPushButton *b : {btnAllSelect, btnAllClear}) {
        style()->unpolish(b);
        style()->polish(b);
    }
    retranslate();
    // Must come after the object names are set, since it matches the slot names against them.
    QMetaObject::connectSlotsByName(this);
}

void TMDruStyLevelEditor::retranslate()
{
    // Texts are looked up under the "TMDruStyEditForm" context rather than this class's tr()
    // context.
    const auto text = [](const char *t) { return QCoreApplication::translate("TMDruStyEditForm", t); };
    setTabText(indexOf(customPage), text("Custom Level"));
    boxStyles->setTitle(text("Styles"));
    btnAllSelect->setText(text("All"));
    btnAllClear->setText(text("None"));
    // The catalogue's names, also after a language change.
    for (int n = 0; n < TDrumFile::styleCount; ++n)
        boxStyle[n]->setText(TDrumFile::styleName(n));
}

void TMDruStyLevelEditor::levelToControls()
{
    auto *l = qobject_cast<TMDruStyLevel *>(level);
    if (!l)
        return;
    // Box n shows style flag n of the level, so the two arrays must keep the same order and
    // length.
    for (int n = 0; n < TDrumFile::styleCount; ++n)
        boxStyle[n]->setChecked(l->styles[n]);
    selectRhythmAccuracy->setAccuracy(l->accuracy);
}

void TMDruStyLevelEditor::controlsToLevel()
{
    auto *l = qobject_cast<TMDruStyLevel *>(level);
    if (!l)
        return;
    // Writes every box back, even with none checked; the level's check() rejects that case
    // afterwards.
    for (int n = 0; n < TDrumFile::styleCount; ++n)
        l->styles[n] = boxStyle[n]->isChecked();
    l->accuracy = selectRhythmAccuracy->accuracy();
}

void TMDruStyLevelEditor::on_btnAllClear_clicked()
{
    // Disabled boxes keep their state; the same rule applies to "All" below.
    for (QCheckBox *box : boxStyle)
        if (box->isEnabled())
            box->setChecked(false);
}

void TMDruStyLevelEditor::on_btnAllSelect_clicked()
{
    for (QCheckBox *box : boxStyle)
        if (box->isEnabled())
            box->setChecked(true);
}
