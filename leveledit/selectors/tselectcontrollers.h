#pragma once
// TSelectControllers: the answer controllers a level offers (piano keyboard 0, guitar fretboard 1,
// solfege ladder 2, external MIDI 3), the default one (a radio per controller, enabled while its
// controller is ticked) and "Disable other entry options when controllers used." It copies a
// TLevelControllers block (enabled[], defaultController -1 for none, disableOtherEntry; nothing else).
//
// The first controller ticked becomes the default; unticking the default moves it to the first
// enabled, shown, ticked controller. The disable box is enabled while disable is allowed and a
// controller is ticked, and keeps its tick either way. A hidden controller reads back unused, and a
// disabled selector reads back no controller at all. Writing a show... property also unticks the box.
#include <QGroupBox>

#include "uiwidgets/tbuttongroup.h"

class QAbstractButton;
class QCheckBox;
class QFrame;
class QRadioButton;
class TCheckBoxWrap;
class TLevelControllers;

class TSelectControllers : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(bool showGuitar READ showGuitar WRITE setShowGuitar DESIGNABLE true STORED true)
    Q_PROPERTY(bool showPiano READ showPiano WRITE setShowPiano DESIGNABLE true STORED true)
    Q_PROPERTY(bool showSolfege READ showSolfege WRITE setShowSolfege DESIGNABLE true STORED true)
    Q_PROPERTY(bool showMidiIn READ showMidiIn WRITE setShowMidiIn DESIGNABLE true STORED true)
    Q_PROPERTY(bool showDisable READ showDisable WRITE setShowDisable DESIGNABLE true STORED true)
public:
    enum { Piano = 0, Guitar = 1, Solfege = 2, MidiIn = 3 };

    explicit TSelectControllers(QWidget *parent = nullptr);
    ~TSelectControllers() override;

    void setControllers(const TLevelControllers &block);
    void getControllers(TLevelControllers &block) const;
    // Disabling unticks the controller and moves the default away from it.
    void setControllerEnabled(int controller, bool enabled);
    void setDisableAllowed(bool allowed);
    void setSolfegeEnabled(bool enabled);

    bool showGuitar() const { return isShown(Guitar); }
    void setShowGuitar(bool show) { setShown(Guitar, show); }
    bool showPiano() const { return isShown(Piano); }
    void setShowPiano(bool show) { setShown(Piano, show); }
    bool showSolfege() const { return isShown(Solfege); }
    void setShowSolfege(bool show) { setShown(Solfege, show); }
    bool showMidiIn() const { return isShown(MidiIn); }
    void setShowMidiIn(bool show) { setShown(MidiIn, show); }
    bool showDisable() const;
    void setShowDisable(bool show);

    QCheckBox *useBox(int controller) const;
    QRadioButton *defaultRadio(int controller) const;
    TCheckBoxWrap *disableBox() const { return m_disable; }

private slots:
    void controller_clicked(int id);

private:
    bool isShown(int controller) const;
    void setShown(int controller, bool show);
    void chooseDefaultController();
    void applyDisableRule();

    TButtonGroup m_use;
    TButtonGroup m_default;
    bool m_disableAllowed = true;
    QFrame *m_line = nullptr;
    TCheckBoxWrap *m_disable = nullptr;
};
