// The door's road for the bytes of one connection: the request reader fed in pieces, then the
// body read as JSON and decoded into a verb, as the door thread does.
#include "Octets.h"

#include "app/door/LecteurRequete.h"
#include "kit/door/CommandeControle.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborMap>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t taille)
{
    LimitesPorte limites;
    limites.tailleMax = 65'536; // small bounds so that the fuzzer reaches them
    limites.enteteMax = 4'096;
    limites.lignesMax = 40;
    LecteurRequete lecteur(limites);
    for (QByteArrayView morceau : Octets::morceaux(Octets::vue(data, taille)))
        if (lecteur.ajouter(morceau) != LecteurRequete::Etat::enCours)
            break;
    if (lecteur.etat() == LecteurRequete::Etat::enCours)
        lecteur.finDuFlux();
    if (lecteur.etat() != LecteurRequete::Etat::complete)
        return 0;
    const auto lu = LecteurJSON::lire(lecteur.vueCorps());
    const QCborMap objet = lu && lu->isMap() ? lu->toMap() : QCborMap();
    const QCborValue action = objet.value(QStringLiteral("action"));
    if (!action.isString())
        return 0;
    const std::function<QString()> arguments = [&objet] {
        return QString::fromUtf8(EcrivainJSON::ecrire(QCborValue(objet)).value_or(QByteArrayLiteral("{}")));
    };
    (void)CommandeControle::decoder(action.toString(), arguments);
    return 0;
}
