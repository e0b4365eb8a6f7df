#include "integrations/HotesConnexions.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace HotesConnexions {

namespace {

// The root object and its hosts list, when the bytes are exactly that.
std::optional<std::pair<QJsonObject, QJsonArray>> lire(const QByteArray &octets)
{
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject racine = doc.object();
    if (!racine.contains(QStringLiteral("hotes")))
        return std::pair{racine, QJsonArray{}};
    const QJsonValue hotes = racine.value(QStringLiteral("hotes"));
    if (!hotes.isArray())
        return std::nullopt;
    for (const QJsonValue &h : hotes.toArray())
        if (!h.isObject())
            return std::nullopt;
    return std::pair{racine, hotes.toArray()};
}

std::optional<QByteArray> ecrire(QJsonObject racine, const QJsonArray &hotes)
{
    racine.insert(QStringLiteral("hotes"), hotes);
    auto octets = EcrivainJSON::ecrire(racine, EcrivainJSON::Mise::indentee);
    if (octets)
        octets->append('\n');
    return octets;
}

} // namespace

QString message(Erreur erreur)
{
    switch (erreur) {
    case Erreur::nomVide:
        return L(QStringLiteral("Donnez un nom court à l'hôte (c'est celui que vous direz)."));
    case Erreur::destinationVide:
        return L(QStringLiteral("Renseignez la destination : user@machine."));
    case Erreur::destinationTiret:
        return L(QStringLiteral("La destination ne peut pas commencer par un tiret : ssh la prendrait pour une option."));
    case Erreur::portInvalide:
        return L(QStringLiteral("Le port doit être un nombre entre 1 et 65535."));
    case Erreur::nomDejaPris:
        return L(QStringLiteral("Ce nom est déjà pris par un hôte connu."));
    }
    return {};
}

QString messageEcriture()
{
    return L(QStringLiteral("Impossible d'écrire ~/.config/harlune/hotes.json."));
}

QList<Ligne> lignes(const QList<HoteSSH> &hotes, const QMap<QString, bool> &joignables)
{
    QList<Ligne> l;
    for (const HoteSSH &h : hotes) {
        Ligne ligne;
        ligne.nom = h.nom;
        ligne.destination = h.destination;
        ligne.retirable = h.origine == HoteSSH::Origine::fichier;
        ligne.origine = ligne.retirable ? L(QStringLiteral("harlune")) : L(QStringLiteral("ssh/config"));
        if (const auto it = joignables.constFind(h.nom); it != joignables.cend())
            ligne.joignable = *it;
        ligne.etat = !ligne.joignable ? L(QStringLiteral("non testé"))
                                      : (*ligne.joignable ? L(QStringLiteral("joignable")) : L(QStringLiteral("injoignable")));
        l << ligne;
    }
    return l;
}

std::expected<HoteSSH, Erreur> construire(const QString &nom, const QString &destination, const std::optional<QString> &port)
{
    HoteSSH h;
    h.nom = Pliage::rognerEspacesTabs(nom);
    if (h.nom.isEmpty())
        return std::unexpected(Erreur::nomVide);
    h.destination = Pliage::rognerEspacesTabs(destination);
    if (h.destination.isEmpty())
        return std::unexpected(Erreur::destinationVide);
    // Such a host would never be listed, since the hosts file's reader leaves it out.
    if (!HotesSSH::destinationSure(h.destination))
        return std::unexpected(Erreur::destinationTiret);
    const QString p = Pliage::rognerEspacesTabs(port.value_or(QString()));
    if (!p.isEmpty()) {
        static const QRegularExpression entier(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        const qlonglong n = entier.match(p).hasMatch() ? p.toLongLong(&ok, 10) : 0;
        if (!ok || n < 1 || n > 65535)
            return std::unexpected(Erreur::portInvalide);
        h.options = {QStringLiteral("-p"), QString::number(n)};
    }
    h.origine = HoteSSH::Origine::fichier;
    return h;
}

std::optional<Erreur> valider(const HoteSSH &hote, const QList<HoteSSH> &connus)
{
    const QString nom = HotesSSH::replier(hote.nom);
    for (const HoteSSH &h : connus)
        if (HotesSSH::replier(h.nom) == nom)
            return Erreur::nomDejaPris;
    return std::nullopt;
}

std::optional<QByteArray> ajouter(const HoteSSH &hote, const QByteArray &octets)
{
    auto lu = lire(octets);
    if (!lu)
        return std::nullopt;
    QJsonObject entree{{QStringLiteral("nom"), hote.nom}, {QStringLiteral("destination"), hote.destination}};
    if (!hote.options.isEmpty())
        entree.insert(QStringLiteral("options"), QJsonArray::fromStringList(hote.options));
    lu->second.append(entree);
    return ecrire(lu->first, lu->second);
}

std::optional<QByteArray> retirer(const QString &nom, const QByteArray &octets)
{
    auto lu = octets.isEmpty() ? std::optional(std::pair{QJsonObject{}, QJsonArray{}}) : lire(octets);
    if (!lu)
        return std::nullopt;
    const QString plie = HotesSSH::replier(nom);
    QJsonArray restants;
    for (const QJsonValue &h : lu->second)
        if (HotesSSH::replier(h.toObject().value(QStringLiteral("nom")).toString()) != plie)
            restants.append(h);
    return ecrire(lu->first, restants);
}

} // namespace HotesConnexions
