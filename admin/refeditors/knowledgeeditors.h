#pragma once
// The editors of the multiple-choice knowledge catalogues: terms (with their original language and
// category) and concepts (whose texts may hold duration markup). Both edit a question and eight
// answers rated 1 (correct) to 4 (outrageous). A supplied row keeps its question and answers fixed (it
// writes its stored texts, which its shown translations must not replace); its ratings stay editable.
#include "admin/refeditors/referenceeditor.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;
class TComboBox;
class TConcept;
class TTerm;

// The question field, the answers group and the instruction, shared by both editors.
class TAnswersEditor : public TReferenceEditor
{
    Q_OBJECT
public:
    TAnswersEditor(int formId, QObject *owner, QWidget *parent);

    QLineEdit *questionField() const { return m_question; }
    QLineEdit *answerField(int i) const { return m_answers[i]; }
    TComboBox *ratingBox(int i) const { return m_ratings[i]; }

protected:
    // Builds the widgets; `extra` goes between the question and the answers.
    void buildAnswers(const QString &questionObjectName, QWidget *extra);
    void retranslateAnswers(const char *context, const QString &questionLabel);
    void showAnswers(const QString (&answers)[8], const int (&ratings)[8], bool answersEditable);
    // Copies the fields into the arrays; true when something differed.
    bool storeAnswers(QString (&answers)[8], int (&ratings)[8]) const;
    QWidget *mainField() const override;

    QLineEdit *m_question = nullptr;
    QLineEdit *m_answers[8] = {};
    TComboBox *m_ratings[8] = {};
    // The texts as put into the fields, to tell an edit from a shown expansion.
    QString m_shown[8];
    class QLabel *m_questionLabel = nullptr;
    QGroupBox *m_answersGroup = nullptr;
    class QLabel *m_instruction = nullptr;
};

class TfrmEditorTerms : public TAnswersEditor
{
    Q_OBJECT
public:
    TfrmEditorTerms(int formId, QObject *owner, QWidget *parent);
    void retranslate() override;

    QRadioButton *languageButton(int code) const;
    QRadioButton *categoryButton(int category) const;

protected:
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("/editors/terms.html"); }
    QList<QPair<int, QString>> rows() const override;
    void showRecord(int number) override;
    QString storeRecord(int number) override;
    int newNumber(TTaskResult &result) override;
    QString createRecord(int number) override;
    bool isEditable(int number) const override;
    QString recordName(int number) const override;
    void markDeleted(int number) override;
    bool hasChanges() const override;
    bool saveRecords(TTaskResult &result, TSqlQuery &query) override;
    bool reloadCatalogue(TTaskResult &result) override;
    QSize firstShowSize() const override { return QSize(906, 640); }

private:
    QGroupBox *m_languageGroup = nullptr;
    QGroupBox *m_categoryGroup = nullptr;
    QRadioButton *m_language[4] = {};  // English, German, French, Italian
    QRadioButton *m_category[4] = {};  // Tempo, Dynamics, Style, Other
};

class TfrmEditorConcepts : public TAnswersEditor
{
    Q_OBJECT
public:
    TfrmEditorConcepts(int formId, QObject *owner, QWidget *parent);
    void retranslate() override;

protected:
    Texts texts() const override;
    QString helpPage() const override { return QStringLiteral("/editors/concepts.html"); }
    QList<QPair<int, QString>> rows() const override;
    void showRecord(int number) override;
    QString storeRecord(int number) override;
    int newNumber(TTaskResult &result) override;
    QString createRecord(int number) override;
    bool isEditable(int number) const override;
    QString recordName(int number) const override;
    void markDeleted(int number) override;
    bool hasChanges() const override;
    bool saveRecords(TTaskResult &result, TSqlQuery &query) override;
    bool reloadCatalogue(TTaskResult &result) override;

private:
    // The text as shown: duration markup expanded in the music-theory editions.
    static QString shownText(const QString &text);
    QString m_shownQuestion;
};
