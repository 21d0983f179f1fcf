#pragma once
// The chord symbol pane: chord by chord, which of a chord's symbols (up to twelve shown) drills may
// show. Every chord that has symbols keeps at least one enabled: the pane does not leave such a chord
// and refuses to save. Edits the chord-symbol map of a TDrillOptions record:
//
//     pane.fillChordList();  once (and after the catalogue changes)
//     pane.loadOptions(options);
//     if (!pane.saveOptions(options)) ...   false after a warning box; the record is left alone
#include <QMap>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QListWidgetItem;
class TChordFrame;
class TDrillOptions;
class TListWidget;

class TSyllabusOptionsChordWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int slotCount = 12;

    explicit TSyllabusOptionsChordWidget(QWidget *parent = nullptr);
    ~TSyllabusOptionsChordWidget() override;

    void fillChordList();
    void retranslate();
    void loadOptions(const TDrillOptions &options);
    [[nodiscard]] bool saveOptions(TDrillOptions &options);

    int shownChord() const { return currentChord; }
    const QMap<int, bool> &workingSymbols() const { return chordSymbols; }

    TListWidget *chordList = nullptr;
    QGroupBox *groupSymbols = nullptr;
    QCheckBox *checkBoxes[slotCount] = {};
    TChordFrame *symbolFrames[slotCount] = {};

public slots:
    void on_chordList_currentItemChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void reselectChord();

private:
    void showChord();
    bool storeChord(bool final);

    QMap<int, bool> chordSymbols;
    int currentChord = 0;
    bool updating = true;
};
