#include "terminals/PosteTerminaux.h"

#include "brains/CLIRunner.h"
#include "hosts/HotesStore.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HotesSSH.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/EnvTerminal.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QPointer>
#include <QStringDecoder>

#include <utility>

std::optional<QString> PosteTerminaux::ouvrirTerminalSurHote(const AgentCLI &cli, const HoteSSH &hote,
                                                             const QString &reason,
                                                             const std::optional<QString> &dossier,
                                                             QuandOuvertDistant quandOuvert)
{
    const auto recette = InstalleurCLI::pour(cli);
    if (!recette) {
        const auto id = ouvrirTerminal(cli, {.hote = hote, .dossierDistant = dossier, .reason = reason});
        if (quandOuvert)
            quandOuvert({.id = id});
        return id;
    }
    m_app.showToast(Lf(QStringLiteral("Vérification de %@ sur %@…"), cli.titre, hote.nom));
    [](QPointer<PosteTerminaux> moi, AgentCLI cli, HoteSSH hote, InstalleurCLI recette, QString reason,
       std::optional<QString> dossier, QuandOuvertDistant quandOuvert) -> QCoro::Task<void> {
        const IssueDistante issue = co_await moi->ouvrirTerminalAvecInstallEventuelle(
            cli, hote, recette, reason, dossier, !quandOuvert);
        if (quandOuvert)
            quandOuvert(issue);
    }(this, cli, hote, *recette, reason, dossier, std::move(quandOuvert));
    return std::nullopt;
}

QCoro::Task<PosteTerminaux::VerdictSonde> PosteTerminaux::sonderPresence(InstalleurCLI installeur,
                                                                         HoteSSH hote)
{
    co_return (co_await sonderHote(std::move(installeur), std::move(hote))).verdict;
}

QCoro::Task<PosteTerminaux::ResultatSonde> PosteTerminaux::sonderHote(InstalleurCLI installeur, HoteSSH hote)
{
    constexpr int delai = 6;
    if (!HotesSSH::destinationSure(hote.destination))
        co_return ResultatSonde{};
    const QStringList arguments =
        QStringList{QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                    QStringLiteral("-o"), QStringLiteral("ConnectTimeout=4"),
                    QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new")} +
        hote.options + QStringList{hote.destination, QStringLiteral("--"), installeur.commandeSonde()};
    const QMap<QString, QString> env = EnvTerminal::environnementProcessus();
    const auto resultat = co_await CLIRunner::run(CommandeSSH::binaire, arguments, env, delai);
    if (!resultat)
        co_return ResultatSonde{};
    if (resultat->timedOut)
        co_return ResultatSonde{.echecSSH = Lf(QStringLiteral("aucune réponse en %lld s"), qlonglong(delai))};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // ssh's own failures (connection, keys, configuration) all end with 255.
    if (!resultat->parSignal && resultat->exitCode == 255) {
        QStringDecoder utf8Erreurs(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QStringList lignes =
            QString(utf8Erreurs.decode(resultat->stderrData)).split(u'\n', Qt::SkipEmptyParts);
        while (!lignes.isEmpty() && lignes.last().trimmed().isEmpty())
            lignes.removeLast();
        co_return ResultatSonde{.echecSSH = lignes.isEmpty() ? Lf(QStringLiteral("code %lld"), qlonglong(255))
                                                             : lignes.last().trimmed().left(300)};
    }
    const QString sortie = utf8.decode(resultat->stdoutData);
    const bool present = sortie.contains(InstalleurCLI::marquePresent);
    const bool absent = sortie.contains(InstalleurCLI::marqueAbsent);
    if (present && !absent)
        co_return ResultatSonde{.verdict = VerdictSonde::present};
    if (absent && !present)
        co_return ResultatSonde{.verdict = VerdictSonde::absent};
    co_return ResultatSonde{};
}

QCoro::Task<bool> PosteTerminaux::demanderFeuVertInstallation(AgentCLI cli, HoteSSH hote,
                                                              InstalleurCLI installeur)
{
    // Built first: gcc 12 may end the temporaries of a co_await operand too early.
    const FeuVert question{.message = Lf(QStringLiteral("Installer %@ sur %@ ?"), cli.titre, hote.nom),
                           .texte = installeur.corpsFeuVert(cli, hote.nom),
                           .bouton = Lf(QStringLiteral("Installer %@"), cli.titre)};
    co_return co_await crochets.demanderFeuVert(question);
}

QCoro::Task<bool> PosteTerminaux::demanderFeuVertInstallationLocale(AgentCLI cli, InstalleurCLI installeur)
{
    const FeuVert question{.message = Lf(QStringLiteral("Installer %@ ?"), cli.titre),
                           .texte = installeur.corpsFeuVertLocal(cli),
                           .bouton = Lf(QStringLiteral("Installer %@"), cli.titre)};
    co_return co_await crochets.demanderFeuVert(question);
}

QCoro::Task<PosteTerminaux::IssueDistante>
PosteTerminaux::ouvrirTerminalAvecInstallEventuelle(AgentCLI cli, HoteSSH hote, InstalleurCLI installeur,
                                                    QString reason, std::optional<QString> dossier,
                                                    bool parle)
{
    QPointer<PosteTerminaux> moi(this);
    const ResultatSonde sonde = co_await sonderHote(installeur, hote);
    if (!moi)
        co_return IssueDistante{};
    if (sonde.verdict != VerdictSonde::absent)
        co_return IssueDistante{
            .id = moi->annoncerOuvertureDistante(cli, hote, reason, std::nullopt, dossier, parle),
            .echecSSH = sonde.echecSSH};
    const bool oui = co_await moi->demanderFeuVertInstallation(cli, hote, installeur);
    if (!moi)
        co_return IssueDistante{};
    if (oui) {
        moi->m_app.addHistory(QStringLiteral("•"),
                              Lf(QStringLiteral("Installation de %@ lancée sur %@"), cli.titre, hote.nom));
        co_return IssueDistante{
            .id = moi->annoncerOuvertureDistante(cli, hote, reason, installeur, dossier, parle),
            .installation = true};
    }
    moi->m_app.showToast(Lf(QStringLiteral("Installation de %@ annulée."), cli.titre));
    moi->m_app.addHistory(QStringLiteral("•"),
                          Lf(QStringLiteral("Installation de %@ refusée sur %@"), cli.titre, hote.nom));
    co_return IssueDistante{.refusee = true};
}

std::optional<QString>
PosteTerminaux::annoncerOuvertureDistante(const AgentCLI &cli, const HoteSSH &hote, const QString &reason,
                                          const std::optional<InstalleurCLI> &installeur,
                                          const std::optional<QString> &dossier, bool parle)
{
    const auto id = ouvrirTerminal(
        cli, {.hote = hote, .dossierDistant = dossier, .installeur = installeur, .reason = reason});
    const auto session = id ? m_app.terminaux().session(*id) : std::nullopt;
    if (!session || !parle)
        return id;
    if (installeur)
        m_app.say(Lf(QStringLiteral("J'installe %@ sur %@. Ça se passe dans la fenêtre %@."), cli.titre,
                     hote.nom, session->nom));
    else
        m_app.say(
            Lf(QStringLiteral("%@ ouvert sur %@. Il s'appelle %@."), cli.titre, hote.nom, session->nom));
    return id;
}

QCoro::Task<bool> PosteTerminaux::installerCLILocal(AgentCLI cli)
{
    const auto recette = InstalleurCLI::pour(cli);
    if (!recette || cli.disponible())
        co_return false;
    QPointer<PosteTerminaux> moi(this);
    const bool oui = co_await demanderFeuVertInstallationLocale(cli, *recette);
    if (!moi || !oui)
        co_return false;
    moi->m_app.showToast(Lf(QStringLiteral("Installation de %@ lancée…"), cli.titre));
    moi->ouvrirTerminal(
        cli, {.config = recette->configLocale(EnvTerminal::environnementProcessus(), QDir::homePath()),
              .forcerLocal = true,
              .reason = QStringLiteral("installer-cli-local")});
    moi->m_app.addHistory(QStringLiteral("✓"),
                          Lf(QStringLiteral("Installation de %@ lancée dans une fenêtre."), cli.titre));
    co_return true;
}

void PosteTerminaux::sonderSurvivants()
{
    if (m_app.demoSeed)
        return;
    m_survivants->sonder(m_app.hotes().tmuxOuverts, binaireTmuxLocal());
    QPointer<AppState> app(&m_app);
    const auto sonderHotes = [this, app] {
        m_survivants->sonderHotes(m_app.hotes().hotes(),
                                  [app] { return app ? app->hotes().tmuxOuverts : QStringList(); });
    };
    sonderHotes();
    // The hosts table is read once the window is up: its hosts are probed when it comes.
    if (!std::exchange(m_suitLesHotes, true))
        connect(&m_app.hotes(), &HotesStore::hotesChanged, this, sonderHotes);
}

void PosteTerminaux::rebrancherSurvivant(const Survivant &s)
{
    const auto cli = AgentCLI::parId(s.cli);
    if (!cli) {
        m_app.showToast(Lf(QStringLiteral("%@ n'est plus connu de cette version."), s.cli));
        return;
    }
    std::optional<HoteSSH> hote;
    if (!s.hote.isEmpty()) {
        hote = m_app.hotes().hote(s.hote);
        if (!hote) {
            m_app.showToast(Lf(QStringLiteral("%@ n'est plus dans la table des hôtes."), s.hote));
            return;
        }
    }
    m_survivants->retirer(s.cle());
    ouvrirTerminal(*cli, {.hote = hote,
                          .tmuxImpose = s.nom,
                          .reason = QStringLiteral("survivant-rebrancher"),
                          .indicatif = s.indicatif.isEmpty() ? std::nullopt : std::optional(s.indicatif)});
}

void PosteTerminaux::terminerSurvivant(const Survivant &s)
{
    // Ended for good: the scene that remembered it must not start it again when shown.
    if (s.hote.isEmpty()) {
        m_survivants->terminer(s.nom, binaireTmuxLocal());
        crochets.oublierTmuxLocal(s.nom);
    } else if (const auto hote = m_app.hotes().hote(s.hote)) {
        m_survivants->terminerDistant(s, *hote);
        crochets.oublierTmuxDistant(hote->nom, s.nom);
    } else {
        m_app.showToast(Lf(QStringLiteral("%@ n'est plus dans la table des hôtes."), s.hote));
        return;
    }
    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Session terminée : %@"), s.cle()));
}
