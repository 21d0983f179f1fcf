#pragma once
// Widgets that show one chord symbol through TChordSymbolText: a checkable tool button, a combo box
// whose face and list draw symbols, its item delegate, and a clickable frame with "selected" and
// "highlighted" states for the style sheet.
#include "uiwidgets/tcombobox.h"

#include <QFrame>
#include <QStyledItemDelegate>
#include <QToolButton>

class TNotationScore;

// The answer cell under the score's last hit: the events of the hit part's first voice before the hit,
// counted across the bars; -1 when the hit names no measure of a part.
int chordCellAtHit(TNotationScore &score);

class TChordButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString chord READ chord WRITE setChord)
    Q_PROPERTY(bool jazz READ jazz WRITE setJazz)
public:
    explicit TChordButton(QWidget *parent = nullptr);
    ~TChordButton() override;

    QString chord() const { return m_chord; }
    void setChord(const QString &text);
    bool jazz() const { return m_jazz; }
    void setJazz(bool jazz);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_chord;
    bool m_jazz = false;
};

class TChordDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TChordDelegate(QObject *parent = nullptr);
    ~TChordDelegate() override;

    bool jazz = false;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TChordCombo : public TComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool isJazz READ isJazz WRITE setIsJazz)
public:
    explicit TChordCombo(QWidget *parent = nullptr);
    ~TChordCombo() override;

    bool isJazz() const { return m_jazz; }
    void setIsJazz(bool jazz);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_jazz = false;
};

class TChordFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString chord READ chord WRITE setChord)
    Q_PROPERTY(bool jazz READ jazz WRITE setJazz)
public:
    explicit TChordFrame(QWidget *parent = nullptr);
    ~TChordFrame() override;

    QString chord() const { return m_chord; }
    // Measures the text at once: set the jazz flag first.
    void setChord(const QString &text);
    bool jazz() const { return m_jazz; }
    void setJazz(bool jazz);
    bool isLeftAligned() const { return m_leftAligned; }
    void setLeftAligned(bool left);
    int chordNumber() const { return m_chordNumber; }
    void setChordNumber(int number) { m_chordNumber = number; }
    int minimumChordWidth() const { return m_minimumChordWidth; }
    void setMinimumChordWidth(int width);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Marks a wrong answer in a correction; never cleared.
    void setHighlighted();
    // The measured symbol, (-1, -1) without a chord.
    QSize measuredSize() const { return QSize(m_measuredWidth, m_measuredHeight); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void repolish();

    QString m_chord;
    int m_measuredWidth = -1;
    int m_measuredHeight = -1;
    bool m_leftAligned = false;
    int m_chordNumber = 0;
    bool m_jazz = false;
    int m_minimumChordWidth = 0;
    bool m_selected = false;
};
