#pragma once
// Storing notation as a library file and loading a library extract's notation: the operations the
// authors' editor reaches through its hooks and the library page calls directly. They sit here, below
// the administration pages, so that the editor never needs the page to save to the library.
#include <QByteArray>
#include <QString>
#include <QUuid>

class QObject;
class QSqlDatabase;
class QWidget;
class TContentExtract;
class TContentFile;
class TNotationScore;
class TTaskResult;

namespace librarynotationstore {

// Completes the file record for notation bytes (an unnamed file becomes "notation editor.velml", type
// notation, URL, size in whole kilobytes, the default extract's name), reads the musical details from
// the notation unless `keepDetails`, uploads the bytes and then saves the record with its extracts in
// one transaction. A record that cannot be saved leaves no bytes behind, and a store that fails
// leaves no record: either both are there or neither is. False with the reason in `result`.
bool storeNotation(TTaskResult &result, const QSqlDatabase &connection, QWidget *parent, const QByteArray &bytes,
                   TContentFile &file, bool keepDetails);

// Notation extracts count bars where media count milliseconds: the default extract of a notation file
// ends at the score's last bar. False when the bytes are no score.
bool setNotationLength(TContentExtract &extract, const QByteArray &bytes);

// Drops bytes that no record names any more: the database store's row and every cached copy.
void forgetBytes(const QSqlDatabase &connection, const QUuid &uuid);

// The extract's notation: its file's bytes cut to the extract's range; the error text, empty on success.
QString loadExtractNotation(TContentExtract &extract, TNotationScore &score);

// Installs both hooks of the authors' editor (store on the main database of the session in use).
void installEditorHooks();

} // namespace librarynotationstore
