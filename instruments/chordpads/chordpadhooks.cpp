/*
 * Supplies the score view with chord-symbol frames: an anonymous factory creates roman, jazz and
 * answer frames and forwards later settings to whichever of the two frame types a widget turns out
 * to be, and installChordPadHooks registers a single instance of it. Each forwarding method tests
 * the widget with qobject_cast and silently skips widgets of neither type, except setHighlighted,
 * which passes those to highlightFrame instead.
 */
#include "instruments/chordpads/chordpadhooks.h"

#include "instruments/chordpads/chordwidgets.h"
#include "instruments/chordpads/jazzchordframe.h"
#include "notation/barchordwidgets.h"

#include <QPalette>

namespace {

class ChordFrameFactory : public IBarChordWidgetFactory
{
public:
    QWidget *createChordFrame(QWidget *parent) override
    {
        auto *frame = new TChordFrame(parent);
        // A plain frame starts in roman mode and unselected; the jazz frame below gets only the
        // selection reset.
        frame->setJazz(false);
        frame->setSelected(false);
        return frame;
    }

    QWidget *createJazzChordFrame(QWidget *parent) override
    {
        auto *frame = new TJazzChordFrame(parent);
        frame->setSelected(false);
        return frame;
    }

    QWidget *createBarChordAnswer(QWidget *parent, const QString &text, bool jazz, bool enabled, int &width,
                                  QString &blankText) override
    {
        auto *frame = new TChordFrame(parent);
        frame->setJazz(jazz);
        frame->setFrameShape(QFrame::Box);
        frame->setChord(text);
        frame->setEnabled(enabled);
        // The width handed back is taken after the chord text is set, so it already covers the
        // measured symbol plus the style's frame margins.
        width = frame->minimumSizeHint().width();
        // An unanswered frame shows no symbol.
        blankText.clear();
        return frame;
    }

    void setJazz(QWidget *frame, bool jazz) override
    {
        // Only TChordFrame has a jazz switch; a TJazzChordFrame passed here is left as it is.
        if (auto *f = qobject_cast<TChordFrame *>(frame))
            f->setJazz(jazz);
    }

    void setRenderOption(QWidget *frame, bool on) override
    {
        // The renderer's option is the frame's left alignment: answer rows draw from the left edge,
        // bar chords centred over their beat.
        if (auto *f = qobject_cast<TChordFrame *>(frame))
            f->setLeftAligned(on);
        else if (auto *j = qobject_cast<TJazzChordFrame *>(frame))
            j->setAlignment(on ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }

    void setSelected(QWidget *frame, bool selected) override
    {
        if (auto *f = qobject_cast<TChordFrame *>(frame))
            f->setSelected(selected);
        else if (auto *j = qobject_cast<TJazzChordFrame *>(frame))
            j->setSelected(selected);
    }

    void setHighlighted(QWidget *frame) override
    {
        if (auto *f = qobject_cast<TChordFrame *>(frame))
            f->setHighlighted();
        else
            highlightFrame(frame);
    }

    void setChordText(QWidget *frame, const QString &text, bool jazz) override
    {
        if (auto *f = qobject_cast<TChordFrame *>(frame)) {
            f->setJazz(jazz);
            f->setChord(text);
            // Resizing to the new minimum hint makes the frame fit the changed symbol at once,
            // since the frame may sit outside any layout that would react to updateGeometry.
            f->resize(f->minimumSizeHint());
        } else if (auto *j = qobject_cast<TJazzChordFrame *>(frame)) {
            j->setChord(text);
            j->resize(j->minimumSizeHint());
        }
    }
};

} // namespace

void installChordPadHooks()
{
    // A function-local static is built once, so the registered pointer stays valid for the life of
    // the process and every call passes the same address.
    static ChordFrameFactory factory;
    notation::setBarChordWidgetFactory(&factory);
}
