/*
 * Two list-and-detail panels share one pattern. The list is rebuilt under a panels::ListRefill
 * guard, and the selection slot returns while the list's updating flag is set; the slot is then
 * called once after the guard's block closes. The concept panel lists either the whole concept
 * catalogue or only the concepts whose numbers were set, sorted by their question text, and shows
 * the chosen concept's answer as its meaning. The guitar panel lists every guitar symbol in
 * catalogue order and draws the chosen one's six strings.
 */
#include "topics/reading/panels/conceptpanels.h"

#include "guitartab/guitartab.h"
#include "records/catalogue/guitarsymbol.h"
#include "records/catalogue/term.h"
#include "theory/duration.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tlistwidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

// ---- concepts ----------------------------------------------------------------------------------------

TMConInfoWidget::TMConInfoWidget(int durationNaming, QWidget *parent) : QGroupBox(parent), durationNaming(durationNaming)
{
    setObjectName(QStringLiteral("TMConInfoWidget"));
    resize(484, 248);
    setTitle(tr("Select a concept from the list to see its meaning"));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    m_conceptList = new TListWidget(this);
    m_conceptList->setObjectName(QStringLiteral("conceptList"));
    m_conceptList->setFixedWidth(200);
    row->addWidget(m_conceptList);
    auto *detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("widget"));
    auto *column = new QVBoxLayout(detail);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("Meaning"), detail);
    label->setObjectName(QStringLiteral("label"));
    column->addWidget(label);
    m_meaningText = new QTextEdit(detail);
    m_meaningText->setObjectName(QStringLiteral("meaningText"));
    m_meaningText->setReadOnly(true);
    m_meaningText->setMinimumHeight(100);
    m_meaningText->setTabChangesFocus(true);
    column->addWidget(m_meaningText);
    row->addWidget(detail);

    // Slots are found by object name, so conceptList must keep that name.
    QMetaObject::connectSlotsByName(this);
    // Runs after m_meaningText exists, since fillList clears it.
    fillList();
}

TMConInfoWidget::~TMConInfoWidget() = default;

QString TMConInfoWidget::conceptNumbers() const
{
    return panels::joinNumbers(m_conceptNumbers);
}

void TMConInfoWidget::setConceptNumbers(const QString &text)
{
    // Numbers are kept as parsed, even those naming no concept. fillList skips them, but
    // conceptNumbers() still returns them.
    m_conceptNumbers = panels::parseNumbers(text);
    fillList();
}

void TMConInfoWidget::fillList()
{
    // The current question text is reselected after the rebuild when it is still listed.
    const QString kept = m_conceptList->currentText();
    {
        panels::ListRefill refill(m_conceptList);
        m_conceptList->clear();
        const TConceptList &concepts = *TConceptList::instance();
        auto add = [&](const TConcept *concept) {
            m_conceptList->addValueItem(TDuration::expandMarkup(concept->question, durationNaming), concept->CONCEPT_NUM);
        };
        // An empty number list shows the whole catalogue.
        if (m_conceptNumbers.isEmpty()) {
            for (const TConcept *concept : concepts)
                add(concept);
        } else {
            // A number given twice lists its concept twice, and the given order is lost to the
            // sort below.
            for (int number : m_conceptNumbers)
                if (const TConcept *concept = concepts.findConcept(number))
                    add(concept);
        }
        // The slot returns on a null item without touching the text, so this clear is what blanks
        // the meaning when the rebuilt list is empty.
        m_meaningText->clear();
        m_conceptList->sortItems(Qt::AscendingOrder);
        m_conceptList->setCurrentRowVisible(m_conceptList->rowOfTextOrFirst(kept));
    }
    on_conceptList_currentItemChanged(m_conceptList->currentItem());
}

void TMConInfoWidget::on_conceptList_currentItemChanged(QListWidgetItem *current)
{
    if (m_conceptList->updating || !current)
        return;
    // An item without a value reads as number 0.
    const TConcept *concept = TConceptList::instance()->findConcept(TListWidget::itemValueOrDefault(current, 0));
    if (!concept) {
        m_meaningText->clear();
        return;
    }
    panels::setCatalogueText(m_meaningText,
                             TDuration::expandMarkup(concept->correctAnswer(), panels::rhythmNaming()));
}

// ---- guitar chord symbols ----------------------------------------------------------------------------

TMGuiSymInfoWidget::TMGuiSymInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMGuiSymInfoWidget"));
    resize(438, 356);
    setTitle(tr("Select a chord from the list to display its symbol"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_symbolList = new TListWidget(this);
    m_symbolList->setObjectName(QStringLiteral("symbolList"));
    grid->addWidget(m_symbolList, 0, 0, 3, 1);
    auto *label = new QLabel(tr("Symbol"), this);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 1);
    m_symbol = new TGuitarTab(this);
    m_symbol->setObjectName(QStringLiteral("symbol"));
    grid->addWidget(m_symbol, 1, 1);

    // Wires on_symbolList_currentItemChanged through the name symbolList.
    QMetaObject::connectSlotsByName(this);

    {
        panels::ListRefill refill(m_symbolList);
        m_symbolList->clear();
        // There is no sort, so symbols stay in catalogue order and row 0 is the first symbol.
        for (const TGuitarSymbol *symbol : TGuitarSymbolList::instance())
            m_symbolList->addValueItem(symbol->name, symbol->GS_NUM);
        m_symbolList->setCurrentRowVisible(0);
    }
    on_symbolList_currentItemChanged(m_symbolList->currentItem());
}

TMGuiSymInfoWidget::~TMGuiSymInfoWidget() = default;

void TMGuiSymInfoWidget::on_symbolList_currentItemChanged(QListWidgetItem *current)
{
    if (m_symbolList->updating || !current)
        return;
    const TGuitarSymbol *symbol = TGuitarSymbolList::instance().findSymbol(TListWidget::itemValueOrDefault(current, 0));
    if (!symbol) {
        // An unknown number clears the tab instead of keeping the previous chord.
        m_symbol->clearStrings();
        return;
    }
    // Strings are passed from high E down to low E.
    m_symbol->setStrings(symbol->E_STRING_HIGH, symbol->B_STRING, symbol->G_STRING, symbol->D_STRING, symbol->A_STRING,
                         symbol->E_STRING_LOW);
}
