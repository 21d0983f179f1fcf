/*
 * Shows a licence or privacy agreement in a modal dialog and lets the user accept it only after
 * scrolling to the end. For an HTTPS address the constructor downloads the page, with a size cap,
 * a timeout and Esc as ways out; for any other address it schedules the bundled resource copy
 * instead. Each of these paths ends in showDocument, which sets m_documentShown. TTrackSlider
 * watches the text view's vertical scroll bar and emits sliderAtEnd once, when the value reaches a
 * positive maximum; that enables the checkbox and close button. checkShortDocument does the same
 * for text that needs no scrolling, and showAgreement wraps construction, exec and deletion.
 */
#include "admin/users/licenseviewer.h"

#include "core/filehelpers.h"
#include "core/i18nsystem.h"
#include "core/programsettings.h"
#include "core/programversion.h"
#include "uiwidgets/ttexteditor.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Q_INIT_RESOURCE may not be used inside a namespace, so it sits in this free function; it
// registers the resources that hold the fallback HTML pages.
static void initSetupPages()
{
    Q_INIT_RESOURCE(setuppages);
}

namespace {
// Shared by every viewer: the milliseconds a download may take before the resource copy is shown.
int g_downloadTimeoutMs = 10000;
}

void TLicenseViewer::setDownloadTimeout(int milliseconds)
{
    // Zero or a negative value restores the default, so setDownloadTimeout(0) leaves 10000.
    g_downloadTimeoutMs = milliseconds > 0 ? milliseconds : 10000;
}

int TLicenseViewer::downloadTimeout()
{
    return g_downloadTimeoutMs;
}

// ---- the tracker ---------------------------------------------------------------------------------

void TTrackSlider::setSlider(QAbstractSlider *slider)
{
    // Drops the old slider's connections, so a replaced slider no longer reports.
    if (m_slider) {
        disconnect(m_slider, &QAbstractSlider::rangeChanged, this, &TTrackSlider::rangeChanged);
        disconnect(m_slider, &QAbstractSlider::valueChanged, this, &TTrackSlider::valueChanged);
    }
    m_slider = slider;
    if (!slider)
        return;
    connect(slider, &QAbstractSlider::rangeChanged, this, &TTrackSlider::rangeChanged);
    connect(slider, &QAbstractSlider::valueChanged, this, &TTrackSlider::valueChanged);
    // Checks the current value at once, so a slider that is already at its end reports without
    // being moved.
    valueChanged(slider->value());
}

void TTrackSlider::rangeChanged()
{
    // A range change can put the current value at the new maximum, so the end test is repeated.
    if (m_slider)
        valueChanged(m_slider->value());
}

void TTrackSlider::valueChanged(int value)
{
    // Reports only once, and never when the maximum is 0 or less. A bar with nothing to scroll
    // sits at 0, which equals its maximum; checkShortDocument handles that case after layout. With
    // maximum 340, value 339 returns and 340 emits.
    if (!m_slider || m_reported || m_slider->maximum() <= 0 || value != m_slider->maximum())
        return;
    m_reported = true;
    emit sliderAtEnd();
}

// ---- the viewer ----------------------------------------------------------------------------------

QUrl TLicenseViewer::pageAddress(int kind)
{
    // The page address templates take the current language as their %1 argument.
    const QString language = Ti18nSystem::instance()->currentLanguage();
    return QUrl((kind == PrivacyPolicy ? privacyPageAddress : licencePageAddress).arg(language));
}

QString TLicenseViewer::fallbackResource(int kind)
{
    if (kind == PrivacyPolicy)
        return QStringLiteral(":/setup/english_privacy.html");
    // The privacy policy has only an English copy; the licence is German when the settings report
    // German.
    return TProgramSettings::instance()->isGermanLanguage() ? QStringLiteral(":/setup/german_licence.html")
                                                            : QStringLiteral(":/setup/english_licence.html");
}

TLicenseViewer::TLicenseViewer(int kind, QWidget *parent) : TLicenseViewer(kind, parent, pageAddress(kind)) {}

// Any kind other than PrivacyPolicy is treated as Licence.
TLicenseViewer::TLicenseViewer(int kind, QWidget *parent, const QUrl &address)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_kind(kind == PrivacyPolicy ? PrivacyPolicy : Licence),
      m_fallback(fallbackResource(m_kind)),
      m_manager(new QNetworkAccessManager(this)),
      m_tracker(new TTrackSlider(this)),
      m_timeout(new QTimer(this))
{
    initSetupPages();
    setObjectName(QStringLiteral("frmLicenseViewer"));
    setWindowTitle(QStringLiteral(" "));
    resize(900, 500);
    setMinimumSize(900, 500);
    auto *column = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_heading);
    m_textView = new TTextEdit(this);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setReadOnly(true);
    m_textView->setTabChangesFocus(true);
    column->addWidget(m_textView, 1);
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(bottom);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(bottom);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);\nfont: bold;"));
    row->addWidget(m_label, 1);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed));
    m_acceptance = new QCheckBox(bottom);
    m_acceptance->setObjectName(QStringLiteral("acceptance"));
    row->addWidget(m_acceptance);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed));
    m_btnClose = new QPushButton(bottom);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setMinimumWidth(110);
    m_btnClose->setProperty("style", QStringLiteral("btnBlankDark"));
    row->addWidget(m_btnClose);
    column->addWidget(bottom);
    QMetaObject::connectSlotsByName(this);
    retranslate();
    // Set after retranslate, whose on_acceptance_clicked call sets the button text; both controls
    // stay disabled until enableAccept runs.
    m_btnClose->setEnabled(false);
    m_acceptance->setChecked(false);
    m_acceptance->setEnabled(false);

    connect(m_tracker, &TTrackSlider::sliderAtEnd, this, &TLicenseViewer::enableAccept);
    // Connected before setSlider so that its immediate check can already reach enableAccept.
    m_tracker->setSlider(m_textView->verticalScrollBar());

    // Only a page that came over HTTPS is shown; anything else gets the resource copy.
    if (address.scheme() != QLatin1String("https")) {
        // Deferred, so documentReady is emitted after the constructor has returned and a caller
        // can already be connected to it.
        QTimer::singleShot(0, this, [this] { showDocument(readFileBytes(m_fallback)); });
        return;
    }
    connect(m_manager, &QNetworkAccessManager::finished, this, &TLicenseViewer::network_finished);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, TProgramVersion::instance()->userAgent());
    // This policy refuses a redirect from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->get(request);
    connect(m_reply.data(), &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Once more than maximumPageBytes have arrived the reply is aborted; finished then reports
        // an error and the resource copy is shown.
        if (received > maximumPageBytes && m_reply)
            m_reply->abort();
    });
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, &TLicenseViewer::downloadTimedOut);
    m_timeout->start(g_downloadTimeoutMs);
    m_textView->setPlaceholderText(tr("Loading...  Press Esc to show the copy supplied with the program."));
}

TLicenseViewer::~TLicenseViewer()
{
    if (m_reply)
        m_reply->abort();
}

bool TLicenseViewer::showAgreement(int kind, QWidget *parent)
{
    // exec runs an event loop in which the parent may delete the dialog, so the QPointer tells
    // whether it still exists before deleteLater.
    QPointer<TLicenseViewer> viewer = new TLicenseViewer(kind, parent);
    const bool accepted = viewer->exec() == QDialog::Accepted;
    if (viewer)
        viewer->deleteLater();
    return accepted;
}

void TLicenseViewer::retranslate()
{
    m_heading->setText(m_kind == PrivacyPolicy ? tr("Privacy policy") : tr("License agreement"));
    m_label->setText(
        tr("Please read through the agreement to enable the acceptance box and button.  Use the scroll bar to move down."));
    m_acceptance->setText(tr("I accept the terms and conditions of this agreement."));
    on_acceptance_clicked();
}

void TLicenseViewer::network_finished(QNetworkReply *reply)
{
    // Every reply is released, including one that arrives after a document is already on screen.
    reply->deleteLater();
    // A document is shown only once, so a late reply changes nothing.
    if (m_documentShown)
        return;
    m_timeout->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QByteArray bytes;
    // Reads one byte more than the cap, so an oversized body shows up: with a cap of N, reading
    // N+1 bytes selects the fallback.
    if (reply->error() == QNetworkReply::NoError && status == 200)
        bytes = reply->read(maximumPageBytes + 1);
    // A failed, non-200 or empty reply also gets the resource copy.
    if (bytes.isEmpty() || bytes.size() > maximumPageBytes)
        bytes = readFileBytes(m_fallback);
    showDocument(bytes);
}

void TLicenseViewer::cancelDownload()
{
    downloadTimedOut();
}

void TLicenseViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_documentShown) {
        cancelDownload();
        event->accept();
        return;
    }
    TVelnorForm::keyPressEvent(event);
}

void TLicenseViewer::downloadTimedOut()
{
    if (m_reply)
        m_reply->abort(); // finished follows with an error: the resource copy is shown
    else if (!m_documentShown)
        showDocument(readFileBytes(m_fallback));
}

void TLicenseViewer::showDocument(const QByteArray &bytes)
{
    m_documentShown = true;
    m_textView->setHtml(QString::fromUtf8(bytes));
    // Deferred so that layout has set the scroll bar's range before the short-text test.
    QTimer::singleShot(0, this, &TLicenseViewer::checkShortDocument);
    emit documentReady();
}

void TLicenseViewer::checkShortDocument()
{
    // A text that needs no scrolling has been read once it is shown laid out in the window.
    if (m_documentShown && isVisible() && m_textView->verticalScrollBar()->maximum() <= 0)
        enableAccept();
}

void TLicenseViewer::showEvent(QShowEvent *event)
{
    TVelnorForm::showEvent(event);
    // A document set before the dialog became visible failed the isVisible test, so the check is
    // repeated once it is shown.
    QTimer::singleShot(0, this, &TLicenseViewer::checkShortDocument);
}

void TLicenseViewer::enableAccept()
{
    // Later calls change nothing; focus moves to the checkbox so the keyboard user can tick it at
    // once.
    if (m_acceptance->isEnabled())
        return;
    m_acceptance->setEnabled(true);
    m_acceptance->setFocus();
    m_btnClose->setEnabled(true);
}

void TLicenseViewer::on_acceptance_clicked()
{
    m_btnClose->setText(m_acceptance->isChecked() ? tr("I accept") : tr("Close"));
}

void TLicenseViewer::on_btnClose_clicked()
{
    // Accepting makes exec return Accepted, which showAgreement turns into true.
    if (m_acceptance->isChecked()) {
        accept();
        return;
    }
    // Declining the question keeps the dialog open for another try.
    if (!askQuestion(tr("You have not accepted the agreement and you will NOT be able to use the software without "
                        "accepting the agreement.\n\nAre you sure you wish to close?")))
        return;
    showError(tr("You have not accepted the agreement."), true);
    // Rejection makes showAgreement return false.
    reject();
}
