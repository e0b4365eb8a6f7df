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
#include <QStringDecoder>

std::optional<QString> PosteTerminaux::ouvrirTerminalSurHote(const AgentCLI &cli, const HoteSSH &hote,
                                                            const QString &reason)
{
    const auto recette = InstalleurCLI::pour(cli);
    if (!recette)
        return ouvrirTerminal(cli, {.hote = hote, .reason = reason});
    m_app.showToast(Lf(QStringLiteral("Vérification de %@ sur %@…"), cli.titre, hote.nom));
    ouvrirTerminalAvecInstallEventuelle(cli, hote, *recette, reason);
    return std::nullopt;
}

QCoro::Task<PosteTerminaux::VerdictSonde> PosteTerminaux::sonderPresence(InstalleurCLI installeur, HoteSSH hote)
{
    if (!HotesSSH::destinationSure(hote.destination))
        co_return VerdictSonde::indetermine;
    const QStringList arguments = QStringList{QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                                              QStringLiteral("-o"), QStringLiteral("ConnectTimeout=4"),
                                              QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=accept-new")} +
                                  hote.options +
                                  QStringList{hote.destination, QStringLiteral("--"), installeur.commandeSonde()};
    const QMap<QString, QString> env = EnvTerminal::environnementProcessus();
    const auto resultat = co_await CLIRunner::run(CommandeSSH::binaire, arguments, env, 6);
    if (!resultat || resultat->timedOut)
        co_return VerdictSonde::indetermine;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString sortie = utf8.decode(resultat->stdoutData);
    const bool present = sortie.contains(InstalleurCLI::marquePresent);
    const bool absent = sortie.contains(InstalleurCLI::marqueAbsent);
    if (present && !absent)
        co_return VerdictSonde::present;
    if (absent && !present)
        co_return VerdictSonde::absent;
    co_return VerdictSonde::indetermine;
}

QCoro::Task<bool> PosteTerminaux::demanderFeuVertInstallation(AgentCLI cli, HoteSSH hote, InstalleurCLI installeur)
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

QCoro::Task<void> PosteTerminaux::ouvrirTerminalAvecInstallEventuelle(AgentCLI cli, HoteSSH hote,
                                                                      InstalleurCLI installeur, QString reason)
{
    QPointer<PosteTerminaux> moi(this);
    const VerdictSonde verdict = co_await sonderPresence(installeur, hote);
    if (!moi)
        co_return;
    if (verdict != VerdictSonde::absent) {
        moi->annoncerOuvertureDistante(cli, hote, reason, std::nullopt);
        co_return;
    }
    const bool oui = co_await moi->demanderFeuVertInstallation(cli, hote, installeur);
    if (!moi)
        co_return;
    if (oui) {
        moi->m_app.addHistory(QStringLiteral("•"),
                              Lf(QStringLiteral("Installation de %@ lancée sur %@"), cli.titre, hote.nom));
        moi->annoncerOuvertureDistante(cli, hote, reason, installeur);
    } else {
        moi->m_app.showToast(Lf(QStringLiteral("Installation de %@ annulée."), cli.titre));
        moi->m_app.addHistory(QStringLiteral("•"),
                              Lf(QStringLiteral("Installation de %@ refusée sur %@"), cli.titre, hote.nom));
    }
}

std::optional<QString> PosteTerminaux::annoncerOuvertureDistante(const AgentCLI &cli, const HoteSSH &hote,
                                                                 const QString &reason,
                                                                 const std::optional<InstalleurCLI> &installeur)
{
    const auto id = ouvrirTerminal(cli, {.hote = hote, .installeur = installeur, .reason = reason});
    const auto session = id ? m_app.terminaux().session(*id) : std::nullopt;
    if (!session)
        return id;
    if (installeur)
        m_app.say(Lf(QStringLiteral("J'installe %@ sur %@. Ça se passe dans la fenêtre %@."), cli.titre, hote.nom,
                     session->nom));
    else
        m_app.say(Lf(QStringLiteral("%@ ouvert sur %@. Il s'appelle %@."), cli.titre, hote.nom, session->nom));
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
    moi->ouvrirTerminal(cli, {.config = recette->configLocale(EnvTerminal::environnementProcessus(), QDir::homePath()),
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
}

void PosteTerminaux::rebrancherSurvivant(const Survivant &s)
{
    const auto cli = AgentCLI::parId(s.cli);
    if (!cli) {
        m_app.showToast(Lf(QStringLiteral("%@ n'est plus connu de cette version."), s.cli));
        return;
    }
    m_survivants->retirer(s.nom);
    ouvrirTerminal(*cli, {.tmuxImpose = s.nom,
                          .reason = QStringLiteral("survivant-rebrancher"),
                          .indicatif = s.indicatif.isEmpty() ? std::nullopt : std::optional(s.indicatif)});
}

void PosteTerminaux::terminerSurvivant(const Survivant &s)
{
    m_survivants->terminer(s.nom, binaireTmuxLocal());
    m_app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Session terminée : %@"), s.nom));
}
