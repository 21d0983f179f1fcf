#pragma once
// TSelectClefs: the group box of clef check boxes (treble, alto, tenor, bass, percussion) of a level.
// Each box's visibility is a property (treble and bass shown at first), laid out in a column or in a
// 2 x 2 grid with percussion below; a hidden box keeps its state and is still set and read.
// It copies a TLevelClefs block (percussion = CLEF_VOICE, only when the block's voiceAllowed says the
// level has that column), a TLevelTrebleBassClefs block, or single clefs by clef type. No signals.
//
// TSelectDirections: the group box of the melodic directions of a level (Ascending, Descending,
// Ascending then descending), copied as three flags in TDirectionClass order (TLevelScale's
// scaleUp, scaleDown, scaleUpDown); the third box can be hidden and keeps its state.
#include "theory/notename.h"

#include <QGroupBox>
#include <QString>

class QCheckBox;
class TLevelClefs;
class TLevelTrebleBassClefs;

class TSelectClefs : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool trebleClef READ trebleClef WRITE setTrebleClef DESIGNABLE true STORED true)
    Q_PROPERTY(bool altoClef READ altoClef WRITE setAltoClef DESIGNABLE true STORED true)
    Q_PROPERTY(bool tenorClef READ tenorClef WRITE setTenorClef DESIGNABLE true STORED true)
    Q_PROPERTY(bool bassClef READ bassClef WRITE setBassClef DESIGNABLE true STORED true)
    Q_PROPERTY(bool percussionClef READ percussionClef WRITE setPercussionClef DESIGNABLE true STORED true)
    Q_PROPERTY(QString percussionLabel READ percussionLabel WRITE setPercussionLabel DESIGNABLE true STORED true)
    Q_PROPERTY(bool verticalLayout READ verticalLayout WRITE setVerticalLayout DESIGNABLE true STORED true)
public:
    explicit TSelectClefs(QWidget *parent = nullptr);
    ~TSelectClefs() override;

    void setClefs(const TLevelClefs &block);
    void getClefs(TLevelClefs &block) const;
    void setTrebleBass(const TLevelTrebleBassClefs &block);
    void getTrebleBass(TLevelTrebleBassClefs &block) const;
    // By TClefTypeClass::Type; ctNone and other values have no box (false, nothing).
    bool isClefChecked(int clef) const;
    void setClefChecked(int clef, bool checked);

    bool trebleClef() const { return isShown(TClefTypeClass::ctTreble); }
    void setTrebleClef(bool show) { setShown(TClefTypeClass::ctTreble, show); }
    bool altoClef() const { return isShown(TClefTypeClass::ctAlto); }
    void setAltoClef(bool show) { setShown(TClefTypeClass::ctAlto, show); }
    bool tenorClef() const { return isShown(TClefTypeClass::ctTenor); }
    void setTenorClef(bool show) { setShown(TClefTypeClass::ctTenor, show); }
    bool bassClef() const { return isShown(TClefTypeClass::ctBass); }
    void setBassClef(bool show) { setShown(TClefTypeClass::ctBass, show); }
    bool percussionClef() const { return isShown(TClefTypeClass::ctPercussion); }
    void setPercussionClef(bool show) { setShown(TClefTypeClass::ctPercussion, show); }
    QString percussionLabel() const;
    void setPercussionLabel(const QString &text);
    bool verticalLayout() const { return m_vertical; }
    void setVerticalLayout(bool vertical);

    QCheckBox *clefBox(int clef) const;

private:
    bool isShown(int clef) const;
    void setShown(int clef, bool show);
    void updateLayout();

    // Indexed by clef type: treble 0, bass 1, alto 2, tenor 3, none 4 (no box), percussion 5.
    QCheckBox *m_boxes[6] = {};
    bool m_vertical = true;
};

class TSelectDirections : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool showUpDown READ showUpDown WRITE setShowUpDown DESIGNABLE true STORED true)
public:
    explicit TSelectDirections(QWidget *parent = nullptr);
    ~TSelectDirections() override;

    // Up, down, up then down.
    void setDirections(const bool &up, const bool &down, const bool &upDown);
    void getDirections(bool &up, bool &down, bool &upDown) const;
    // By TDirectionClass::Type (dirStationary answers for up then down); false for other values.
    bool isDirectionChecked(int direction) const;
    void setDirectionChecked(int direction, bool checked);

    bool showUpDown() const;
    void setShowUpDown(bool show);

    QCheckBox *directionBox(int direction) const;

private:
    QCheckBox *m_boxes[3] = {};
};
