#include "platform/RevelerFichier.h"

#include "platform/OuvreurFichiers.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>

namespace RevelerFichier {

void reveler(const QString &chemin)
{
    reveler(chemin, QDBusConnection::sessionBus());
}

void reveler(const QString &chemin, const QDBusConnection &bus)
{
    const QFileInfo info(chemin);
    const QString dossier = info.absolutePath();
    if (!info.exists() || !bus.isConnected()) {
        OuvreurFichiers::ouvrir(dossier);
        return;
    }
    QDBusMessage appel = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    appel << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}
          << QString();
    // Asked without waiting: no file manager on the bus answers with an error, and the
    // folder opens instead.
    auto *attente = new QDBusPendingCallWatcher(bus.asyncCall(appel, 5000));
    QObject::connect(attente, &QDBusPendingCallWatcher::finished, attente,
                     [dossier](QDBusPendingCallWatcher *w) {
                         if (QDBusPendingReply<>(*w).isError())
                             OuvreurFichiers::ouvrir(dossier);
                         w->deleteLater();
                     });
}

} // namespace RevelerFichier
