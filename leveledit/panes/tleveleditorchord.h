#pragma once
// TLevelEditorChord: the chords of a level (TLevelChord: L_CHORD, L_CHORD_CONTEXT) chosen from the
// chord catalogue as an available/included list, and for the chord current in the included list the
// contexts it may stand in (scale degree in a major or a minor key) as two check lists; a context
// that is non-standard for the chord reads "<degree> (Non standard)". The pane works on a deep copy
// of the block: nothing reaches the level before getLevelChord.
//
// Host use: setLevelChord(block, topic) then setContextsEnabled(level uses keys) in levelToControls;
// getLevelChord(block) in controlsToLevel. Topic 134 offers only chords with a chord symbol and names
// them by their jazz names (127 too); other topics use the classical names. Disabling the contexts
// gives every chord its default contexts again. The pane validates nothing (the level's checks do).
#include <QWidget>

#include <memory>

class QLabel;
class TCheckBoxList;
class TChord;
class TLevelChord;
class TSelectAvailable;

class TLevelEditorChord : public QWidget
{
    Q_OBJECT
public:
    explicit TLevelEditorChord(QWidget *parent = nullptr);
    ~TLevelEditorChord() override;

    void setLevelChord(const TLevelChord &block, int topicNumber);
    // Replaces the block's chords (CHORD_UP / CHORD_DOWN are left alone).
    void getLevelChord(TLevelChord &block);
    void setContextsEnabled(bool enabled);

    TSelectAvailable *chords() const { return m_chords; }
    TCheckBoxList *majorContexts() const { return m_major; }
    TCheckBoxList *minorContexts() const { return m_minor; }
    QWidget *contextGroup() const { return m_contextGroup; }
    // The included chord whose contexts are shown; null when none.
    const TChord *currentChord() const { return m_currentChord; }

private slots:
    void on_chords_selectedRowChanged(int row);

private:
    void showContexts(int row);
    void storeContexts();

    TChord *m_currentChord = nullptr;
    std::unique_ptr<TLevelChord> m_working;
    bool m_updating = false;
    TSelectAvailable *m_chords = nullptr;
    QWidget *m_contextGroup = nullptr;
    QLabel *m_majorLabel = nullptr;
    QLabel *m_minorLabel = nullptr;
    TCheckBoxList *m_major = nullptr;
    TCheckBoxList *m_minor = nullptr;
};
