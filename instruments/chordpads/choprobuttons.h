#pragma once
// The pad of roman-numeral chord buttons of four-part harmony. Each button stands for a chord number of
// the harmony data (1 to 151); applied chords (from 500) are entered as a function chosen in a combo box
// and a base chord chosen with a base button. Drill mode offers the chords of a level in a key mode;
// palette mode (figured-bass entry under a score) offers every chord of the key mode's boxes.
#include "core/chordnaming.h"
#include "uiwidgets/tbuttongroup.h"

#include <QFrame>
#include <QList>
#include <QVector>

class QGridLayout;
class QPushButton;
class QScrollArea;
class QWidget;
class THar_DBChord;
class TChordButton;
class TChordCombo;
class TGroupBox;

// The naming options of the harmony chords as the pads take them.
using TChordSymbolStyle = TChordNaming;

class TChoProButtons : public QFrame
{
    Q_OBJECT
public:
    static constexpr int chordSlots = 151;

    struct ChordEntry {
        THar_DBChord *chord = nullptr;
        TChordButton *button = nullptr;
        int boxMode = 0;
    };

    explicit TChoProButtons(QWidget *parent = nullptr);
    ~TChoProButtons() override;

    // An empty offered list offers every chord.
    void configure(const QList<int> &offered, const QList<int> &withheld, const TChordSymbolStyle &style,
                   int keyMode, bool palette);
    void setChord(int chordNum);
    void clearSelection();
    // The chord's name in chord-symbol markup; empty for 0 or less, "[n]" for a number without data.
    QString chordName(int chordNum) const;
    // The id of the checked chord button, -1 when none.
    int checkedChord() const;
    void setClearButtonsVisible(bool visible);
    void retranslate();
    int contentWidth() const { return m_contentWidth; }
    int keyMode() const { return m_keyMode; }
    const ChordEntry &entry(int chordNum) const { return m_chordEntries.at(chordNum - 1); }
    TChordCombo *appliedCombo() const { return m_appliedCombo; }

signals:
    void chordClicked(int chordNum);
    void clearAll();

private slots:
    void appliedBaseGroup_clicked(int base);
    void chordGroup_clicked(int chord);
    void on_appliedCombo_currentIndexChanged();
    void on_btnClearChord_clicked();

private:
    struct BoxInfo {
        TGroupBox *box = nullptr;
        QGridLayout *grid = nullptr;
        int collapseRows = 0;
    };

    void buildForm();
    TGroupBox *addBox(int column, const char *name, const char *layoutName, int collapseRows);
    TChordButton *addChordButton(QGridLayout *grid, const QString &name, int row, int column, int minWidth);
    void addChordColumn(QGridLayout *grid, int column, const QList<int> &numbers, int minWidth = 56);
    void moveSlot(int chordNum, TChordButton *to);
    void collapseColumns(const BoxInfo &info);
    void scrollToChecked(QButtonGroup *group);
    int appliedNumber(int base) const;

    QVector<ChordEntry> m_chordEntries;
    TButtonGroup m_appliedBaseGroup;
    TButtonGroup m_chordGroup;
    TChordSymbolStyle m_symbolStyle;
    int m_keyMode = 0;
    int m_contentWidth = 0;

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    QWidget *m_clearGroup = nullptr;
    QPushButton *m_btnClearChord = nullptr;
    QPushButton *m_btnClearAll = nullptr;
    TChordCombo *m_appliedCombo = nullptr;
    QList<BoxInfo> m_boxes;
    TGroupBox *m_boxApplied = nullptr;
    TChordButton *m_twins[3] = {nullptr, nullptr, nullptr};
    TChordButton *m_minorButtons41[3] = {nullptr, nullptr, nullptr};
    // Base buttons in their order: ii, III, iv, V, VI, bVII, IV, v.
    TChordButton *m_baseButtons[8] = {};
};
