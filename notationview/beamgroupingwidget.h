#pragma once
// Chooses how the beats of a bar are grouped for beaming: the bar shows as a row of letters, one per
// quaver (semiquaver in x/16 time), with a blank between groups. A space between two letters splits a
// group, Delete or Backspace next to a blank joins two; grouping() reads the result back as "2,2,3".
#include <QFrame>

class QPlainTextEdit;
class QStackedWidget;

class TBeamGroupingWidget : public QFrame
{
    Q_OBJECT
public:
    explicit TBeamGroupingWidget(QWidget *parent = nullptr);

    // The grouping number is not used; an empty grouping text shows the time signature's default.
    void setTimeSignature(int timeSigType, int groupingNumber, const QString &groupingText);
    QString grouping() const;
    QString defaultText() const { return m_defaultText; }
    QString displayText(const QString &groupingText) const;
    QPlainTextEdit *editor() const { return m_editor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_defaultText;
    bool m_updating = false;
    QChar m_unit = QLatin1Char('Q');
    int m_unitsPerBar = 0;
    QStackedWidget *m_stack;
    QPlainTextEdit *m_editor;
};
