#pragma once
// A guitar chord diagram: six strings, the nut and four frets, and one mark per string (open, not
// played, stopped at a fret, or a barre to another string). It draws from the six string codes only:
//   "O"        open string: hollow circle above the nut
//   "U"        string not played: a cross above the nut
//   "P" f      stopped at fret f: filled circle in that fret's space ("P0" sits above the nut)
//   "B" f k    barre at fret f from this string to string k: filled circles on both, joined by an arc
// Anything else draws nothing. Strings are numbered 1 (high E) to 6 (low E).
#include <QString>
#include <QStringList>
#include <QWidget>

class TGuitarTab : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString string1EHigh READ string1EHigh WRITE setString1EHigh)
    Q_PROPERTY(QString string2B READ string2B WRITE setString2B)
    Q_PROPERTY(QString string3G READ string3G WRITE setString3G)
    Q_PROPERTY(QString string4D READ string4D WRITE setString4D)
    Q_PROPERTY(QString string5A READ string5A WRITE setString5A)
    Q_PROPERTY(QString string6ELow READ string6ELow WRITE setString6ELow)
public:
    explicit TGuitarTab(QWidget *parent = nullptr);
    ~TGuitarTab() override;

    QString string1EHigh() const { return m_codes[0]; }
    QString string2B() const { return m_codes[1]; }
    QString string3G() const { return m_codes[2]; }
    QString string4D() const { return m_codes[3]; }
    QString string5A() const { return m_codes[4]; }
    QString string6ELow() const { return m_codes[5]; }
    void setString1EHigh(const QString &code) { setCode(1, code); }
    void setString2B(const QString &code) { setCode(2, code); }
    void setString3G(const QString &code) { setCode(3, code); }
    void setString4D(const QString &code) { setCode(4, code); }
    void setString5A(const QString &code) { setCode(5, code); }
    void setString6ELow(const QString &code) { setCode(6, code); }

    // String s (1 high E ... 6 low E); empty outside that range.
    QString code(int s) const { return s >= 1 && s <= 6 ? m_codes[s - 1] : QString(); }
    void setCode(int s, const QString &code);
    // High E first.
    void setStrings(const QString &s1, const QString &s2, const QString &s3, const QString &s4, const QString &s5,
                    const QString &s6);
    // Up to six codes, high E first; missing ones are empty.
    void setStrings(const QStringList &codes);
    void clearStrings();

    // Draws the diagram on a painter whose origin is the diagram's top-left corner.
    void paintDiagram(class QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_codes[6];
};
