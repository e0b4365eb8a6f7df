#include "terminals/Survivants.h"

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HotesSSH.h"
#include "terminals/SondeTmux.h"

#include <limits>

namespace {

// tmux's own time-out is far too long for the one listing made on the GUI thread.
constexpr int delaiListageMs = 1500;

} // namespace

void RegistreTmuxLocal::semer(const QStringList &liste)
{
    for (const QString &nom : liste) {
        const QString net = nom.trimmed();
        if (!net.isEmpty())
            noms.insert(net);
    }
    seme = true;
}

const QSet<QString> &RegistreTmuxLocal::nomsPris(const std::optional<QString> &binaire)
{
    if (!seme && binaire)
        semer(SondeTmux::lignes(SondeTmux::courir(
            *binaire, {QStringLiteral("ls"), QStringLiteral("-F"), QStringLiteral("#S")}, delaiListageMs)));
    return noms;
}

namespace Survivants {

QList<Survivant> decider(const QStringList &visibles, const QStringList &ouverts, const QString &hote)
{
    const QString prefixe = (hote.isEmpty() ? QStringLiteral("local") : hote) + u':';
    QSet<QString> ouvertsIci;
    for (const QString &cle : ouverts)
        if (cle.startsWith(prefixe))
            ouvertsIci.insert(cle.mid(prefixe.size()));
    QSet<QString> vus;
    QList<Survivant> resultat;
    for (const QString &brut : visibles) {
        const QString nom = brut.trimmed();
        if (nom.isEmpty() || ouvertsIci.contains(nom) || vus.contains(nom))
            continue;
        const auto decode = CommandeSSH::decomposerTmux(nom);
        if (!decode)
            continue;
        vus.insert(nom);
        resultat.push_back({.nom = nom, .cli = decode->id, .rang = decode->rang, .hote = hote});
    }
    std::stable_sort(resultat.begin(), resultat.end(), [](const Survivant &a, const Survivant &b) {
        return a.cli != b.cli ? a.cli < b.cli : a.rang < b.rang;
    });
    return resultat;
}

QString nomNeuf(const AgentCLI &cli, const QStringList &ouverts, const QSet<QString> &vivants)
{
    QStringList pris = ouverts;
    for (const QString &nom : vivants)
        pris.push_back(QStringLiteral("local:") + nom);
    // A host may be this machine under the same account, its tmux server ours: a name open
    // there would have « tmux new -A » join that agent's session rather than start one.
    for (const QString &cle : ouverts)
        if (const qsizetype deux = cle.indexOf(u':'); deux >= 0)
            pris.push_back(QStringLiteral("local") + cle.mid(deux));
    return CommandeSSH::nomTmux(cli, CommandeSSH::rangLibre(cli, QStringLiteral("local"), pris));
}

} // namespace Survivants

namespace NomTmux {

std::optional<Decode> decoder(const QString &nom)
{
    if (!nom.startsWith(CommandeSSH::prefixeTmux))
        return std::nullopt;
    const QString reste = nom.mid(CommandeSSH::prefixeTmux.size());
    if (reste.isEmpty())
        return std::nullopt;
    const qsizetype tiret = reste.lastIndexOf(u'-');
    if (tiret < 0)
        return Decode{reste, 1};
    const QString tete = reste.left(tiret);
    const QString queue = reste.mid(tiret + 1);
    if (tete.isEmpty() || queue.isEmpty())
        return Decode{reste, 1};
    qint64 valeur = 0;
    for (const QChar c : queue) {
        const int chiffre = c.digitValue();
        if (!c.isDigit() || chiffre < 0 || valeur > (std::numeric_limits<int>::max() - chiffre) / 10)
            return Decode{reste, 1};
        valeur = valeur * 10 + chiffre;
    }
    if (valeur < 2)
        return Decode{reste, 1};
    return Decode{tete, int(valeur)};
}

} // namespace NomTmux

namespace RebranchementScene {

Verdict decider(const SceneWorkspace &scene, const QStringList &hotesConnus, std::optional<bool> joignable,
                const QSet<QString> &vivants)
{
    if (!scene.hote)
        return Verdicts::Rien{};
    if (!SceneWorkspace::purger(scene.terminaux, vivants).isEmpty())
        return Verdicts::Rien{};
    QStringList noms;
    for (const QString &nom : scene.tmuxDistants) {
        const auto decode = NomTmux::decoder(nom);
        if (decode && AgentCLI::parId(decode->cli))
            noms.push_back(nom);
    }
    if (noms.isEmpty())
        return Verdicts::Rien{};
    const QString plie = HotesSSH::replier(*scene.hote);
    const bool connu = std::any_of(hotesConnus.begin(), hotesConnus.end(),
                                   [&](const QString &h) { return HotesSSH::replier(h) == plie; });
    if (!connu)
        return Verdicts::HoteInconnu{*scene.hote};
    if (joignable == false)
        return Verdicts::Injoignable{*scene.hote};
    return Verdicts::Rebrancher{noms};
}

} // namespace RebranchementScene
