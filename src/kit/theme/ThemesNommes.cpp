#include "kit/theme/ThemesNommes.h"

#include "kit/texte/Pliage.h"

namespace ThemesNommes {

namespace {

QList<ThemeNomme> catalogue()
{
    auto t = [](const char *id, const char *nom, const char *fond, QStringList alias,
                const ThemeCouleurs &couleurs, const char *tagline) {
        return ThemeNomme{QString::fromUtf8(id),
                          QString::fromUtf8(nom),
                          QString::fromUtf8(fond),
                          std::move(alias),
                          couleurs,
                          QString::fromUtf8(tagline)};
    };
    return {
        t("crepuscule", "Crépuscule", "crepuscule-accorde.png", {"crepuscule", "twilight", "horizon", "soir"},
          ThemeCouleurs::crepuscule(), "la ville au soir · bleus profonds"),
        t("aurore", "Aurore", "aurore-clair.png", {"aurore", "aurora", "dawn", "matin"},
          ThemeCouleurs::aurore(), "pastel du matin · rose et parchemin"),
        t("neon", "Néon", "neon-accorde.png", {"neon", "cite neon", "cyber", "ville"}, ThemeCouleurs::neon(),
          "la cité électrique · rose néon"),
        t("encre", "Encre", "encre-accorde.png", {"encre", "ink", "noir", "sobre"}, ThemeCouleurs::nuit(),
          "sarcelle sur nuit · le plumage du harlon"),
        t("volerie", "Volerie", "volerie-clair.png", {"volerie", "latte", "jour", "clair"},
          ThemeCouleurs::volerie(), "plein jour · lait et mauve"),
        t("bibliotheque", "Bibliothèque", "bibliotheque-clair.png",
          {"bibliotheque", "papier", "sepia", "kraft"}, ThemeCouleurs::bibliotheque(),
          "papier kraft · encre sépia"),
        t("guet", "Le Guet", "guet-accorde.png", {"guet", "le guet", "nord", "veille"}, ThemeCouleurs::guet(),
          "veille nordique · glace et brume"),
        t("chasse", "Chasse de nuit", "chasse-accorde.png", {"chasse", "chasse de nuit", "velours", "mauve"},
          ThemeCouleurs::chasse(), "vol nocturne · mauve et velours"),
        t("pixel", "Nuit pixel", "pixel-accorde.png", {"pixel", "nuit pixel", "retro", "ambre"},
          ThemeCouleurs::pixel(), "rétro chaleureux · ambre sur brun"),
        t("schemas", "Schémas de vol", "schemas-clair.png",
          {"schemas", "schemas de vol", "plan de vol", "planche"}, ThemeCouleurs::schemas(),
          "planche à dessin · encre bleue"),
        t("tableau", "Tableau noir", "tableau-accorde.png", {"tableau", "tableau noir", "ardoise", "craie"},
          ThemeCouleurs::tableau(), "craie verte · ardoise"),
        t("lac", "Lac", "lac-loop.mp4", {"lac", "le lac", "rive", "eau", "lakeside"}, ThemeCouleurs::lac(),
          "soleil bas sur l'eau · ardoise et or"),
        t("auroreboreale", "Aurore boréale", "aurore-boreale-loop.mp4",
          {"aurore boreale", "aurores boreales", "aurora borealis", "lueurs"}, ThemeCouleurs::auroreBoreale(),
          "lueurs du nord · menthe sur nuit bleue"),
        t("sirocco", "Sirocco", "sirocco-loop.mp4",
          {"sirocco", "desert", QString::fromUtf8("désert"), "sable", "arche"}, ThemeCouleurs::sirocco(),
          "sable chaud · arche de terracotta"),
        t("lagoon", "Lagoon", "lagoon-loop.mp4", {"lagoon", "lagon", "reunion", "ocean"},
          ThemeCouleurs::lagoon(), "lagon pâle · volcan et lumière dorée"),
    };
}

QList<ThemeNomme> filtrer(bool sombre)
{
    QList<ThemeNomme> choisis;
    for (const ThemeNomme &t : tous())
        if (t.couleurs.sombre == sombre)
            choisis.append(t);
    return choisis;
}

bool aliasCorrespond(const QString &cle, const QString &alias)
{
    if (alias.isEmpty())
        return false;
    return cle == alias || cle.endsWith(u' ' + alias) || cle.startsWith(alias + u' ');
}

} // namespace

const QList<ThemeNomme> &tous()
{
    static const QList<ThemeNomme> liste = catalogue();
    return liste;
}

QList<ThemeNomme> clairs()
{
    return filtrer(false);
}
QList<ThemeNomme> sombres()
{
    return filtrer(true);
}

ThemeNomme parId(const std::optional<QString> &id)
{
    const QList<ThemeNomme> &liste = tous();
    if (id)
        for (const ThemeNomme &t : liste)
            if (t.id == *id)
                return t;
    for (const ThemeNomme &t : liste)
        if (t.id == defaut)
            return t;
    return liste.front();
}

std::optional<ThemeNomme> resoudre(const QString &texte)
{
    const QString cle = plier(texte).trimmed();
    if (cle.isEmpty())
        return std::nullopt;

    for (const ThemeNomme &t : tous())
        if (t.id == cle)
            return t;

    const ThemeNomme *meilleur = nullptr;
    qsizetype longueur = 0;
    for (const ThemeNomme &t : tous())
        for (const QString &alias : t.alias)
            // Strictly longer only: on a tie the theme met first keeps the win.
            if (aliasCorrespond(cle, alias) && alias.size() > longueur) {
                meilleur = &t;
                longueur = alias.size();
            }
    if (!meilleur)
        return std::nullopt;
    return *meilleur;
}

QString plier(const QString &texte)
{
    return Pliage::enPhrase(Pliage::plier(texte));
}

} // namespace ThemesNommes
