#pragma once
// A compact pad that picks a note by letter (C to B) and accidental (flat, natural, sharp), read and set
// either as raw letter and accidental or as a scale degree of a key the caller passes in. Clicking the
// selected letter again clears the choice; optionally the letter keys press the letter buttons.
#include "theory/key.h"
#include "theory/scadeg.h"
#include "uiwidgets/tbuttongroup.h"

#include <QList>
#include <QWidget>

class QLabel;
class QShortcut;
class QToolButton;

class TSelectScaleDegree : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int degree READ degree WRITE setDegree)
    Q_PROPERTY(int accidental READ accidental WRITE setAccidental)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool useLetterKeys READ useLetterKeys WRITE setUseLetterKeys)
public:
    explicit TSelectScaleDegree(QWidget *parent = nullptr);
    ~TSelectScaleDegree() override;

    // The selected letter (1 C ... 7 B), 0 when none.
    int degree() const;
    void setDegree(int id);
    // The selected accidental (-1, 0, 1), 0 when none.
    int accidental() const;
    void setAccidental(int value);
    QString title() const;
    void setTitle(const QString &text);
    bool useLetterKeys() const { return m_useLetterKeys; }
    void setUseLetterKeys(bool use);

    void setScaDeg(const TKey &key, const TScaDeg &degree);
    void scaDeg(const TKey &key, TScaDeg &out) const;
    void clearSelection();
    void clear() { clearSelection(); }

    QToolButton *letterButton(int id) const;
    QToolButton *accidentalButton(int id) const;

signals:
    void scaDegChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void degreeClicked(int id);
    void degreePressed(int id);
    void degreeReleased(int id);
    void accidentalClicked(int id);
    void shortcutActivated();

private:
    void drawAccidentalIcons();

    TButtonGroup m_letters;
    TButtonGroup m_accidentals;
    int m_lastLetter = -1;
    TKey m_referenceKey = TKey::defaultMajor();
    bool m_useLetterKeys = false;
    QList<QShortcut *> m_shortcuts;
    QLabel *m_title = nullptr;
};
