#include "corpus.h"

#include <QDir>
#include <QStringList>

namespace velnor::test {

namespace {
// $VELNOR_CORPUS when set; else the shared folder beside the checkout, then the machine's usual one.
QStringList candidates()
{
    const QString configured = qEnvironmentVariable("VELNOR_CORPUS");
    if (!configured.isEmpty())
        return {QDir::cleanPath(configured)};
    return {QDir::cleanPath(QStringLiteral(VELNOR_SOURCE_DIR "/../shared/corpus")), QStringLiteral("/work/shared/corpus")};
}
} // namespace

QString corpusRoot()
{
    for (const QString &root : candidates())
        if (QDir(root).exists())
            return root;
    return QString();
}

QString corpusAbsentMessage()
{
    return QStringLiteral("The external corpus is not present at %1.").arg(candidates().join(QStringLiteral(" or ")));
}

} // namespace velnor::test
