#include "kit/companions/PorteDistante.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/ssh/CommandeSSH.h"

#include <QJsonObject>

namespace PorteDistante {

namespace {

const QString prefixe = QStringLiteral("PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\" ");

QString dansUnShell(const QString &script) { return QStringLiteral("sh -c ") + CommandeSSH::guillemeter(script); }

QString rogner(const QString &texte) { return texte.trimmed(); }

const PorteJSON::Objet *objet(const PorteJSON &v) { return std::get_if<PorteJSON::Objet>(&v.valeur); }

QString texte(const PorteJSON::Objet &o, const char *cle)
{
    const auto it = o.find(QString::fromLatin1(cle));
    if (it == o.end())
        return {};
    const auto *t = std::get_if<QString>(&it->second.valeur);
    return t ? *t : QString();
}

QStringList textes(const PorteJSON::Objet &o, const char *cle)
{
    QStringList liste;
    const auto it = o.find(QString::fromLatin1(cle));
    if (it == o.end())
        return liste;
    if (const auto *t = std::get_if<PorteJSON::Tableau>(&it->second.valeur))
        for (const PorteJSON &e : *t)
            if (const auto *s = std::get_if<QString>(&e.valeur))
                liste.append(*s);
    return liste;
}

const PorteJSON::Tableau *tableau(const PorteJSON::Objet &o, const char *cle)
{
    const auto it = o.find(QString::fromLatin1(cle));
    return it == o.end() ? nullptr : std::get_if<PorteJSON::Tableau>(&it->second.valeur);
}

} // namespace

QString commandeLecture()
{
    static const QString commande = dansUnShell(prefixe + QStringLiteral("cat \"$HOME\"/") +
                                                CommandeSSH::guillemeter(cheminRelatif) + QStringLiteral(" 2>/dev/null"));
    return commande;
}

std::optional<EndpointPorte> analyserEndpoint(const QString &entree)
{
    const QString t = rogner(entree);
    if (t.isEmpty())
        return std::nullopt;
    auto e = EndpointPorte::depuisJSON(t.toUtf8());
    if (!e || e->port < 1 || e->port > 65535 || e->token.trimmed().isEmpty())
        return std::nullopt;
    e->host = e->host.trimmed();
    if (e->host.isEmpty())
        e->host = QStringLiteral("127.0.0.1");
    return e;
}

std::optional<QString> corpsAction(const CommandeControle &commande)
{
    using C = CommandeControle;
    std::optional<QJsonObject> o;
    if (const auto *f = std::get_if<C::Focus>(&commande.cas))
        o = QJsonObject{{QStringLiteral("action"), QStringLiteral("focus")}, {QStringLiteral("cible"), f->cible}};
    else if (const auto *s = std::get_if<C::AllerScene>(&commande.cas))
        o = QJsonObject{{QStringLiteral("action"), QStringLiteral("aller_scene")}, {QStringLiteral("nom"), s->nom}};
    else if (const auto *a = std::get_if<C::OuvrirAgent>(&commande.cas))
        o = QJsonObject{{QStringLiteral("action"), QStringLiteral("ouvrir_agent")},
                        {QStringLiteral("cli"), a->cli},
                        {QStringLiteral("dossier"), a->dossier},
                        {QStringLiteral("hote"), a->hote}};
    else if (const auto *w = std::get_if<C::OuvrirWeb>(&commande.cas))
        o = QJsonObject{{QStringLiteral("action"), QStringLiteral("ouvrir_web")},
                        {QStringLiteral("cible"), w->cible},
                        {QStringLiteral("externe"), w->externe}};
    else if (std::holds_alternative<C::Etat>(commande.cas))
        o = QJsonObject{{QStringLiteral("action"), QStringLiteral("etat")}, {QStringLiteral("format"), QStringLiteral("json")}};
    if (!o)
        return std::nullopt;
    const auto octets = EcrivainJSON::ecrire(*o);
    if (!octets)
        return std::nullopt;
    return QString::fromUtf8(*octets);
}

QString commandeAction(const EndpointPorte &endpoint, const QString &corps)
{
    const QString adresse =
        QStringLiteral("http://") + endpoint.host + u':' + QString::number(endpoint.port) + QStringLiteral("/action");
    // The token is read on the host, from the file the door wrote; printf is the shell's own,
    // so the header never reaches a program's arguments.
    const QString jeton = QStringLiteral("t=$(sed -n 's/.*\"token\" *: *\"\\([^\"]*\\)\".*/\\1/p' \"$HOME\"/") +
                          CommandeSSH::guillemeter(cheminRelatif) + QStringLiteral(" 2>/dev/null); ");
    const QString curl = QStringLiteral("printf 'Authorization: Bearer %s\\n' \"$t\" | ") + prefixe +
                         QStringLiteral("curl -s -m ") + QString::number(secondesCurl) + QStringLiteral(" -X POST ") +
                         CommandeSSH::guillemeter(adresse) + QStringLiteral(" -H @- -H ") +
                         CommandeSSH::guillemeter(QStringLiteral("Content-Type: application/json")) +
                         QStringLiteral(" --data-binary ") + CommandeSSH::guillemeter(corps);
    return dansUnShell(jeton + curl);
}

std::optional<ReponsePorte> analyserReponse(const QString &entree)
{
    const QString t = rogner(entree);
    if (t.isEmpty())
        return std::nullopt;
    const auto r = ReponsePorte::depuisJSON(t.toUtf8());
    return r ? std::optional(*r) : std::nullopt;
}

std::optional<PlateauMac> plateau(const ReponsePorte &reponse)
{
    if (!reponse.ok || !reponse.data)
        return std::nullopt;
    const PorteJSON::Objet *o = objet(*reponse.data);
    if (!o)
        return std::nullopt;
    PlateauMac p;
    p.scene = texte(*o, "scene");
    p.dossier = texte(*o, "dossier");
    p.theme = texte(*o, "theme");
    p.autresScenes = textes(*o, "autres_scenes");
    p.crew = textes(*o, "crew");
    if (const auto *agents = tableau(*o, "agents"))
        for (const PorteJSON &e : *agents) {
            const PorteJSON::Objet *a = objet(e);
            if (!a || texte(*a, "nom").isEmpty())
                continue;
            const QString nom = texte(*a, "nom");
            p.agents.append({nom, texte(*a, "etat")});
            p.ancrages.append({nom, p.scene, texte(*a, "tmux"), texte(*a, "hote")});
        }
    if (const auto *ailleurs = tableau(*o, "ailleurs"))
        for (const PorteJSON &e : *ailleurs) {
            const PorteJSON::Objet *a = objet(e);
            if (!a || texte(*a, "nom").isEmpty())
                continue;
            const QString nom = texte(*a, "nom");
            const QString scene = texte(*a, "scene");
            p.ancrages.append({nom, scene, texte(*a, "tmux"), texte(*a, "hote")});
            p.agents.append({nom, scene.isEmpty() ? QStringLiteral("ailleurs")
                                                  : QStringLiteral("sur « ") + scene + QStringLiteral(" »")});
        }
    if (p.recit().isEmpty() && p.theme.isEmpty())
        return std::nullopt;
    return p;
}

bool doitDecouvrir(const std::optional<EndpointPorte> &cache, std::optional<double> ageSecondes, bool apresEchec,
                   double fraicheurMax)
{
    return !cache || apresEchec || !ageSecondes || *ageSecondes > fraicheurMax;
}

} // namespace PorteDistante

namespace ComptesRendusVoix {

QString porteMuette() { return QStringLiteral("Harlune ne répond pas là-bas."); }

QString porteSansHote()
{
    return QStringLiteral("Je ne sais pas où joindre le Mac — ajoutez un hôte et son secret dans Réglages.");
}

QString porteDit(const ReponsePorte &reponse)
{
    if (reponse.ok) {
        const QString dit = reponse.spoken_text.value_or(QString()).trimmed();
        return dit.isEmpty() ? QStringLiteral("C'est fait sur le Mac.") : dit;
    }
    const QString erreur = reponse.error.value_or(QString()).trimmed();
    return erreur.isEmpty() ? porteMuette() : QStringLiteral("Le Mac a refusé : ") + erreur;
}

} // namespace ComptesRendusVoix
