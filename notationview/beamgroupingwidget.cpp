/*
 * Shows a bar's beam grouping as rows of letters in a read-only one-line text edit, and turns the
 * user's changes back into group sizes. setTimeSignature works out the letter and how many of them
 * fill a bar, then fills the editor through displayText, which repeats the given group sizes until
 * the bar is full. Because the editor is read-only, text changes come only from eventFilter, which
 * inserts or removes blanks between letters. grouping() then counts the letters in each
 * blank-separated run and hands the counts to numbersToText.
 */
#include "notationview/beamgroupingwidget.h"

#include "core/texthelpers.h"
#include "notation/notationtypes.h"
#include "theory/timesig.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

TBeamGroupingWidget::TBeamGroupingWidget(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BeamGrouping"));
    setWindowTitle(tr("Form"));
    resize(256, 71);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("pageLineEdit"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_editor = new QPlainTextEdit(page);
    m_editor->setObjectName(QStringLiteral("lineEditor"));
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // One block keeps the grouping on a single line, so positionInBlock in eventFilter is also the
    // position in the whole text.
    m_editor->setMaximumBlockCount(1);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setTabChangesFocus(true);
    m_editor->setUndoRedoEnabled(false);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editor->setMaximumHeight(30);
    pageLayout->addWidget(m_editor);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    layout->addWidget(m_stack);
    // A throwaway line edit gives the height of a one-line edit; this replaces the 30-pixel cap
    // set above with that height plus 2 pixels.
    QLineEdit probe(QStringLiteral("Q"));
    m_editor->setMaximumHeight(probe.sizeHint().height() + 2);
    // Key presses reach eventFilter before the read-only editor sees them, which is how blanks can
    // be edited at all.
    m_editor->installEventFilter(this);
}

QString TBeamGroupingWidget::displayText(const QString &groupingText) const
{
    // Zero and negative sizes are dropped, so they can never stall the loop below.
    QVector<int> numbers;
    for (int n : textToNumbers(groupingText))
        if (n > 0)
            numbers << n;
    QString text;
    // An empty size list or an unset bar length gives empty text; this also keeps the modulo below
    // from dividing by zero.
    if (numbers.isEmpty() || m_unitsPerBar <= 0)
        return text;
    int used = 0;
    // Cycles through the sizes until the letters reach or pass the bar length, and never cuts the
    // last group short. For example, 8 units and "3,3,2" give "QQQ QQQ QQ", and 8 units and "2"
    // give "QQ QQ QQ QQ".
    for (int i = 0; used < m_unitsPerBar; i = (i + 1) % numbers.size()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QString(numbers.at(i), m_unit);
        used += numbers.at(i);
    }
    return text;
}

void TBeamGroupingWidget::setTimeSignature(int timeSigType, int groupingNumber, const QString &groupingText)
{
    Q_UNUSED(groupingNumber)
    m_updating = true;
    const TTimeSigItem &item = TTimeSigData::instance().item(TTimeSig(timeSigType));
    const int beats = notation::timeSigCount(timeSigType);
    const int beatType = notation::timeSigUnit(timeSigType);
    // The unit letter is the first character of the translated "S" for x/16 time, or "Q"
    // otherwise.
    m_unit = (beatType == 16 ? tr("S") : tr("Q")).at(0);
    // Counts the bar in quavers for x/4 and x/2 time and in the written unit otherwise: 3/4 gives
    // 6, 2/2 gives 8, 6/8 gives 6 and 7/16 gives 7.
    m_unitsPerBar = beats * (beatType == 4 ? 2 : beatType == 2 ? 4 : 1);
    // The default is rebuilt for each time signature, so defaultText() always matches the current
    // bar length.
    m_defaultText = displayText(item.defaultGrouping());
    m_editor->setPlainText(groupingText.isEmpty() ? m_defaultText : displayText(groupingText));
    m_stack->setCurrentIndex(0);
    update();
    m_updating = false;
}

QString TBeamGroupingWidget::grouping() const
{
    QVector<int> counts;
    // SkipEmptyParts stops doubled or edge blanks from adding zero-sized groups; "QQQ QQQ QQ"
    // becomes the counts 3, 3, 2.
    for (const QString &group : m_editor->toPlainText().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        counts << group.size();
    return numbersToText(counts);
}

bool TBeamGroupingWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the editor are handled here; everything else goes to the base filter.
    if (watched != m_editor || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    QTextCursor cursor = m_editor->textCursor();
    // With a selection active, the key goes on unchanged, so nothing here edits a selected range.
    if (cursor.hasSelection())
        return QFrame::eventFilter(watched, event);
    const QString text = m_editor->toPlainText();
    const int p = cursor.positionInBlock();
    // A character must lie on both sides of the cursor. In "QQ QQ" with p = 2, text.at(2) is the
    // blank and text.at(1) is a letter.
    const bool inside = p >= 1 && p < text.size();
    const QChar blank = QLatin1Char(' ');
    // setPlainText moves the cursor, so the helper puts it back at the position the edit calls
    // for.
    auto replace = [&](const QString &newText, int newPosition) {
        m_editor->setPlainText(newText);
        QTextCursor c = m_editor->textCursor();
        c.setPosition(newPosition);
        m_editor->setTextCursor(c);
    };
    // Space splits a group only between two letters, so two blanks can never end up next to each
    // other.
    if (key == Qt::Key_Space && inside && text.at(p) != blank && text.at(p - 1) != blank) {
        replace(text.left(p) + blank + text.mid(p), p + 1);
        return true;
    }
    // Delete joins two groups only when the blank is just right of the cursor; the cursor stays
    // where it was.
    if (key == Qt::Key_Delete && inside && text.at(p) == blank) {
        replace(text.left(p) + text.mid(p + 1), p);
        return true;
    }
    // Backspace joins two groups only when the blank is just left of the cursor; the cursor moves
    // back one place.
    if (key == Qt::Key_Backspace && inside && text.at(p - 1) == blank) {
        replace(text.left(p - 1) + text.mid(p), p - 1);
        return true;
    }
    // Other keys, such as arrows, go to the base filter and then to the editor, which moves the
    // cursor but, being read-only, changes no text.
    return QFrame::eventFilter(watched, event);
}
