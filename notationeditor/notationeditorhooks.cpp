/*
 * Keeps one installable callback for storing edited notation and one for loading an extract's
 * notation, and forwards each call to it. The callbacks live in function-local statics, so they
 * exist from first use whatever the order of start-up. When nothing is installed, storing writes a
 * general error into the result and returns false, and loading returns an error text instead of
 * the empty success text.
 */
#include "notationeditor/notationeditorhooks.h"

#include "core/taskresult.h"

#include <QCoreApplication>

namespace notationeditorhooks {
namespace {

StoreEditedNotation &storeHook()
{
    // Empty until installEditedNotation-style installation replaces it; the bool test in
    // storeEditedNotation relies on an empty std::function being false.
    static StoreEditedNotation hook;
    return hook;
}

LoadExtractNotation &extractHook()
{
    static LoadExtractNotation hook;
    return hook;
}

} // namespace

void installStoreEditedNotation(StoreEditedNotation store)
{
    storeHook() = std::move(store);
}

bool storeEditedNotation(TContentFile &file, const QByteArray &bytes, TTaskResult &result, TAppSession *session,
                         QWidget *parent)
{
    if (!storeHook()) {
        result.set(QCoreApplication::translate("TNotationEditorUser", "The content library cannot store notation."),
                   TTaskResult::etGeneralError);
        return false;
    }
    return storeHook()(file, bytes, result, session, parent);
}

void installLoadExtractNotation(LoadExtractNotation load)
{
    extractHook() = std::move(load);
}

QString loadExtractNotation(TContentExtract &extract, TNotationScore &score)
{
    // A non-empty text is the failure signal here, so an uninstalled hook reads as a failed load.
    if (!extractHook())
        return QCoreApplication::translate("TNotationEditorUser", "The content library cannot load extracts.");
    return extractHook()(extract, score);
}

} // namespace notationeditorhooks
