#pragma once
// The chord-scale relation panel of lesson pages: the chords that have related scales, the chosen chord
// on one staff and each related scale from middle C on a staff of its own, named; a click on a staff
// plays the chord or that scale.
#include <QGroupBox>

class QListWidgetItem;
class TListWidget;
class TNotation;

class TMChoScaRelInfoWidget : public QGroupBox
{
    Q_OBJECT
public:
    explicit TMChoScaRelInfoWidget(QWidget *parent = nullptr);
    ~TMChoScaRelInfoWidget() override;

    // The part name of a scale's staff: the name broken into lines.
    static QString staffName(const QString &scaleName);

public slots:
    void on_chordList_currentItemChanged(QListWidgetItem *current);

private:
    void fillList();

    TListWidget *m_chordList = nullptr;
    TNotation *m_scales = nullptr;
    TNotation *m_chord = nullptr;
};
