// What the Hermes gateway streams back to a chat (an agent on another machine, over a
// tunnel): each event's data read as an event, the session it announces, an approval asked or
// decided, and the path a tool call names. The first byte picks how the stream is cut.
#include "Octets.h"

#include "kit/hermes/EvenementGateway.h"
#include "kit/hermes/FluxSSE.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    if (taille == 0)
        return 0;
    FluxSSE::Decoupeur decoupeur;
    QList<QString> lignes;
    for (const QByteArrayView m : Octets::morceaux(Octets::vue(data, taille)))
        lignes += decoupeur.ajouter(m.toByteArray());
    lignes += decoupeur.terminer();
    for (const QString &ligne : lignes) {
        const FluxSSE::Ligne l = FluxSSE::lire(ligne);
        const auto *charge = std::get_if<FluxSSE::Charge>(&l);
        if (!charge)
            continue;
        (void)EvenementGateway::lire(charge->texte);
        (void)EvenementGateway::sessionAnnoncee(charge->texte);
        const QJsonDocument doc = QJsonDocument::fromJson(charge->texte.toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject d = doc.object();
        (void)EvenementGateway::lire(d);
        (void)EvenementGateway::demande(d);
        (void)EvenementGateway::identifiantDApprobation(d);
        (void)EvenementGateway::decisionAnnoncee(d);
        (void)EvenementGateway::cheminDOutil(d);
        (void)EvenementGateway::outil(d.value(QStringLiteral("name")).toString(),
                                      d.value(QStringLiteral("arguments")));
    }
    return 0;
}
