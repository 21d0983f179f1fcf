#pragma once
// Asks the user to choose one or several entries from a list of numbered names.
#include <QList>
#include <QString>

#include "core/inttext.h"
#include "ui/velnorform.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TListWidget;

class TfrmInputList : public TVelnorForm
{
    Q_OBJECT
public:
    TfrmInputList(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                  const QString &instructions, bool multiple);

    // The chosen value, or -1 when the dialog was left without a choice.
    static int selectOne(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                         const QString &instructions, int minimumWidth = 400, int minimumHeight = 300);
    // The chosen values, or an empty list.
    static QList<int> selectMany(QWidget *parent, const QList<TIntText> &items, const QString &caption,
                                 const QString &instructions, int minimumWidth = 400, int minimumHeight = 300);

    void retranslate() override;

    TListWidget *listBox() const { return m_listBox; }
    QPushButton *okButton() const { return m_btnOk; }
    QLabel *captionLabel() const { return m_windowCaption; }
    QLabel *instructionsLabel() const { return m_lblInstructions; }

public slots:
    void on_btnOk_clicked();

private:
    QLabel *m_windowCaption = nullptr;
    QLabel *m_lblInstructions = nullptr;
    TListWidget *m_listBox = nullptr;
    QPushButton *m_btnOk = nullptr;
};
