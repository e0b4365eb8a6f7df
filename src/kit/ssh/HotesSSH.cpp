#include "kit/ssh/HotesSSH.h"

#include "kit/texte/Pliage.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace HotesSSH {

namespace {

QString sansGuillemetsAuxBouts(const QString &valeur)
{
    auto estGuillemet = [](QChar c) { return c == u'"' || c == u'\''; };
    qsizetype debut = 0;
    qsizetype fin = valeur.size();
    while (debut < fin && estGuillemet(valeur.at(debut)))
        ++debut;
    while (fin > debut && estGuillemet(valeur.at(fin - 1)))
        --fin;
    return valeur.mid(debut, fin - debut);
}

struct Bloc {
    QStringList alias;
    QString hostName;
    QString user;
    QString port;
};

void fermer(Bloc &bloc, QList<HoteSSH> &hotes)
{
    for (const QString &alias : std::as_const(bloc.alias)) {
        const QString machine = bloc.hostName.isEmpty() ? alias : bloc.hostName;
        const QString destination = bloc.user.isEmpty() ? machine : bloc.user + u'@' + machine;
        if (!destinationSure(destination))
            continue;
        QStringList options;
        if (!bloc.port.isEmpty())
            options << QStringLiteral("-p") << bloc.port;
        hotes.append(HoteSSH{alias, destination, options, HoteSSH::Origine::sshConfig});
    }
    bloc = Bloc{};
}

} // namespace

QString fichier(const QString &home)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG path is to be ignored, as the base-directory rules say.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = home + QStringLiteral("/.config");
    return config + QStringLiteral("/harlune/hotes.json");
}

QString fichierSSHConfig(const QString &home)
{
    return home + QStringLiteral("/.ssh/config");
}

QString exemple()
{
    return QStringLiteral(
        "{\n"
        "  \"_commentaire\": [\n"
        "    \"Les hôtes SSH sur lesquels Harlune sait ouvrir un agent distant.\",\n"
        "    \"« nom » est le nom COURT que vous dites : « ouvre un agent claude sur harlen-prod ».\",\n"
        "    \"« destination » est ce que vous passeriez à ssh : user@machine.\",\n"
        "    \"« options » sont des options ssh facultatives, une par entrée : [\\\"-p\\\", "
        "\\\"2222\\\"].\",\n"
        "    \"Les hôtes de votre ~/.ssh/config sont DÉJÀ connus — ce fichier ne sert qu'aux ajouts.\",\n"
        "    \"Aucun mot de passe n'est lu ni stocké ici : ssh vous le demandera dans le terminal.\"\n"
        "  ],\n"
        "  \"_exemple\": {\n"
        "    \"nom\": \"harlen-prod\",\n"
        "    \"destination\": \"moi@harlen-prod.example.com\",\n"
        "    \"options\": [\"-p\", \"2222\"]\n"
        "  },\n"
        "  \"hotes\": []\n"
        "}\n");
}

QList<HoteSSH> lireJSON(const QByteArray &octets)
{
    const QJsonDocument doc = QJsonDocument::fromJson(octets);
    if (!doc.isObject())
        return {};
    const QJsonValue liste = doc.object().value(QLatin1String("hotes"));
    if (!liste.isArray())
        return {};
    const QJsonArray entrees = liste.toArray();
    for (const QJsonValue &entree : entrees) {
        if (!entree.isObject())
            return {};
    }

    QList<HoteSSH> hotes;
    for (const QJsonValue &entree : entrees) {
        const QJsonObject objet = entree.toObject();
        const QString nom = Pliage::rognerEspacesTabs(objet.value(QLatin1String("nom")).toString());
        const QString destination = Pliage::rognerEspacesTabs(objet.value(QLatin1String("destination")).toString());
        if (nom.isEmpty() || destination.isEmpty() || !destinationSure(destination))
            continue;

        QStringList options;
        const QJsonValue brutes = objet.value(QLatin1String("options"));
        if (brutes.isArray()) {
            bool toutesTextes = true;
            for (const QJsonValue &option : brutes.toArray()) {
                if (!option.isString()) {
                    toutesTextes = false;
                    break;
                }
                if (!option.toString().isEmpty())
                    options.append(option.toString());
            }
            if (!toutesTextes)
                options.clear();
        }
        hotes.append(HoteSSH{nom, destination, options, HoteSSH::Origine::fichier});
    }
    return hotes;
}

QList<HoteSSH> parserSSHConfig(const QString &texte)
{
    QList<HoteSSH> hotes;
    Bloc bloc;
    const QStringList lignes = texte.split(u'\n');
    for (QString ligne : lignes) {
        const qsizetype diese = ligne.indexOf(u'#');
        if (diese >= 0)
            ligne.truncate(diese);
        ligne = Pliage::rognerEspacesTabs(ligne);
        if (ligne.isEmpty())
            continue;

        ligne.replace(u'=', u' ');
        QStringList morceaux = ligne.split(u' ', Qt::SkipEmptyParts);
        if (morceaux.size() < 2)
            continue;
        const QString motCle = morceaux.takeFirst().toLower();
        QStringList valeurs;
        for (const QString &morceau : std::as_const(morceaux))
            valeurs.append(sansGuillemetsAuxBouts(morceau));

        if (motCle == QLatin1String("host")) {
            fermer(bloc, hotes);
            for (const QString &valeur : std::as_const(valeurs)) {
                if (estAliasReel(valeur))
                    bloc.alias.append(valeur);
            }
        } else if (motCle == QLatin1String("match")) {
            fermer(bloc, hotes);
        } else if (!bloc.alias.isEmpty()) {
            if (motCle == QLatin1String("hostname"))
                bloc.hostName = valeurs.first();
            else if (motCle == QLatin1String("user"))
                bloc.user = valeurs.first();
            else if (motCle == QLatin1String("port"))
                bloc.port = valeurs.first();
        }
    }
    fermer(bloc, hotes);
    return hotes;
}

bool estAliasReel(const QString &motif)
{
    return !motif.isEmpty() && !motif.contains(u'*') && !motif.contains(u'?') && !motif.startsWith(u'!');
}

QList<HoteSSH> fusionner(const QList<HoteSSH> &fichier, const QList<HoteSSH> &sshConfig)
{
    QList<HoteSSH> gardes;
    QSet<QString> vus;
    for (const QList<HoteSSH> *source : {&fichier, &sshConfig}) {
        for (const HoteSSH &hote : *source) {
            const QString cle = hote.nom.toLower();
            if (vus.contains(cle))
                continue;
            vus.insert(cle);
            gardes.append(hote);
        }
    }
    return gardes;
}

QString replier(const QString &nom)
{
    return Pliage::rognerEspacesTabs(Pliage::plier(nom));
}

std::optional<QString> resoudre(const QString &dit, const QStringList &connus)
{
    const QString cible = replier(dit);
    if (cible.isEmpty())
        return std::nullopt;
    QStringList plies;
    plies.reserve(connus.size());
    for (const QString &nom : connus)
        plies.append(replier(nom));

    for (qsizetype i = 0; i < connus.size(); ++i) {
        if (plies.at(i) == cible)
            return connus.at(i);
    }
    std::optional<QString> seul;
    for (qsizetype i = 0; i < connus.size(); ++i) {
        if (!plies.at(i).startsWith(cible))
            continue;
        if (seul)
            return std::nullopt;
        seul = connus.at(i);
    }
    return seul;
}

bool destinationSure(const QString &destination)
{
    return !destination.isEmpty() && !destination.startsWith(u'-');
}

QString refusDestination(const QString &destination)
{
    return QStringLiteral(
               "destination SSH refusée : « %1 » commence par un tiret, ssh la prendrait pour une option.")
        .arg(destination);
}

} // namespace HotesSSH
