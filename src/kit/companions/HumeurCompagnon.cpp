#include "kit/companions/HumeurCompagnon.h"

#include <algorithm>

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

namespace {

struct Rythme {
    IntervalleAvatar cadence;
    std::optional<IntervalleAvatar> clignement;
};

// In the order of the moods.
const Rythme rythmes[] = {
    {{1.8, 3.4}, IntervalleAvatar{2.4, 5}},  {{2.6, 5}, IntervalleAvatar{2.6, 6}},
    {{2, 4}, IntervalleAvatar{2.4, 5.5}},    {{1.6, 3.2}, IntervalleAvatar{3, 6.5}},
    {{2.4, 5.5}, IntervalleAvatar{2.8, 5.5}}, {{6, 14}, IntervalleAvatar{3.4, 9}},
    {{8, 16}, IntervalleAvatar{5, 11}},      {{12, 24}, std::nullopt},
};

IntervalleAvatar fois(IntervalleAvatar i, double v) { return {i.bas * v, i.haut * v}; }

} // namespace

namespace Humeurs {

IntervalleAvatar cadence(HumeurCompagnon h) { return rythmes[int(h)].cadence; }

std::optional<IntervalleAvatar> clignement(HumeurCompagnon h) { return rythmes[int(h)].clignement; }

std::vector<ExpressionAvatar> vestiaire(HumeurCompagnon h)
{
    using enum ExpressionAvatar;
    switch (h) {
    case HumeurCompagnon::souci: return {colere, confus, triste, alerte};
    case HumeurCompagnon::attente: return {attentif, eveille, pensif, clin};
    case HumeurCompagnon::ecoute: return {attentif, eveille, surprise};
    case HumeurCompagnon::reflexion: return {reflexion, pensif, confus, balayage};
    case HumeurCompagnon::travail: return {concentre, attentif, balayage, fier};
    case HumeurCompagnon::repos: return {neutre, eveille, joie, clin, rire, timide, vide, surprise, mefiant, excite};
    case HumeurCompagnon::somnolence: return {somnolent, vide, neutre};
    case HumeurCompagnon::sommeil: return {endormi, somnolent, minuscule};
    }
    return {};
}

} // namespace Humeurs

StyleCompagnon::StyleCompagnon(QString id_, double vivacite_, std::vector<ExpressionAvatar> reposVestiaire_)
    : id(std::move(id_)), vivacite(std::clamp(vivacite_, 0.4, 3.0)), reposVestiaire(std::move(reposVestiaire_))
{
}

const std::vector<StyleCompagnon> &StyleCompagnon::tous()
{
    using enum ExpressionAvatar;
    static const std::vector<StyleCompagnon> styles{
        {QStringLiteral("normal"), 1.0, {}},
        {QStringLiteral("vif"), 0.7, {attentif, eveille, concentre, neutre}},
        {QStringLiteral("assoupi"), 1.9, {somnolent, vide, neutre}},
        {QStringLiteral("avenant"), 0.9, {joie, clin, eveille, fier, neutre}},
        {QStringLiteral("survolte"), 0.5, {excite, rire, clin, surprise, mefiant}},
    };
    return styles;
}

const StyleCompagnon &StyleCompagnon::normal() { return tous()[0]; }
const StyleCompagnon &StyleCompagnon::vif() { return tous()[1]; }
const StyleCompagnon &StyleCompagnon::assoupi() { return tous()[2]; }
const StyleCompagnon &StyleCompagnon::avenant() { return tous()[3]; }
const StyleCompagnon &StyleCompagnon::survolte() { return tous()[4]; }

const StyleCompagnon &StyleCompagnon::parId(const std::optional<QString> &id)
{
    if (id)
        for (const StyleCompagnon &s : tous())
            if (s.id == *id)
                return s;
    return normal();
}

std::vector<ExpressionAvatar> StyleCompagnon::vestiaire(HumeurCompagnon h) const
{
    if (h == HumeurCompagnon::repos && !reposVestiaire.empty())
        return reposVestiaire;
    return Humeurs::vestiaire(h);
}

IntervalleAvatar StyleCompagnon::cadence(HumeurCompagnon h) const { return fois(Humeurs::cadence(h), vivacite); }

std::optional<IntervalleAvatar> StyleCompagnon::clignement(HumeurCompagnon h) const
{
    const auto c = Humeurs::clignement(h);
    return c ? std::optional(fois(*c, vivacite)) : std::nullopt;
}
