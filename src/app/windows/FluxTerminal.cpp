#include "windows/FluxTerminal.h"

#include "kit/texte/Pliage.h"
#include "shell/AppFormat.h"

#include <array>

namespace StylesFlux {

QString toRaw(StyleFlux style)
{
    switch (style) {
    case StyleFlux::raisonnement:
        return QStringLiteral("raisonnement");
    case StyleFlux::outil:
        return QStringLiteral("outil");
    case StyleFlux::sortie:
        return QStringLiteral("sortie");
    case StyleFlux::erreur:
        return QStringLiteral("erreur");
    case StyleFlux::info:
        break;
    }
    return QStringLiteral("info");
}

} // namespace StylesFlux

namespace FluxTerminal {

StyleFlux style(const QString &glyphe, const QString &texte)
{
    if (glyphe == u"✻")
        return StyleFlux::raisonnement;
    if (glyphe == u"⟳")
        return StyleFlux::outil;
    if (glyphe == u"✓")
        return StyleFlux::sortie;
    if (glyphe == u"✕")
        return StyleFlux::erreur;
    const QString plie = Pliage::plier(texte.toLower());
    // The trailing spaces are part of the markers: "git " is not "github".
    static const std::array<QString, 11> outils = {
        QStringLiteral("outil "),       QStringLiteral("mcp "),       QStringLiteral("commande "),
        QStringLiteral("bash "),        QStringLiteral("git "),       QStringLiteral("npm "),
        QStringLiteral("swift build"),  QStringLiteral("swift test"), QStringLiteral("lecture de "),
        QStringLiteral("ecriture de "), QStringLiteral("edition de ")};
    for (const QString &marque : outils)
        if (plie.contains(marque))
            return StyleFlux::outil;
    if (plie.startsWith(QStringLiteral("echec")) || plie.contains(QStringLiteral("erreur")) ||
        plie.contains(QStringLiteral("echoue")))
        return StyleFlux::erreur;
    return StyleFlux::info;
}

QList<LigneFlux> lignes(const QList<LogLine> &logs, int max)
{
    const qsizetype debut = max > 0 && max < logs.size() ? logs.size() - max : 0;
    QList<LigneFlux> flux;
    flux.reserve(logs.size() - debut);
    for (qsizetype i = debut; i < logs.size(); ++i) {
        const LogLine &l = logs[i];
        flux.append({l.id, l.glyph, l.text, style(l.glyph, l.text), AppFormat::heure(l.time)});
    }
    return flux;
}

} // namespace FluxTerminal
