#pragma once
// The error state of a report run: the definition owns one, and the facade, the director, the
// evaluator and the data sources write into it. A failure set once stays set until the run clears the
// state at its start, so a later call with an empty text (a driver error without a message) cannot
// turn a failed run into a successful one.
#include <QString>

class RKReportError
{
public:
    // Stores the message and code and sets the error flag; the last message set wins.
    void setError(const QString &message, int code)
    {
        m_error = true;
        m_code = code;
        m_message = message;
    }
    // Back to no error (the facade calls it at the start of every run).
    void clear()
    {
        m_error = false;
        m_code = 0;
        m_message.clear();
    }
    bool isError() const { return m_error; }
    bool isOK() const { return !m_error; }
    int errorCode() const { return m_code; }
    QString errorMessage() const { return m_message; }

private:
    bool m_error = false;
    int m_code = 0;
    QString m_message;
};
