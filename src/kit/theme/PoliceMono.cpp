#include "kit/theme/PoliceMono.h"

#include <QHashFunctions>

namespace PolicesMono {

namespace {

struct Fiche {
    PoliceMono police;
    const char16_t *raw;
    const char16_t *famille;
    const char16_t *prefixe;
    const char16_t *libelle;
    const char16_t *caractere;
    Couverture couverture;
};

constexpr Fiche fiches[] = {
    {PoliceMono::iosevka,
     u"iosevka",
     u"Iosevka Term SS14",
     u"IosevkaTermSS14",
     u"Iosevka",
     u"étroite et dense — pour empiler",
     {51, 51}},
    {PoliceMono::iosevkaLarge,
     u"iosevkaLarge",
     u"Iosevka Term SS14 Extended",
     u"IosevkaTermSS14-Extended",
     u"Iosevka large",
     u"la même, 23 % plus large — pour lire",
     {51, 51}},
    {PoliceMono::maple,
     u"maple",
     u"Maple Mono NL",
     u"MapleMonoNL",
     u"Maple",
     u"arrondie et chaude — une autre main",
     {42, 51}},
};

const Fiche &fiche(PoliceMono p)
{
    for (const Fiche &f : fiches)
        if (f.police == p)
            return f;
    return fiches[0];
}

} // namespace

QString toRaw(PoliceMono p)
{
    return QString::fromUtf16(fiche(p).raw);
}

std::optional<PoliceMono> fromRaw(const QString &texte)
{
    for (const Fiche &f : fiches)
        if (texte == QStringView(f.raw))
            return f.police;
    return std::nullopt;
}

QList<PoliceMono> tous()
{
    return {PoliceMono::iosevka, PoliceMono::iosevkaLarge, PoliceMono::maple};
}

QString famille(PoliceMono p)
{
    return QString::fromUtf16(fiche(p).famille);
}
QString prefixeFichier(PoliceMono p)
{
    return QString::fromUtf16(fiche(p).prefixe);
}
QString libelle(PoliceMono p)
{
    return QString::fromUtf16(fiche(p).libelle);
}
QString caractere(PoliceMono p)
{
    return QString::fromUtf16(fiche(p).caractere);
}
QString glyphesDesCLIs()
{
    return QStringLiteral("·✢✳✶✻✽"                         // claude's spinner
                          "⏺⎿⏵✓✗☐☒⚠※…" // claude's bullets, results, to-do boxes, notices
                          "•›▌✔✕↳⇅"                        // codex's bullets, prompt, checks and arrows
                          "⠋⠙⠹⠸⠼⠴⠦⠧⠇⠏"                     // gemini's spinner
                          "✦ℹ●○◯▶"                         // gemini's marks
                          "╭╮╰╯│─├┤┌┐└┘");                 // the boxes' frames
}

Couverture couverture(PoliceMono p)
{
    return fiche(p).couverture;
}

QStringList graisses()
{
    return {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
            QStringLiteral("BoldItalic")};
}

QString fichier(PoliceMono p, const QString &graisse)
{
    const QString prefixe = prefixeFichier(p);
    if (p == PoliceMono::iosevkaLarge)
        // The extended face's files carry no hyphen before the weight, and none at all for Regular.
        return graisse == u"Regular" ? prefixe : prefixe + graisse;
    return prefixe + u'-' + graisse;
}

} // namespace PolicesMono

size_t qHash(PoliceMono p, size_t seed) noexcept
{
    return qHash(PolicesMono::toRaw(p), seed);
}
