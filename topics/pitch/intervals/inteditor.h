#pragma once
// The interval level editor: question types, starting-note mode, clefs, keys, answer controllers and
// the intervals, each checked per direction in grids: the basic intervals above a tonic of major and
// minor keys, and every interval name from a random note over five tabs by quality.
#include "topicsframework/levelblocks/levelintervalgroup.h"
#include "topicsframework/leveleditor.h"
#include "theory/key.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QStackedWidget;
class TCheckBoxWrap;
class TSelectClefs;
class TSelectControllers;
class TSelectIntervalsGrid;
class TSelectKeys;

class TMIntLevelEditor : public TLevelEditor
{
    Q_OBJECT
public:
    explicit TMIntLevelEditor(QWidget *parent = nullptr);

    void retranslate() override;
    void levelToControls() override;
    void controlsToLevel() override;

    // The grids in the order they are written into the level, with their object names.
    TSelectIntervalsGrid *grid(const QString &objectName) const;
    const QList<TSelectIntervalsGrid *> &grids() const { return m_grids; }

    QWidget *customPage = nullptr;
    QCheckBox *questionIdentify = nullptr;
    QCheckBox *questionNotate = nullptr;
    QCheckBox *questionInverse = nullptr;
    TCheckBoxWrap *identify_hide_notation = nullptr;
    TSelectControllers *selectControllers = nullptr;
    QRadioButton *startRandom = nullptr;
    QRadioButton *startTonic = nullptr;
    QGroupBox *grpBoxOptions = nullptr;
    QCheckBox *showKeySignature = nullptr;
    TSelectClefs *clefBox = nullptr;
    TSelectKeys *selectKeys = nullptr;
    QStackedWidget *tonicPages = nullptr;

public slots:
    void on_startRandom_clicked();
    void on_startTonic_clicked();
    void on_selectKeys_tonalityChanged(TTonality tonality, bool enabled);
    void question_type_clicked();

private:
    void rebuildIntervalTabs();

    QGroupBox *m_questionBox = nullptr;
    QGroupBox *m_startNoteBox = nullptr;
    QButtonGroup *m_questionGroup = nullptr;
    QList<TSelectIntervalsGrid *> m_grids;
    QList<TLevelIntervalGroup> m_blocks;
    QWidget *m_tonicTab = nullptr;
    QList<QWidget *> m_randomTabs;
};
