/*
 * Builds one result block as a grid: play controls span the three rows of the left column, and the
 * right column holds a label, a picture and a notation in rows 0, 1 and 2. Each setter shows its
 * part only when given content and raises that row's stretch, so weight() reflects how much the
 * block holds. reset() hides every part and zeroes the stretches, and the constructor ends with
 * it, so a new block starts empty.
 */
#include "runtime/question/genericresultgroup.h"

#include "notation/notationscore.h"
#include "notationview/notationwidget.h"
#include "uiwidgets/tlabelwidget.h"
#include "uiwidgets/tplaycontrols.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

TGenericTopicResultGroup::TGenericTopicResultGroup(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("GenericTopicResultGroup"));
    resize(131, 118);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_grid = new QGridLayout(this);
    m_grid->setObjectName(QStringLiteral("gridLayout"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    // Column 1 takes all spare width, so the play controls in column 0 keep their fixed width.
    m_grid->setColumnStretch(1, 1);
    m_play = new TPlayControls(this);
    m_play->setObjectName(QStringLiteral("play"));
    m_play->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The play controls span rows 0 to 2, so they stay beside whichever of text, picture and
    // notation are shown.
    m_grid->addWidget(m_play, 0, 0, 3, 1, Qt::AlignLeft | Qt::AlignTop);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setWordWrap(true);
    // Teachers' texts are shown as they were typed.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("QLabel { font-size: 16px; } *[skinSize=\"iphone\"] QLabel { font-size: 8px; }"));
    m_label->setText(QCoreApplication::translate("GenericTopicResultGroup", "label"));
    m_grid->addWidget(m_label, 0, 1);
    m_image = new TLabelWidget(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_image->setResizeImageToFit(true);
    m_grid->addWidget(m_image, 1, 1);
    m_notation = new TNotation(this);
    m_notation->setObjectName(QStringLiteral("notation"));
    m_notation->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_grid->addWidget(m_notation, 2, 1);
    // showNotation uses the notation's minimum size hint height as its row's stretch.
    m_notation->score()->setMinimumSizeFromContents(true);
    reset();
}

void TGenericTopicResultGroup::reset()
{
    m_image->hide();
    m_label->hide();
    m_notation->hide();
    m_play->hide();
    // setImage overwrites this minimum, so reset puts back the 100 pixels used while no picture is
    // loaded.
    m_image->setMinimumHeight(100);
    for (int row = 0; row < 3; ++row)
        m_grid->setRowStretch(row, 0);
}

void TGenericTopicResultGroup::setText(const QString &text)
{
    if (text.isEmpty())
        return;
    m_label->setText(text);
    m_label->show();
    // A text row weighs 40 in weight().
    m_grid->setRowStretch(0, 40);
}

void TGenericTopicResultGroup::setImage(const QByteArray &bytes, int maximumHeight)
{
    if (bytes.isEmpty())
        return;
    QPixmap pixmap;
    // Bytes that do not decode as a picture leave the block as it was, with the image hidden and
    // no stretch added.
    if (!pixmap.loadFromData(bytes))
        return;
    m_image->setPixmap(pixmap);
    // The minimum height is capped. A 300-pixel-high picture with maximumHeight 150 asks for at
    // least 150 pixels, and an 80-pixel one asks for 80. The row stretch below still uses the full
    // pixmap height.
    m_image->setMinimumHeight(qMin(maximumHeight, pixmap.height()));
    m_image->setMinimumWidth(m_image->minimumWidthForImage());
    m_image->show();
    m_grid->setRowStretch(1, pixmap.height());
}

void TGenericTopicResultGroup::showNotation()
{
    m_notation->show();
    m_grid->setRowStretch(2, m_notation->minimumSizeHint().height());
}

void TGenericTopicResultGroup::setPlaySource(TMediaSource *source)
{
    if (!source)
        return;
    m_play->setMediaSource(source);
    m_play->show();
}

void TGenericTopicResultGroup::setPlayExtract(TContentExtract *extract)
{
    if (!extract)
        return;
    m_play->setExtract(extract);
    m_play->show();
}

int TGenericTopicResultGroup::weight() const
{
    int sum = 0;
    for (int row = 0; row < 3; ++row)
        sum += m_grid->rowStretch(row);
    // With no text, picture or notation, every stretch is 0. Play controls alone still count as 20
    // so the block keeps some room, and an empty block weighs 0. For example, a text (40) plus a
    // 120-pixel picture weighs 160.
    if (sum == 0)
        return m_play->isHidden() ? 0 : 20;
    return sum;
}
