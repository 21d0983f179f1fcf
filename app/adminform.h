#pragma once
// The base of every administration form: the main window keeps them as a stack beside itself, and
// refreshes the session (or asks for a new sign-in) when one finishes.
#include "ui/velnorform.h"

#include <QMetaType>
#include <QPointer>

class TAppSession;

class TAdminForm : public TVelnorShowForm
{
    Q_OBJECT
public:
    // `owner` is the session object whose pages and forms the form serves (may be null); closing
    // the form cuts every connection from the owner to the form.
    TAdminForm(int formId, QObject *owner, QWidget *parent, Qt::WindowFlags flags = Qt::Window);
    TAdminForm(int formId, QWidget *parent, Qt::WindowFlags flags = Qt::Window);
    ~TAdminForm() override;

    // The status bar's text while the form is on top.
    virtual QString copyrightText() const { return QString(); }

    QObject *owner() const { return m_owner; }
    // The owner as the session, null when the owner is something else or gone.
    TAppSession *session() const;

    const int formId;
    bool deleteWhenFinished = true;
    // The form changed what a sign-in decides (the security settings): a new sign-in follows.
    bool needsRestart = false;

signals:
    void showAdmin(int formId, qulonglong showPage, int currentNum);
    void showAdminForm(TAdminForm *form, bool needsConnect);
    void showCopyright();

public slots:
    // Fits the form into the available desktop less 20 pixels on each side and centres it there.
    void repositionAdmin();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<QObject> m_owner;
};

Q_DECLARE_METATYPE(TAdminForm *)
