#pragma once
// The on-screen answer devices of a question (piano, guitar, solfege ladder) as the drill runtime
// reaches them. The devices themselves live above the runtime: their owner class derives from
// IScreenDevices and installs its factory at start-up; until then the runtime runs without devices.
#include <QObject>

#include <functional>

class TDrillForm;
class TLevelControllers;
class TSolfegeSyllables;

class IScreenDevices : public QObject
{
    Q_OBJECT
public:
    // Controller numbers of selectController.
    enum Controller { Piano = 0, Guitar = 1, Solfege = 2, MidiDevice = 3, None = -1 };

    explicit IScreenDevices(QObject *parent = nullptr) : QObject(parent) {}
    ~IScreenDevices() override;

    // The drill window the tool windows dock to (kept weakly).
    virtual void setDrillWindow(TDrillForm *window) = 0;
    // The per-question entry: takes the question's allowed controllers, its default controller and
    // the solfege syllables, decides the device to show and selects it.
    virtual void setControllers(const TLevelControllers &controllers, const TSolfegeSyllables &syllables) = 0;
    // selectController with the current controller.
    virtual void reselectController() = 0;
    // Hides the piano, guitar and solfege tool windows.
    virtual void hideAll() = 0;

public slots:
    // 0 piano, 1 guitar, 2 solfege ladder, any other value none: shows and docks that device.
    virtual void selectController(int type) = 0;

signals:
    // The devices allowed in the question and the current one, for the activity tool bar.
    void setControllerButtons(bool piano, bool guitar, bool solfege, int current);
};

namespace screendevices {

// Makes the devices of a question runner: parent owns the object, owner is the parent of the tool
// windows it creates.
using Factory = std::function<IScreenDevices *(QObject *parent, QObject *owner)>;
void setFactory(Factory factory);
// Null while no factory is installed.
IScreenDevices *create(QObject *parent, QObject *owner);

} // namespace screendevices
