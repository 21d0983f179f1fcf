#pragma once
// The one answer result page every drill shows after an answer: a heading ("Correct!", "Teacher will
// evaluate" or "Incorrect Answer") with a tick or cross, one of five content pages (a message, one
// score, two scores, pictures, two guitar chord diagrams) or a page the drill supplies, and Continue.
// A drill's result-form operation binds the page (TResultForm::instance, which resets everything),
// shows one content page, fills it and registers what the replay of the question, the correct answer
// and the student's answer plays. The question runner then sets the Continue text, prepares the page
// and lends it to a modal result window (resultwindow.h).
#include "soundmidi/midiplaynote.h"
#include "theory/key.h"
#include "topicsframework/frameworkhooks.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class TContentExtract;
class TDrill;
class TGuitarTab;
class TLabelWidget;
class TNotation;
class TNotationPart;
class TSMF;
class TTapItem;
class TTapCounts;

class TResultPageMobile : public QWidget, public IDrillResultPage
{
    Q_OBJECT
public:
    // The three things the page replays.
    enum Role { UserAnswerRole, QuestionRole, CorrectAnswerRole };
    // What a replay of a role plays, first present first.
    enum ReplaySource { NoSource, MediaSource, MidiSource, SoundSource, NotesSource, ScoreSource };

    explicit TResultPageMobile(QWidget *parent = nullptr);
    ~TResultPageMobile() override;

    // ---- binding
    // Binds the page to the drill (may be null) and resets every piece of state of the last answer.
    void setDrill(TDrill *drill);
    TDrill *drill() const { return m_drill; }
    void setContinueText(const QString &text);
    void setPlayFeedbackSound(bool play) { m_playFeedbackSound = play; }
    bool playFeedbackSound() const { return m_playFeedbackSound; }
    void setBlockSpaceOnContinue(bool block) { m_blockSpaceOnContinue = block; }
    bool blockSpaceOnContinue() const { return m_blockSpaceOnContinue; }
    // Heading, pictures, feedback sound, score heights and focus from the drill's last answer; then
    // emits active().
    void prepareToShow();
    void retranslate();
    static int defaultScoreWidth();

    // The maximum size the result window is fitted to; negative numbers: none; (0, 0): the page keeps
    // its size. Drills set it directly.
    QSize windowSize{-1, -1};
    // Minimum width of the heading applied by prepareToShow; 0 or less applies none.
    int headingMinimumWidth = 400;
    // Two scores the screen cannot hold at their zoom are drawn smaller, step by step down to half
    // size, before the page scrolls them. Drills set it directly.
    bool scoresFitScreen = false;

    // ---- message page
    void showMessagePage(const QString &text, Qt::Alignment alignment);
    virtual void setMessageVisible(bool visible);
    void setPlayButtonsVisible(bool userAnswer, bool question, bool correctAnswer);
    void setPlayButtonTexts(const QString &userAnswer, const QString &question, const QString &correctAnswer);

    // ---- one-score page
    void showOneScorePage(int timeSignature, int unused, const QString &beatGrouping, const QString &beamGrouping);
    TNotation *scoreOne() const { return m_scoreOne; }
    bool isOneScorePage() const;
    void setScoreOneMessage(const QString &text);
    void setScoreOneMessageBottom(const QString &text);
    void addScoreOnePart(const QString &caption, const TMidiPlayNoteList &notes, int clefType,
                         const TKeySignature &keySignature, int staffLines);
    void addScoreOnePartCopy(const QString &caption, const TNotationPart *part);
    void setScoreOneTaps(const QList<TTapItem> &taps, const TTapCounts &counts);
    void setScoreOneTapsTwoParts(const QList<TTapItem> &tapsPart1, const QList<TTapItem> &tapsPart0,
                                 const TTapCounts &counts);

    // ---- two-score page
    void showTwoScorePage();
    TNotation *scoreTwoTop() const { return m_scoreTwoTop; }
    TNotation *scoreTwoBottom() const { return m_scoreTwoBottom; }
    void setScoreTwoCaptions(const QString &upper, const QString &lower);
    void showScoreTwoCaptions(bool show);
    void showScoreTwoIcons(bool show);
    void showScoreTwoBottom(bool show);
    void setScoreTwoCaptionsSmall(bool small);
    bool scoreTwoCaptionsSmall() const { return m_scoreTwoCaptionsSmall; }
    void setScoreTwoPart(bool upper, const TMidiPlayNoteList &notes, int clefType, const TKeySignature &keySignature);
    void setScoreTwoNotes(const TMidiPlayNoteList &upper, const TMidiPlayNoteList &lower,
                          const TKeySignature &keySignature, int clefType, int timeSignature);
    void setScoreTwoNotesTwoStaves(const TMidiPlayNoteList &upperTreble, const TMidiPlayNoteList &upperBass,
                                   const TMidiPlayNoteList &lowerTreble, const TMidiPlayNoteList &lowerBass,
                                   const TKeySignature &keySignature, int timeSignature);
    void setScoreTwoBottomMessage(const QString &text);
    void setScoreTwoStretch(int mode);

    // ---- images page (setImagesVertical or setImagesHorizontal must follow showImagesPage)
    void showImagesPage();
    void setImagesVertical();
    void setImagesHorizontal();
    void addImageCaption(const QString &text, Qt::Alignment alignment);
    void addImage(const QPixmap &pixmap, const QString &caption);
    void addImageSpacer();
    void addImageSpacerHorizontal();

    // ---- guitar-symbol page (strings high E first)
    void showGuitarSymbolPage(const QString &correctCaption, const QStringList &correctStrings,
                              const QString &answerCaption, const QStringList &answerStrings);

    // ---- drill-supplied page
    void setCustomWidget(QWidget *widget, const QString &caption);
    void removeCustomWidget();
    QWidget *customPage() const { return m_customPage; }

    // ---- replay registration
    void setQuestionNotation(TNotation *notation, int part);
    void setCorrectAnswerNotation(TNotation *notation, int part);
    void setUserAnswerNotation(TNotation *notation, int part);
    void setQuestionNotationBar(TNotation *notation, int bar);
    void setCorrectAnswerNotationBar(TNotation *notation, int bar);
    void setUserAnswerNotationBar(TNotation *notation, int bar);
    void setPlaybackMidi(TSMF *userAnswer, TSMF *question, TSMF *correctAnswer, bool takesTempo);
    void setPlaybackNotes(const TMidiPlayNoteList *userAnswer, const TMidiPlayNoteList *question,
                          const TMidiPlayNoteList *correctAnswer);
    void setPlaybackPlayStrings(const QString &userAnswer, const QString &question, const QString &correctAnswer);
    void setPlaybackSoundData(const QByteArray &userAnswer, const QByteArray &question);
    void setUserAnswerMedia(TContentExtract *extract) { m_userAnswerMedia = extract; }
    void setQuestionMedia(TContentExtract *extract) { m_questionMedia = extract; }
    void showReplayQuestion(bool show);
    void showReplayAnswer(bool show);
    void showReplaySinging(bool show);
    void showMetronomeOption(bool show);

    // What a replay of the role would play now.
    ReplaySource replaySource(Role role) const;
    // The role a click on the score at (part, bar) plays; -1 for none.
    int roleForClick(const TNotation *notation, int part, int bar) const;
    const TMidiPlayNoteList &roleNotes(Role role) const;
    bool midiTakesTempo() const { return m_midiTakesTempo; }
    void playRole(Role role);

    // ---- widgets (object names as the style sheet and the layout XML use them)
    QStackedWidget *pages() const { return m_pages; }
    QWidget *page(const QString &objectName) const;
    QLabel *label(const QString &objectName) const;
    QPushButton *continueButton() const { return m_btnYesDesktop; }
    QWidget *bottomWidget() const { return m_bottomWidget; }
    QFrame *imagesFrame() const { return m_pageImagesFrame; }
    TGuitarTab *guitabCorrect() const { return m_guitabCorrect; }
    TGuitarTab *guitabYourAnswer() const { return m_guitabYourAnswer; }

    // ---- IDrillResultPage (the drill-page runner's view of the page)
    QObject *pageObject() override { return this; }
    void setSpaceIsInput(bool spaceIsInput) override { setBlockSpaceOnContinue(spaceIsInput); }
    void setPageTitle(const QString &title) override { setContinueText(title); }
    void setFeedbackSound(int flag) override { setPlayFeedbackSound(flag != 0); }
    void refreshAnswerDisplay() override { prepareToShow(); }

signals:
    void active();
    void finished(int result);

public slots:
    void notation_clicked();
    void playQuestion_clicked() { playRole(QuestionRole); }
    void playCorrectAnswer_clicked() { playRole(CorrectAnswerRole); }
    void playUserAnswer_clicked() { playRole(UserAnswerRole); }
    void on_btnReplayAnswer_clicked() { playRole(UserAnswerRole); }
    void on_btnReplayQuestion_clicked() { playRole(QuestionRole); }
    void on_btnReplaySinging_clicked();
    void on_btnPlayQuestion_clicked() { playRole(QuestionRole); }
    void on_btnPlayCorrectAnswer_clicked() { playRole(CorrectAnswerRole); }
    void on_btnPlayUserAnswer_clicked() { playRole(UserAnswerRole); }
    void btnYes_clicked();
    void on_showMessageForCorrect_clicked(bool checked);
    void on_btnZoomInNotation_clicked();
    void on_btnZoomOutNotation_clicked();
    void finish(int result) { emit finished(result); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct RoleScore
    {
        QPointer<TNotation> notation;
        int part = -1;
        int bar = -1;
    };

    void buildWidgets();
    // Gives the two-score scroll area the height its frame needs; true when that changed it.
    bool fitScoreTwoScroll();
    bool twoScorePageShown() const;
    void setScoreTwoScrollHeight(int height);
    // The two-score page's scores that show.
    QList<TNotation *> shownTwoScores() const;
    // Both shown scores one zoom step smaller, with the heights that takes; false at the least zoom.
    bool zoomOutTwoScores();
    void setZoomButtonsVisible(bool visible);
    void registerNotation(RoleScore &slot, TNotation *notation, int part, int bar, bool byBar);
    void connectScoreClicks(TNotation *notation);
    RoleScore &roleScore(Role role);
    const RoleScore &roleScore(Role role) const;
    void playScore(const RoleScore &slot);

    TDrill *m_drill = nullptr;
    bool m_blockSpaceOnContinue = false;
    bool m_playFeedbackSound = true;
    TMidiPlayNoteList m_userAnswerNotes;
    TMidiPlayNoteList m_questionNotes;
    TMidiPlayNoteList m_correctAnswerNotes;
    bool m_scoreTwoCaptionsSmall = false;
    TSMF *m_userAnswerMidi = nullptr;
    TSMF *m_questionMidi = nullptr;
    TSMF *m_correctAnswerMidi = nullptr;
    bool m_midiTakesTempo = false;
    QByteArray m_userAnswerSound;
    QByteArray m_questionSound;
    RoleScore m_userAnswerNotation;
    RoleScore m_correctAnswerNotation;
    RoleScore m_questionNotation;
    TContentExtract *m_userAnswerMedia = nullptr;
    TContentExtract *m_questionMedia = nullptr;
    QPointer<QWidget> m_customPage;

    // widgets
    QFrame *m_resultFrame = nullptr;
    TLabelWidget *m_imageTickCross = nullptr;
    QLabel *m_correctText = nullptr;
    QPushButton *m_btnYesMobile = nullptr;
    QLabel *m_divider = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_messageText = nullptr;
    QPushButton *m_btnPlayQuestion = nullptr;
    QPushButton *m_btnPlayCorrectAnswer = nullptr;
    QPushButton *m_btnPlayUserAnswer = nullptr;
    QLabel *m_scoreOneMessage = nullptr;
    QLabel *m_scoreOneTapCounts = nullptr;
    TNotation *m_scoreOne = nullptr;
    QLabel *m_scoreOneMessageBottom = nullptr;
    QScrollArea *m_scoreTwoScroll = nullptr;
    QFrame *m_pageTwoScoreFrame = nullptr;
    QLabel *m_scoreTwoMessage = nullptr;
    TLabelWidget *m_scoreTwoTopIcon = nullptr;
    QLabel *m_scoreTwoTopCaption = nullptr;
    TNotation *m_scoreTwoTop = nullptr;
    TLabelWidget *m_scoreTwoBottomIcon = nullptr;
    QLabel *m_scoreTwoBottomCaption = nullptr;
    TNotation *m_scoreTwoBottom = nullptr;
    QLabel *m_scoreTwoMessageBottom = nullptr;
    QFrame *m_pageImagesFrame = nullptr;
    // The form's placeholder on the images page; gone once a drill fills that page.
    QPointer<QLabel> m_imagesLabel;
    TLabelWidget *m_guitabCorrectIcon = nullptr;
    QLabel *m_guitabCorrectLabel = nullptr;
    TGuitarTab *m_guitabCorrect = nullptr;
    TLabelWidget *m_guitabYourAnswerIcon = nullptr;
    QLabel *m_guitabYourAnswerLabel = nullptr;
    TGuitarTab *m_guitabYourAnswer = nullptr;
    QPushButton *m_btnYesDesktop = nullptr;
    QPushButton *m_btnReplayQuestion = nullptr;
    QPushButton *m_btnReplayAnswer = nullptr;
    QPushButton *m_btnReplaySinging = nullptr;
    QWidget *m_bottomWidget = nullptr;
    QCheckBox *m_showMessageForCorrect = nullptr;
    QCheckBox *m_playMetronome = nullptr;
    QToolButton *m_btnZoomInNotation = nullptr;
    QToolButton *m_btnZoomOutNotation = nullptr;
};

// The class of the one page of the process.
class TResultForm : public TResultPageMobile
{
    Q_OBJECT
public:
    // The process's page, made on the first call as a child of the parent; bound to the drill.
    static TResultForm *instance(TDrill *drill, QWidget *parent);
    // Replaces the shared page (the caller keeps ownership of the old one).
    static void setInstance(TResultForm *form);
    static TResultForm *existingInstance();

    explicit TResultForm(QWidget *parent = nullptr) : TResultPageMobile(parent) {}
    ~TResultForm() override;
};
