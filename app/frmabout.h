#pragma once
// The about window: the program's name and version, the database and content versions of the main
// connection, the school's content packs on the cloud and the copyright, in white over the splash
// picture; modal and of fixed size.
#include "ui/velnorform.h"

#include <QPixmap>

class QCloseEvent;
class QLabel;
class QPaintEvent;

class TfrmAbout : public TVelnorForm
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
    ~TfrmAbout() override;

    void retranslate() override;

    // The content-options lines (the loaded options' descriptions) and "Content packs: %1", joined
    // by line breaks; shown only for the cloud database.
    static QString contentOptionsText(const QStringList &optionDescriptions, const QString &contentPackNames);

    QLabel *labelVersion = nullptr;
    QLabel *labelDBVersion = nullptr;
    QLabel *labelContentOptions = nullptr;
    QLabel *labelCopyright = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    // The picture is painted over whatever background the style sheet gives every dialog.
    void paintEvent(QPaintEvent *e) override;

private:
    int m_databaseVersion = -1;
    int m_contentVersion = -1;
    QString m_contentOptions;
    QPixmap m_picture;
};
