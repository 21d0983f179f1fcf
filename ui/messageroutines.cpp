/*
 * Builds every modal box the program shows and decides what text each box carries. The free
 * functions first hide the shared progress window. They then pick text and details from the
 * caller's text and a task result, treat only the program's own HTML as rich text, add the contact
 * and close sentences to error texts, and run the box with exec(). After a fatal error box closes,
 * the installed quit handler runs, or else the application quits. IMessageRoutines finds the
 * parent and title from its owner widget and forwards to the free functions.
 */
#include "ui/messageroutines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include "ui/buttonimages.h"
#include "ui/progressform.h"
#include "ui/uiutils.h"

#include "core/programsettings.h"

QString messageProgramName()
{
    return TProgramSettings::instance()->programName();
}

bool messageContactInstructor()
{
    // Set while the program runs on a network server or cloud database.
    return TProgramSettings::instance()->contactInstructorOnError;
}

namespace velnor::ui {

namespace {
std::function<void()> &fatalQuitHandler()
{
    // Empty until setFatalQuitHandler installs one; while it is empty, showTaskErrorBox falls back
    // to QCoreApplication::quit().
    static std::function<void()> handler;
    return handler;
}

void hideProgressBeforeBox()
{
    // hideNow rather than hide: it also stops a delayed show of the progress window from bringing
    // it back over the box, until a later task allows showing again.
    if (TProgressForm::exists())
        TProgressForm::shared()->hideNow();
}
} // namespace

void setFatalQuitHandler(std::function<void()> handler)
{
    fatalQuitHandler() = std::move(handler);
}

// Three cases, tested in order. No error keeps the caller's text and gives no details. An empty
// caller text or a soft error shows the result's own message and details and marks them as coming
// from the result. Any other code keeps the caller's text and puts the result's full text in the
// details. For example, "Could not save." with such an error shows that sentence, with the
// result's full text under the details button.
MessageSelection selectMessage(const QString &callerText, const TTaskResult &result)
{
    MessageSelection s;
    if (result.code == TTaskResult::etNoError) {
        s.text = callerText;
    } else if (callerText.isEmpty() || result.code == TTaskResult::etSoftError) {
        s.text = result.message;
        s.details = result.details;
        s.fromResult = true;
    } else {
        s.text = callerText;
        s.details = result.fullText();
    }
    return s;
}

// Only the first 16 characters of the trimmed, lower-cased text are tested for a document start.
// Otherwise the text is rich if it contains a closing </body>, or both an opening and a closing
// link tag. "See <a href='x'>help</a>" is rich; "a < b" is plain.
bool isProgramRichText(const QString &text)
{
    const QString head = text.trimmed().left(16).toLower();
    if (head.startsWith(QLatin1String("<html")) || head.startsWith(QLatin1String("<!doctype"))
        || head.startsWith(QLatin1String("<qt")))
        return true;
    return text.contains(QLatin1String("</body>"))
        || (text.contains(QLatin1String("<a")) && text.contains(QLatin1String("</a")));
}

QString errorBoxText(const QString &text, bool rich, bool fatal, bool contact, const QString &programName)
{
    const QString contactSentence =
        QCoreApplication::translate("IMessageRoutines", "Please contact your instructor if the problem persists.");
    const QString closeSentence =
        QCoreApplication::translate("IMessageRoutines", "%1 will now close.").arg(programName);
    QString out = text;
    // body stays -1 for plain text and for rich text without </body> (rich only because of its
    // link), so both get blank lines; showTaskErrorBox turns those into <br> when a link is
    // present.
    const int body = rich ? out.indexOf(QLatin1String("</body>")) : -1;
    // For plain "Disk full." with contact and fatal set and program name P, the result is "Disk
    // full.", a blank line, the contact sentence, a blank line, then "P will now close.".
    if (body < 0) {
        if (contact)
            out += QStringLiteral("\n\n") + contactSentence;
        if (fatal)
            out += QStringLiteral("\n\n") + closeSentence;
    } else {
        // Both go in just before </body>; the contact sentence is inserted last so it comes first.
        if (fatal)
            out.insert(body, QStringLiteral("<br/><br/>") + closeSentence.toHtmlEscaped());
        // Escaped so that a translated sentence or program name containing < or & shows literally
        // inside the HTML.
        if (contact)
            out.insert(body, QStringLiteral("<br/><br/>") + contactSentence.toHtmlEscaped());
    }
    return out;
}

} // namespace velnor::ui

using namespace velnor::ui;

// ---------------------------------------------------------------------------------------------
// TMessageBox and its copy button

TMessageBox::TMessageBox(QWidget *parent) : QMessageBox(parent)
{
    // Boxes built on this class often show server or driver texts: plain unless a caller asks.
    setTextFormat(Qt::PlainText);
}

// Acts only when the minimum and maximum widths are equal, that is, when the width is fixed. The
// maximum is lifted in both directions, and the minimum width becomes at least 300 while the
// minimum height is kept.
void unfixMessageBoxWidth(QWidget *widget)
{
    if (widget && widget->minimumWidth() == widget->maximumWidth()) {
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget->setMinimumSize(qMax(widget->minimumWidth(), 300), widget->minimumHeight());
    }
}

bool TMessageBox::event(QEvent *e)
{
    // The base handler runs first, so whatever size it settles on for a resize, a show or a layout
    // request is loosened again afterwards.
    const bool result = QMessageBox::event(e);
    switch (e->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest: {
        unfixMessageBoxWidth(this);
        const auto buttons = findChildren<QAbstractButton *>();
        // Each button is pinned to its own size hint, so widening the box does not stretch the
        // buttons.
        for (QAbstractButton *b : buttons)
            b->setFixedWidth(b->sizeHint().width());
        break;
    }
    default:
        break;
    }
    return result;
}

TMessageBoxCopyButton::TMessageBoxCopyButton(const QString &textToCopy, const QString &caption, QMessageBox *box)
    : QPushButton(caption, box), m_text(textToCopy)
{
    // With the action role the button sits among the box's buttons without being one of its
    // standard answers.
    if (box)
        box->addButton(this, QMessageBox::ActionRole);
    // The box closes on any of its buttons; this one must leave it open.
    disconnect(this, &QAbstractButton::clicked, nullptr, nullptr);
    connect(this, &QAbstractButton::clicked, this, &TMessageBoxCopyButton::clicked);
}

void TMessageBoxCopyButton::clicked()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_text);
}

// ---------------------------------------------------------------------------------------------
// Static routines

bool openExternalAddress(QWidget *parent, const QUrl &url)
{
    // The warning repeats the address as text so the user can copy it from the box; a false result
    // tells the caller that nothing opened.
    if (QDesktopServices::openUrl(url))
        return true;
    showWarningBox(parent, QString(),
                   QCoreApplication::translate("IMessageRoutines",
                                               "This address could not be opened: no web browser or other program "
                                               "for it is set up on this computer. You can open it on another "
                                               "computer:\n\n%1")
                       .arg(url.toString()));
    return false;
}

namespace {

// Links in a box's text open through openExternalAddress, so that a desktop that cannot open them
// says so instead of doing nothing.
void routeBoxLinks(QMessageBox &box)
{
    // qt_msgbox_label is the object name of the label in which QMessageBox shows its text; without
    // that label the box keeps its default link handling.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->setOpenExternalLinks(false);
    // The box is the connection's context, so the lambda's reference to the box is never used
    // after the box is gone.
    QObject::connect(label, &QLabel::linkActivated, &box,
                     [&box](const QString &link) { openExternalAddress(&box, QUrl(link)); });
}

QMessageBox::StandardButton runSimpleBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                         const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(isProgramRichText(text) ? Qt::RichText : Qt::PlainText);
    box.setDefaultButton(defaultButton);
    routeBoxLinks(box);
    // exec() returns the standard button that was pressed, which is why the result can be cast
    // back to StandardButton.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

bool askQuestionBox(QWidget *parent, const QString &title, const QString &text,
                    QMessageBox::StandardButton defaultButton)
{
    hideProgressBeforeBox();
    // Questions carry the warning icon, and the header defaults defaultButton to No, so Enter
    // alone does not confirm.
    return runSimpleBox(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                        defaultButton)
        == QMessageBox::Yes;
}

void showInformationBox(QWidget *parent, const QString &title, const QString &text)
{
    hideProgressBeforeBox();
    runSimpleBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void showWarningBox(QWidget *parent, const QString &title, const QString &text)
{
    hideProgressBeforeBox();
    runSimpleBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool questionBoxWithDetails(QWidget *parent, const QString &title, const QString &text,
                            const TTaskResult &result, const QString &yesText, const QString &noText,
                            QMessageBox::StandardButton defaultButton, const QString &iconImagePath)
{
    hideProgressBeforeBox();
    const MessageSelection s = selectMessage(text, result);
    hideProgressBeforeBox();
    TMessageBox box(parent);
    box.setWindowTitle(title);
    // Rich only when the text is the caller's own HTML; text taken from the result is always
    // plain.
    box.setTextFormat(!s.fromResult && isProgramRichText(s.text) ? Qt::RichText : Qt::PlainText);
    box.setText(s.text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(defaultButton);
    // A given image path replaces the standard question icon, loaded for the box's device pixel
    // ratio.
    if (!iconImagePath.isEmpty())
        box.setIconPixmap(loadPixmapForRatio(iconImagePath, devicePixelRatioOf(&box)));
    else
        box.setIcon(QMessageBox::Question);
    if (!s.details.isEmpty())
        box.setDetailedText(s.details);
    if (!yesText.isEmpty())
        box.button(QMessageBox::Yes)->setText(yesText);
    if (!noText.isEmpty())
        box.button(QMessageBox::No)->setText(noText);
    routeBoxLinks(box);
    return box.exec() == QMessageBox::Yes;
}

void showErrorBox(QWidget *parent, const QString &title, const QString &text, bool fatal)
{
    showTaskErrorBox(parent, title, text, TTaskResult(), fatal);
}

void showTaskErrorBox(QWidget *parent, const QString &title, const QString &text, const TTaskResult &result,
                      bool fatal)
{
    hideProgressBeforeBox();
    // A cancellation the user chose needs no box unless it is fatal; the progress window has been
    // hidden either way.
    if (result.code == TTaskResult::etUserCancelled && !fatal)
        return;
    const MessageSelection s = selectMessage(text, result);
    // Texts from a driver, a server or a file are never interpreted as HTML.
    const bool rich = !s.fromResult && isProgramRichText(s.text);
    QString shown = errorBoxText(s.text, rich, fatal, messageContactInstructor(), messageProgramName());

    hideProgressBeforeBox();
    TMessageBox box(parent);
    box.setWindowTitle(title);
    // Links need rich text plus mouse and keyboard access, and such text may still hold plain line
    // breaks from errorBoxText, so they become <br> first.
    if (rich && shown.contains(QLatin1String("<a")) && shown.contains(QLatin1String("</a"))) {
        shown.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        box.setTextFormat(Qt::RichText);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                    | Qt::LinksAccessibleByKeyboard);
    } else {
        box.setTextFormat(rich ? Qt::RichText : Qt::PlainText);
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    box.setText(shown);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    if (!s.details.isEmpty()) {
        box.setDetailedText(s.details);
        // The copied text is the shown text, with any contact and close sentences, followed by the
        // details; the box owns the button as its parent.
        new TMessageBoxCopyButton(shown + QLatin1Char('\n') + s.details,
                                  QCoreApplication::translate("IMessageRoutines", "Copy Details to Clipboard..."),
                                  &box);
    }
    box.setIcon(fatal ? QMessageBox::Critical : QMessageBox::Warning);
    routeBoxLinks(box);
    box.exec();
    // Runs only after exec() returns, so the user has closed the box before the program quits.
    if (fatal) {
        if (fatalQuitHandler())
            fatalQuitHandler()();
        else
            QCoreApplication::quit();
    }
}

// ---------------------------------------------------------------------------------------------
// IMessageRoutines

QWidget *IMessageRoutines::messageParent() const
{
    // Walks up past hidden widgets but stops at the last one that has no parent, so a hidden
    // top-level owner is still returned rather than null.
    QWidget *w = owner;
    while (w && w->isHidden() && w->parentWidget())
        w = w->parentWidget();
    return w;
}

QString IMessageRoutines::messageTitle() const
{
    QWidget *w = messageParent();
    if (!w)
        return QString();
    const QString title = w->windowTitle();
    return title.isEmpty() ? messageProgramName() : title;
}

bool IMessageRoutines::askQuestion(const QString &text, QMessageBox::StandardButton defaultButton) const
{
    return askQuestionBox(messageParent(), messageTitle(), text, defaultButton);
}

// The Titled variants differ only in taking the title from the caller instead of from
// messageTitle().
bool IMessageRoutines::askQuestionTitled(const QString &title, const QString &text,
                                         QMessageBox::StandardButton defaultButton) const
{
    return askQuestionBox(messageParent(), title, text, defaultButton);
}

void IMessageRoutines::showInformation(const QString &text) const
{
    showInformationBox(messageParent(), messageTitle(), text);
}

void IMessageRoutines::showInformationTitled(const QString &title, const QString &text) const
{
    showInformationBox(messageParent(), title, text);
}

void IMessageRoutines::showWarning(const QString &text) const
{
    showWarningBox(messageParent(), messageTitle(), text);
}

void IMessageRoutines::showWarningTitled(const QString &title, const QString &text) const
{
    showWarningBox(messageParent(), title, text);
}

void IMessageRoutines::showError(const QString &text, bool fatal) const
{
    showTaskErrorBox(messageParent(), messageTitle(), text, TTaskResult(), fatal);
}

void IMessageRoutines::showErrorTitled(const QString &title, const QString &text, bool fatal) const
{
    showTaskErrorBox(messageParent(), title, text, TTaskResult(), fatal);
}

void IMessageRoutines::showTaskError(const QString &text, const TTaskResult &result, bool fatal) const
{
    showTaskErrorBox(messageParent(), messageTitle(), text, result, fatal);
}

void IMessageRoutines::showTaskErrorTitled(const QString &title, const QString &text, const TTaskResult &result,
                                           bool fatal) const
{
    showTaskErrorBox(messageParent(), title, text, result, fatal);
}
