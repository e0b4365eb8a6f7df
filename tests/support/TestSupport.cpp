#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace wxtest {

QString sourceDir() { return QStringLiteral(WX_SOURCE_DIR); }
QString buildDir() { return QStringLiteral(WX_BUILD_DIR); }
QString fixture(const QString &relative) { return sourceDir() + QStringLiteral("/tests/fixtures/") + relative; }

QString builtProgram(const QString &name)
{
    QDirIterator it(buildDir() + QStringLiteral("/src"), {name}, QDir::Files | QDir::Executable,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QString home() { return qEnvironmentVariable("HOME"); }

} // namespace wxtest
