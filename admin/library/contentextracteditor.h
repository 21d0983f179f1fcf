/*
 * Declares the extract editor form: its widgets as public pointers, its auto-connected slots, and
 * the private state behind them. Positions take two forms. Milliseconds are turned into text by
 * the static timeText and parseTimeText. Beat positions are indexes into the beats list and are
 * turned into text by the beat methods, which are instance methods because they need that list.
 * Range edits go through setRangeStart, setRangeEnd and the two storeRange methods. The slider
 * scale is read from the member rangeSlider.
 */
#pragma once
// The editor of one library extract: name, description, tags, musical content and its range in the
// file, a span of time for audio and MIDI (over a waveform for audio) and a span of beats for notation.
// Every range change is written into the extract at once; closing writes the rest. It never saves.
#include "notation/notationscore.h"
#include "ui/velnorform.h"
#include "uiwidgets/qxtspanslider.h"

#include <QBuffer>
#include <QPointer>
#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TChartSignal;
class TContentExtract;
class TContentFile;
class TContentMusicalWidget;
class TPcmSource;
class TPlayControls;
class TTextEdit;
class TWaveEnvelope;

class TContentExtractEditor : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TContentExtractEditor(QWidget *parent);
    ~TContentExtractEditor() override;

    // Fills the editor; false when it is not to be shown (the reason was told, where there is one).
    bool loadExtract(TContentFile *file, TContentExtract *extract);
    void storeFields();
    void retranslate() override;

    // ---- texts of positions
    static QString timeText(int milliseconds);
    // "m:ss.mmm" within 0..fileLength; false for anything else.
    static bool parseTimeText(const QString &text, int fileLength, int &milliseconds);
    QString beatText(int index) const;
    bool parseBeatText(const QString &text, int &index) const;
    QString beatRangeLengthText(int first, int last) const;
    // Returns a reference to the member itself, so a caller holding it sees the list that a later
    // setBeatList puts in place.
    const QVector<TNotationBeatPosition> &beatList() const { return beats; }
    // Replaces the whole list; indexes taken from the old list are not adjusted.
    void setBeatList(const QVector<TNotationBeatPosition> &list) { beats = list; }

    // ---- range
    void setRangeStart(int position);
    void setRangeEnd(int position);
    void storeRangeStart();
    void storeRangeEnd();
    void updateRangeLength();
    // Delegates to rangeSlider, which holds the scale between slider values and positions.
    int sliderScale() const { return rangeSlider.scale(); }
    // Reads maxChartWidth, which starts at 32767.
    int chartWidthLimit() const { return maxChartWidth; }
    int fileLengthMs() const { return fileLength; }

    // ---- playback and waveform
    void setCurrentPosition(int milliseconds);
    void setRangeButtonsEnabled(bool enabled);
    bool fetchMedia(TTaskResult &result);
    bool loadEnvelope(TWaveEnvelope &envelope, TTaskResult &result);
    void setZoom(double factor);
    double zoom() const { return zoomFactor; }
    // How often this editor read the file's bytes from the store, and computed an envelope.
    int mediaFetchCount() const { return fetchCount; }
    int envelopeComputeCount() const { return computeCount; }

    // Every widget pointer is public and starts as null. Code touching one before it is assigned
    // dereferences null.
    QLabel *windowCaption = nullptr;
    QLabel *labelLocked = nullptr;
    QToolButton *btnHelp = nullptr;
    QGroupBox *groupGeneral = nullptr;
    QLabel *lblExtractName = nullptr;
    QLineEdit *extractName = nullptr;
    QLabel *lblDescription = nullptr;
    TTextEdit *description = nullptr;
    QLabel *lblTags = nullptr;
    TTextEdit *tags = nullptr;
    QLabel *extractNumber = nullptr;
    QGroupBox *groupParent = nullptr;
    QLabel *lblWorkName = nullptr;
    QLabel *workName = nullptr;
    QLabel *lblFileType = nullptr;
    QLabel *fileType = nullptr;
    TContentMusicalWidget *musicalContent = nullptr;
    QGroupBox *groupRange = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QxtSpanSlider *spanSlider = nullptr;
    TChartSignal *signalChart = nullptr;
    QGroupBox *groupTransport = nullptr;
    QLabel *lblCurrentTime = nullptr;
    QLineEdit *currentTime = nullptr;
    QLabel *lblTotalTime = nullptr;
    QLineEdit *totalTime = nullptr;
    QLabel *lblCurrentTimeLegend = nullptr;
    QLabel *lblTotalTimeLegend = nullptr;
    TPlayControls *playControls = nullptr;
    QGroupBox *groupRangeSelect = nullptr;
    QLabel *lblStartTime = nullptr;
    QLineEdit *startTime = nullptr;
    QLabel *lblEndTime = nullptr;
    QLineEdit *endTime = nullptr;
    QLabel *labelRangeDuration = nullptr;
    QLineEdit *rangeDuration = nullptr;
    QLabel *lblStartTimeLegend = nullptr;
    QLabel *lblEndTimeLegend = nullptr;
    QLabel *lblRangeDurationLegend = nullptr;
    TPlayControls *playControlsRange = nullptr;
    QToolButton *btnRangeStart = nullptr;
    QToolButton *btnRangeEnd = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;

public slots:
    // Slots named on_<objectName>_<signal> are wired by Qt's connectSlotsByName, so renaming
    // either the slot or the widget's object name silently drops the connection. midiPlayProgress,
    // wavePlayProgress and signalChartClicked do not fit that pattern and only run if connected
    // explicitly.
    void on_btnZoomIn_clicked();
    void on_btnZoomOut_clicked();
    void on_btnRangeStart_clicked();
    void on_btnRangeEnd_clicked();
    void on_btnHelp_clicked();
    void on_spanSlider_lowerValueChanged(int value);
    void on_spanSlider_upperValueChanged(int value);
    void on_startTime_textEdited(const QString &text);
    void on_endTime_textEdited(const QString &text);
    void midiPlayProgress(int ticks);
    void wavePlayProgress(quint32 milliseconds, int kind);
    void signalChartClicked(int milliseconds, QMouseEvent *event);
    void on_playControls_playClicked();
    void on_playControls_stopClicked();
    void on_playControlsRange_playClicked();
    void on_signalChart_spaceBarEvent();
    void on_playControls_backClicked();
    void on_playControls_forwardClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setPositionLegends(const QString &legend);
    void setUpTimeRange();
    QString loadNotation();
    bool setUpAudio();
    bool readCachedEnvelope(TWaveEnvelope &envelope);
    int rangeButtonPosition() const;
    int beatIndex(int bar, int beat) const;
    QString positionText(int position) const;
    void scrollToCursor(int width);
    void followPlayPosition(int milliseconds);
    void checkField(QLineEdit *field, bool valid);
    bool isNotation() const;
    bool isAudio() const;
    bool isEditable() const;
    QWidget *progressParent();

    // The list that beatList returns and that beat indexes point into.
    QVector<TNotationBeatPosition> beats;
    // Starts at -1, below any valid index into beats.
    int currentBeat = -1;
    int fileLength = 0;
    TContentExtract *extract = nullptr;
    TContentFile *file = nullptr;
    TNotationScore notationScore;
    bool updating = true;
    int playPosition = -1;
    int currentPosition = 0;
    // A member, so the buffer and its bytes live exactly as long as the editor.
    QBuffer mediaBuffer;
    // QPointer turns null by itself when the TPcmSource it points to is deleted, so it must be
    // checked before use.
    QPointer<TPcmSource> waveSource;
    // Starts at 1.0 and is read back through zoom().
    double zoomFactor = 1.0;
    int maxChartWidth = 32767;
    TScaledSpanSlider rangeSlider;
    bool slidingScroll = false;
    int lastProgress = 0;
    int progressInterval = 30;
    // Both counters start at zero and only grow; mediaFetchCount and envelopeComputeCount report
    // them.
    int fetchCount = 0;
    int computeCount = 0;
};
