#pragma once
// The licence agreement or privacy policy the user must accept after a cloud sign-in: the page is
// fetched from the download server in the interface language (HTTPS, limited in time and size), with
// the resource copy in its place on any failure. Acceptance opens once the text has been read to its
// end, or at once when it needs no scrolling.
#include "ui/velnorform.h"

#include <QObject>
#include <QPointer>

class QAbstractSlider;
class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTimer;
class QUrl;
class TTextEdit;

// Reports once that a slider reached its end.
class TTrackSlider : public QObject
{
    Q_OBJECT
public:
    explicit TTrackSlider(QObject *parent = nullptr) : QObject(parent) {}
    void setSlider(QAbstractSlider *slider);
    bool endReported() const { return m_reported; }

signals:
    void sliderAtEnd();

public slots:
    void rangeChanged();
    void valueChanged(int value);

private:
    QPointer<QAbstractSlider> m_slider;
    bool m_reported = false;
};

class TLicenseViewer : public TVelnorForm
{
    Q_OBJECT
public:
    enum Kind { Licence = 0, PrivacyPolicy = 1 };
    // How large the page may be, and how long it may take (10 s unless set), before the resource
    // copy is shown instead.
    static constexpr qint64 maximumPageBytes = 2 * 1024 * 1024;
    static void setDownloadTimeout(int milliseconds);
    static int downloadTimeout();

    TLicenseViewer(int kind, QWidget *parent, const QUrl &address);
    TLicenseViewer(int kind, QWidget *parent);
    ~TLicenseViewer() override;

    // Runs the viewer modally; true when the user accepted.
    static bool showAgreement(int kind, QWidget *parent);
    static QUrl pageAddress(int kind);
    static QString fallbackResource(int kind);

    void retranslate() override;
    // The document has been set (from the server or the resource copy).
    bool documentShown() const { return m_documentShown; }
    // Stops waiting for the page: the resource copy is shown (Escape while it loads).
    void cancelDownload();
    TTextEdit *textView() const { return m_textView; }

signals:
    void documentReady();

public slots:
    void enableAccept();
    void network_finished(QNetworkReply *reply);

private slots:
    void on_btnClose_clicked();
    void on_acceptance_clicked();
    void downloadTimedOut();
    void checkShortDocument();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showDocument(const QByteArray &bytes);

    int m_kind;
    QString m_fallback;
    QNetworkAccessManager *m_manager;
    TTrackSlider *m_tracker;
    QTimer *m_timeout;
    QPointer<QNetworkReply> m_reply;
    QLabel *m_heading;
    TTextEdit *m_textView;
    QLabel *m_label;
    QCheckBox *m_acceptance;
    QPushButton *m_btnClose;
    bool m_documentShown = false;
};
