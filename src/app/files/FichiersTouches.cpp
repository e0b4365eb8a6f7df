#include "files/FichiersTouches.h"

#include "headless/HooksStatut.h"
#include "kit/fichiers/CheminStandard.h"
#include "kit/fichiers/FichierPrive.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/Pliage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringDecoder>

#include <cmath>

namespace FichiersTouches {

namespace {

std::optional<QString> &cible()
{
    static std::optional<QString> c;
    return c;
}

CarnetDeVol::Reglages::Entree entreeJournal(const std::optional<QString> &matcher, const QString &journal)
{
    return {.matcher = matcher,
            .hooks = {CarnetDeVol::Reglages::Commande{
                .type = QStringLiteral("command"), .command = commande(journal), .timeout = 5}}};
}

// The newest lines whose bytes, line feeds included, stay within `budget`; the newest one
// always, however long.
QString recentes(const QString &texte, qsizetype budget)
{
    const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
    qsizetype total = 0;
    qsizetype premier = lignes.size();
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        total += lignes.at(i).toUtf8().size() + 1;
        if (total > budget && premier < lignes.size())
            break;
        premier = i;
    }
    if (premier == lignes.size())
        return QString();
    return lignes.mid(premier).join(u'\n') + u'\n';
}

} // namespace

std::optional<QString> cibleJournal() { return cible(); }
void poserCibleJournal(const std::optional<QString> &chemin) { cible() = chemin; }

QString commande(const QString &journal)
{
    return QStringLiteral("/bin/sh -c ") +
           CommandeSSH::guillemeter(QStringLiteral("cat >> ") + CommandeSSH::guillemeter(journal));
}

CarnetDeVol::Reglages reglagesFusionnes(const QString &journalStatut, const QString &journalOutils)
{
    CarnetDeVol::Reglages r = HooksStatut::reglages(journalStatut);
    r.hooks[QStringLiteral("PostToolUse")].append(entreeJournal(matcherOutils, journalOutils));
    if (const auto c = cible()) {
        r.hooks[QStringLiteral("SessionStart")].append(entreeJournal(std::nullopt, *c));
        r.hooks[QStringLiteral("UserPromptSubmit")].append(entreeJournal(std::nullopt, *c));
    }
    return r;
}

std::optional<QByteArray> jsonFusionne(const QString &journalStatut, const QString &journalOutils)
{
    // A JSON object's keys come out sorted.
    const QByteArray octets =
        QJsonDocument(reglagesFusionnes(journalStatut, journalOutils).versJson()).toJson(QJsonDocument::Indented);
    if (octets.isEmpty())
        return std::nullopt;
    return octets;
}

std::optional<QString> chemin(const QString &outil, const QJsonObject &entree)
{
    QStringList cles{QStringLiteral("file_path"), QStringLiteral("notebook_path")};
    // A search names a folder to look in, not a file it read.
    if (!outilsLus.contains(outil) || outil == u"Read")
        cles.append(QStringLiteral("path"));
    for (const QString &cle : cles) {
        const QJsonValue v = entree.value(cle);
        if (!v.isString())
            continue;
        const QString p = Pliage::rognerEspacesTabs(v.toString());
        if (!p.isEmpty())
            return p;
    }
    return std::nullopt;
}

QString resoudreReel(const QString &chemin) { return CheminStandard::reel(chemin); }

std::optional<QDateTime> date(const QJsonObject &charge)
{
    for (const char *cle : {"timestamp", "time", "epoch"}) {
        const QJsonValue v = charge.value(QLatin1String(cle));
        if (!v.isDouble())
            continue;
        const double s = v.toDouble();
        // Past what a date holds the key is passed over like a wrong one.
        if (!(s > 0) || !std::isfinite(s) || s > 9.0e12)
            continue;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::trunc(s * 1000.0)), Qt::UTC);
    }
    return std::nullopt;
}

QString normaliser(const QString &chemin)
{
    const QString p = Pliage::rognerEspacesTabs(chemin);
    if (p.isEmpty())
        return p;
    const QString standard = CheminStandard::standardiser(p);
    return p.startsWith(u'/') ? resoudreReel(standard) : standard;
}

std::optional<EvenementFichier> evenement(const QString &ligne, const Normaliseur &normaliseur)
{
    const QString texte = ligne.trimmed();
    if (texte.isEmpty())
        return std::nullopt;
    QJsonParseError erreur{};
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject objet = doc.object();
    const QJsonValue evenementHook = objet.value(QLatin1String("hook_event_name"));
    if (evenementHook.isString() && evenementHook.toString() != u"PostToolUse")
        return std::nullopt;
    const QJsonValue nom = objet.value(QLatin1String("tool_name"));
    if (!nom.isString())
        return std::nullopt;
    const QString outil = nom.toString();
    NatureToucher nature;
    if (outilsModifiants.contains(outil))
        nature = NatureToucher::modifie;
    else if (outilsLus.contains(outil))
        nature = NatureToucher::lu;
    else
        return std::nullopt;
    const auto p = chemin(outil, objet.value(QLatin1String("tool_input")).toObject());
    if (!p)
        return std::nullopt;
    return EvenementFichier{.chemin = normaliseur(*p), .nature = nature, .date = date(objet)};
}

QList<EvenementFichier> evenements(const QString &texte, const Normaliseur &normaliseur)
{
    QList<EvenementFichier> resultat;
    for (const QString &ligne : texte.split(u'\n', Qt::SkipEmptyParts))
        if (auto e = evenement(ligne, normaliseur))
            resultat.append(std::move(*e));
    return resultat;
}

std::optional<QString> compacter(const QString &texte, qsizetype max)
{
    if (texte.toUtf8().size() <= max)
        return std::nullopt;
    return recentes(texte, max / 2);
}

QList<EvenementFichier> evenementsSurDisque(const QString &base, const QString &session)
{
    const QString fichier = HooksStatut::chemin(base, session, HooksStatut::suffixeOutils);
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray octets = f.readAll();
    f.close();
    // One line that is not UTF-8 (a garbage write, a cut character) is skipped alone; the
    // other tool calls still count.
    QStringList lignes;
    for (const QByteArray &ligne : octets.split('\n')) {
        QStringDecoder decodeur(QStringDecoder::Utf8);
        const QString texteLigne = decodeur.decode(ligne);
        if (!decodeur.hasError() && !texteLigne.isEmpty())
            lignes.append(texteLigne);
    }
    QString texte = lignes.isEmpty() ? QString() : lignes.join(u'\n') + u'\n';
    if (octets.size() > tailleMax) {
        texte = recentes(texte, tailleMax / 2);
        // The hook appends without a lock: the journal is replaced only when nothing came
        // since it was read, else left long until the next read.
        HooksStatut::remplacerSiInchange(fichier, octets.size(), texte.toUtf8());
    }
    return evenements(texte, normaliser);
}

void reinitialiser(const QString &base, const QString &session)
{
    if (!FichierPrive::assurerDossier(HooksStatut::dossier(base)))
        return;
    QFile f(HooksStatut::chemin(base, session, HooksStatut::suffixeOutils));
    FichierPrive::ouvrir(f, QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace FichiersTouches
