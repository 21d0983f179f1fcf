#pragma once
// Song forms: the MIDI files of C_SONG_FORM_MIDI grouped by form number into classical and jazz forms.
#include "database/datarecord.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QSqlDatabase>
#include <QString>

class TTaskResult;

class TSongFormFile
{
public:
    int FORM_NUM = 0;
    int TIME_SIG = 0;
    QString MIDI_NAME;
    QByteArray MIDI_BLOB;
};

class TSongForm
{
    Q_DECLARE_TR_FUNCTIONS(TSongForm)
public:
    explicit TSongForm(int number = 0) : formNumber(number) {}

    QString name() const { return formName(formNumber, isJazz); }
    // The translated name of a form number in the jazz or classical table; empty outside them.
    static QString formName(int number, bool jazz);
    void addFile(const TSongFormFile &file) { files.append(file); }
    // A random file of the time signature (any file for 0) copied into `out`; unchanged when none.
    void chooseFile(TSongFormFile &out, int timeSignature) const;

    QList<TSongFormFile> files;
    int formNumber = 0;
    bool isJazz = false;
};

class TSongFormList : public TOwnedPointerList<TSongForm>
{
public:
    explicit TSongFormList(bool owning = true) : TOwnedPointerList<TSongForm>(owning) {}
    TSongForm *findForm(int number) const;
    int indexOfForm(int number) const;
    TSongForm *findOrCreateForm(int number);
    void sortByNumber();
};

class TSongFormData
{
public:
    static TSongFormData &instance();

    bool load(TTaskResult &result, const QSqlDatabase &connection);

    TSongFormList classicalForms;
    TSongFormList jazzForms;
    int fileCount = 0;
};
