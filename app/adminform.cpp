#include "app/adminform.h"

#include "records/appsession.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace {
// The type travels through queued connections and QVariant in signal spies.
const int adminFormMetaType = qRegisterMetaType<TAdminForm *>("TAdminForm*");
} // namespace

TAdminForm::TAdminForm(int formId, QObject *owner, QWidget *parent, Qt::WindowFlags flags)
    : TVelnorShowForm(parent, flags), formId(formId), m_owner(owner)
{
    Q_UNUSED(adminFormMetaType)
}

TAdminForm::TAdminForm(int formId, QWidget *parent, Qt::WindowFlags flags) : TAdminForm(formId, nullptr, parent, flags)
{
}

TAdminForm::~TAdminForm() = default;

TAppSession *TAdminForm::session() const
{
    return qobject_cast<TAppSession *>(m_owner.data());
}

bool TAdminForm::event(QEvent *e)
{
    // The base places the window on Show by its size: the layout must have given it one first.
    if (e->type() == QEvent::Show && layout())
        layout()->activate();
    return TVelnorShowForm::event(e);
}

void TAdminForm::closeEvent(QCloseEvent *e)
{
    // The session keeps no connection into a form that is finishing (it may be deleted next).
    if (m_owner)
        QObject::disconnect(m_owner, nullptr, this, nullptr);
    TVelnorShowForm::closeEvent(e);
}

void TAdminForm::repositionAdmin()
{
    if (layout())
        layout()->activate();
    adjustSize();
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int frameWidth = frame.width() - client.width();
    const int frameHeight = frame.height() - client.height();
    QScreen *where = screen();
    if (!where)
        where = QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    const int width = qMin(frame.width(), available.width() - 40);
    const int height = qMin(frame.height(), available.height() - 40);
    resize(width - frameWidth, height - frameHeight);
    const int x = available.left() + 20 + (available.width() - 40 - width) / 2;
    const int y = available.top() + 20 + (available.height() - 40 - height) / 2;
    move(qMax(x, available.left()), qMax(y, available.top()));
}
