#include "hermes/QueueTunnel.h"

#include <QStringDecoder>

namespace QueueTunnel {

void ajouter(QString &queue, const QByteArray &morceau)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    queue += utf8.decode(morceau);
    if (queue.size() > taille)
        queue = queue.right(taille);
}

bool portPris(const QString &queue)
{
    const QString bas = queue.toLower();
    return bas.contains(QLatin1String("cannot listen to port")) ||
           bas.contains(QLatin1String("address already in use")) || bas.contains(QLatin1String("bind: "));
}

} // namespace QueueTunnel
