#pragma once
// A session over a fresh copy of the database with the catalogues the editors edit read into the
// process-wide lists, and the editors opened through the form registry as the main window does.
#include "adminframework/adminmanager.h"
#include "admin/refeditors/referenceeditor.h"
#include "records/appsession.h"
#include "records/catalogue/chordlist.h"
#include "records/catalogue/composer.h"
#include "records/catalogue/country.h"
#include "records/catalogue/scale.h"
#include "records/catalogue/term.h"
#include "records/library/contentfiledata.h"
#include "support/dbtestutil.h"
#include "support/sessiondatabase.h"
#include "uiwidgets/tlistwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <QListWidget>
#include <QPointer>

#include <memory>

namespace refedit_test {

struct EditorWorld
{
    EditorWorld()
    {
        if (!db.ok()) {
            error = db.error();
            return;
        }
        session.attachDatabases();
        loaded = reload();
    }
    ~EditorWorld()
    {
        TTermList::instance()->clear();
        TConceptList::instance()->clear();
        TComposerData::instance().clear();
        TChordScaleRelationList::instance()->clear();
        TScaleHomeKeyList::instance()->clear();
        TScaleList::instance()->clear();
        TChordList::instance()->chords.clear();
        TChordList::instance()->newSymbolNumbers.clear();
        countryList().clear();
    }
    // Reads every catalogue again from the database, as the program's start does.
    bool reload()
    {
        TTaskResult result;
        const QSqlDatabase c = db.main();
        const bool ok = TTermList::instance()->load(result, c) && TConceptList::instance()->load(result, c)
                        && TComposerData::instance().load(result, c) && TCountry::load(countryList(), result, c)
                        && TContentFileData::instance().load(result, c) && TChordList::instance()->load(result, c)
                        && TScaleList::instance()->load(result, c)
                        && TChordScaleRelationList::instance()->load(result, c)
                        && TScaleHomeKeyList::instance()->load(result, c);
        if (ok)
            TChordList::instance()->translate();
        error = result.fullText();
        return ok;
    }
    bool ok() const { return loaded; }

    template <typename Editor>
    std::unique_ptr<Editor> open(int formId)
    {
        TAdminForm *form = TAdminManager::instance()->createForm(formId, 0, 0, &session, nullptr);
        auto *editor = qobject_cast<Editor *>(form);
        if (!editor)
            delete form;
        else
            editor->show();
        return std::unique_ptr<Editor>(editor);
    }

    QVariant value(const QString &sql) const { return velnor::test::scalar(db.main(), sql); }
    int count(const QString &sql) const { return velnor::test::count(db.main(), sql); }

    velnor::test::SessionDatabase db;
    TAppSession session;
    bool loaded = false;
    QString error;
};

// Makes the row of the record number current; false when the list has none.
inline bool selectNumber(TReferenceEditor &editor, int number)
{
    QListWidget *list = editor.list();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(256).toInt() == number) {
            list->setCurrentRow(row);
            return true;
        }
    return false;
}

} // namespace refedit_test
