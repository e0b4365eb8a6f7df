#include "kit/ssh/HotesSSH.h"

#include "kit/texte/Pliage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>

#include <glob.h>
#include <pwd.h>
#include <unistd.h>

namespace HotesSSH {

namespace {

// ssh gives up past this many nested Include files.
constexpr int profondeurMax = 16;

// One line's words as ssh splits them: blanks separate, quotes group, a backslash escapes a
// quote, a backslash or (outside quotes) a blank, and an unquoted word opening with "#" ends
// the line. Nothing for an unclosed quote: ssh refuses such a line.
std::optional<QStringList> mots(QStringView texte)
{
    QStringList resultat;
    qsizetype i = 0;
    const qsizetype n = texte.size();
    auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n) {
        if (blanc(texte[i])) {
            ++i;
            continue;
        }
        if (texte[i] == u'#')
            break;
        QString mot;
        QChar guillemet;
        for (; i < n; ++i) {
            const QChar c = texte[i];
            if (c == u'\\' && i + 1 < n &&
                (texte[i + 1] == u'\'' || texte[i + 1] == u'"' || texte[i + 1] == u'\\' ||
                 (guillemet.isNull() && texte[i + 1] == u' '))) {
                mot += texte[++i];
            } else if (guillemet.isNull() && blanc(c)) {
                break;
            } else if (guillemet.isNull() && (c == u'"' || c == u'\'')) {
                guillemet = c;
            } else if (!guillemet.isNull() && c == guillemet) {
                guillemet = QChar();
            } else {
                mot += c;
            }
        }
        if (!guillemet.isNull())
            return std::nullopt;
        resultat.append(mot);
    }
    return resultat;
}

// A line's keyword, lower-cased, and its words: the keyword ends at a blank or at one "=",
// which may have blanks around it.
std::optional<std::pair<QString, QStringList>> ligneConfig(QString ligne)
{
    while (!ligne.isEmpty() && (ligne.back().isSpace()))
        ligne.chop(1);
    qsizetype i = 0;
    const auto blanc = [&](qsizetype k) {
        return k < ligne.size() && (ligne[k] == u' ' || ligne[k] == u'\t');
    };
    while (blanc(i))
        ++i;
    const qsizetype debut = i;
    while (i < ligne.size() && !blanc(i) && ligne[i] != u'=')
        ++i;
    const QString motCle = ligne.mid(debut, i - debut).toLower();
    if (motCle.isEmpty() || motCle.startsWith(u'#'))
        return std::nullopt;
    while (blanc(i))
        ++i;
    if (i < ligne.size() && ligne[i] == u'=') {
        ++i;
        while (blanc(i))
            ++i;
    }
    const auto valeurs = mots(QStringView(ligne).mid(i));
    if (!valeurs || valeurs->isEmpty())
        return std::nullopt;
    return std::pair{motCle, *valeurs};
}

// The files an Include word names, in the order ssh reads them: "~" is the home, a relative
// path lies in ~/.ssh, and a glob is expanded in lexical order.
QStringList inclus(const QString &mot, const QString &home)
{
    QString chemin = mot;
    if (chemin == u'~' || chemin.startsWith(QLatin1String("~/")))
        chemin = home + chemin.mid(1);
    else if (!chemin.startsWith(u'/') && !chemin.startsWith(u'~'))
        chemin = home + QStringLiteral("/.ssh/") + chemin;
    QStringList fichiers;
    glob_t trouves{};
    if (::glob(QFile::encodeName(chemin).constData(), GLOB_TILDE, nullptr, &trouves) == 0) {
        for (size_t k = 0; k < trouves.gl_pathc; ++k)
            fichiers.append(QFile::decodeName(trouves.gl_pathv[k]));
    }
    globfree(&trouves);
    return fichiers;
}

struct Lecture {
    QString home;
    std::function<std::optional<QByteArray>(const QString &)> lire;
    QList<HoteSSH> hotes;
    QStringList fichiers;
    QStringList pile; // the files being read, to stop an Include loop
};

// Reads one text. `toujours`: the lines at this point apply to every host (top of the file, or
// a block that matches all); an Include elsewhere only applies when its block's host is the one
// asked for, so the aliases it defines are not listed.
void lireTexte(Lecture &l, const QString &texte, bool toujours)
{
    for (const QString &brute : texte.split(u'\n')) {
        const auto ligne = ligneConfig(brute);
        if (!ligne)
            continue;
        const auto &[motCle, valeurs] = *ligne;
        if (motCle == QLatin1String("host")) {
            toujours = valeurs == QStringList{QStringLiteral("*")};
            for (const QString &motif : valeurs) {
                if (estAliasReel(motif) && destinationSure(motif))
                    l.hotes.append(HoteSSH{motif, motif, {}, HoteSSH::Origine::sshConfig});
            }
        } else if (motCle == QLatin1String("match")) {
            toujours = valeurs.size() == 1 &&
                       valeurs.first().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
        } else if (motCle == QLatin1String("include") && toujours && l.lire &&
                   l.pile.size() < profondeurMax) {
            for (const QString &mot : valeurs) {
                for (const QString &fichier : inclus(mot, l.home)) {
                    if (l.pile.contains(fichier))
                        continue;
                    const auto octets = l.lire(fichier);
                    if (!octets)
                        continue;
                    l.fichiers.append(fichier);
                    l.pile.append(fichier);
                    lireTexte(l, QString::fromUtf8(*octets), true);
                    l.pile.removeLast();
                }
            }
        }
    }
}

std::optional<QByteArray> lireFichierOrdinaire(const QString &chemin)
{
    if (!QFileInfo(chemin).isFile())
        return std::nullopt;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString configDeSsh()
{
    const passwd *compte = getpwuid(getuid());
    return compte && compte->pw_dir ? QFile::decodeName(compte->pw_dir) + QStringLiteral("/.ssh/config")
                                    : QString();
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
    Lecture l;
    lireTexte(l, texte, true);
    return l.hotes;
}

ConfigLue lireSSHConfig(const QString &home)
{
    const QString chemin = fichierSSHConfig(home);
    Lecture l{.home = home, .lire = lireFichierOrdinaire, .hotes = {}, .fichiers = {}, .pile = {chemin}};
    const auto octets = lireFichierOrdinaire(chemin);
    if (!octets)
        return {};
    l.fichiers.append(chemin);
    lireTexte(l, QString::fromUtf8(*octets), true);
    // ssh reads the account's own file unless told another: a home that is not the account's
    // (a test's, a second profile's) names its file to every ssh the host starts.
    if (QFileInfo(chemin).canonicalFilePath() != QFileInfo(configDeSsh()).canonicalFilePath())
        for (HoteSSH &h : l.hotes)
            h.options = {QStringLiteral("-F"), chemin};
    return ConfigLue{l.hotes, l.fichiers};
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
