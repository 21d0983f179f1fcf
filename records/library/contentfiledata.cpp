/*
 * Loads the content catalogue into one process-wide object and answers lookups over its files,
 * extracts and reference lists. load empties everything and then calls loadRows for each part.
 * loadRows reads the files, then the extracts, attaching each extract to its file by FILE_NUM and
 * registering it in the extract index by number, and then, except for the school part, the
 * ensemble, genre and period lists. retranslate runs after every load: it refreshes the type names
 * and the translated names, re-sorts the lists and the files. The destructor and clear empty the
 * index before the files.
 */
#include "records/library/contentfiledata.h"

#include "core/programsettings.h"
#include "core/texthelpers.h"
#include "database/dbconstants.h"
#include "database/translationcontext.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcContentFile, "content.content_file", QtCriticalMsg)

namespace {
// Set by instance() and reset by the destructor, so exists() is false before the first instance()
// call and after the static catalogue is destroyed at exit.
TContentFileData *g_catalogue = nullptr;

// Deletes each pointed-to item and then empties the list, so no dangling pointers stay in it.
template <typename T>
void deleteAll(QList<T *> &list)
{
    qDeleteAll(list);
    list.clear();
}

// Rank of a content type in the file order: images first, notation last.
int typeRank(int type)
{
    // Indexed by content type, so images rank 0, unknown 1, audio 2, MIDI 3 and notation 4. For
    // example, notation (3) maps to 4 and MIDI (4) maps to 3, so MIDI sorts before notation. Any
    // type outside 0..4 ranks 5, after all of them.
    static const int ranks[] = {1, 2, 0, 4, 3}; // unknown, audio, image, notation, MIDI
    return type >= 0 && type <= 4 ? ranks[type] : 5;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// File list

TContentFile *TContentFileList::find(int number) const
{
    for (TContentFile *file : items)
        if (file->FILE_NUM == number)
            return file;
    return nullptr;
}

int TContentFileList::indexOf(int number) const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->FILE_NUM == number)
            return i;
    return -1;
}

TIntTextList TContentFileList::choices() const
{
    TIntTextList list;
    for (const TContentFile *file : items)
        list << TIntText(file->FILE_NUM, file->title());
    return list;
}

// A contentType of 0 accepts every type. Unlike choices, which keeps the list order, the matches
// are passed through sortNumberNames.
TIntTextList TContentFileList::filteredChoices(int contentType, const QString &text) const
{
    TIntTextList list;
    for (const TContentFile *file : items)
        if ((contentType == 0 || file->CONTENT_TYPE == contentType) && file->matchesText(text))
            list << TIntText(file->FILE_NUM, file->title());
    sortNumberNames(list);
    return list;
}

// Looks for another file with the same title, ignoring case and skipping deleted files. The file's
// own number is skipped, so keeping its current title is not a clash. Returns -1 when there is
// none.
int TContentFileList::indexOfTitle(int number, const QString &title) const
{
    for (int i = 0; i < items.size(); ++i) {
        const TContentFile *file = items.at(i);
        if (!file->deleted && file->FILE_NUM != number && file->title().compare(title, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Orders files by composer name (last name first, ignoring case), with ties broken by composer
// number. Within one composer the order is title, then type rank, then file number. For composer 0
// only, images come before everything else first. For example, an image titled "B" sorts before an
// audio file titled "A".
bool TContentFileList::fileLessThan(const TContentFile *a, const TContentFile *b)
{
    if (a->COMPOSER_NUM == b->COMPOSER_NUM) {
        const bool aImage = a->CONTENT_TYPE == ctImage, bImage = b->CONTENT_TYPE == ctImage;
        if (a->COMPOSER_NUM == 0 && aImage != bImage)
            return aImage;
        const int byTitle = a->title().compare(b->title(), Qt::CaseInsensitive);
        if (byTitle != 0)
            return byTitle < 0;
        if (a->CONTENT_TYPE == b->CONTENT_TYPE)
            return a->FILE_NUM < b->FILE_NUM;
        return typeRank(a->CONTENT_TYPE) < typeRank(b->CONTENT_TYPE);
    }
    const int byName = a->composerName(true).compare(b->composerName(true), Qt::CaseInsensitive);
    if (byName != 0)
        return byName < 0;
    return a->COMPOSER_NUM < b->COMPOSER_NUM;
}

void TContentFileList::sortFiles()
{
    std::stable_sort(items.begin(), items.end(), &TContentFileList::fileLessThan);
}

// Stops at the first file that fails; result then holds that file's failure.
bool TContentFileList::validate(TTaskResult &result) const
{
    for (const TContentFile *file : items)
        if (!file->validate(result))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Catalogue

TContentFileData &TContentFileData::instance()
{
    // Each call stores the address again, so exists() turns true as soon as the catalogue has been
    // reached once.
    static TContentFileData data;
    g_catalogue = &data;
    return data;
}

bool TContentFileData::exists()
{
    return g_catalogue != nullptr;
}

TContentFileData::~TContentFileData()
{
    // The extracts leave the index as they are destroyed; the index goes first so they find it empty.
    m_extractIndex.clear();
    files.clear();
    clearReferenceLists();
    if (g_catalogue == this)
        g_catalogue = nullptr;
}

void TContentFileData::clearReferenceLists()
{
    deleteAll(ensembles);
    deleteAll(genres);
    deleteAll(periods);
}

// The index is emptied before the files, as in the destructor, so the extracts being destroyed
// find nothing to remove.
void TContentFileData::clear()
{
    clearReferenceLists();
    m_extractIndex.clear();
    files.clear();
}

// Only positive numbers are registered. A second extract with the same number replaces the earlier
// pointer.
void TContentFileData::addExtract(TContentExtract *extract)
{
    if (extract && extract->EXTRACT_NUM > 0)
        m_extractIndex.insert(extract->EXTRACT_NUM, extract);
}

void TContentFileData::removeExtract(int number, const TContentExtract *extract)
{
    const auto it = m_extractIndex.find(number);
    if (it != m_extractIndex.end() && it.value() == extract)
        m_extractIndex.erase(it);
}

// If the supplied rows fail, the school rows are not read. retranslate still runs on whatever was
// loaded, and the returned flag reports the failure.
bool TContentFileData::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    bool ok;
    if (TProgramSettings::instance()->cloudWithLocalContent()) {
        ok = loadRows(result, QSqlDatabase::database(localConnectionName), lpSupplied);
        if (ok)
            ok = loadRows(result, connection, lpSchool);
    } else {
        ok = loadRows(result, connection, lpAll);
    }
    retranslate();
    return ok;
}

bool TContentFileData::loadRows(TTaskResult &result, const QSqlDatabase &connection, LoadPart part)
{
    // lpAll yields no where clause. The other parts filter on the row's own key column, so an
    // extract belongs to a part by its EXTRACT_NUM, not by its file's number.
    auto condition = [part](const QString &column) {
        if (part == lpSupplied)
            return QStringLiteral("where ") + suppliedNumberFilter(column);
        if (part == lpSchool)
            return QStringLiteral("where ") + userNumberFilter(column);
        return QString();
    };
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_CONTENT_FILE ") + condition(QStringLiteral("FILE_NUM"))
                                   + QStringLiteral(" order by FILE_NUM")))
        return false;
    {
        const auto positions = TContentFile::columns().positions(query.record());
        while (query.next()) {
            auto *file = new TContentFile;
            TContentFile::columns().read(query, positions, *file);
            files.append(file);
        }
    }

    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_CONTENT_EXTRACT ")
                                   + condition(QStringLiteral("EXTRACT_NUM"))
                                   + QStringLiteral(" order by FILE_NUM, IS_DEFAULT DESC, EXTRACT_NUM")))
        return false;
    {
        const auto positions = TContentExtract::columns().positions(query.record());
        const int metaInfoAt = query.record().indexOf(QStringLiteral("META_INFO"));
        const int fileNumberAt = query.record().indexOf(QStringLiteral("FILE_NUM"));
        TContentFile *file = nullptr;
        while (query.next()) {
            const int fileNumber = query.value(fileNumberAt).toInt();
            // The file is looked up again only when FILE_NUM changes. For example, rows with
            // FILE_NUM 5, 5, 7 cost two finds.
            if (!file || file->FILE_NUM != fileNumber)
                file = files.find(fileNumber);
            // An extract whose file was not read fails the whole load with a general error. The
            // files and extracts read so far remain in the catalogue.
            if (!file)
                return result.set(QStringLiteral("ContentExtract has unknown file number %1").arg(fileNumber),
                                  TTaskResult::etGeneralError);
            auto *extract = new TContentExtract;
            TContentExtract::columns().read(query, positions, *extract);
            // Without a META_INFO column an empty text is passed. On failure the extract is
            // deleted before it reaches any list or the index.
            if (!extract->setMetaInfo(result, metaInfoAt >= 0 ? query.value(metaInfoAt).toString() : QString())) {
                delete extract;
                return false;
            }
            // The file's title is the default extract's name. m_title is private, which this class
            // may set as a friend.
            if (extract->IS_DEFAULT)
                file->m_title = extract->EXTRACT_NAME;
            extract->file = file;
            file->extracts.append(extract);
            addExtract(extract);
        }
    }
    // The school part reads only files and extracts. The reference lists come from the supplied or
    // full pass.
    if (part == lpSchool)
        return true;

    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_ENSEMBLE order by ENSEMBLE_NAME")))
        return false;
    while (query.next()) {
        auto *item = new TEnsembleItem;
        item->ENSEMBLE_NUM = query.valueInt(QStringLiteral("ENSEMBLE_NUM"));
        // name starts as the stored text and is replaced by retranslate. storedName keeps the
        // database text so every retranslation starts from it.
        item->name = item->storedName = query.valueString(QStringLiteral("ENSEMBLE_NAME"));
        ensembles.append(item);
    }
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_MUSIC_GENRE order by GENRE_NAME")))
        return false;
    while (query.next()) {
        auto *item = new TGenreItem;
        item->GENRE_NUM = query.valueInt(QStringLiteral("GENRE_NUM"));
        item->name = item->storedName = query.valueString(QStringLiteral("GENRE_NAME"));
        genres.append(item);
    }
    if (!query.execSql(result, QStringLiteral("SELECT * FROM C_MUSIC_PERIOD order by MUSIC_PERIOD_NAME")))
        return false;
    while (query.next()) {
        auto *item = new TPeriodItem;
        item->MUSIC_PERIOD_NUM = query.valueInt(QStringLiteral("MUSIC_PERIOD_NUM"));
        item->name = item->storedName = query.valueString(QStringLiteral("MUSIC_PERIOD_NAME"));
        item->broaderName = item->storedBroaderName = query.valueString(QStringLiteral("BROADER_PERIOD_NAME"));
        item->START_YEAR = query.valueInt(QStringLiteral("START_YEAR"));
        item->END_YEAR = query.valueInt(QStringLiteral("END_YEAR"));
        item->WIKIPEDIA_TAG = query.valueString(QStringLiteral("WIKIPEDIA_TAG"));
        periods.append(item);
    }
    return true;
}

// Rebuilt on each retranslate so that tr() follows the current language.
void TContentFileData::refillTypeNames()
{
    m_typeNames.clear();
    m_typeNames.insert(ctUnknown, tr("Unknown"));
    m_typeNames.insert(ctAudio, tr("Audio"));
    m_typeNames.insert(ctImage, tr("Image"));
    m_typeNames.insert(ctNotation, tr("Notation"));
    m_typeNames.insert(ctMidi, tr("MIDI"));
}

// The lists are re-sorted by their translated names, and the stable sort keeps equal names in
// their previous order. Files translate their texts before sortFiles because the titles decide
// their order.
void TContentFileData::retranslate()
{
    refillTypeNames();
    for (TEnsembleItem *item : qAsConst(ensembles))
        item->name = translateInNamedContext("c_ensemble.ensemble_name", item->storedName);
    for (TGenreItem *item : qAsConst(genres))
        item->name = translateInNamedContext("c_music_genre.genre_name", item->storedName);
    for (TPeriodItem *item : qAsConst(periods)) {
        item->name = translateInNamedContext("c_music_period.music_period_name", item->storedName);
        item->broaderName = translateInNamedContext("c_music_period.broader_period_name", item->storedBroaderName);
    }
    auto byName = [](const auto *a, const auto *b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; };
    std::stable_sort(ensembles.begin(), ensembles.end(), byName);
    std::stable_sort(genres.begin(), genres.end(), byName);
    std::stable_sort(periods.begin(), periods.end(), byName);
    for (TContentFile *file : files.items)
        file->translateTexts();
    files.sortFiles();
}

// Lists audio, image and notation in that order; MIDI is not offered. Unknown comes first and only
// when withUnknown is set.
TIntTextList TContentFileData::contentTypeChoices(bool withUnknown) const
{
    TIntTextList list;
    if (withUnknown)
        list << TIntText(ctUnknown, contentTypeName(ctUnknown));
    for (int type : {ctAudio, ctImage, ctNotation})
        list << TIntText(type, contentTypeName(type));
    return list;
}

// File-level marks are checked over all files before any extract, so a file match returns its
// default extract even if an extract elsewhere carries the same question number. Returns nullptr
// when no search mark holds the number.
TContentExtract *TContentFileData::findExtractForQuestion(int questionNumber) const
{
    for (const TContentFile *file : files.items)
        if (file->searchQuestionNums.contains(questionNumber))
            return file->defaultExtract();
    for (const TContentFile *file : files.items)
        for (TContentExtract *extract : file->extracts.items)
            if (extract->searchQuestionNums.contains(questionNumber))
                return extract;
    return nullptr;
}

// Both key numbers are fetched before anything is allocated, so a failure returns nullptr without
// leaking. The default extract is registered in the index at once, although the file is not in the
// files list.
TContentFile *TContentFileData::newFile(TTaskResult &result, const QSqlDatabase &connection)
{
    const int fileNumber = TContentFile::newFileNumber(result, connection);
    if (fileNumber < 1 || !result.isOk())
        return nullptr;
    const int extractNumber = TContentExtract::newExtractNumber(result, connection);
    if (extractNumber < 1 || !result.isOk())
        return nullptr;
    auto *file = new TContentFile;
    file->FILE_NUM = fileNumber;
    file->newRecord = true;
    auto *extract = new TContentExtract;
    extract->EXTRACT_NUM = extractNumber;
    extract->FILE_NUM = fileNumber;
    extract->IS_DEFAULT = true;
    extract->newRecord = true;
    extract->file = file;
    file->extracts.append(extract);
    addExtract(extract);
    return file;
}

// Covers every extract of each file of exactly that type, in file order and then each file's
// extract order (default first after a load).
TIntTextList TContentFileData::extractChoices(int contentType) const
{
    TIntTextList list;
    for (const TContentFile *file : files.items)
        if (file->CONTENT_TYPE == contentType)
            for (const TContentExtract *extract : file->extracts.items)
                list << TIntText(extract->EXTRACT_NUM, file->extractText(extract));
    return list;
}

TIntTextList TContentFileData::ensembleChoices() const
{
    TIntTextList list;
    for (const TEnsembleItem *item : ensembles)
        list << TIntText(item->ENSEMBLE_NUM, item->name);
    sortNumberNames(list);
    // Prepended after sorting so that "Not applicable" (0) always stays first.
    list.prepend(TIntText(0, tr("Not applicable")));
    return list;
}

TIntTextList TContentFileData::genreChoices() const
{
    TIntTextList list;
    for (const TGenreItem *item : genres)
        list << TIntText(item->GENRE_NUM, item->name);
    sortNumberNames(list);
    list.prepend(TIntText(0, tr("Not applicable")));
    return list;
}

// Not sorted here: the periods keep the name order that retranslate gives them, after the leading
// "Not applicable".
TIntTextList TContentFileData::periodChoices() const
{
    TIntTextList list;
    list << TIntText(0, tr("Not applicable"));
    for (const TPeriodItem *item : periods)
        list << TIntText(item->MUSIC_PERIOD_NUM, item->name);
    return list;
}

// Returns an empty text for an unknown number, including 0 ("Not applicable").
QString TContentFileData::ensembleName(int number) const
{
    for (const TEnsembleItem *item : ensembles)
        if (item->ENSEMBLE_NUM == number)
            return item->name;
    return QString();
}

QString TContentFileData::genreName(int number) const
{
    for (const TGenreItem *item : genres)
        if (item->GENRE_NUM == number)
            return item->name;
    return QString();
}

QString TContentFileData::periodName(int number) const
{
    for (const TPeriodItem *item : periods)
        if (item->MUSIC_PERIOD_NUM == number)
            return item->name;
    return QString();
}
