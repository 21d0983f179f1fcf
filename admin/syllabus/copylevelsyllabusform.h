#pragma once
// "Copy Level to Syllabus": chooses the destination syllabus and the new level's name for a copy of
// one level, and checks both before it accepts. It copies nothing; the entries page reads
// destinationSyllabus() and levelName() after exec() returned Accepted. Only the school's own
// syllabi that can be changed (EDITABLE, not a locked import) are offered as destinations.
#include "core/inttext.h"
#include "ui/velnorform.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TAppSession;
class TComboBox;
class TLevelList;
class TSyllabus;
class TSyllabusList;

class TAdminCopyLevelSyllabusForm : public TVelnorForm
{
    Q_OBJECT
public:
    TAdminCopyLevelSyllabusForm(TAppSession *session, const TSyllabus *source, const TLevelList *levels,
                                const QString &topicName, const QString &levelName, QWidget *parent);
    ~TAdminCopyLevelSyllabusForm() override;

    // The syllabi a level of `leaveOut` may be copied into.
    static TIntTextList copyTargets(const TSyllabusList &list, int leaveOut);

    int destinationSyllabus() const;
    QString levelName() const;
    bool checkInput();
    void retranslate() override;

    QLabel *windowCaption = nullptr;
    QToolButton *btnHelp = nullptr;
    QGroupBox *groupBox = nullptr;
    QLabel *syllabus_name_original = nullptr;
    QLabel *topic_name = nullptr;
    QLabel *level_name_original = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    TComboBox *syllabus = nullptr;
    QLabel *number_of_levels = nullptr;
    QLineEdit *level_name = nullptr;
    QPushButton *btnCopy = nullptr;

public slots:
    void on_btnCopy_clicked();
    void on_syllabus_currentIndexChanged();

private:
    TAppSession *m_session = nullptr;
    int m_topicNum = 0;
    QLabel *m_labelSyllabus = nullptr;
    QLabel *m_labelTopic = nullptr;
    QLabel *m_labelLevel = nullptr;
    QLabel *m_labelDestination = nullptr;
    QLabel *m_labelCount = nullptr;
    QLabel *m_labelNewName = nullptr;
};
