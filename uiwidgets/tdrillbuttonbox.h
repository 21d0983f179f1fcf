#pragma once
// The drills' button box: up to four push buttons chosen by flags; the drill window decides what
// each does and asks the box which flag a clicked button stands for.
#include <QDialogButtonBox>
#include <QHash>

class QPushButton;
class QAbstractButton;

class TDrillButtonBox : public QDialogButtonBox
{
    Q_OBJECT
public:
    enum DrillButton { NoDrillButton = 0, Submit = 1, Replay = 2, PlayAnswer = 4, ClearAnswer = 8 };
    Q_DECLARE_FLAGS(DrillButtons, DrillButton)
    Q_FLAG(DrillButtons)
    Q_PROPERTY(DrillButtons drillButtons READ drillButtons WRITE setDrillButtons STORED true DESIGNABLE true SCRIPTABLE true)

    explicit TDrillButtonBox(QWidget *parent = nullptr);
    ~TDrillButtonBox() override;

    DrillButtons drillButtons() const { return m_drillButtons; }
    // Replaces every button, also when the set is unchanged; the old ones are deleted later, so a
    // button's click handler may call this.
    void setDrillButtons(DrillButtons buttons);
    QPushButton *button(int flag) const;
    int buttonId(QAbstractButton *button) const;

private:
    void buildButtons();

    DrillButtons m_drillButtons = DrillButtons(Submit | Replay);
    QHash<QPushButton *, int> m_buttonMap;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TDrillButtonBox::DrillButtons)

// Kept so the meta-object compiler always has a class in this source.
class ClassToKeepMocHappy : public QObject
{
    Q_OBJECT
};
