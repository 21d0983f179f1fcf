#pragma once
// Answers the program's file dialogs (velnor::ui's file chooser) for one test, at once and without a
// window, and keeps what each dialog asked. Header only: the test support library does not link the ui
// library; the test programs that use it do.
#include "ui/filechooser.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velnor::test {

class FileAnswers
{
public:
    // The files a dialog returns, and the filter the user picked in it (empty: the one shown first).
    struct Answer
    {
        // An empty name: the user cancels.
        Answer(const QString &file) : files(file.isEmpty() ? QStringList() : QStringList{file}) {}
        Answer(const QStringList &files, const QString &filter = QString()) : files(files), filter(filter) {}
        QStringList files;
        QString filter;
    };
    // What a dialog was asked for; `selectedFilter` is the filter it showed first.
    struct Asked
    {
        ui::FileRequest::Kind kind = ui::FileRequest::Open;
        QString caption;
        QString proposed;
        QString filter;
        QString selectedFilter;
    };

    // The dialogs get the answers in turn; once they are used up, each is cancelled.
    explicit FileAnswers(QList<Answer> answers = {}) : FileAnswers(next(std::move(answers))) {}
    // Every dialog is answered by `answer`.
    explicit FileAnswers(std::function<Answer(const Asked &)> answer)
    {
        auto asked = m_asked;
        ui::setFileAnswerer([asked, answer](const ui::FileRequest &request) {
            Asked a{request.kind, request.caption, request.proposed, request.filter,
                    request.selectedFilter ? *request.selectedFilter : QString()};
            asked->append(a);
            const Answer given = answer(a);
            if (request.selectedFilter && !given.filter.isEmpty())
                *request.selectedFilter = given.filter;
            return given.files;
        });
    }
    ~FileAnswers() { ui::setFileAnswerer({}); }
    FileAnswers(const FileAnswers &) = delete;
    FileAnswers &operator=(const FileAnswers &) = delete;

    QList<Asked> asked() const { return *m_asked; }
    int count() const { return m_asked->size(); }
    // The captions of the dialogs, in turn.
    QStringList captions() const
    {
        QStringList list;
        for (const Asked &a : *m_asked)
            list << a.caption;
        return list;
    }

private:
    static std::function<Answer(const Asked &)> next(QList<Answer> answers)
    {
        auto pending = std::make_shared<QList<Answer>>(std::move(answers));
        return [pending](const Asked &) { return pending->isEmpty() ? Answer(QStringList()) : pending->takeFirst(); };
    }
    std::shared_ptr<QList<Asked>> m_asked = std::make_shared<QList<Asked>>();
};

} // namespace velnor::test
