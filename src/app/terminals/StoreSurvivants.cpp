#include "terminals/StoreSurvivants.h"

#include "brains/CLIRunner.h"
#include "kit/agents/AgentCLI.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/theme/MarqueEditeur.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"
#include "terminals/SondeTmux.h"

#include <QCoroTask>
#include <QPointer>

namespace {

// ssh gives up connecting after this many seconds; the whole run after the second figure.
constexpr int delaiConnexionHote = 5;
constexpr double delaiListageHote = 15;

// The sessions tmux lists on the host with the call signs they kept; none when ssh or tmux
// failed there (no server running is no session).
QCoro::Task<std::optional<QList<CommandeSSH::SessionListee>>> listerSurHote(HoteSSH hote)
{
    const auto arguments =
        CommandeSSH::sansSurveillance(hote, CommandeSSH::listageAvecIndicatifs(), delaiConnexionHote);
    if (!arguments)
        co_return std::nullopt;
    const auto r = co_await CLIRunner::run(CommandeSSH::binaire, *arguments,
                                           EnvTerminal::environnementProcessus(), delaiListageHote);
    if (!r || r->timedOut || r->parSignal || r->exitCode != 0)
        co_return std::nullopt;
    co_return CommandeSSH::lireListage(QString::fromUtf8(r->stdoutData));
}

} // namespace

StoreSurvivants::StoreSurvivants(RegistreTmuxLocal &registre, QObject *parent)
    : QObject(parent), m_registre(registre)
{
}

void StoreSurvivants::setSurvivants(QList<Survivant> valeur)
{
    if (valeur == m_survivants && nonListees() == m_nonListeesDites)
        return;
    m_survivants = std::move(valeur);
    m_nonListeesDites = nonListees();
    emit survivantsChanged();
}

void StoreSurvivants::setAConfirmer(std::optional<QString> nom)
{
    if (nom == m_aConfirmer)
        return;
    m_aConfirmer = std::move(nom);
    emit aConfirmerChanged();
}

void StoreSurvivants::sonder(const QStringList &ouverts, const std::optional<QString> &binaire)
{
    if (m_dejaSonde)
        return;
    m_dejaSonde = true;
    if (!binaire)
        return;
    QPointer<StoreSurvivants> moi(this);
    RegistreTmuxLocal *registre = &m_registre;
    SondeTmux::listerAvecIndicatifs(
        *binaire,
        [moi, registre, ouverts](const QStringList &vivants, const QMap<QString, QString> &indicatifs,
                                 const SondeTmux::FinsListees &fins) {
            // The registry outlives the store only through it: seed while the store is there.
            if (!moi)
                return;
            registre->semer(vivants);
            QList<Survivant> survivants = moi->borner(Survivants::decider(vivants, ouverts), QString());
            for (Survivant &s : survivants) {
                s.indicatif = indicatifs.value(s.nom);
                // An ended session is offered for what it is, never as a live agent.
                if (const auto fin = fins.constFind(s.nom); fin != fins.cend())
                    s.fin = *fin ? EtatTerminal(EtatsTerminal::Termine{**fin})
                                 : EtatTerminal(EtatsTerminal::Echec{CycleTerminal::messageInterruption()});
            }
            // The hosts' survivors, listed meanwhile, stay after this machine's.
            for (const Survivant &s : moi->m_survivants)
                if (!s.hote.isEmpty())
                    survivants.append(s);
            moi->setSurvivants(survivants);
        });
}

void StoreSurvivants::sonderHotes(const QList<HoteSSH> &hotes, std::function<QStringList()> ouverts)
{
    // A table not read yet lists no host: the probe waits for one that does.
    if (m_hotesSondes || hotes.isEmpty())
        return;
    m_hotesSondes = true;
    for (const HoteSSH &hote : hotes) {
        [](QPointer<StoreSurvivants> moi, HoteSSH hote,
           std::function<QStringList()> ouverts) -> QCoro::Task<void> {
            const auto listees = co_await listerSurHote(hote);
            if (!moi || !listees)
                co_return;
            QStringList vivants;
            QMap<QString, QString> indicatifs;
            for (const CommandeSSH::SessionListee &l : *listees) {
                vivants.append(l.nom);
                if (!l.indicatif.isEmpty())
                    indicatifs.insert(l.nom, l.indicatif);
            }
            QList<Survivant> trouves =
                Survivants::decider(vivants, ouverts ? ouverts() : QStringList(), hote.nom);
            for (Survivant &s : trouves)
                s.indicatif = indicatifs.value(s.nom);
            // This host's earlier offer gives way to what it lists now; the others keep theirs.
            QList<Survivant> survivants = moi->m_survivants;
            survivants.removeIf([&](const Survivant &s) { return s.hote == hote.nom; });
            survivants.append(moi->borner(trouves, hote.nom));
            moi->setSurvivants(survivants);
        }(QPointer(this), hote, ouverts);
    }
}

QList<Survivant> StoreSurvivants::borner(QList<Survivant> survivants, const QString &source)
{
    m_nonListees[source] = std::max<qint64>(0, survivants.size() - offertsMax);
    if (survivants.size() > offertsMax)
        survivants.resize(offertsMax);
    return survivants;
}

int StoreSurvivants::nonListees() const
{
    qint64 n = 0;
    for (const qint64 v : m_nonListees)
        n += v;
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

QString StoreSurvivants::autres() const
{
    const int n = nonListees();
    if (n == 0)
        return {};
    return n == 1 ? L(QStringLiteral("Et 1 autre session, non listée ici."))
                  : Lf(QStringLiteral("Et %lld autres sessions, non listées ici."), qint64(n));
}

void StoreSurvivants::retirer(const QString &cle)
{
    QList<Survivant> restants = m_survivants;
    restants.removeIf([&](const Survivant &s) { return s.cle() == cle; });
    setSurvivants(restants);
    if (m_aConfirmer == cle)
        setAConfirmer(std::nullopt);
}

void StoreSurvivants::terminer(const QString &nom, const std::optional<QString> &binaire)
{
    retirer(nom);
    m_registre.noms.remove(nom);
    if (binaire)
        SondeTmux::tuer(*binaire, nom, {});
}

void StoreSurvivants::terminerDistant(const Survivant &s, const HoteSSH &hote)
{
    retirer(s.cle());
    const auto arguments = CommandeSSH::sansSurveillance(
        hote, QStringLiteral("tmux kill-session -t ") + CommandeSSH::guillemeter(u'=' + s.nom),
        delaiConnexionHote);
    if (!arguments)
        return;
    [](QStringList arguments) -> QCoro::Task<void> {
        (void)co_await CLIRunner::run(CommandeSSH::binaire, arguments, EnvTerminal::environnementProcessus(),
                                      delaiListageHote);
    }(*arguments);
}

std::optional<Survivant> StoreSurvivants::trouver(const QString &cle) const
{
    for (const Survivant &s : m_survivants)
        if (s.cle() == cle)
            return s;
    return std::nullopt;
}

void StoreSurvivants::rebrancher(const QString &nom)
{
    if (const auto s = trouver(nom); s && surRebrancher)
        surRebrancher(*s);
}

void StoreSurvivants::demanderFin(const QString &nom)
{
    setAConfirmer(nom);
}

void StoreSurvivants::confirmerFin(const QString &nom)
{
    if (const auto s = trouver(nom); s && surConfirmerFin)
        surConfirmerFin(*s);
}

void StoreSurvivants::plusTard()
{
    m_nonListees.clear();
    setSurvivants({});
    setAConfirmer(std::nullopt);
}

QVariantList StoreSurvivants::lignes() const
{
    QVariantList lignes;
    for (const Survivant &s : m_survivants) {
        const auto cli = AgentCLI::parId(s.cli);
        QString titre = cli ? cli->titre : s.cli;
        if (s.rang >= 2)
            titre += u' ' + QString::number(s.rang);
        lignes.append(QVariantMap{
            {QStringLiteral("nom"), s.cle()},
            {QStringLiteral("titre"), titre},
            {QStringLiteral("fin"), s.fin ? CycleTerminal::libelle(*s.fin) : QString()},
            {QStringLiteral("connu"), cli.has_value()},
            {QStringLiteral("marque"), cli && MarqueEditeur::pour(s.cli) ? s.cli : QString()},
            {QStringLiteral("etiquetteRebrancher"), Lf(QStringLiteral("Rebrancher %@"), s.cle())},
            {QStringLiteral("etiquetteTerminer"), Lf(QStringLiteral("Terminer %@"), s.cle())},
            {QStringLiteral("etiquetteTerminerVraiment"),
             Lf(QStringLiteral("Terminer vraiment %@"), s.cle())},
        });
    }
    return lignes;
}

QVariantMap StoreSurvivants::textes() const
{
    return {
        {QStringLiteral("titre"), L(QStringLiteral("Sessions retrouvées"))},
        {QStringLiteral("plusTard"), L(QStringLiteral("Plus tard"))},
        {QStringLiteral("plusTardAide"),
         L(QStringLiteral("Elles continuent de tourner et reviendront au prochain lancement."))},
        {QStringLiteral("pied"),
         L(QStringLiteral("Elles ont survécu à la fermeture — elles tournent encore ici."))},
        {QStringLiteral("rebrancher"), L(QStringLiteral("Rebrancher"))},
        {QStringLiteral("rebrancherAide"),
         L(QStringLiteral("Rouvre une fenêtre sur cette session, telle qu'on l'a laissée."))},
        {QStringLiteral("terminerAide"), L(QStringLiteral("Tue la session tmux — son travail est perdu."))},
        {QStringLiteral("terminerVraiment"), L(QStringLiteral("Terminer vraiment"))},
    };
}
