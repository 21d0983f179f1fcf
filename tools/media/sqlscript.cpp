/*
 * Builds an SQL script as text: each statement ends with a semicolon and a newline, and bytes()
 * returns the whole script as UTF-8. A blob is cut into pieces of pieceBytes bytes. The INSERT or
 * UPDATE carries the first piece as a hex literal, and appendPieces adds one concatenating UPDATE
 * for each further piece. All of these statements use the same keyCondition, so they must run in
 * the order written.
 */
#include "sqlscript.h"

namespace media {

namespace {
// Bytes per binary literal: 2 hex digits each keep a statement well below Firebird's 64 KB.
const int pieceBytes = 30000;

QString hexLiteral(const QByteArray &bytes)
{
    // Writes each byte as two upper-case hex digits, so the bytes 0x0a and 0xff give X'0AFF'.
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}
} // namespace

void SqlScript::comment(const QString &text)
{
    m_text += QStringLiteral("/* ") + text + QStringLiteral(" */\n");
}

void SqlScript::statement(const QString &sql)
{
    m_text += sql + QStringLiteral(";\n");
}

QString SqlScript::text(const QString &value)
{
    QString quoted = value;
    // Doubles every single quote, so it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void SqlScript::insertWithBlob(const QString &table, const QStringList &columns, const QStringList &values,
                               const QString &blobColumn, const QByteArray &blob, const QString &keyCondition)
{
    // Columns and values are joined in the order given, so they must pair one to one, and the blob
    // column comes after all of them.
    statement(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, %5)")
                  .arg(table, columns.join(QStringLiteral(", ")), blobColumn, values.join(QStringLiteral(", ")),
                       hexLiteral(blob.left(pieceBytes))));
    appendPieces(table, blobColumn, blob, pieceBytes, keyCondition);
}

void SqlScript::updateBlob(const QString &table, const QString &blobColumn, const QByteArray &blob,
                           const QString &keyCondition)
{
    statement(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                  .arg(table, blobColumn, hexLiteral(blob.left(pieceBytes)), keyCondition));
    appendPieces(table, blobColumn, blob, pieceBytes, keyCondition);
}

void SqlScript::appendPieces(const QString &table, const QString &blobColumn, const QByteArray &blob, int from,
                             const QString &keyCondition)
{
    // Starts at from, which is pieceBytes here. A 70000-byte blob puts bytes 0 to 29999 in the
    // first statement, then appends pieces at 30000 and 60000, the last of 10000 bytes. A blob of
    // 30000 bytes or fewer adds no statements.
    for (int at = from; at < blob.size(); at += pieceBytes)
        statement(QStringLiteral("UPDATE %1 SET %2 = %2 || %3 WHERE %4")
                      .arg(table, blobColumn, hexLiteral(blob.mid(at, pieceBytes)), keyCondition));
}

} // namespace media
