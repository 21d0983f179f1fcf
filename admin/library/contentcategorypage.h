#pragma once
// The editor of the library question categories: a list, a name field, insert and delete. Supplied
// categories (numbers below 1000000) are read-only; names are unique ignoring letter case.
#include "adminframework/adminformgeneric.h"
#include "adminframework/adminpage.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TContentCategory;
class TContentCategoryList;
class TListWidget;

class TAdminContentCategoryPage : public TAdminPage
{
    Q_OBJECT
public:
    TAdminContentCategoryPage(int pageId, QObject *owner, QWidget *parent);
    ~TAdminContentCategoryPage() override;

    // A page with id 32 in a generic admin form whose top bar takes Insert and Delete; returns the page.
    static TAdminContentCategoryPage *createHostForm(QObject *owner, QWidget *parent);
    TAdminFormGeneric *hostForm() const { return m_hostForm; }

    void retranslate() override;
    [[nodiscard]] bool validateAndSave() override;
    int shownNumber() const { return shownNum; }

    TListWidget *list = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnDelete = nullptr;
    QGroupBox *questionDetails = nullptr;
    QLabel *label = nullptr;
    QLineEdit *edtName = nullptr;

signals:
    void categoryRenamed(int categoryNum, const QString &name);
    void categorySelected(TContentCategory *category);

public slots:
    void on_btnInsert_clicked();
    void on_btnDelete_clicked();
    void on_edtName_textEdited(const QString &text);
    void on_list_itemSelectionChanged();
    void refreshList();
    void reselectShown();

private:
    bool saveCategories();
    void updateSelectedNums();
    void updateFromSelection();

    TContentCategoryList *categoryList = nullptr;
    QPointer<TAdminFormGeneric> m_hostForm;
    QList<int> selectedNums;
    int shownNum = 0;
    bool listUpdating = true;
};
