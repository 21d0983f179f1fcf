#pragma once
// One library extract usage of a question (what it plays, shows, or compares the answer with) as a
// details line: the file and range of the chosen extract, or why there is none.
#include <QWidget>

class QLabel;
class TAppSession;
class TContentQuestion;

class TContentExtractedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TContentExtractedWidget(QWidget *parent = nullptr);
    ~TContentExtractedWidget() override;

    void setExtract(TAppSession *session, TContentQuestion *question, int usage, int choiceIndex);
    void refresh();
    int usage() const { return m_usage; }
    QString detailsText() const;

    bool allowSelect = true;
    QLabel *extractDetails = nullptr;

signals:
    void extractSelected();

private:
    TAppSession *m_session = nullptr;
    TContentQuestion *m_question = nullptr;
    int m_usage = 0;
    int m_choiceIndex = 0;
};
