// harlunectl-qt: what harlunectl hands over to the kit's Qt side, its own path as invoked
// kept as the first argument: the guide (and its other names), mcp-config and ouvrir, each
// as harlunectl would run it; and, under --outil-de-phrase, the agent tool a phrase names
// once folded (Unicode folding is Qt's).

#include "kit/agents/AgentCLI.h"
#include "kit/companions/EchangePorte.h"
#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"
#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/door/ReponsePorte.h"
#include "kit/guide/GuideAgent.h"
#include "kit/shim/OuvertureRoutee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

QString programme; // harlunectl's path as invoked

void ecrire(FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}

void imprimer(const QString &texte)
{
    ecrire(stdout, texte);
}
void erreur(const QString &texte)
{
    ecrire(stderr, texte);
}

// A sentence of harlunectl's own, in the cockpit's language.
QString dire(const QString &francais)
{
    return AideAnglaise::cockpitEnAnglais() ? AideAnglaise::anglais(francais).value_or(francais) : francais;
}

QString cheminBinaireMCP()
{
    const QString env = qEnvironmentVariable("HARLUNE_MCP_BIN");
    if (!env.isEmpty())
        return env;
    const QFileInfo soi(QDir::current(), programme);
    const QFileInfo voisin(soi.absoluteDir(), QStringLiteral("harlune-mcp"));
    if (voisin.isFile() && voisin.isExecutable())
        return voisin.filePath();
    return QStringLiteral("harlune-mcp");
}

[[noreturn]] void ouvrirParLeSysteme(const QStringList &arguments)
{
    // By absolute path: the shim shadows xdg-open on an agent terminal's PATH.
    const QByteArray binaire = OuvertureRoutee::openSysteme;
    QList<QByteArray> octets{binaire};
    for (const QString &a : arguments)
        octets << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &o : octets)
        argv.push_back(o.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int code = posix_spawn(&pid, binaire.constData(), nullptr, nullptr, argv.data(), environ);
    if (code != 0) {
        erreur(QStringLiteral("open : ") + QString::fromLocal8Bit(std::strerror(code)));
        std::exit(2);
    }
    int etat = 0;
    while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(etat))
        std::exit(WEXITSTATUS(etat));
    std::exit(WIFSIGNALED(etat) ? 128 + WTERMSIG(etat) : 1);
}

[[noreturn]] void ouvrirRoute(const QStringList &arguments)
{
    QString cwd = QDir::currentPath();
    QStringList ouverture;
    bool verbatim = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (verbatim) {
            ouverture << a;
        } else if (a == QLatin1String("--")) {
            verbatim = true;
        } else if (a == QLatin1String("--cwd")) {
            if (i + 1 < arguments.size())
                cwd = arguments[++i];
        } else {
            ouverture << a;
        }
    }
    const std::optional<QString> cible = OuvertureRoutee::decision(ouverture, cwd, QDir::homePath());
    if (!cible || (cible->startsWith(u'/') && !QFileInfo::exists(*cible)))
        ouvrirParLeSysteme(ouverture);
    if (const QList<EndpointPorte> portes = PorteControle::portesVivantes(); !portes.isEmpty()) {
        const QJsonObject charge{{QStringLiteral("action"), QStringLiteral("ouvrir_web")},
                                 {QStringLiteral("cible"), *cible}};
        const EchangePorte::Coffre coffre = EchangePorte::posterAuxPortes(
            portes, QJsonDocument(charge).toJson(QJsonDocument::Compact), EchangePorte::delaiOrdinaire);
        if (coffre.reponse) {
            const auto reponse = ReponsePorte::depuisJSON(*coffre.reponse);
            if (reponse && reponse->ok) {
                if (reponse->spoken_text && !reponse->spoken_text->isEmpty())
                    imprimer(*reponse->spoken_text);
                std::exit(0);
            }
        }
    }
    ouvrirParLeSysteme(ouverture);
}

bool estGuide(const QString &verbe)
{
    return verbe == u"guide" || verbe == u"agent-brief" || verbe == u"agent-guide" ||
           CommandeControle::normaliserAction(verbe) == u"agent_guide";
}

} // namespace

int main(int argc, char **argv)
{
    programme = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QStringLiteral("harlunectl");
    QStringList bruts;
    for (int i = 1; i < argc; ++i)
        bruts << QString::fromLocal8Bit(argv[i]);
    // Taken after the arguments are read, as it may consume some of its own. Qt's host-name
    // lookup expects it and otherwise warns on stderr.
    QCoreApplication application(argc, argv);

    const QString verbe = bruts.value(0);
    if (verbe == u"--outil-de-phrase") {
        const std::optional<AgentCLI> cli = AgentCLI::depuisPhrase(bruts.value(1));
        if (!cli)
            return 1;
        imprimer(cli->id);
        return 0;
    }
    if (estGuide(verbe)) {
        GuideAgent::Contexte contexte = GuideAgent::Contexte::depuisEnvironnement(
            QProcessEnvironment::systemEnvironment(), argc > 0 ? programme : QStringLiteral("harlunectl"),
            cheminBinaireMCP());
        if (contexte.urlControle.isEmpty()) {
            if (const auto endpoint = PorteControle::lireEndpointVivant())
                contexte.urlControle = EchangePorte::adresse(*endpoint);
        }
        // Agents act on the guide's words, so it stays one French text whatever the cockpit speaks.
        imprimer(GuideAgent::markdown(contexte));
        return 0;
    }
    if (verbe == u"ouvrir")
        ouvrirRoute(bruts.mid(1));
    if (CommandeControle::normaliserAction(verbe) == u"mcp_config") {
        const QList<EndpointPorte> portes = PorteControle::portesVivantes();
        if (portes.isEmpty()) {
            erreur(dire(QStringLiteral("Porte introuvable : Harlune tourne-t-il, la porte de commande "
                                       "est-elle ouverte ? (%1)"))
                       .arg(PorteControle::cheminEndpoint()));
            return 2;
        }
        imprimer(QString::fromUtf8(InjectionPorte::configLigne(
            cheminBinaireMCP(), EchangePorte::adresse(portes.front()), portes.front().token, QString())));
        return 0;
    }
    // Every other verb is harlunectl's own.
    erreur(dire(QStringLiteral("Verbe inconnu : « %1 ». harlunectl --help liste les verbes."))
               .arg(verbe.trimmed()));
    return 2;
}
