#pragma once
// Tree editor of one chord's contexts in one tonality: a row per catalogue context with the boxes
// "Context" (the chord has it), "Default" (the chord's default context) and "Non Standard". While any
// context is included exactly one included row is the default.
#include <QTreeWidget>

class TChord;

class TChordContextsEditor : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TChordContextsEditor(QWidget *parent = nullptr);
    ~TChordContextsEditor() override;

    int tonality() const { return m_tonality; }
    void setTonality(int tonality);
    void loadChord(const TChord &chord);
    void saveChord(TChord &chord) const;

public slots:
    void myItemClicked(QTreeWidgetItem *item, int column);

private:
    void setIncluded(QTreeWidgetItem *item, bool included);
    void ensureDefault();

    int m_tonality = 1;
};
