#pragma once
// What the authors' notation editor asks of the content library above it, installed at start-up by the
// library: storing an edited notation as a new library file, and loading a library extract's notation.
// Until installed, storing fails with a message and extracts load nothing.
#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;
class TAppSession;
class TContentExtract;
class TContentFile;
class TNotationScore;
class TTaskResult;

namespace notationeditorhooks {

// Stores the bytes as the library file (a new record): an unnamed file becomes "notation editor.velml",
// the file becomes a notation file and records its size in kilobytes, and the bytes go to the content
// store. The library may then ask for the new file's details (its name above all) in a window over
// `parent`. False with the reason in result.
using StoreEditedNotation = std::function<bool(TContentFile &file, const QByteArray &bytes, TTaskResult &result,
                                               TAppSession *session, QWidget *parent)>;
void installStoreEditedNotation(StoreEditedNotation store);
bool storeEditedNotation(TContentFile &file, const QByteArray &bytes, TTaskResult &result, TAppSession *session,
                         QWidget *parent);

// Loads the notation of a library extract into the score; the error text, empty on success.
using LoadExtractNotation = std::function<QString(TContentExtract &extract, TNotationScore &score)>;
void installLoadExtractNotation(LoadExtractNotation load);
QString loadExtractNotation(TContentExtract &extract, TNotationScore &score);

} // namespace notationeditorhooks
