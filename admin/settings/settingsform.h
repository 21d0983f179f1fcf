#pragma once
// The frame the program-wide settings forms share: a fixed dialog with a "heading1" caption, a Help
// button (shown only when help is installed) and a body layout below them.
#include "adminframework/adminids.h"
#include "app/adminform.h"

#include <QSqlDatabase>

class QLabel;
class QToolButton;
class QVBoxLayout;

class TSettingsForm : public TAdminForm
{
    Q_OBJECT
public:
    TSettingsForm(int formId, QObject *owner, QWidget *parent, const char *uiContext, const char *caption,
                  const QString &helpPage);
    ~TSettingsForm() override;

    void retranslate() override;
    QString helpPage() const { return m_helpPage; }
    // The session's main connection, or the default one when the form has no session.
    QSqlDatabase connection() const;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;

public slots:
    void showHelpPage();

protected:
    // Gives the form the width and the height its wrapped texts need at that width.
    void fitToContents(int width);
    QVBoxLayout *body = nullptr;

private:
    const char *m_uiContext;
    const char *m_caption;
    QString m_helpPage;
};
