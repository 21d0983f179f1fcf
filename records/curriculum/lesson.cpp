/*
 * Holds the G_LESSON rows in one process-wide list that owns them and gives the pages' shown names
 * and file names. load() empties the list, reads every row by column name, then calls translate().
 * translate() fills the shown name and description from the stored texts and sorts the list by
 * shown name. Lookups and name lists read that sorted list until the next load or clear.
 */
#include "records/curriculum/lesson.h"

#include "database/translationcontext.h"
#include "database/columntable.h"
#include "database/dbtranslate.h"
#include "database/sqlquery.h"
#include "theory/duration.h"

#include <QDir>
#include <QSqlRecord>
#include <algorithm>

QString TLesson::displayName(int terminology) const
{
    // The stored name may carry markup, which TDuration expands in the rhythm terminology given.
    return TDuration::expandMarkup(LESSON_NAME, terminology);
}

QString TLesson::safeFileName() const
{
    // cleanPath collapses "." and "a/.." segments first, so "pages/../../x" becomes "../x" and is
    // then refused by the "../" test. A name holding ':' is refused too.
    const QString name = QDir::cleanPath(LESSON_FILENAME.trimmed());
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(QLatin1Char('/'))
        || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) || name == QLatin1String("..")
        || name.startsWith(QLatin1String("../")) || name.contains(QLatin1String("\\..")))
        return QString();
    return name;
}

TLessonList::~TLessonList()
{
    clear();
}

TLessonList &TLessonList::instance()
{
    // The list is built on the first call as a list that owns its lessons. Its destructor deletes
    // them at program exit.
    static TLessonList list(true);
    return list;
}

void TLessonList::clear()
{
    // Only an owning list deletes its lessons; a list that does not own them only forgets the
    // pointers.
    if (m_owning)
        qDeleteAll(m_lessons);
    m_lessons.clear();
}

bool TLessonList::load(TTaskResult &result, const QSqlDatabase &connection)
{
    clear();
    TSqlQuery query(connection);
    if (!query.execSql(result, QStringLiteral("select * from g_lesson g order by upper(g.lesson_name)")))
        return false;
    // The table is built once per process on the first load. Each text column also keeps the text
    // it read in a stored field, which translate() uses as its source.
    static const TColumnTable<TLesson> columns = [] {
        TColumnTable<TLesson> t;
        t.key("LESSON_NUM", &TLesson::LESSON_NUM);
        t.text("LESSON_NAME", &TLesson::LESSON_NAME).stored(&TLesson::storedName);
        t.text("LESSON_DESC", &TLesson::LESSON_DESC).stored(&TLesson::storedDescription);
        t.text("LESSON_FILENAME", &TLesson::LESSON_FILENAME);
        t.boolean("HIDDEN", &TLesson::HIDDEN);
        return t;
    }();
    // Column positions come from the result's record once, so each row is read by index.
    const TColumnTable<TLesson>::Positions positions = columns.positions(query.record());
    while (query.next()) {
        auto *lesson = new TLesson;
        columns.read(query, positions, *lesson);
        m_lessons.append(lesson);
    }
    // translate() also replaces the SQL order with the order of the translated names.
    translate();
    return true;
}

void TLessonList::translate()
{
    // Each context index is looked up once per process. A negative index means there is no
    // context, and the stored text is shown as it is.
    static const int nameContext = translationContextIndex("g_lesson.lesson_name");
    static const int descContext = translationContextIndex("g_lesson.lesson_desc");
    for (TLesson *lesson : qAsConst(m_lessons)) {
        lesson->LESSON_NAME = nameContext >= 0 ? translateDatabaseText(nameContext, lesson->storedName) : lesson->storedName;
        lesson->LESSON_DESC =
            descContext >= 0 ? translateDatabaseText(descContext, lesson->storedDescription) : lesson->storedDescription;
    }
    // The sort is stable, so names equal apart from case, such as "Rests" and "rests", keep their
    // order from the query.
    std::stable_sort(m_lessons.begin(), m_lessons.end(), [](const TLesson *a, const TLesson *b) {
        return a->LESSON_NAME.compare(b->LESSON_NAME, Qt::CaseInsensitive) < 0;
    });
}

TLesson *TLessonList::find(int lessonNumber) const
{
    // A linear search that returns the first lesson with that number, or null when none has it.
    for (TLesson *lesson : m_lessons)
        if (lesson->LESSON_NUM == lessonNumber)
            return lesson;
    return nullptr;
}

TIntTextList TLessonList::lessonNames() const
{
    TIntTextList names(m_lessons.size());
    for (const TLesson *lesson : m_lessons)
        names.append(TIntText(lesson->LESSON_NUM, lesson->LESSON_NAME));
    return names;
}

TIntTextList TLessonList::displayNames(int terminology, bool includeHidden) const
{
    TIntTextList names(m_lessons.size());
    for (const TLesson *lesson : m_lessons)
        if (includeHidden || !lesson->HIDDEN)
            names.append(TIntText(lesson->LESSON_NUM, lesson->displayName(terminology)));
    return names;
}
