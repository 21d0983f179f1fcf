#pragma once
// Thin windows around a page or a widget.
//
// TAdminFormGeneric: an administration form hosting one page under a caption (the page's window
// title, or setWindowCaption/setFormTitle) and a Help button. It takes its id and owner from the page,
// forwards the page's showAdmin/showAdminForm/showCopyright as its own, and closes only when the
// page's validateAndSave agrees. A page opened by id provides a creator such as
//
//     TAdminForm *TScoringSystemSettings::createHostForm(int id, QObject *owner, QWidget *parent)
//     {
//         return new TAdminFormGeneric(new TScoringSystemSettings(id, owner, nullptr), parent, adminDialogFlags());
//     }
//
// TAdminFormVelnor: a dialog hosting any widget, run modally (the drill window's sound settings).
#include "adminframework/adminpage.h"
#include "app/adminform.h"
#include "ui/velnorform.h"

#include <QPointer>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

class TAdminFormGeneric : public TAdminForm
{
    Q_OBJECT
public:
    // Takes ownership of `page` (a page without a parent).
    TAdminFormGeneric(TAdminPage *page, QWidget *parent, Qt::WindowFlags flags);
    ~TAdminFormGeneric() override;

    TAdminPage *page() const { return m_page; }
    // Puts a page's tool button into the top bar, after those inserted before and before Help.
    void insertTopBarWidget(QWidget *widget);

    void retranslate() override;
    QString copyrightText() const override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;

public slots:
    void on_btnHelp_clicked();
    void setWindowCaption(const QString &caption);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QPointer<TAdminPage> m_page;
    QVBoxLayout *mainLayout = nullptr;
    QHBoxLayout *horizontalLayoutTop = nullptr;
};

class TAdminFormVelnor : public TVelnorForm
{
    Q_OBJECT
public:
    // Takes ownership of `widget`.
    TAdminFormVelnor(QWidget *widget, QWidget *parent, Qt::WindowFlags flags);
    ~TAdminFormVelnor() override;

    QWidget *widget() const { return m_widget; }
    void retranslate() override {}

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    QPointer<QWidget> m_widget;
    QVBoxLayout *mainLayout = nullptr;
};
