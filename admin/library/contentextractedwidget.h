#pragma once
// One library extract usage of a library question or of one of its choices (what it plays, shows, or
// compares the answer with): the details of the chosen extract, choosing another through the extract
// chooser, the notation selections, image preview, playback and, for usage 25, notation written in the
// notation editor and kept in the question extract itself. Changes go into the question record; the
// owning editor saves it.
#include <QFrame>
#include <QPointer>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TAppSession;
class TContentExtract;
class TContentQuestion;
class TNotation;
class TNotationEditorUser;
class TPlayControls;

class TContentExtractedWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool showPlayPianoInstead READ showPlayPianoInstead WRITE setShowPlayPianoInstead)
public:
    explicit TContentExtractedWidget(QWidget *parent = nullptr);
    ~TContentExtractedWidget() override;

    void setExtract(TAppSession *session, TContentQuestion *question, int usage, int choiceIndex);
    void refresh();
    int usage() const { return m_usage; }
    int choiceIndex() const { return m_choiceIndex; }
    QString detailsText() const;
    // The chosen library extract's name, or "Not selected".
    QString extractName() const;
    TContentExtract *libraryExtract() const { return m_extract; }
    TNotation *scoreWidget() const { return m_notation.get(); }
    bool showPlayPianoInstead() const;
    void setShowPlayPianoInstead(bool show);
    // The chooser's starting search for the compared notation: the question notation's metre and length.
    QString initialSearchText() const;
    // Stores written notation (usage 25) into the question extract, as the notation editor hands it back.
    void storeWrittenNotation(const QByteArray &notationXml);

    bool allowSelect = true;
    QLabel *extractDetails = nullptr;
    QWidget *buttonGroup = nullptr;
    QPushButton *btnSelect = nullptr;
    QWidget *nonSelectButtonGroup = nullptr;
    QPushButton *btnSelectParts = nullptr;
    QPushButton *btnPreview = nullptr;
    TPlayControls *playControls = nullptr;
    QCheckBox *playPianoInstead = nullptr;

signals:
    void extractSelected();

public slots:
    void on_btnSelect_clicked();
    void on_btnSelectParts_clicked();
    void on_btnPreview_clicked();
    void on_playPianoInstead_toggled(bool checked);
    void notationEditor_accepted();
    void typeGroupClicked(int usage);

private:
    bool isEditable() const;

    TAppSession *m_session = nullptr;
    TContentQuestion *m_question = nullptr;
    int m_usage = 21;
    int m_contentType = 0;
    int m_choiceIndex = 0;
    TContentExtract *m_extract = nullptr;
    std::unique_ptr<TNotation> m_notation;
    QPointer<TNotationEditorUser> m_editor;
};
