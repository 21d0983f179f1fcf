/*
 * Lets the signed-in user edit their own record through a TEditUser set to efOwnDetails. The
 * constructor reads the user by number, by default from the main connection. If that read fails,
 * it shows an error and sets m_readFailed, and execute then never runs the dialog. There is no OK
 * button: closeEvent copies the editor into m_user and writes the record in one transaction,
 * together with any new password from the editor's button. A failed write restores the record's
 * save state and the cached auto-password before asking whether to leave anyway.
 */
#include "admin/users/changedetails.h"

#include "admin/users/edituser.h"
#include "admin/users/mustchangepassword.h"
#include "core/programsettings.h"
#include "database/dbconstants.h"
#include "database/sqlquery.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

TfrmChangeDetails::TfrmChangeDetails(int userNum, QWidget *parent)
    : TfrmChangeDetails(userNum, parent, QSqlDatabase::database(mainConnectionName, false))
{
}

TfrmChangeDetails::TfrmChangeDetails(int userNum, QWidget *parent, const QSqlDatabase &connection)
    : TVelnorForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                              | Qt::WindowCloseButtonHint),
      m_connection(connection)
{
    setObjectName(QStringLiteral("frmChangeDetails"));
    // The window title is left blank because the heading label carries the caption.
    setWindowTitle(QStringLiteral(" "));
    resize(619, 830);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("windowCaption"));
    m_caption->setProperty("style", QStringLiteral("heading1"));
    column->addWidget(m_caption);
    m_editUser = new TEditUser(this);
    m_editUser->setObjectName(QStringLiteral("editUser"));
    m_editUser->setMinimumWidth(450);
    m_editUser->removeMargins();
    // The form type is set before any database exists. setDatabase sets it again once the
    // connection decides whether the cloud-only rows show.
    m_editUser->setFormType(efOwnDetails);
    column->addWidget(m_editUser, 1);
    // There is no OK or Cancel button: the dialog says that closing it saves.
    m_closeNote = new QLabel(this);
    m_closeNote->setObjectName(QStringLiteral("labelSavesOnClose"));
    m_closeNote->setWordWrap(true);
    column->addWidget(m_closeNote);
    QMetaObject::connectSlotsByName(this);
    applyTexts();

    m_user.userNum = userNum;
    TUserList list;
    TTaskResult result;
    // The read counts only if the load succeeds and m_user then carries the asked number and a
    // non-empty login name. A number of zero or below never reaches the database.
    if (userNum > 0 && list.load(result, connection, 0, false, TUser::AllParts, &m_user)
        && m_user.userNum == userNum && !m_user.loginName.isEmpty()) {
        // setDatabase comes first because it fills the combos and the class list, and loadUser
        // selects combo entries by value and looks classes up in that list.
        m_editUser->setDatabase(connection);
        m_editUser->loadUser(m_user);
    } else {
        // An empty editor must never be saved over the stored user: the dialog ends after the box.
        m_readFailed = true;
        // A load that reported no error but failed the checks above gets a not-found message, so
        // the error box always names a cause.
        if (result.isOk())
            result.set(tr("User %1 was not found.").arg(userNum), TTaskResult::etDatabaseError, QString());
        showTaskError(tr("We couldn't read your user details."), result);
    }
}

TfrmChangeDetails::~TfrmChangeDetails() = default;

void TfrmChangeDetails::execute(int userNum, QWidget *parent)
{
    QPointer<TfrmChangeDetails> dialog = new TfrmChangeDetails(userNum, parent);
    if (!dialog->readFailed())
        dialog->exec();
    if (dialog)
        dialog->deleteLater();
}

void TfrmChangeDetails::retranslate()
{
    applyTexts();
    // applyTexts covers only this dialog's own labels; the editor refills its own texts and
    // combos.
    m_editUser->retranslate();
}

void TfrmChangeDetails::applyTexts()
{
    m_caption->setText(QCoreApplication::translate("frmChangeDetails", "Change your details"));
    m_closeNote->setText(tr("Your changes are saved when you close this window.  Names you change are stored in "
                            "capital letters."));
}

void TfrmChangeDetails::on_editUser_changePasswordClicked()
{
    // The new password goes into this dialog's record only; it is stored when the dialog closes.
    if (TfrmMustChangePassword::execute(m_connection, m_user, efChangePassword, false, this))
        m_editUser->disableChangePassword();
}

bool TfrmChangeDetails::validateAndStore()
{
    // Passing true lets the editor move focus to the field that failed.
    const QString message = m_editUser->validate(true);
    if (!message.isEmpty()) {
        showWarning(message);
        return false;
    }
    // The editor stores names in capitals. A name the user left as it was keeps its stored letters, so
    // that closing the dialog without a change rewrites nothing ("Ada" stays "Ada").
    struct Name
    {
        QString TUser::*field;
        const char *edit;
    };
    static const Name names[] = {{&TUser::loginName, "leLoginName"},
                                 {&TUser::firstName, "leFirstName"},
                                 {&TUser::lastName, "leLastName"}};
    // Holds each untouched field's original text, so m_user can be put back once saveUser has
    // compared against the upper-cased form.
    QList<QPair<QString TUser::*, QString>> untouched;
    for (const Name &name : names) {
        // Finds the editor's fields by object name, so these strings must match the names given in
        // TEditUser::buildWidgets.
        const QLineEdit *edit = m_editUser->findChild<QLineEdit *>(QLatin1String(name.edit));
        const QString stored = m_user.*name.field;
        // For example, stored "Ada " and field text "Ada" compare equal after trimming. The field
        // is set to "ADA" for the save and back to "Ada " afterwards.
        if (edit && edit->text().trimmed() == stored.trimmed()) {
            untouched.append({name.field, stored});
            m_user.*name.field = stored.trimmed().toUpper();  // what the editor writes: no change to mark
        }
    }
    m_editUser->saveUser(m_user);
    for (const auto &name : qAsConst(untouched))
        m_user.*name.first = name.second;
    return true;
}

void TfrmChangeDetails::closeEvent(QCloseEvent *event)
{
    // Nothing was loaded, so closing writes nothing.
    if (m_readFailed) {
        event->accept();
        return;
    }
    // A validation message keeps the window open, and the user fixes the field it points to.
    if (!validateAndStore()) {
        event->ignore();
        return;
    }
    // With no field marked changed, closing writes nothing and opens no transaction.
    if (!m_user.isChanged()) {
        event->accept();
        return;
    }
    // Snapshots the record's save flags and the cached auto-password, because a failed transaction
    // must leave both as they were before this attempt.
    const TUser::SaveState before = m_user.saveState();
    TProgramSettings *settings = TProgramSettings::instance();
    const QString autoPasswordBefore = settings->userAutoPasswordEnc;
    TTaskResult result;
    QString failure;
    {
        TTransaction transaction(m_connection);
        TSqlQuery query(m_connection);
        // The pending password is copied before save runs, so the auto-password step uses the text
        // as it stood when the attempt began.
        const QString password = m_user.newPassword;
        if (!m_user.save(result, query))
            failure = tr("We couldn't save your user details.");
        else if (!password.isEmpty() && !settings->setUserAutoPassword(result, m_connection, password))
            failure = tr("We couldn't write your program user details.");
        else if (!transaction.commit(result))
            failure = tr("We couldn't commit your user details.");
    }
    if (failure.isEmpty()) {
        event->accept();
        return;
    }
    // Rolled back: the record keeps its edits (and a changed password) for another try.
    m_user.restoreSaveState(before);
    settings->userAutoPasswordEnc = autoPasswordBefore;
    showTaskError(failure, result);
    if (askQuestion(tr("Your details have not been saved.\n\nDo you want to close without saving them?")))
        event->accept();
    else
        event->ignore();
}

void TfrmChangeDetails::showEvent(QShowEvent *event)
{
    if (QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QRect inner = geometry();
        const QRect outer = frameGeometry();
        // Measures the window frame as the gap between the outer and inner geometry on each side.
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        // Only shrinks the window to fit the screen. For example, with 768 pixels of available
        // height and 30 plus 8 of frame, the designed 830 becomes 730, while a width of 619 stays
        // if the screen is wider.
        resize(qMin(available.width() - frame.left() - frame.right(), width()),
               qMin(available.height() - frame.top() - frame.bottom(), height()));
    }
    TVelnorForm::showEvent(event);
}
