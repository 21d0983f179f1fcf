#pragma once
// TLevelEditorInstrument: the instruments of a level (TLevelInstrument, L_INSTRUMENT) in three lists:
// the families that hold an offered instrument (catalogue group order; an instrument with a second
// group appears in both), the offered instruments of the chosen family not yet included, and the
// included instruments (sorted by name). Include / exclude with the tool buttons or a double click.
//
// Host use: keep the offered list (built from the catalogue, e.g. TInstrumentList::withSamples) as a
// member; setLevelInstruments(offered, level) in levelToControls, levelInstruments(level) in
// controlsToLevel. The level's list comes back in name order; a level instrument outside the offered
// list stays included, but cannot be included again once excluded.
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class TInstrument;
class TInstrumentList;
class TListWidget;

class TLevelEditorInstrument : public QWidget
{
    Q_OBJECT
public:
    explicit TLevelEditorInstrument(QWidget *parent = nullptr);
    ~TLevelEditorInstrument() override;

    void setLevelInstruments(const TInstrumentList &offered, const TInstrumentList &level);
    void levelInstruments(TInstrumentList &level) const;

    TListWidget *groupList() const { return m_groupList; }
    TListWidget *availableList() const { return m_availableList; }
    TListWidget *includedList() const { return m_includedList; }
    QToolButton *includeButton() const { return m_btnInclude; }
    QToolButton *excludeButton() const { return m_btnExclude; }

private slots:
    void on_btnExclude_clicked();
    void on_btnInclude_clicked();
    void on_groupList_currentRowChanged(int row);

private:
    struct Family
    {
        int number = 0;
        QString name;
        QList<TInstrument *> instruments;
    };

    void fillAvailable(int row);
    void updateButtons();

    QList<Family> m_families;
    bool m_building = false;
    QLabel *m_groupLabel = nullptr;
    QLabel *m_availableLabel = nullptr;
    QLabel *m_includedLabel = nullptr;
    TListWidget *m_groupList = nullptr;
    TListWidget *m_availableList = nullptr;
    TListWidget *m_includedList = nullptr;
    QToolButton *m_btnInclude = nullptr;
    QToolButton *m_btnExclude = nullptr;
};
