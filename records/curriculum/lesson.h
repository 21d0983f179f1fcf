#pragma once
// Lessons: the teaching pages of G_LESSON, in one process-wide list ordered by shown name.
#include "core/inttext.h"
#include "core/taskresult.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TLesson
{
public:
    QString displayName(int terminology) const;
    // The page file inside the lessons folder; empty for a name that would leave it (an absolute path
    // or one that climbs with "..").
    QString safeFileName() const;

    qint32 LESSON_NUM = 0;
    QString LESSON_NAME;   // shown
    QString storedName;
    QString LESSON_DESC;   // shown
    QString storedDescription;
    QString LESSON_FILENAME;
    bool HIDDEN = false;
};

class TLessonList
{
public:
    explicit TLessonList(bool owning = true) : m_owning(owning) {}
    ~TLessonList();
    TLessonList(const TLessonList &) = delete;
    TLessonList &operator=(const TLessonList &) = delete;

    static TLessonList &instance();

    [[nodiscard]] bool load(TTaskResult &result, const QSqlDatabase &connection);
    void translate();
    void clear();
    void append(TLesson *lesson) { m_lessons.append(lesson); }
    TLesson *find(int lessonNumber) const;
    TIntTextList lessonNames() const;
    TIntTextList displayNames(int terminology, bool includeHidden) const;
    int count() const { return m_lessons.size(); }
    TLesson *at(int i) const { return m_lessons.at(i); }

private:
    bool m_owning;
    QList<TLesson *> m_lessons;
};
