/*
 * Declares line edits whose flags are designer and script properties. TLineEdit's flags are read
 * at event time: forceUppercase and delayedEditedSignal by its textEdited handler,
 * selectAllOnFocus by its focus-in handler. setForceUppercase is the only setter that acts at
 * once. TUppercaseValidator overrides validate and fixup so that validate calls fixup.
 */
#pragma once
// Line edits: optional upper-casing, select-all on focus and a delayed edited signal (TLineEdit);
// an upper-casing line edit (TLineEditUpper); a validator that upper-cases instead of rejecting.
#include <QLineEdit>
#include <QRegExpValidator>

class QTimer;

class TLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool forceUppercase READ forceUppercase WRITE setForceUppercase DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool delayedEditedSignal READ delayedEditedSignal WRITE setDelayedEditedSignal DESIGNABLE true SCRIPTABLE true STORED true)
    Q_PROPERTY(bool selectAllOnFocus READ selectAllOnFocus WRITE setSelectAllOnFocus DESIGNABLE true SCRIPTABLE true STORED true)
public:
    explicit TLineEdit(QWidget *parent = nullptr);
    ~TLineEdit() override;

    bool forceUppercase() const { return m_forceUppercase; }
    void setForceUppercase(bool on);
    bool delayedEditedSignal() const { return m_delayedEditedSignal; }
    // Only stores the flag: a timer already running keeps going, and switching off stops later
    // restarts but not a pending timeout.
    void setDelayedEditedSignal(bool on) { m_delayedEditedSignal = on; }
    bool selectAllOnFocus() const { return m_selectAllOnFocus; }
    void setSelectAllOnFocus(bool on) { m_selectAllOnFocus = on; }
    // Delay in milliseconds. Fixed at 500 because there is no setter, and copied into the timer
    // when the timer is first created.
    int delay() const { return m_delay; }

    // Public so callers can re-apply it after setting text in code, because textEdited fires only
    // for user edits.
    void applyUppercase();

signals:
    // Emitted by the single-shot timer's timeout, never directly by an edit.
    void textEditedDelayed();

private slots:
    void textEditedSlot();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_forceUppercase = false;
    bool m_selectAllOnFocus = false;
    bool m_delayedEditedSignal = false;
    // Null until the first edit with the delay enabled; it is then a child of this line edit.
    QTimer *m_delayTimer = nullptr;
    int m_delay = 500;
};

class TLineEditUpper : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool forceUpper READ forceUpper WRITE setForceUpper DESIGNABLE true SCRIPTABLE true STORED true)
public:
    explicit TLineEditUpper(QWidget *parent = nullptr);
    ~TLineEditUpper() override;

    bool forceUpper() const { return m_forceUpper; }
    void setForceUpper(bool on);

private slots:
    void on_textEdited(const QString &text);

private:
    // Starts true, unlike TLineEdit's forceUppercase.
    bool m_forceUpper = true;
};

class TUppercaseValidator : public QRegExpValidator
{
    Q_OBJECT
public:
    explicit TUppercaseValidator(const QRegExp &regExp, QObject *parent = nullptr);
    ~TUppercaseValidator() override;

    // Always returns Acceptable.
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
