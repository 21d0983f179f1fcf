#pragma once
// The one exception of the XML exchange. Every export and import routine throws it; only the
// exchange commands catch it and turn it into the message text they return.
#include "core/taskresult.h"

#include <QString>

class EXmlError
{
public:
    enum Code {
        Error = 0,
        IncompatibleVersion = 1, // the file's database version cannot be read here
        WrongRoot = 2,           // the file's root element is not the one asked for
        Cancelled = 3            // the user pressed Cancel
    };

    explicit EXmlError(const QString &message, int code = Error) : message(message), code(code) {}
    // A failed database call: the message, a line feed and the database layer's message.
    EXmlError(const QString &message, const TTaskResult &result)
        : message(message + QLatin1Char('\n') + result.message), code(Error)
    {
    }

    QString message;
    int code = Error;
};
