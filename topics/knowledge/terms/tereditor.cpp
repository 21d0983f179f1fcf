/*
 * Builds the terms level editor: a selector over the catalogue terms, plus radio buttons that
 * choose between all terms and one category. refreshTerms lists the terms of a category, or all of
 * them for -1, and hides terms in the excluded language during custom practice. The level's own
 * terms always stay listed and are reselected through levelToControls. The combo's signals are
 * blocked while retranslate refills it, so its slot runs only when the user changes the category.
 */
#include "topics/knowledge/terms/tereditor.h"

#include "leveledit/selectors/tselectavailable.h"
#include "records/catalogue/term.h"
#include "topics/knowledge/terms/terdrill.h"
#include "uiwidgets/tcombobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>

TMTerLevelEditor::TMTerLevelEditor(QWidget *parent) : TLevelEditor(parent)
{
    setObjectName(QStringLiteral("TMTerEditForm"));
    resize(622, 395);
    customPage = new QWidget(this);
    customPage->setObjectName(QStringLiteral("customPage"));
    auto *grid = new QGridLayout(customPage);
    grid->setObjectName(QStringLiteral("gridLayout"));
    selectAvailable = new TSelectAvailable(customPage);
    selectAvailable->setObjectName(QStringLiteral("selectAvailable"));
    selectAvailable->setMinimumSize(600, 300);
    selectAvailable->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    grid->addWidget(selectAvailable, 0, 0);
    rbTermsAll = new QRadioButton(customPage);
    rbTermsAll->setObjectName(QStringLiteral("rbTermsAll"));
    rbTermsAll->setChecked(true);
    grid->addWidget(rbTermsAll, 1, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    rbTermFiltered = new QRadioButton(customPage);
    rbTermFiltered->setObjectName(QStringLiteral("rbTermFiltered"));
    lbTermFilter = new TComboBox(customPage);
    lbTermFilter->setObjectName(QStringLiteral("lbTermFilter"));
    lbTermFilter->setEnabled(false);
    row->addWidget(rbTermFiltered);
    row->addWidget(lbTermFilter);
    row->addStretch(1);
    grid->addLayout(row, 2, 0);
    addTab(customPage, QString());
    // The combo is filled before the slots are connected.
    retranslate();
    QMetaObject::connectSlotsByName(this);
    // Lists all terms; keep is false because nothing has been chosen yet that would need storing.
    refreshTerms(-1, false);
}

void TMTerLevelEditor::retranslate()
{
    setTabText(indexOf(customPage), tr("Custom Level"));
    rbTermsAll->setText(tr("Show all terms"));
    rbTermFiltered->setText(tr("Show only terms relating to"));
    // The blocker lasts to the end of retranslate, so clearing and refilling the combo never calls
    // refreshTerms.
    const QSignalBlocker block(lbTermFilter);
    const int index = lbTermFilter->currentIndex();
    lbTermFilter->clear();
    lbTermFilter->addItems(TTerm::categoryNames());
    // Keeps the previous category; the -1 of an empty combo becomes 0.
    lbTermFilter->setCurrentIndex(qMax(0, index));
}

void TMTerLevelEditor::refreshTerms(int category, bool keep)
{
    auto *l = qobject_cast<TMTerLevel *>(level);
    if (l && keep)
        controlsToLevel();
    selectAvailable->clear();
    // A teacher editing a syllabus level sees every term.
    const int excluded = customPractice() ? TTerm::excludedLanguage() : 0;
    const QList<int> included = l ? TTermList::numbers(l->terms) : QList<int>();
    for (const TTerm *t : *TTermList::instance()) {
        const bool language = excluded == 0 || t->QUESTION_LANGUAGE != excluded;
        // A term of the level is listed even if it is in the excluded language or another
        // category, so it can still be seen and removed.
        if (included.contains(t->TERM_NUM) || (language && (category < 0 || t->CATEGORY == category)))
            selectAvailable->addItem(t->TERM_NUM, t->QUESTION, false);
    }
    if (l)
        levelToControls();
    selectAvailable->setAvailableCurrentRow(0);
    selectAvailable->updateButtons();
}

void TMTerLevelEditor::setLevel(TDrill *newDrill)
{
    // The base class installs the new level first, so the relisting uses its terms.
    TLevelEditor::setLevel(newDrill);
    refreshTerms(-1, false);
}

void TMTerLevelEditor::levelToControls()
{
    if (auto *l = qobject_cast<TMTerLevel *>(level))
        selectAvailable->setSelectedValues(TTermList::numbers(l->terms));
}

void TMTerLevelEditor::controlsToLevel()
{
    if (auto *l = qobject_cast<TMTerLevel *>(level))
        TTermList::instance()->selectByNumbers(l->terms, selectAvailable->selectedValues());
}

void TMTerLevelEditor::on_lbTermFilter_currentIndexChanged(int index)
{
    // With keep true, the terms chosen under the old category are stored before the list is
    // rebuilt.
    refreshTerms(index, true);
}

void TMTerLevelEditor::on_rbTermFiltered_clicked()
{
    lbTermFilter->setEnabled(true);
    refreshTerms(lbTermFilter->currentIndex(), true);
}

void TMTerLevelEditor::on_rbTermsAll_clicked()
{
    refreshTerms(-1, true);
    lbTermFilter->setEnabled(false);
}
