#pragma once
// The chooser of the library file or extract that one usage of a library question (or of one of its
// choices) plays or shows: the library files of the usage's content type grouped by composer, with their
// further extracts, filtered by a delayed search. Closing the window commits the current row; a
// double-click or Return in the list chooses a row and closes it.
#include "ui/velnorform.h"

#include <QIcon>
#include <memory>

class QLabel;
class TAppSession;
class TContentQuestion;
class TContentSearch;
class TLineEdit;
class TPlayControls;
class TTreeWidget;

class TExtractSelectForm : public TVelnorForm
{
    Q_OBJECT
public:
    enum RowKind { rkComposer = 1, rkFile = 2, rkExtract = 3 };

    // listedAny: whether the tree holds a row (the creator runs the dialog only then).
    TExtractSelectForm(TAppSession *session, TContentQuestion *question, int usage, const QString &searchText,
                       bool &listedAny, int choiceIndex, QWidget *parent);
    ~TExtractSelectForm() override;

    void fillTree();
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    TPlayControls *playControls = nullptr;
    QLabel *labelSearch = nullptr;
    TLineEdit *search = nullptr;
    TTreeWidget *fileTree = nullptr;
    QLabel *labelHowToChoose = nullptr;

public slots:
    void on_search_textEditedDelayed();
    void on_playControls_playClicked();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAppSession *m_session;
    TContentQuestion *m_question;
    int m_usage;
    int m_choiceIndex;
    int m_contentType;
    QIcon m_typeIcon;
    std::unique_ptr<TContentSearch> m_search;
    int m_startKind = 0;
    int m_startExtract = 0;
};
