#include "headless/UsageComptes.h"

#include "brains/AbonnementJetons.h"
#include "brains/QuotaCache.h"
#include "kit/agents/AgentCLI.h"

#include <QDir>
#include <QFile>

namespace {

std::optional<QByteArray> lire(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

std::optional<QString> extraire(const FicheComptesCLI &fiche, const QByteArray &octets)
{
    return fiche.cliId == u"codex" ? AbonnementJetons::codexToken(octets) : AbonnementJetons::claudeToken(octets);
}

} // namespace

namespace UsageComptes {

QCoro::Task<std::optional<QString>> jeton(const FicheComptesCLI &fiche, CompteClaude compte)
{
    // The macOS keychain has no counterpart consulted here: logins are read from the files the
    // tools write on this system.
    if (compte.dossier) {
        if (const auto octets = lire(QDir(*compte.dossier).filePath(fiche.fichierJeton))) {
            if (auto t = extraire(fiche, *octets); t && !t->isEmpty())
                co_return t;
        }
        co_return std::nullopt;
    }
    if (fiche.cliId == u"codex")
        co_return AbonnementJetons::codex();
    co_return co_await AbonnementJetons::claude();
}

QCoro::Task<std::optional<BrainQuota>> relever(const FicheComptesCLI &fiche, CompteClaude compte)
{
    const std::optional<QString> t = co_await jeton(fiche, compte);
    if (!t)
        co_return std::nullopt;
    // The vendor's address as the back-ends know it, so tests can put a loopback stand-in there.
    const QString adresse =
        fiche.cliId == u"codex" ? AbonnementJetons::adresseCodex() : AbonnementJetons::adresseClaude();
    QList<QPair<QByteArray, QByteArray>> entetes;
    for (auto it = fiche.entetesUsage.cbegin(); it != fiche.entetesUsage.cend(); ++it)
        entetes.append({it.key().toUtf8(), it.value().toUtf8()});
    const std::optional<QByteArray> corps = co_await AbonnementJetons::get(adresse, *t, entetes);
    if (!corps)
        co_return std::nullopt;
    std::optional<BrainQuota> lecture = fiche.decoder(*corps, Comptes::cleQuota(fiche, compte.id));
    if (!lecture)
        co_return std::nullopt;
    if (!lecture->releveA.isValid())
        lecture->releveA = QDateTime::currentDateTimeUtc();
    QuotaCache::shared().poser(*lecture);
    co_return lecture;
}

QCoro::Task<> releverTous(const FicheComptesCLI &fiche, EtatComptesClaude etat, QDateTime maintenant)
{
    for (const CompteClaude &compte : Comptes::listeComplete(etat)) {
        const QMap<QString, BrainQuota> lectures = QuotaCache::shared().copie();
        const auto it = lectures.constFind(Comptes::cleQuota(fiche, compte.id));
        if (it != lectures.cend() && it->releveA.isValid() && it->releveA.secsTo(maintenant) < 300)
            continue;
        co_await relever(fiche, compte);
    }
}

} // namespace UsageComptes

QList<const FicheComptesCLI *> ComptesCLI::presentes()
{
    QList<const FicheComptesCLI *> liste;
    for (const FicheComptesCLI *f : toutes()) {
        const std::optional<AgentCLI> cli = AgentCLI::parId(f->cliId);
        if (cli && cli->disponible())
            liste << f;
    }
    return liste;
}
