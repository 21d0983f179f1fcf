#pragma once
// The chord-symbol frames that the score view puts over bar chords and uses as answer widgets. They
// belong to the answer instruments, which sit above the notation layers, so their maker is installed at
// start-up through setBarChordWidgetFactory. Until one is installed no frame is made: bar chords show as
// painted text and answer widgets of the chord kinds are not created.
#include <QString>

class QWidget;

class IBarChordWidgetFactory
{
public:
    virtual ~IBarChordWidgetFactory() = default;

    // A chord-symbol frame, child of parent: jazz style off, not selected.
    virtual QWidget *createChordFrame(QWidget *parent) = 0;
    // A jazz chord-symbol label, child of parent, not selected.
    virtual QWidget *createJazzChordFrame(QWidget *parent) = 0;
    // The clickable answer frame of a bar chord (jazz or figured), child of parent, showing text and
    // enabled or not. width gets the frame's width and blankText the text that shows it unanswered.
    virtual QWidget *createBarChordAnswer(QWidget *parent, const QString &text, bool jazz, bool enabled,
                                          int &width, QString &blankText) = 0;

    // Operations on frames this factory made.
    virtual void setJazz(QWidget *frame, bool jazz) = 0;
    // The drawing option passed to the chord-symbol renderer; repaints.
    virtual void setRenderOption(QWidget *frame, bool on) = 0;
    virtual void setSelected(QWidget *frame, bool selected) = 0;
    virtual void setHighlighted(QWidget *frame) = 0;
    // Shows the chord's text in the frame's style and sizes the frame to it.
    virtual void setChordText(QWidget *frame, const QString &text, bool jazz) = 0;
};

namespace notation {
// Not owned: the installer keeps the factory alive for the life of the process (nullptr uninstalls).
void setBarChordWidgetFactory(IBarChordWidgetFactory *factory);
IBarChordWidgetFactory *barChordWidgetFactory();
} // namespace notation
