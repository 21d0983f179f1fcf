#pragma once
// The notation widget: a scroll area that shows one score document on a canvas widget sized to the laid-out
// score. It turns mouse, key and paint events into the document's operations, keeps an attached note
// palette in step with the input prompt, shows a play indicator in the select-to-play mode, and announces
// modifications, clicks and chord selections. Drill windows place answer widgets, bar-chord frames,
// per-part button strips and a tap summary label over the score through it.
#include "notation/notationscore.h"
#include "notation/notationselection.h"
#include "notationview/partlabelbuttons.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

class QKeyEvent;
class TCanvas;
class TLabelWidget;

// What a note palette offers the widget; the palette is a QWidget with the signal
// selectionChanged(int voice, int notePressed, int dots, bool restPressed, int accPressed, int tupletLeft,
// int tupletRight, bool tiePressed).
class INotePalette
{
public:
    virtual ~INotePalette() = default;
    virtual QWidget *paletteWidget() = 0;
    // Whether the palette used the key.
    virtual bool handleKey(QKeyEvent *event) = 0;
    // Emits selectionChanged from the current buttons.
    virtual void reportSelection() = 0;
    virtual void selectDurationAndDots(int noteValue, int dots) = 0;
    virtual void enableVoices(bool first, bool second) = 0;
    // Unchecks the tie and tuplet buttons without reporting.
    virtual void clearTieAndTuplet() = 0;
    // The widget leaves the palette's visibility alone.
    virtual bool keepsOwnVisibility() const = 0;
};

// Where and how answer widgets sit over the events of one voice.
struct TNotationEventWidgetOptions {
    // 0: a band above each system; otherwise below it.
    int position = 1;
    bool notes = true;
    bool rests = false;
    // One widget per gap between consecutive events instead of one per event.
    bool betweenEvents = false;
    int width = 20;
    int height = 20;
    int spacing = 2;
    // 0 label, 1 one-letter line edit, 2 LED, 3 chord-symbol frame, 4 jazz chord-symbol label.
    int kind = 0;
    int answerRows = 1;
    // A name per row, shown left of the row on every system, in room the score keeps there.
    QStringList rowLabels;
    // Pixels each event of the voice keeps free on its right for its widget (0: no room kept).
    int roomRight = 0;
    // Rows of widgets, columns in score order (Qt children of the canvas widget).
    QList<QList<QWidget *>> grid;
    // Outside the parts: the last part; outside a measure's voices: its last voice.
    int part = -1;
    int voice = 0;

    // In pixels, whatever the zoom.
    int bandHeight() const { return spacing + (height + spacing) * answerRows; }
};

class TNotation : public QScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int zoom READ zoom WRITE setZoom STORED true)
public:
    explicit TNotation(QWidget *parent = nullptr);
    ~TNotation() override;

    TNotationScore *score() const;
    // Empties the score's parts and bars, removes the answer widgets and scrolls to the top-left.
    void clear();
    // Lays the score out and repaints it.
    void refresh();
    void setMouseMode(int mode, bool clearHighlights);
    int zoom() const;
    void setZoom(int value);

    void setCanvasWidget(QWidget *widget);
    QWidget *canvasWidget() const { return m_canvas; }
    int requiredHeight(bool withScrollBar) const;
    int requiredWidth(bool withScrollBar) const;
    void setModified(bool on);
    void setNotePalette(INotePalette *palette);
    INotePalette *notePalette() const;
    void setPlayIndicatorVisible(bool visible);
    TLabelWidget *playIndicator() const { return m_playIndicator; }
    void highlightBarChord(int bar, int offset, bool jazz, bool ensureVisible);
    void selectEvent(int part, int measure, int voice, int event);
    void paintScore(TCanvas *canvas);

    // ---- answer widgets, bar-chord widgets, part buttons, tap summary ------------------------------
    static QWidget *createEventWidget(QWidget *parent, int kind, int height, int width);
    QList<QWidget *> createEventWidgets(const TNotationEventWidgetOptions &options);
    QList<QList<QWidget *>> createEventWidgetGrid(const TNotationEventWidgetOptions &options);
    const TNotationEventWidgetOptions &eventWidgetOptions() const { return m_options; }
    void removeEventWidgets();
    void layoutEventWidgets();
    void createPartButtons(bool play, bool view, bool edit, bool percussion, bool connect, bool highlight,
                           bool assess);
    void createBarChordButtons(bool singleKind, bool figured, bool enabled);
    TPartLabelButtons *partButtons(int partIndex) const;
    TPartLabelButtons *jazzRowButtons() const { return m_jazzRowButtons; }
    TPartLabelButtons *figuredRowButtons() const { return m_figuredRowButtons; }
    QVector<int> playedPartIndexes() const;
    QVector<int> shownPartIndexes() const;
    QVector<int> editPartIndexes() const;
    QVector<int> percussionPartIndexes() const;
    TNotationSelection selection() const;
    void setStemDirectionOfEditableParts(int voiceSlot, int direction);
    void removeBarChordWidgets();
    void setTapSummaryLabel(QLabel *label, const TTapCounts &counts);
    QLabel *tapSummaryLabel() const { return m_tapLabel; }
    // The tap results the summary shows, in drawing order: (result, "name: count ").
    QList<QPair<int, QString>> tapSummaryItems() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ModifiedChanged(bool newValue);
    void Clicked();
    void BarChordSelected(int barIndex, TNotationBarChord *chord);
    void PartPercussionToggled(int partIndex, bool checked);

public slots:
    void BarChordsViewToggled(int aboveBelow, bool checked);
    void NotePaletteSelectionChanged(int voice, int notePressed, int dots, bool restPressed, int accPressed,
                                     int tupletLeft, int tupletRight, bool tiePressed);
    void PartButtonToggled(int partIndex, bool checked);
    void PartEditButtonToggled(int partIndex, bool checked);
    virtual void PlayPositionChanged(int ticks);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The parts whose label buttons have the given switch on.
    QVector<int> partIndexesWhere(bool (TPartLabelButtons::*checked)() const) const;

    class Document;
    friend class Document;

    void createPlayIndicator();
    void placePlayIndicator();
    bool routeKeyToPalette(QKeyEvent *event);
    void paintTapSummary();
    void makeBarChordWidget(TNotationBarChord *chord);
    void placeBarChordWidgets();
    void stickyShowBarChordRows(bool jazzShown, bool figuredShown, bool keepOne, bool keepJazz);
    QWidget *answerParent() const { return m_canvas; }
    // The band of the answer widgets and the room right of their events in score units at the zoom in
    // effect (the widgets keep their size in pixels), the band put into the system margin in place of
    // the band there before; true when the margin changed.
    bool syncAnswerBand();
    void placeRowLabels();

    Document *m_document;
    TNotationEventWidgetOptions m_options;
    QPointer<QWidget> m_paletteWidget;
    INotePalette *m_palette = nullptr;
    bool m_playIndicatorWanted = true;
    TLabelWidget *m_playIndicator = nullptr;
    QPointer<QLabel> m_tapLabel;
    QWidget *m_canvas = nullptr;
    QPointer<TPartLabelButtons> m_jazzRowButtons;
    QPointer<TPartLabelButtons> m_figuredRowButtons;
    bool m_forwardingDuration = false;
    const QEvent *m_declinedKey = nullptr;
    bool m_inResize = false;
    // The band height added to the system margin by the answer widgets, so a second creation adds it once.
    int m_bandAdded = 0;
    bool m_bandBelow = true;
    // The row labels, row by row for each system in turn, and the room they take left of the systems
    // in pixels.
    QList<QLabel *> m_rowLabels;
    int m_rowLabelRoom = 0;
};
