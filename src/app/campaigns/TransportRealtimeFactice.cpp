#include "campaigns/TransportRealtimeFactice.h"

#include <QJsonDocument>

void TransportRealtimeFactice::demarrer(RappelsTransportRealtime r)
{
    const QMutexLocker garde(&verrou);
    rappels = std::move(r);
}

void TransportRealtimeFactice::envoyer(const QString &texte)
{
    const QMutexLocker garde(&verrou);
    sorties.append(texte);
}

void TransportRealtimeFactice::fermer()
{
    const QMutexLocker garde(&verrou);
    fermeture = true;
}

std::function<void(const QString &)> TransportRealtimeFactice::surTexte() const
{
    const QMutexLocker garde(&verrou);
    return rappels.surTexte;
}

QList<QJsonObject> TransportRealtimeFactice::payloads() const
{
    QStringList copie;
    {
        const QMutexLocker garde(&verrou);
        copie = sorties;
    }
    QList<QJsonObject> objets;
    for (const QString &texte : std::as_const(copie)) {
        const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8());
        if (doc.isObject())
            objets.append(doc.object());
    }
    return objets;
}

QStringList TransportRealtimeFactice::types() const
{
    QStringList t;
    for (const QJsonObject &p : payloads()) {
        const QJsonValue type = p.value(QStringLiteral("type"));
        t << (type.isString() ? type.toString() : QStringLiteral("?"));
    }
    return t;
}

bool TransportRealtimeFactice::ferme() const
{
    const QMutexLocker garde(&verrou);
    return fermeture;
}
