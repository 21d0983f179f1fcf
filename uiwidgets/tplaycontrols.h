#pragma once
// Transport bar: plays one score, library extract, sound bytes or media source through the sound
// front and shows Stop while sound runs.
#include <QByteArray>
#include <QFrame>
#include <QPointer>

class QHBoxLayout;
class QPushButton;
class TContentExtract;
class TMediaSource;
class TNotationScore;

class TPlayControls : public QFrame
{
    Q_OBJECT
public:
    explicit TPlayControls(QWidget *parent = nullptr);
    ~TPlayControls() override;

    void setSoundData(const QByteArray &data);
    void setExtract(TContentExtract *extract);
    void setNotation(TNotationScore *notation);
    void setMediaSource(TMediaSource *source);
    void setPlayToolTip(const QString &toolTip);

    bool isPlaying() const { return m_playing; }
    void togglePlay();
    void restartPlay();
    void setSkipBackVisible(bool visible);
    void setSkipForwardVisible(bool visible);
    void setStopVisible(bool visible);

    static QString timeStampedName(QObject *object);

signals:
    void playClicked();
    void stopClicked();
    void backClicked();
    void forwardClicked();

private slots:
    void on_btnPlay_clicked();
    void on_btnStop_clicked();
    void on_btnSkipBack_clicked();
    void on_btnSkipForward_clicked();
    void playFinished();

private:
    void setPlaying(bool playing);
    void becomeIdle();

    QByteArray m_soundData;
    TContentExtract *m_extract = nullptr;
    // Guarded: a score destroyed while the bar still holds it must not be played.
    QPointer<TNotationScore> m_notation;
    QPointer<TMediaSource> m_mediaSource;
    QString m_playToolTip;
    bool m_playing = false;
    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_btnPlay = nullptr;
    QPushButton *m_btnStop = nullptr;
    QPushButton *m_btnSkipBack = nullptr;
    QPushButton *m_btnSkipForward = nullptr;
};
