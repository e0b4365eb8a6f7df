#include "kit/hermes/TunnelHermes.h"

#include "kit/ssh/HotesSSH.h"
#include "kit/texte/Pliage.h"

#include <QHash>

AdresseGateway AdresseGateway::pour(int port, const std::optional<QString> &cle, const std::optional<QString> &modele)
{
    return AdresseGateway{.base = QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(port)),
                          .port = port,
                          .cle = cle,
                          .modele = modele};
}

QUrl AdresseGateway::sante() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(port));
}

namespace PortLocalHermes {

uint32_t empreinte(const QString &hote)
{
    uint32_t h = 2166136261u;
    for (const char octet : hote.toUtf8()) {
        h ^= uint8_t(octet);
        h *= 16777619u;
    }
    return h;
}

QList<int> candidats(const QString &hote, int base, int etendue)
{
    if (etendue < 1)
        return {};
    const uint32_t depart = empreinte(hote) % uint32_t(etendue);
    QList<int> ports;
    ports.reserve(etendue);
    for (int i = 0; i < etendue; ++i)
        ports.append(base + int((depart + uint32_t(i)) % uint32_t(etendue)));
    return ports;
}

} // namespace PortLocalHermes

namespace TunnelSSH {

namespace {

CommandeSSH::Arguments avecHote(QStringList avant, const HoteSSH &hote, const QStringList &apres = {})
{
    if (!HotesSSH::destinationSure(hote.destination))
        return std::unexpected(HotesSSH::refusDestination(hote.destination));
    avant << hote.options << hote.destination << apres;
    return avant;
}

QStringList option(const QString &cle, const QString &valeur)
{
    return {QStringLiteral("-o"), cle + u'=' + valeur};
}

} // namespace

QString dossierControle(const QString &home)
{
    return home + (home.endsWith(u'/') ? QStringLiteral(".harlune") : QStringLiteral("/.harlune"));
}

QString cheminControle(const QString &hote, const QString &home)
{
    QString propre;
    int gardes = 0;
    for (const char32_t c : hote.toUcs4()) {
        if (gardes == 20)
            break;
        const bool garde = QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'.' || c == U'_';
        propre += garde ? QString::fromUcs4(&c, 1) : QStringLiteral("-");
        ++gardes;
    }
    return dossierControle(home) + QStringLiteral("/t-") + propre + u'-' +
           QString::number(PortLocalHermes::empreinte(hote), 36) + QStringLiteral(".sock");
}

CommandeSSH::Arguments arguments(const HoteSSH &hote, const Reglage &r)
{
    QStringList a{QStringLiteral("-N")};
    a << option("BatchMode", "yes") << option("StrictHostKeyChecking", "accept-new")
      << option("ConnectTimeout", QString::number(r.connectTimeout)) << option("ControlMaster", "auto")
      << option("ControlPath", r.cheminControle) << option("ControlPersist", "no")
      << option("ServerAliveInterval", QString::number(r.aliveInterval))
      << option("ServerAliveCountMax", QString::number(r.aliveCountMax)) << option("ExitOnForwardFailure", "yes")
      // Bound on 127.0.0.1 alone, the address the free-port check and the probes use: left to
      // itself ssh also listens on ::1 and stays up when only one of the two binds, so a port
      // taken on 127.0.0.1 after the check would send the key to whoever holds it.
      << QStringLiteral("-L") << QStringLiteral("127.0.0.1:%1:127.0.0.1:%2").arg(r.portLocal).arg(r.portDistant);
    return avecHote(a, hote);
}

CommandeSSH::Arguments argumentsSurLeMaitre(const HoteSSH &hote, const QString &chemin, const QString &corps)
{
    return avecHote(QStringList{QStringLiteral("-S"), chemin} << option("BatchMode", "yes"), hote,
                    {QStringLiteral("--"), corps});
}

CommandeSSH::Arguments argumentsSortieDuMaitre(const HoteSSH &hote, const QString &chemin)
{
    return avecHote(QStringList{QStringLiteral("-S"), chemin, QStringLiteral("-O"), QStringLiteral("exit")}
                        << option("BatchMode", "yes"),
                    hote);
}

CommandeSSH::Arguments argumentsHorsMaitre(const HoteSSH &hote, const QString &corps, int connectTimeout)
{
    return avecHote(QStringList{} << option("BatchMode", "yes")
                                  << option("ConnectTimeout", QString::number(connectTimeout))
                                  << option("StrictHostKeyChecking", "accept-new"),
                    hote, {QStringLiteral("--"), corps});
}

} // namespace TunnelSSH

namespace CommandeGateway {

QString sante(int port)
{
    return QStringLiteral("curl -s -o /dev/null -w '%{http_code}' --max-time 3 http://127.0.0.1:") +
           QString::number(port) + QStringLiteral("/health");
}

const QString pgrep = QStringLiteral("pgrep -f '[h]ermes gateway'");
const QString lireEnv = QStringLiteral("cat \"$HOME/.hermes/.env\"");
const QString lancer = QStringList{
    QStringLiteral("H="),
    QStringLiteral("for c in \"$HOME/.local/bin/hermes\" \"$HOME/.hermes/hermes-agent/venv/bin/hermes\" "
                   "\"/opt/homebrew/bin/hermes\" \"/usr/local/bin/hermes\"; do"),
    QStringLiteral("[ -x \"$c\" ] && H=\"$c\" && break"),
    QStringLiteral("done"),
    QStringLiteral("[ -n \"$H\" ] || H=$(command -v hermes 2>/dev/null)"),
    QStringLiteral("[ -n \"$H\" ] || { echo \"hermes introuvable sur $(uname -n)\" >&2; exit 127; }"),
    QStringLiteral("nohup \"$H\" gateway run >/dev/null 2>&1 </dev/null &"),
    QStringLiteral("exit 0"),
}.join(u'\n');

} // namespace CommandeGateway

namespace EnvHermesDistant {

namespace {

QString sansGuillemets(const QString &v)
{
    if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

Lecture lire(const QString &contenu)
{
    Lecture l;
    if (contenu.trimmed().isEmpty())
        return l;
    l.aLuLeFichier = true;
    QHash<QString, QString> valeurs;
    for (const QString &brute : contenu.split(u'\n')) {
        QString ligne = Pliage::rognerEspaces(brute);
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        if (ligne.startsWith(QLatin1String("export ")))
            ligne = ligne.mid(7);
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal < 0)
            continue;
        const QString cle = Pliage::rognerEspaces(ligne.left(egal));
        if (cle.isEmpty())
            continue;
        valeurs.insert(cle, sansGuillemets(Pliage::rognerEspaces(ligne.mid(egal + 1))));
    }
    l.serveurActif = QSet<QString>{"1", "true", "yes", "on"}.contains(valeurs.value(cleActivation).toLower());
    for (const QString &cle : clesCandidates)
        if (!valeurs.value(cle).isEmpty()) {
            l.cle = valeurs.value(cle);
            break;
        }
    bool ok = false;
    const int port = valeurs.value(clePort).trimmed().toInt(&ok, 10);
    if (ok && port >= 1 && port <= 65535)
        l.portDistant = port;
    if (!valeurs.value(cleModele).isEmpty())
        l.modele = valeurs.value(cleModele);
    return l;
}

} // namespace EnvHermesDistant

namespace ReveilGateway {

std::optional<EchecGateway> apresEnv(const EnvHermesDistant::Lecture &lecture)
{
    if (!lecture.serveurActif)
        return Echec::ServeurDesactive{};
    if (!lecture.cle || lecture.cle->isEmpty())
        return Echec::CleIntrouvable{};
    return std::nullopt;
}

GesteReveil apresSante(std::optional<int> code)
{
    if (code == 401 || code == 403)
        return Geste::Abandonner{Echec::Refusee{}};
    if (code && *code >= 200 && *code <= 299)
        return Geste::RienAFaire{};
    return Geste::SonderProcessus{};
}

GesteReveil apresPgrep(std::optional<int32_t> ec, bool aSentinelle, const QString &hote)
{
    if (aSentinelle && ec == 0)
        return Geste::AttendreSante{essaisSante};
    if (aSentinelle && ec == 1)
        return Geste::Lancer{};
    return Geste::Abandonner{Echec::Liaison{hote}};
}

GesteReveil apresLancement(std::optional<int32_t> ec, const QString &err, const QString &hote)
{
    if (ec == 0)
        return Geste::AttendreSante{essaisSante};
    if (ec == 127) {
        const QString detail = err.trimmed();
        return Geste::Abandonner{Echec::BinaireAbsent{detail.isEmpty() ? hote : detail}};
    }
    return Geste::Abandonner{Echec::Liaison{hote}};
}

} // namespace ReveilGateway
