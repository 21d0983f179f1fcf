#pragma once
// The flat list of library questions shown by the administration: type icon, a lock for questions
// that cannot be edited, the rich description and the rating numbers. It never edits anything; its
// owner gives it (number, description) pairs and reads the selection through TTreeWidget.
#include "core/inttext.h"
#include "uiwidgets/ttreewidget.h"

#include <QIcon>

class THtmlDelegate;
class TIconDelegate;

class TContentQuestionsWidget : public TTreeWidget
{
    Q_OBJECT
public:
    enum Column { colType = 0, colLocked = 1, colQuestion = 2, colLevel = 3 };

    explicit TContentQuestionsWidget(QWidget *parent = nullptr);
    ~TContentQuestionsWidget() override;

    // Header texts, widths and whether the Locked column shows; owners call it right after construction.
    void setupColumns(bool showLocked);
    void retranslateColumns();
    // One row per pair, in order; every number names a question of the process-wide catalogue.
    void setQuestions(const TIntTextList &questions);

public slots:
    void sectionResized(int logicalIndex, int oldSize, int newSize);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QIcon m_lockIcon;
    THtmlDelegate *m_htmlDelegate = nullptr;
    TIconDelegate *m_iconDelegate = nullptr;
};
