#include "canvas/KindNoeud.h"

#include "windows/SurfaceUtilitaire.h"

namespace {

struct LigneKind {
    KindNoeud kind;
    const char *raw;
    bool automatique;
    double largeur;
    double hauteur;
};
constexpr LigneKind kinds[] = {
    {KindNoeud::flux, "flux", false, 700, 450},
    {KindNoeud::document, "document", true, 700, 450},
    {KindNoeud::terminal, "terminal", false, 700, 450},
    {KindNoeud::utilitaire, "utilitaire", false, 700, 450},
    {KindNoeud::conversation, "conversation", true, 700, 450},
    {KindNoeud::headless, "headless", true, 340, 190},
    {KindNoeud::mission, "mission", true, 380, 280},
    {KindNoeud::note, "note", true, 260, 150},
    {KindNoeud::memoire, "memoire", true, 420, 320},
    {KindNoeud::pageLue, "pageLue", true, 360, 300},
    {KindNoeud::resultatOutil, "resultatOutil", true, 380, 150},
    {KindNoeud::carteGeneree, "carteGeneree", true, 430, 380},
    {KindNoeud::soute, "soute", true, 420, 320},
    {KindNoeud::classeur, "classeur", true, 560, 320},
    {KindNoeud::jobs, "jobs", true, 380, 260},
    {KindNoeud::agent, "agent", true, 300, 220},
    {KindNoeud::fichiers, "fichiers", false, 700, 450},
};

// Prefix rules, tried in this order before the whole-id rules.
struct Prefixe {
    const char *debut;
    KindNoeud kind;
};
constexpr Prefixe prefixes[] = {
    {"fen.", KindNoeud::flux},           {"doc.", KindNoeud::document},
    {"term.", KindNoeud::terminal},      {"chat.", KindNoeud::conversation},
    {"headless-", KindNoeud::headless},  {"mission.", KindNoeud::mission},
    {"note.", KindNoeud::note},          {"mem.", KindNoeud::memoire},
    {"tool.", KindNoeud::resultatOutil}, {"gen.", KindNoeud::carteGeneree},
    {"classeur.", KindNoeud::classeur},  {"agent.", KindNoeud::agent},
    {"fichiers.", KindNoeud::fichiers},  {"acp.", KindNoeud::conversation},
    {"codex.", KindNoeud::conversation}, {"claude.", KindNoeud::conversation},
};

} // namespace

namespace KindsNoeud {

QString toRaw(KindNoeud kind)
{
    return QString::fromLatin1(kinds[int(kind)].raw);
}

std::optional<KindNoeud> fromRaw(const QString &raw)
{
    for (const LigneKind &l : kinds)
        if (raw == QLatin1StringView(l.raw))
            return l.kind;
    return std::nullopt;
}

std::optional<KindNoeud> pour(const QString &id)
{
    for (const Prefixe &p : prefixes)
        if (id.startsWith(QLatin1StringView(p.debut)))
            return p.kind;
    if (id == QLatin1StringView("card.pagereading"))
        return KindNoeud::pageLue;
    if (id == QLatin1StringView("card.soute"))
        return KindNoeud::soute;
    if (id == QLatin1StringView("card.jobs"))
        return KindNoeud::jobs;
    if (SurfacesUtilitaires::depuis(id))
        return KindNoeud::utilitaire;
    return std::nullopt;
}

bool estAuto(KindNoeud kind)
{
    return kinds[int(kind)].automatique;
}

QSizeF tailleSouhaitee(KindNoeud kind)
{
    return {kinds[int(kind)].largeur, kinds[int(kind)].hauteur};
}

} // namespace KindsNoeud
