#include "kit/companions/VoliereTmux.h"

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/texte/OrdreTexte.h"
#include "kit/texte/Pliage.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace VoliereTmux {

QString SessionLaBas::titreAffiche() const
{
    return titre.isEmpty() ? VoliereTmux::titre(nom) : titre;
}

QString SessionLaBas::dossierCourt() const
{
    if (dossier.isEmpty())
        return {};
    QString d = dossier;
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    if (d == u"/")
        return d;
    const QStringList parts = d.split(u'/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? d : parts.last();
}

bool vraiNom(const QString &nom)
{
    if (!nom.startsWith(CommandeSSH::prefixeTmux))
        return false;
    return std::none_of(nom.cbegin(), nom.cend(),
                        [](QChar c) { return c == u'/' || c == u':' || c.isSpace(); });
}

QList<SessionLaBas> lire(const QString &sortie)
{
    const QStringList lignes = sortie.split(u'\n', Qt::SkipEmptyParts);

    QHash<QString, QString> titres;
    for (const QString &ligne : lignes) {
        if (!ligne.startsWith(marqueTitre))
            continue;
        const QString reste = ligne.mid(marqueTitre.size());
        const qsizetype deux = reste.indexOf(separateur);
        if (deux < 0)
            continue;
        const QString nom = Pliage::rognerEspaces(reste.left(deux));
        const QString titre = reste.mid(deux + 1).trimmed();
        if (vraiNom(nom) && !titre.isEmpty())
            titres.insert(nom, titre);
    }

    QList<SessionLaBas> sessions;
    for (const QString &ligne : lignes) {
        qsizetype fin = ligne.indexOf(separateur);
        if (fin < 0)
            fin = ligne.indexOf(u'\t');
        const QString nom = Pliage::rognerEspaces(fin < 0 ? ligne : ligne.left(fin));
        if (!vraiNom(nom))
            continue;
        const QString dossier = fin < 0 ? QString() : ligne.mid(fin + 1).trimmed();
        sessions.append({nom, dossier, titres.value(nom)});
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const SessionLaBas &a, const SessionLaBas &b) { return OrdreTexte::avant(a.nom, b.nom); });
    return sessions;
}

QString titre(const QString &nom)
{
    const auto parts = CommandeSSH::decomposerTmux(nom);
    if (!parts)
        return nom;
    const auto cli = AgentCLI::parId(parts->id);
    if (!cli)
        return nom;
    return parts->rang > 1 ? cli->titre + QStringLiteral(" · ") + QString::number(parts->rang) : cli->titre;
}

QString nomCLI(const QString &nom)
{
    const auto parts = CommandeSSH::decomposerTmux(nom);
    if (!parts)
        return {};
    const auto cli = AgentCLI::parId(parts->id);
    return cli ? cli->titre : QString();
}

std::optional<QString> commandeTuer(const QString &nom)
{
    if (!vraiNom(nom))
        return std::nullopt;
    return QStringLiteral("tmux kill-session -t ") + CommandeSSH::guillemeter(nom) + QStringLiteral(" 2>&1 || :");
}

} // namespace VoliereTmux

namespace UrgenceVoliere {

int toRaw(Cran cran)
{
    return static_cast<int>(cran);
}

std::optional<Cran> cranFromRaw(int raw)
{
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return static_cast<Cran>(raw);
}

bool nomAvant(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a, b) < 0;
}

bool quelquUnAttend(const QList<Cran> &crans)
{
    return crans.contains(Cran::besoinDeVous);
}

} // namespace UrgenceVoliere

namespace MoletteTerminal {

QByteArray sequence(bool haut, int col, int row)
{
    return QByteArrayLiteral("\x1b[<") + QByteArray::number(haut ? boutonHaut : boutonBas) + ';'
        + QByteArray::number(std::max(col, 1)) + ';' + QByteArray::number(std::max(row, 1)) + 'M';
}

int interieur(int ligne, int lignes)
{
    if (lignes >= 3)
        return std::clamp(ligne, 2, lignes - 1);
    return std::clamp(ligne, 1, std::max(lignes, 1));
}

Crans crans(double accumule, double pointsParCran)
{
    if (!(pointsParCran > 0))
        return {};
    const double quotient = std::trunc(accumule / pointsParCran);
    // A quotient that is not a number or leaves the 64-bit range has no notch count: converting
    // it would be undefined, so the gesture is dropped rather than turned into a wild scroll.
    if (!std::isfinite(quotient) || quotient >= 0x1p63 || quotient < -0x1p63)
        return {};
    const auto n = static_cast<std::int64_t>(quotient);
    return {n, accumule - static_cast<double>(n) * pointsParCran};
}

} // namespace MoletteTerminal
