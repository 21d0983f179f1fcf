#pragma once
// The modal window in which the result page is shown after an answer. A new window is made for every
// answer; the one result page is lent to it for the time of its modal loop and taken back afterwards.
#include "ui/velnorform.h"

#include <QPointer>

class TResultPageMobile;

class TResultDesktopForm : public TVelnorForm
{
    Q_OBJECT
public:
    // Shows the page modally; true when the student pressed Continue (the loop ended with 1).
    // closable adds a close button to the title bar (closing ends with 0).
    static bool execute(const QString &title, TResultPageMobile *page, bool closable, QWidget *parent);

    TResultDesktopForm(TResultPageMobile *page, bool closable, QWidget *parent);
    ~TResultDesktopForm() override;

    void retranslate() override;
    TResultPageMobile *page() const { return m_page; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<TResultPageMobile> m_page;
};
