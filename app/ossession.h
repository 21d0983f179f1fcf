#pragma once
// The operating-system user session: `suspended` announces that the session was suspended. This
// platform has only the null session, which never emits it.
#include <QObject>

class TOSSession : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TOSSession() override;

signals:
    void suspended();
};

class TOSSessionNull : public TOSSession
{
    Q_OBJECT
public:
    explicit TOSSessionNull(QObject *parent = nullptr) : TOSSession(parent) {}
    ~TOSSessionNull() override;

    // The process-wide null session, made on first use and kept until the process ends.
    static TOSSessionNull *instance();
};
