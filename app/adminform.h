#pragma once
// The base of every administration form: the main window keeps them as a stack beside itself, and
// refreshes the session (or asks for a new sign-in) when one finishes.
#include "ui/velnorform.h"

class TAdminForm : public TVelnorShowForm
{
    Q_OBJECT
public:
    TAdminForm(int formId, QWidget *parent, Qt::WindowFlags flags = Qt::Window);
    ~TAdminForm() override;

    // The status bar's text while the form is on top.
    virtual QString copyrightText() const { return QString(); }

    const int formId;
    bool deleteWhenFinished = true;
    // The form changed what a sign-in decides (the security settings): a new sign-in follows.
    bool needsRestart = false;

signals:
    void showAdmin(int formId, qulonglong showPage, int currentNum);
    void showAdminForm(TAdminForm *form, bool needsConnect);
    void showCopyright();
};
