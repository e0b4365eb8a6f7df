#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QMessageLogger>

#include <cstddef>
#include <cstdint>

// What every fuzz target does with libFuzzer's input: a view on it, its lines, and pieces of
// the sizes its first byte chooses, so that a reader fed as a socket feeds it is cut anywhere.
namespace Octets {

// Qt's warnings about what a reader was given (an empty key…) would be printed millions of
// times: a fuzz run reports crashes, not them.
inline const bool silence = [] {
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return true;
}();

inline QByteArrayView vue(const uint8_t *data, size_t taille)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(taille));
}

inline QList<QByteArrayView> lignes(QByteArrayView octets)
{
    QList<QByteArrayView> resultat;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if (octets[i] == '\n') {
            resultat.append(octets.sliced(debut, i - debut));
            debut = i + 1;
        }
    }
    if (debut < octets.size())
        resultat.append(octets.sliced(debut));
    return resultat;
}

// The first byte picks the piece size (1 to 256), the rest is cut into pieces of that size.
inline QList<QByteArrayView> morceaux(QByteArrayView octets)
{
    QList<QByteArrayView> resultat;
    if (octets.isEmpty())
        return resultat;
    const qsizetype pas = qsizetype(uint8_t(octets[0])) + 1;
    for (qsizetype i = 1; i < octets.size(); i += pas)
        resultat.append(octets.sliced(i, std::min(pas, octets.size() - i)));
    return resultat;
}

// Where a target that must hand its reader a file writes it: memory when the system has a
// folder for it, since a disk's writes would make the run a hundred times slower.
inline QString dossierRapide()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

} // namespace Octets
