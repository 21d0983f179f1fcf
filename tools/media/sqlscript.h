#pragma once
// An SQL script for embedded isql: statements, text literals and binary literals. Firebird limits a
// statement to 64 KB, so a blob longer than one literal is written as an INSERT or UPDATE with its
// first piece and appended piece by piece.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace media {

class SqlScript
{
public:
    void comment(const QString &text);
    void statement(const QString &sql);
    // INSERT INTO table (columns..., blobColumn) VALUES (values..., blob); keyCondition selects the
    // row for the appended pieces.
    void insertWithBlob(const QString &table, const QStringList &columns, const QStringList &values,
                        const QString &blobColumn, const QByteArray &blob, const QString &keyCondition);
    // UPDATE table SET blobColumn = blob WHERE keyCondition.
    void updateBlob(const QString &table, const QString &blobColumn, const QByteArray &blob,
                    const QString &keyCondition);
    void commit() { statement(QStringLiteral("COMMIT")); }

    static QString text(const QString &value);
    static QString number(int value) { return QString::number(value); }

    QByteArray bytes() const { return m_text.toUtf8(); }

private:
    void appendPieces(const QString &table, const QString &blobColumn, const QByteArray &blob, int from,
                      const QString &keyCondition);
    QString m_text;
};

} // namespace media
