/*
 * Builds two lesson reference panels in code, each a list on the left and a detail area on the
 * right, and keeps the list in step with a category filter or with a fixed set of catalogue
 * numbers. Every change of radio button, filter or number set goes through fillList, which
 * rebuilds the list, reselects the entry chosen before where it is still listed, then calls the
 * current-item handler once by hand to show its details. Slots are wired by object name through
 * connectSlotsByName, so the names given to the radios, combos and lists must match the slot
 * names. The m_building flag keeps fillList idle until the constructor has filled the category
 * combo.
 */
#include "topics/reading/panels/symboltermpanels.h"

#include "records/catalogue/symbol.h"
#include "records/catalogue/term.h"
#include "theory/duration.h"
#include "topics/reading/panels/panelsupport.h"
#include "uiwidgets/tcombobox.h"
#include "uiwidgets/tlistwidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Sizes for the symbol panel; the mobile and skinsize selectors match widgets whose properties are
// set so, and the iphone rules halve the mobile values, e.g. rows of 48 pixels become 24.
const char *const symbolStyle = R"(#symbolList { min-width: 320px; }
[mobile=true] * { font-size: 20px; }
[skinsize="iphone"][mobile=true] * { font-size: 10px; }
[mobile=true] #symbolList::item { height: 48px; }
[skinsize="iphone"][mobile=true] #symbolList::item { height: 24px; }
[skinsize="iphone"][mobile=true] #symbolList { min-width: 160px; }
)";

// The object name is what connectSlotsByName matches, so a radio named "showAll" drives
// on_showAll_clicked.
QRadioButton *makeRadio(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Filter combos start disabled and are enabled only by the "show only" radio's click handler.
TComboBox *makeFilter(QWidget *parent, const char *name)
{
    auto *combo = new TComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEnabled(false);
    return combo;
}

// Fills the category combo (index = category) and selects "all", without refilling on the way.
void fillCategories(TComboBox *combo, QRadioButton *showAll, const QStringList &names)
{
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(0);
    // Checking the radio from code raises no clicked signal, so on_showAll_clicked does not run
    // here.
    showAll->setChecked(true);
}

} // namespace

// ---- symbols -----------------------------------------------------------------------------------------

TMSymInfoWidget::TMSymInfoWidget(int durationNaming, QWidget *parent) : QGroupBox(parent), durationNaming(durationNaming)
{
    setObjectName(QStringLiteral("TMSymInfoWidget"));
    resize(816, 463);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // The style sheet applies to this panel and every child, which is how the #symbolList rules
    // reach the list.
    setStyleSheet(QString::fromLatin1(symbolStyle));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    m_symbolList = new TListWidget(this);
    m_symbolList->setObjectName(QStringLiteral("symbolList"));
    // A fixed horizontal policy keeps the list from widening; the style sheet's min-width sets its
    // width, and the detail column takes the rest.
    m_symbolList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_symbolList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_symbolList->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    row->addWidget(m_symbolList);

    auto *detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("widget"));
    detail->setMinimumWidth(100);
    auto *column = new QVBoxLayout(detail);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(detail);
    frame->setObjectName(QStringLiteral("frame"));
    auto *frameColumn = new QVBoxLayout(frame);
    frameColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    m_symbolImage = new QLabel(frame);
    m_symbolImage->setObjectName(QStringLiteral("symbolImage"));
    // A floor until a symbol's image is shown; the handler then raises the minimum to the image's
    // size.
    m_symbolImage->setMinimumSize(150, 150);
    m_symbolImage->setAlignment(Qt::AlignCenter);
    frameColumn->addWidget(m_symbolImage);
    m_meaningText = new QLabel(frame);
    m_meaningText->setObjectName(QStringLiteral("meaningText"));
    m_meaningText->setMinimumHeight(150);
    QFont italic = m_meaningText->font();
    italic.setItalic(true);
    m_meaningText->setFont(italic);
    m_meaningText->setAlignment(Qt::AlignCenter);
    m_meaningText->setWordWrap(true);
    // Plain text keeps the expanded meaning from being read as rich text.
    m_meaningText->setTextFormat(Qt::PlainText);
    frameColumn->addWidget(m_meaningText);
    column->addWidget(frame);

    // Hidden whenever a fixed set of numbers is given, since the filters only act on the whole
    // catalogue.
    m_filterOptions = new QWidget(detail);
    m_filterOptions->setObjectName(QStringLiteral("filterOptions"));
    auto *filters = new QVBoxLayout(m_filterOptions);
    filters->setObjectName(QStringLiteral("verticalLayout"));
    filters->setContentsMargins(0, 0, 0, 0);
    m_showAll = makeRadio(m_filterOptions, "showAll", tr("Show all symbols"));
    filters->addWidget(m_showAll);
    m_showFiltered = makeRadio(m_filterOptions, "showFiltered", tr("Show only symbols relating to"));
    filters->addWidget(m_showFiltered);
    m_symbolFilter = makeFilter(m_filterOptions, "symbolFilter");
    filters->addWidget(m_symbolFilter);
    column->addWidget(m_filterOptions);
    row->addWidget(detail);

    // Must come after every named child exists, or their signals stay unconnected.
    QMetaObject::connectSlotsByName(this);

    // Filled while m_building is still true, so the combo's index signals reach fillList and
    // return at once; the list is then built a single time with -1, which means all categories.
    fillCategories(m_symbolFilter, m_showAll, TSymbol::categoryNames());
    m_building = false;
    fillList(-1);
}

TMSymInfoWidget::~TMSymInfoWidget() = default;

QString TMSymInfoWidget::symbolNumbers() const
{
    return panels::joinNumbers(m_symbolNumbers);
}

void TMSymInfoWidget::setSymbolNumbers(const QString &text)
{
    // An empty set shows the filters and lists the whole catalogue; a non-empty set hides the
    // filters and lists only those numbers, always passing -1 for the category.
    m_symbolNumbers = panels::parseNumbers(text);
    m_filterOptions->setVisible(m_symbolNumbers.isEmpty());
    fillList(-1);
}

void TMSymInfoWidget::on_showAll_clicked()
{
    m_symbolFilter->setEnabled(false);
    fillList(-1);
}

void TMSymInfoWidget::on_showFiltered_clicked()
{
    m_symbolFilter->setEnabled(true);
    // The combo's index is the category number, since the combo holds categoryNames in order.
    fillList(m_symbolFilter->currentIndex());
}

void TMSymInfoWidget::on_symbolFilter_currentIndexChanged(int index)
{
    fillList(index);
}

// A category of -1 lists every category; the filter is ignored when a fixed set of numbers is
// given.
void TMSymInfoWidget::fillList(int category)
{
    if (m_building)
        return;
    // Remembers the selected symbol number, -1 when nothing is selected, so the same symbol can be
    // reselected after the rebuild.
    const int kept = m_symbolList->currentValue(-1);
    {
        // The guard lasts until the closing brace; the handler ignores calls while the list's
        // updating flag is set, and details are shown by the explicit call after the block
        // instead.
        panels::ListRefill refill(m_symbolList);
        m_symbolList->clear();
        const TSymbolList &symbols = TSymbolList::instance();
        // Each row shows the symbol's text with duration markup expanded in this panel's naming
        // and carries SYMBOL_NUM as its value.
        auto add = [&](const TSymbol *symbol) {
            m_symbolList->addValueItem(TDuration::expandMarkup(symbol->text, durationNaming), symbol->SYMBOL_NUM);
        };
        if (m_symbolNumbers.isEmpty()) {
            for (const TSymbol *symbol : symbols)
                if (category < 0 || symbol->CATEGORY == category)
                    add(symbol);
        } else {
            // Numbers with no symbol in the catalogue are skipped; a number given twice is listed
            // twice.
            for (int number : m_symbolNumbers)
                if (const TSymbol *symbol = symbols.findSymbol(number))
                    add(symbol);
        }
        // Sorting comes after filling, so the order of a fixed set is not kept.
        m_symbolList->sortItems(Qt::AscendingOrder);
        m_meaningText->clear();
        // Falls back to the first row when the kept symbol is no longer listed, e.g. after
        // switching to a category it does not belong to.
        m_symbolList->setCurrentRowVisible(m_symbolList->rowOfValueOrFirst(kept));
    }
    on_symbolList_currentItemChanged(m_symbolList->currentItem(), nullptr);
}

void TMSymInfoWidget::on_symbolList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    // Returns while the list is refilling or when there is no current item, as with an empty list.
    if (m_symbolList->updating || !current)
        return;
    // An item without a value looks up number 0; any number not found clears both the meaning and
    // the image.
    const TSymbol *symbol = TSymbolList::instance().findSymbol(TListWidget::itemValueOrDefault(current, 0));
    if (!symbol) {
        m_meaningText->clear();
        m_symbolImage->clear();
        return;
    }
    m_meaningText->setText(TDuration::expandMarkup(symbol->correctAnswer(), durationNaming));
    // The panel's own screen decides the image's resolution; the application may have no active window.
    const double ratio = devicePixelRatioF();
    const QPixmap image = symbol->pixmap(ratio, ratio);
    m_symbolImage->setPixmap(image);
    // The minimum is set in device-independent pixels: a 300 by 300 pixel image at ratio 2 gives a
    // minimum of 150 by 150.
    if (!image.isNull())
        m_symbolImage->setMinimumSize(int(std::lround(image.width() / ratio)), int(std::lround(image.height() / ratio)));
}

// ---- terms -------------------------------------------------------------------------------------------

TMTerInfoWidget::TMTerInfoWidget(QWidget *parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("TMTerInfoWidget"));
    resize(538, 300);
    setTitle(tr("Select a term from the list to see its meaning"));

    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("hboxLayout"));
    m_termList = new TListWidget(this);
    m_termList->setObjectName(QStringLiteral("termList"));
    m_termList->setFixedWidth(200);
    m_termList->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_termList);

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
    m_meaningText->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Tab moves focus on instead of being typed into the read-only meaning box.
    m_meaningText->setTabChangesFocus(true);
    column->addWidget(m_meaningText);

    m_filterOptions = new QWidget(detail);
    m_filterOptions->setObjectName(QStringLiteral("filterOptions"));
    auto *filters = new QVBoxLayout(m_filterOptions);
    filters->setObjectName(QStringLiteral("verticalLayout"));
    filters->setContentsMargins(0, 0, 0, 0);
    m_showAll = makeRadio(m_filterOptions, "showAll", tr("Show all terms"));
    filters->addWidget(m_showAll);
    // The radio and its combo share one row, and the spacer keeps them at the left.
    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_showFiltered = makeRadio(m_filterOptions, "showFiltered", tr("Show only terms relating to"));
    filterRow->addWidget(m_showFiltered);
    m_termFilter = makeFilter(m_filterOptions, "termFilter");
    filterRow->addWidget(m_termFilter);
    filterRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    filters->addLayout(filterRow);
    column->addWidget(m_filterOptions);
    row->addWidget(detail);

    QMetaObject::connectSlotsByName(this);

    fillCategories(m_termFilter, m_showAll, TTerm::categoryNames());
    m_building = false;
    fillList(-1);
}

TMTerInfoWidget::~TMTerInfoWidget() = default;

QString TMTerInfoWidget::termNumbers() const
{
    return panels::joinNumbers(m_termNumbers);
}

void TMTerInfoWidget::setTermNumbers(const QString &text)
{
    m_termNumbers = panels::parseNumbers(text);
    m_filterOptions->setVisible(m_termNumbers.isEmpty());
    fillList(-1);
}

void TMTerInfoWidget::on_showAll_clicked()
{
    m_termFilter->setEnabled(false);
    fillList(-1);
}

void TMTerInfoWidget::on_showFiltered_clicked()
{
    m_termFilter->setEnabled(true);
    fillList(m_termFilter->currentIndex());
}

void TMTerInfoWidget::on_termFilter_currentIndexChanged(int index)
{
    fillList(index);
}

void TMTerInfoWidget::fillList(int category)
{
    if (m_building)
        return;
    // Unlike the symbol panel, a missing selection is remembered as value 0.
    const int kept = m_termList->currentValue(0);
    {
        panels::ListRefill refill(m_termList);
        m_termList->clear();
        const TTermList &terms = *TTermList::instance();
        if (m_termNumbers.isEmpty()) {
            // An excluded language of 0 leaves every term in; otherwise terms asked in that
            // language are left out, but only when listing the whole catalogue, not a fixed set.
            const int excluded = TTerm::excludedLanguage();
            for (const TTerm *term : terms)
                if ((category < 0 || term->CATEGORY == category)
                    && (excluded == 0 || term->QUESTION_LANGUAGE != excluded))
                    m_termList->addValueItem(term->QUESTION, term->TERM_NUM);
        } else {
            // Terms keep catalogue or set order, as this list is not sorted.
            for (int number : m_termNumbers)
                if (const TTerm *term = terms.findTerm(number))
                    m_termList->addValueItem(term->QUESTION, term->TERM_NUM);
        }
        m_meaningText->clear();
        const int row = m_termList->rowOfValueOrFirst(kept);
        m_termList->setCurrentRowVisible(row);
        // Row 0 also results when the kept term is gone, so the list then returns to the top.
        if (row == 0)
            m_termList->scrollToTop();
    }
    on_termList_currentItemChanged(m_termList->currentItem(), nullptr);
}

void TMTerInfoWidget::on_termList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (m_termList->updating || !current)
        return;
    const TTerm *term = TTermList::instance()->findTerm(TListWidget::itemValueOrDefault(current, 0));
    if (!term) {
        m_meaningText->clear();
        return;
    }
    // Term meanings use the rhythm naming from panels::rhythmNaming, not a naming given to the
    // panel.
    panels::setCatalogueText(m_meaningText, TDuration::expandMarkup(term->correctAnswer(), panels::rhythmNaming()));
}
