#pragma once
// Raises the content version of one database connection step by step up to a target: for each
// version it downloads the content-update package the program-information document names, has the
// database layer verify and apply it, and checks the version the database then reports.
#include "core/taskresult.h"
#include "ui/progressform.h"

#include <QSqlDatabase>

class TContentUpdate : public TLongRunningTask
{
    Q_OBJECT
public:
    TContentUpdate(QWidget *parent, const QSqlDatabase &database);
    ~TContentUpdate() override;

    // Target 0 or less: as far as the document allows.
    TTaskResult run(int targetVersion);
    bool applyUpdate(const QByteArray &bytes, const QUrl &source);

    int currentVersion() const { return m_currentVersion; }
    int targetVersion() const { return m_targetVersion; }

public slots:
    void update_cancelled();

private:
    int m_currentVersion = 0;
    QSqlDatabase m_database;
    QWidget *m_parent;
    TTaskResult m_result;
    int m_targetVersion = 0;
};
