#include "kit/companions/HumeurCompagnon.h"

namespace {

struct Nom {
    const char *brut;
    const char16_t *enonce;
};

constexpr Nom humeurs[] = {
    {"souci", u"quelque chose a échoué"}, {"attente", u"en attente de votre réponse"},
    {"ecoute", u"à l'écoute"},            {"reflexion", u"en réflexion"},
    {"travail", u"au travail"},           {"repos", u"au repos"},
    {"somnolence", u"en veille"},         {"sommeil", u"endormi"},
};

constexpr Nom expressions[] = {
    {"neutre", u"au repos"},      {"eveille", u"au repos"},    {"joie", u"content"},       {"rire", u"content"},
    {"surprise", u"surpris"},     {"somnolent", u"en veille"}, {"endormi", u"en veille"},  {"mefiant", u"perplexe"},
    {"clin", u"complice"},        {"colere", u"contrarié"},    {"pensif", u"perplexe"},    {"balayage", u"concentré"},
    {"attentif", u"au repos"},    {"triste", u"contrarié"},    {"confus", u"perplexe"},    {"fier", u"content"},
    {"concentre", u"concentré"},  {"excite", u"content"},      {"timide", u"en retrait"},  {"vide", u"au repos"},
    {"reflexion", u"en réflexion"}, {"alerte", u"en alerte"},  {"minuscule", u"en sommeil"},
};
static_assert(std::size(expressions) == Expressions::nombre);

template <std::size_t N>
std::optional<int> indice(const Nom (&noms)[N], const QString &brut)
{
    for (std::size_t i = 0; i < N; ++i)
        if (brut == QLatin1String(noms[i].brut))
            return int(i);
    return std::nullopt;
}

} // namespace

namespace Humeurs {

QString toRaw(HumeurCompagnon h) { return QLatin1String(humeurs[int(h)].brut); }

std::optional<HumeurCompagnon> fromRaw(const QString &brut)
{
    const auto i = indice(humeurs, brut);
    return i ? std::optional(HumeurCompagnon(*i)) : std::nullopt;
}

QString enonce(HumeurCompagnon h) { return QString::fromUtf16(humeurs[int(h)].enonce); }

HumeurCompagnon decider(const SignauxCompagnon &s, const QDateTime &maintenant, double seuilSouci,
                        double seuilSomnolence, double seuilSommeil)
{
    using enum HumeurCompagnon;
    if (s.dernierEchec && double(s.dernierEchec->msecsTo(maintenant)) / 1000.0 < seuilSouci)
        return souci;
    if (s.attenteHumain)
        return attente;
    if (s.ecoute || s.conversation)
        return ecoute;
    if (s.orchestrateurOccupe)
        return reflexion;
    if (s.agentsActifs > 0)
        return travail;
    if (s.veilleuse || s.inactifDepuis >= seuilSommeil)
        return sommeil;
    if (s.inactifDepuis >= seuilSomnolence)
        return somnolence;
    return repos;
}

} // namespace Humeurs

namespace Expressions {

std::array<ExpressionAvatar, nombre> toutes()
{
    std::array<ExpressionAvatar, nombre> t{};
    for (int i = 0; i < nombre; ++i)
        t[i] = ExpressionAvatar(i);
    return t;
}

QString toRaw(ExpressionAvatar e) { return QLatin1String(expressions[int(e)].brut); }

std::optional<ExpressionAvatar> fromRaw(const QString &brut)
{
    const auto i = indice(expressions, brut);
    return i ? std::optional(ExpressionAvatar(*i)) : std::nullopt;
}

QString enonce(ExpressionAvatar e) { return QString::fromUtf16(expressions[int(e)].enonce); }

} // namespace Expressions
