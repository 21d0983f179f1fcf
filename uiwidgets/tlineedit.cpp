/*
 * Implements the three line-edit helpers. TLineEdit upper-cases its text after each user edit when
 * forceUppercase is on, then, if the delayed signal is enabled, restarts one lazily created
 * single-shot timer whose timeout is textEditedDelayed, and selects all text on focus-in when
 * asked. TLineEditUpper only upper-cases. TUppercaseValidator never rejects input and upper-cases
 * whatever its expression does not accept.
 */
#include "uiwidgets/tlineedit.h"

#include <QTimer>

TLineEdit::TLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TLineEdit::textEditedSlot);
}

TLineEdit::~TLineEdit() = default;

void TLineEdit::setForceUppercase(bool on)
{
    m_forceUppercase = on;
    applyUppercase();
}

void TLineEdit::applyUppercase()
{
    if (!m_forceUppercase)
        return;
    // Saved before setText because setText moves the cursor to the end; restoring it lets the user
    // keep typing mid-text.
    const int cursor = cursorPosition();
    setText(text().toUpper());
    setCursorPosition(cursor);
}

void TLineEdit::textEditedSlot()
{
    applyUppercase();
    if (!m_delayedEditedSignal)
        return;
    // Each edit restarts the countdown, so textEditedDelayed fires once, m_delay ms (500) after
    // the last keystroke. The interval is copied only when the timer is created.
    if (m_delayTimer) {
        m_delayTimer->stop();
    } else {
        m_delayTimer = new QTimer(this);
        m_delayTimer->setSingleShot(true);
        m_delayTimer->setInterval(m_delay);
        connect(m_delayTimer, &QTimer::timeout, this, &TLineEdit::textEditedDelayed);
    }
    m_delayTimer->start();
}

void TLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_selectAllOnFocus)
        selectAll();
}

// TLineEditUpper

TLineEditUpper::TLineEditUpper(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TLineEditUpper::on_textEdited);
}

TLineEditUpper::~TLineEditUpper() = default;

void TLineEditUpper::setForceUpper(bool on)
{
    m_forceUpper = on;
    // Runs the edit handler on the current text, so switching the flag on upper-cases text already
    // present.
    on_textEdited(text());
}

void TLineEditUpper::on_textEdited(const QString &newText)
{
    if (!m_forceUpper)
        return;
    const int cursor = cursorPosition();
    setText(newText.toUpper());
    setCursorPosition(cursor);
}

// TUppercaseValidator

TUppercaseValidator::TUppercaseValidator(const QRegExp &regExp, QObject *parent) : QRegExpValidator(regExp, parent) {}

TUppercaseValidator::~TUppercaseValidator() = default;

QValidator::State TUppercaseValidator::validate(QString &input, int &pos) const
{
    // Input the expression does not accept is upper-cased in place, and Acceptable is returned
    // either way, so no keystroke is refused. Example: with an expression of capitals only, typing
    // "ab" becomes "AB".
    if (QRegExpValidator::validate(input, pos) != Acceptable)
        fixup(input);
    return Acceptable;
}

void TUppercaseValidator::fixup(QString &input) const
{
    input = input.toUpper();
}
