#include "corpus.h"

#include <QDir>

namespace velnor::test {

namespace {
QString corpusPath()
{
    const QString configured = qEnvironmentVariable("VELNOR_CORPUS");
    return QDir::cleanPath(configured.isEmpty() ? QStringLiteral(VELNOR_SOURCE_DIR "/../shared/corpus") : configured);
}
} // namespace

QString corpusRoot()
{
    const QString root = corpusPath();
    return QDir(root).exists() ? root : QString();
}

QString corpusAbsentMessage()
{
    return QStringLiteral("The external corpus is not present at %1.").arg(corpusPath());
}

} // namespace velnor::test
