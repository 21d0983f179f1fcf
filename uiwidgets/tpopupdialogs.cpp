/*
 * Builds touch pop-ups that cover their parent widget with three parts: a shaded background, a
 * rounded frame and a pointer label aimed at an anchor widget. TPopUpDialog::showAt runs the
 * shared sequence. The subclass sizes its content in prepareContents, and the pop-up is stretched
 * over the parent. The pointer is placed under the anchor, and placeFrame puts the frame below the
 * pointer. fitContents then gets the room left, contentsShown runs, and the pop-up is shown on
 * top. TPopUpMenu fills the frame with a list whose rows pair with a list of actions,
 * TPopUpComboMenu ties that list to a button, and TPopUpTempo holds a slider kept in step with the
 * MIDI player's tempo.
 */
#include "uiwidgets/tpopupdialogs.h"

#include "notation/notationduration.h"
#include "sound/front/audiosystem.h"
#include "sound/midiplay.h"
#include "ui/buttonimages.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Selectors match the object names set in code (background, frame, pointer, listWidget). The
// clearBg property makes the background transparent. A skin or skinsize property on any ancestor
// switches the highlight colours or roughly halves borders, fonts and heights.
const char *const kPopUpMenuStyle =
    "#background { background-color: rgba(0,0,0,200); }\n"
    "#background[clearBg=\"true\"] { background-color: rgba(0,0,0,0); }\n"
    "#frame { background-color: white; border: 4px solid black; border-radius: 20px; padding: 10px; }\n"
    "#pointer { image: url(:/images/dropdownarrow.png); min-width: 34px; min-height: 28px; }\n"
    "#listWidget { font-size: 26px; min-height: 460px; max-height: 480px; }\n"
    "#listWidget::item { border-bottom: 1px solid #cccccc; color: #757575; min-height: 64px; padding-left: 12px; }\n"
    "#listWidget::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(153, 255, 51, 255), "
    "stop:1 rgba(1, 154, 1, 255)); color: white; border-radius: 6px; }\n"
    "*[skin=\"theorant\"] #listWidget::item:selected { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
    "stop:0 rgba(153, 255, 255, 255), stop:1 rgba(1, 103, 154, 255)); }\n"
    "#listWidget:focus { outline: none; }\n"
    "*[skinsize=\"iphone\"] #frame { border: 2px solid black; border-radius: 10px; padding: 5px; }\n"
    "*[skinsize=\"iphone\"] #pointer { min-width: 17px; min-height: 14px; }\n"
    "*[skinsize=\"iphone\"] #listWidget { font-size: 13px; min-height: 200px; max-height: 220px; }\n"
    "*[skinsize=\"iphone\"] #listWidget::item { min-height: 32px; padding-left: 6px; }\n"
    "*[skinsize=\"iphone\"] #listWidget::item:selected { border-radius: 3px; }\n";

// Follows the same scheme for the tempo pop-up. Slider rules match by type, so they style the
// tempo slider without needing its object name.
const char *const kPopUpTempoStyle =
    "#background { background-color: rgba(0,0,0,200); }\n"
    "#frame { background-color: white; border: 8px solid black; border-radius: 20px; padding: 10px; }\n"
    "#pointer { image: url(:/images/dropdownarrow.png); min-width: 34px; min-height: 28px; }\n"
    "#tempoText { font-size: 36px; }\n"
    "QSlider::handle:horizontal { image: url(:/images/slider_handle.png); }\n"
    "QSlider::groove:horizontal { border-image: url(:/images/slider_groove.png); }\n"
    "QSlider { min-width: 360px; min-height: 32px; }\n"
    "*[skinsize=\"iphone\"] #frame { border: 4px solid black; border-radius: 10px; padding: 5px; }\n"
    "*[skinsize=\"iphone\"] #pointer { min-width: 17px; min-height: 14px; }\n"
    "*[skinsize=\"iphone\"] #tempoText { font-size: 18px; }\n"
    "*[skinsize=\"iphone\"] QSlider { min-width: 180px; min-height: 16px; }\n";

// Style sheets do not re-match property selectors when a dynamic property changes, so the widget
// is unpolished and polished again to pick up rules such as clearBg.
void popupRepolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// The styled dark background that fills a pop-up and the raised frame on it that holds the content.
void popupCreateFrame(QWidget *popup, QWidget *&background, QFrame *&frame)
{
    background = new QWidget(popup);
    background->setObjectName(QStringLiteral("background"));
    // Without this attribute a plain QWidget would not paint the background colour its style sheet
    // gives it.
    background->setAttribute(Qt::WA_StyledBackground);
    // Starts opaque; setBackgroundRect switches it when a whole-pop-up background is asked for.
    background->setProperty("clearBg", false);
    frame = new QFrame(background);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
}
} // namespace

// TPopUpDialog

TPopUpDialog::TPopUpDialog(QWidget *parent, QWidget *) : QWidget(parent)
{
    // Pop-ups start hidden and appear only through showAt.
    hide();
    setObjectName(QStringLiteral("popup"));
    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("pointer"));
    popupRepolish(m_pointer);
    // Watching its own events lets eventFilter close the pop-up on a press.
    installEventFilter(this);
}

TPopUpDialog::~TPopUpDialog() = default;

// Fields follow declaration order: side margin, pointer offset, panel offset, extra list width.
// Kinds 1 and 2 have their own sets. Every other value gets {0, 1, -8, 0}, which means no side
// margin and no extra list width.
TPopUpDialog::Metrics TPopUpDialog::metricsFor(int deviceKind)
{
    switch (deviceKind) {
    case 1:
        return {10, -7, -4, 20};
    case 2:
        return {20, -15, -8, 40};
    default:
        return {0, 1, -8, 0};
    }
}

void TPopUpDialog::setFrameAndBackground(QWidget *frame, QWidget *background)
{
    m_frame = frame;
    m_background = background;
}

bool TPopUpDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses delivered to the pop-up widget itself count. The press is consumed, so nothing
    // beneath the pop-up receives it.
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPopUpDialog::setBackgroundRect(const QRect &rect)
{
    if (!m_background)
        return;
    // A null rectangle stretches the background over the whole pop-up and marks it clearBg, which
    // the style sheet makes transparent. Any other rectangle gets the dark shade only inside that
    // area.
    const bool whole = rect.isNull();
    m_background->setGeometry(whole ? QRect(QPoint(0, 0), size()) : rect);
    // Repolishing only when the flag really changes avoids restyling on every call.
    if (m_background->property("clearBg").toBool() != whole) {
        m_background->setProperty("clearBg", whole);
        popupRepolish(m_background);
    }
}

void TPopUpDialog::movePointer(QWidget *anchor, int offset)
{
    if (!anchor)
        return;
    // Centres the pointer under the anchor, with its top offset pixels below the anchor's bottom
    // edge. The mapping goes through global coordinates, so the anchor need not be a child of the
    // pop-up.
    const QPoint local(anchor->width() / 2 - m_pointer->width() / 2, anchor->height() + offset);
    m_pointer->move(mapFromGlobal(anchor->mapToGlobal(local)));
    // Keeps the pointer above the background and frame.
    m_pointer->raise();
}

void TPopUpDialog::showAt(QWidget *anchor, const QRect &backdrop)
{
    // The label's size must be settled before it can be centred on the anchor.
    m_pointer->adjustSize();
    // Content is sized first because placeFrame uses the frame's size.
    prepareContents();
    const Metrics m = metricsFor(TSkinning::instance()->deviceKind());
    if (QWidget *p = parentWidget())
        setGeometry(0, 0, p->width(), p->height());
    setBackgroundRect(backdrop);
    if (anchor) {
        // Unlike movePointer, this takes one pixel off the anchor height before adding the offset.
        // For example, kind 2 with a 40-pixel anchor puts the pointer top at 40 - 1 - 15 = 24,
        // overlapping the anchor.
        const QPoint local(anchor->width() / 2 - m_pointer->width() / 2, anchor->height() - 1 + m.pointerOffset);
        m_pointer->move(mapFromGlobal(anchor->mapToGlobal(local)));
    }
    m_pointer->raise();
    // A placement with room below shows the pointer again after an earlier one hid it.
    m_pointer->setVisible(true);
    placeFrame(m.panelOffset, m.sideMargin);
    if (m_background && m_frame)
        fitContents(QSize(m_background->width() + 1 - m_frame->x(), m_background->height() + 1 - m_frame->y()));
    // Runs while the pop-up is still hidden, just before show.
    contentsShown();
    show();
    raise();
}

void TPopUpDialog::placeFrame(int panelOffset, int sideMargin)
{
    if (!m_frame || !m_background)
        return;
    // The frame is centred on the pointer and kept at least sideMargin from the left. It is then
    // shifted left by any overflow past the right margin. For example, width 400, margin 10, a
    // 200-wide frame and pointer centre 350 give x = 250 and overflow 250 + 200 + 10 - 400 = 60,
    // so the frame lands at x = 190.
    int x = m_pointer->x() + m_pointer->width() / 2 - m_frame->width() / 2;
    x = qMax(x, sideMargin);
    const int overflow = qMax(0, x + m_frame->width() + sideMargin - width());
    // The pointer's bottom edge, in background coordinates. A negative panel offset pulls the
    // frame up over the pointer.
    const QPoint tip = m_background->mapFrom(this, m_pointer->geometry().bottomRight());
    int y = tip.y() + panelOffset;
    // When the frame would run past the background's bottom, the pointer is hidden and the frame
    // is pinned to the bottom edge.
    if (y + m_frame->height() > m_background->height()) {
        m_pointer->hide();
        y = m_background->height() - m_frame->height();
    }
    m_frame->move(x - overflow, y);
}

// TPopUpMenu

TPopUpMenu::TPopUpMenu(QWidget *parent, QWidget *ignored) : TPopUpDialog(parent, ignored)
{
    // The form names the pop-up only when it has no name; the base has named it "popup" already.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PopUpMenu"));
    // Initial size only; showAt resizes the pop-up to its parent when it has one.
    resize(371, 562);
    setStyleSheet(QLatin1String(kPopUpMenuStyle));
    // Fills m_backgroundWidget and m_frameWidget through the reference parameters.
    popupCreateFrame(this, m_backgroundWidget, m_frameWidget);
    m_frameLayout = new QHBoxLayout(m_frameWidget);
    m_frameLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_listWidget = new QListWidget(m_frameWidget);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    m_listWidget->setFrameShape(QFrame::NoFrame);
    m_listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listWidget->setUniformItemSizes(true);
    m_frameLayout->addWidget(m_listWidget);
    // The pointer was created before the background and frame, so without this raise it would be
    // painted under them.
    m_pointer->raise();
    // Connects on_listWidget_itemClicked to the list named listWidget. Because this runs inside
    // this constructor, it finds only this class's slots, so TPopUpComboMenu connects its own slot
    // by hand.
    QMetaObject::connectSlotsByName(this);
    m_listWidget->setIconSize(QSize(32, 32));
    m_listWidget->clear();
    // Lets showAt, setBackgroundRect and placeFrame work on these widgets.
    setFrameAndBackground(m_frameWidget, m_backgroundWidget);
}

TPopUpMenu::~TPopUpMenu() = default;

void TPopUpMenu::addAction(QAction *action)
{
    // The flag is set while the item is inserted and the first row is selected;
    // on_listWidget_itemClicked ignores clicks while it is set.
    m_adding = true;
    auto *item = new QListWidgetItem(action->icon(), action->text());
    m_listWidget->addItem(item);
    // List row i always pairs with m_actions[i]. The action is kept as a plain pointer, and
    // clear() drops it without deleting it.
    m_actions.append(action);
    // Only the first item added becomes current; later additions leave the selection alone.
    if (!m_listWidget->currentItem())
        m_listWidget->setCurrentRow(0);
    m_adding = false;
}

void TPopUpMenu::setItemText(int row, const QString &text)
{
    QListWidgetItem *item = m_listWidget->item(row);
    // Out-of-range rows are ignored. Otherwise the list item and the action get the same text, so
    // they stay alike.
    if (!item || row >= m_actions.size())
        return;
    item->setText(text);
    m_actions.at(row)->setText(text);
}

void TPopUpMenu::selectByData(int value)
{
    for (int i = 0; i < m_actions.size(); ++i) {
        bool ok = false;
        // Data that does not convert to an int counts as -1, so selectByData(-1) picks the first
        // action without numeric data. The first match wins, and no match leaves the current row
        // unchanged.
        int data = m_actions.at(i)->data().toInt(&ok);
        if (!ok)
            data = -1;
        if (data == value) {
            m_listWidget->setCurrentRow(i);
            return;
        }
    }
}

QAction *TPopUpMenu::actionByData(int value) const
{
    for (QAction *a : m_actions) {
        bool ok = false;
        // Same matching rule as selectByData; returns nullptr when nothing matches.
        int data = a->data().toInt(&ok);
        if (!ok)
            data = -1;
        if (data == value)
            return a;
    }
    return nullptr;
}

void TPopUpMenu::setCurrentRow(int row)
{
    m_listWidget->setCurrentRow(row);
}

QAction *TPopUpMenu::currentAction() const
{
    const int row = m_listWidget->currentRow();
    // currentRow is -1 when no item is current, which gives nullptr.
    return row >= 0 && row < m_actions.size() ? m_actions.at(row) : nullptr;
}

void TPopUpMenu::clear()
{
    // Both lists are emptied together so rows and actions stay paired.
    m_actions.clear();
    m_listWidget->clear();
}

void TPopUpMenu::on_listWidget_itemClicked(QListWidgetItem *)
{
    if (m_adding)
        return;
    // Hidden before the signal so receivers see the menu closed. The action may be nullptr if no
    // row is current.
    hide();
    emit triggered(currentAction());
}

void TPopUpMenu::prepareContents()
{
    const int extra = metricsFor(TSkinning::instance()->deviceKind()).extraListWidth;
    // Fixes the list width to its widest entry plus the kind's extra width.
    const int width = m_listWidget->sizeHintForColumn(0) + extra;
    m_listWidget->setMinimumWidth(width);
    m_listWidget->setMaximumWidth(width);
    // Makes the list tall enough for at most four rows. For example, 64-pixel rows give 256 for
    // ten items and 128 for two.
    m_listWidget->setMinimumHeight(m_listWidget->sizeHintForRow(0) * qMin(m_listWidget->count(), 4));
    m_listWidget->adjustSize();
    m_frameWidget->adjustSize();
}

void TPopUpMenu::fitContents(const QSize &available)
{
    const int extra = metricsFor(TSkinning::instance()->deviceKind()).extraListWidth;
    const int rows = m_listWidget->sizeHintForRow(0) * m_listWidget->count();
    // After placement the minimum height grows to show every row, capped by the available height
    // minus the extra width used as a margin. For example, ten 64-pixel rows (640) with 500
    // available and extra 40 give 460.
    m_listWidget->setMinimumHeight(qMin(available.height() - extra, rows));
    m_frameWidget->adjustSize();
}

void TPopUpMenu::contentsShown()
{
    // The current row may lie below the first visible rows, so the list scrolls it into view.
    if (QListWidgetItem *item = m_listWidget->currentItem())
        m_listWidget->scrollToItem(item);
}

// TPopUpComboMenu

TPopUpComboMenu::TPopUpComboMenu(QAbstractButton *button, QWidget *parent) : TPopUpMenu(parent), m_button(button)
{
    // connectSlotsByName in TPopUpMenu's constructor cannot see this subclass slot, so it is wired
    // here.
    connect(m_listWidget, &QListWidget::currentItemChanged, this, &TPopUpComboMenu::on_listWidget_currentItemChanged);
    if (button)
        connect(button, &QAbstractButton::clicked, this, &TPopUpComboMenu::button_clicked);
}

TPopUpComboMenu::~TPopUpComboMenu() = default;

void TPopUpComboMenu::on_listWidget_currentItemChanged(QListWidgetItem *item, QListWidgetItem *)
{
    // The button mirrors the current entry's text and is emptied when there is none.
    if (m_button)
        m_button->setText(item ? item->text() : QString());
}

void TPopUpComboMenu::button_clicked()
{
    // The null rectangle makes the background cover the whole parent transparently, with the
    // pointer under the button.
    showAt(m_button, QRect());
}

void TPopUpComboMenu::prepareContents()
{
    const int extra = metricsFor(TSkinning::instance()->deviceKind()).extraListWidth;
    const int buttonWidth = m_button ? m_button->width() : 0;
    // The list is at least the button's width less the extra width. For example, a 200-pixel
    // button, extra 20 and a widest entry of 100 give max(180, 120) = 180.
    const int width = qMax(buttonWidth - extra, m_listWidget->sizeHintForColumn(0) + extra);
    m_listWidget->setMinimumWidth(width);
    m_listWidget->setMaximumWidth(width);
    m_listWidget->setMinimumHeight(m_listWidget->sizeHintForRow(0) * qMin(m_listWidget->count(), 4));
    m_listWidget->adjustSize();
    m_frameWidget->adjustSize();
}

// TPopUpTempo

TPopUpTempo::TPopUpTempo(QWidget *parent, QWidget *ignored) : TPopUpDialog(parent, ignored)
{
    // Set before anything else. setRange below moves the slider's value into 20 to 360 and so
    // emits valueChanged, which connectSlotsByName has already wired. The flag keeps that from
    // reaching the MIDI player.
    m_updating = true;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PopUpTempo"));
    resize(753, 317);
    setStyleSheet(QLatin1String(kPopUpTempoStyle));
    popupCreateFrame(this, m_backgroundWidget, m_frameWidget);
    m_verticalLayout = new QVBoxLayout(m_frameWidget);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tempoText = new QLabel(m_frameWidget);
    m_tempoText->setObjectName(QStringLiteral("tempoText"));
    // Placeholder text until the player's first TempoChanged.
    m_tempoText->setText(QStringLiteral("= 140"));
    m_horizontalLayout->addWidget(m_tempoText);
    m_verticalLayout->addLayout(m_horizontalLayout);
    m_slider = new QSlider(m_frameWidget);
    m_slider->setObjectName(QStringLiteral("tempoSlider"));
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_verticalLayout->addWidget(m_slider);
    m_pointer->raise();
    QMetaObject::connectSlotsByName(this);
    setFrameAndBackground(m_frameWidget, m_backgroundWidget);
    m_beatSymbol = new TNotationDuration(m_frameWidget, 0, 0, 100, 4, false);
    m_slider->setRange(20, 360);
    // Puts the beat symbol just left of the tempo text.
    m_horizontalLayout->insertWidget(m_horizontalLayout->indexOf(m_tempoText), m_beatSymbol);
    // Keeps slider, text and beat symbol in step with every tempo change the player reports.
    connect(TAudioSystem::instance()->midiPlay(), &TMidiPlay::TempoChanged, this, &TPopUpTempo::midi_tempoChanged);
    m_updating = false;
}

TPopUpTempo::~TPopUpTempo() = default;

void TPopUpTempo::setBeatVisible(bool visible)
{
    m_beatSymbol->setVisible(visible);
}

void TPopUpTempo::on_tempoSlider_valueChanged(int value)
{
    if (m_updating)
        return;
    // Reached only on user moves; the user's value goes both to listeners and to the player.
    emit userSetTempo(value);
    TAudioSystem::instance()->midiPlay()->setTempoKeepingBeat(value);
}

void TPopUpTempo::midi_tempoChanged(int tempo, int duration, int dotCount)
{
    // The guard stops this programmatic setValue from feeding back into the player.
    m_updating = true;
    m_slider->setValue(tempo);
    m_updating = false;
    m_tempoText->setText(tr("= %1").arg(tempo));
    m_beatSymbol->setDuration(duration, dotCount, false);
}

void TPopUpTempo::prepareContents()
{
    // Only the frame is sized; fitContents does nothing, so the frame keeps this natural size.
    m_frameWidget->adjustSize();
}
