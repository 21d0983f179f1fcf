#pragma once
// The strip of four toggle buttons beside a part of a score (Play, Show, Edit, Rhythm only), and the same
// strip with Show alone for a row of bar chords. Every signal carries the strip's id (the part index, or
// 0 and 1 for the jazz and figured chord rows).
#include <QFrame>

class QToolButton;

class TPartLabelButtons : public QFrame
{
    Q_OBJECT
public:
    explicit TPartLabelButtons(QWidget *parent = nullptr);

    // Which buttons show (Edit only together with Show) and whether the strip reacts and signals.
    void configure(bool play, bool view, bool edit, bool percussion, bool enabled);
    void makeAssessButton();
    void makeHighlightButton();
    // Setting a button to the state it has still repeats its handling.
    void setPlayChecked(bool on);
    void setViewChecked(bool on);
    void setEditChecked(bool on);
    void setPercussionChecked(bool on);

    bool isPlayChecked() const;
    bool isViewChecked() const;
    bool isEditChecked() const;
    bool isPercussionChecked() const;
    bool isPlayShown() const;
    bool isViewShown() const;
    bool isEditShown() const;
    bool isPercussionShown() const;

    int id = -1;
    bool signalsEnabled = true;

    QToolButton *btnPartPlay;
    QToolButton *btnPartView;
    QToolButton *btnPartEdit;
    QToolButton *btnPartPercussion;

signals:
    void editToggled(int partIndex, bool checked);
    void percussionToggled(int partIndex, bool checked);
    void playToggled(int partIndex, bool checked);
    void viewToggled(int partIndex, bool checked);

private slots:
    void on_btnPartEdit_toggled();
    void on_btnPartPercussion_toggled();
    void on_btnPartPlay_toggled();
    void on_btnPartView_toggled();

private:
    void applyShowRule();
    bool signalling(const QToolButton *button) const;
};
