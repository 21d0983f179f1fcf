#pragma once
// The error state of a report run; data sources, the evaluator and the outputs report into it.
#include <QString>

class RKReportError
{
public:
    void setError(int code, const QString &message)
    {
        m_error = true;
        m_code = code;
        m_message = message;
    }
    void clear()
    {
        m_error = false;
        m_code = 0;
        m_message.clear();
    }
    bool hasError() const { return m_error; }
    int errorCode() const { return m_code; }
    QString errorMessage() const { return m_message; }

private:
    bool m_error = false;
    int m_code = 0;
    QString m_message;
};
