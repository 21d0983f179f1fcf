#pragma once
// "Allowed intervals" as check boxes named by semitone size, exchanged as flag arrays in semitone order.
// TSelectIntervals: minor 2nd to octave (12 flags) with "All" / "None". TSelectIntervalsComp: minor
// 2nd to fifteenth (24 flags) and the unison last (flags[24]), with "Select All" / "Clear All"; its
// unison box can be hidden (it still counts) and its compound boxes switched off as a group. The
// buttons act on enabled boxes only; setValues sets disabled boxes too. No signals.
#include <QGroupBox>

class QCheckBox;

class TSelectIntervals : public QGroupBox
{
    Q_OBJECT
public:
    explicit TSelectIntervals(QWidget *parent = nullptr);
    ~TSelectIntervals() override;

    void setValues(const bool (&flags)[12]);
    void values(bool (&flags)[12]) const;
    QCheckBox *box(int index) const;

private slots:
    void on_btnIntervalsClear_clicked();
    void on_btnIntervalsSelect_clicked();

private:
    QCheckBox *m_boxes[12] = {};
};

class TSelectIntervalsComp : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool showUnison READ showUnison WRITE setShowUnison DESIGNABLE true STORED true)
public:
    explicit TSelectIntervalsComp(QWidget *parent = nullptr);
    ~TSelectIntervalsComp() override;

    void setValues(const bool (&flags)[25]);
    void values(bool (&flags)[25]) const;
    // Indexes 12 to 23 ("minor 9th" ... "Perfect 15ve"); disabling unticks them first.
    void setCompoundEnabled(bool enabled);
    bool showUnison() const;
    void setShowUnison(bool show);
    QCheckBox *box(int index) const;

private slots:
    void on_btnIntervalsClear_clicked();
    void on_btnIntervalsSelect_clicked();

private:
    QCheckBox *m_boxes[25] = {};
};
