#include "campaigns/VerdictProduit.h"

namespace {

template <class... F> struct Visiteur : F... {
    using F::operator()...;
};

} // namespace

QString VerdictProduit::nom() const
{
    return std::visit(
        Visiteur{
            [](const VeriteNonAtteinte &) { return QStringLiteral("verite_non_atteinte"); },
            [](const SttIncompris &) { return QStringLiteral("stt_incompris"); },
            [](const GenreInconnu &) { return QStringLiteral("genre_inconnu"); },
            [](const EchecAttenduConfirme &) { return QStringLiteral("echec_attendu_confirme"); },
            [](const EchecAttenduAbsent &) { return QStringLiteral("echec_attendu_absent"); },
            [](const Saute &) { return QStringLiteral("saute"); },
            [](const Ok &) { return QStringLiteral("ok"); },
            [](const RouteAbsente &) { return QStringLiteral("route_absente"); },
            [](const CerveauAbsent &) { return QStringLiteral("cerveau_absent"); },
        },
        cas);
}

std::optional<QString> VerdictProduit::nomEcart() const
{
    const auto avec = [this](const QString &dedans) { return nom() + u'(' + dedans + u')'; };
    return std::visit(
        Visiteur{
            [&](const VeriteNonAtteinte &v) -> std::optional<QString> { return avec(v.detail); },
            [&](const SttIncompris &v) -> std::optional<QString> { return avec(v.entendu); },
            [&](const GenreInconnu &v) -> std::optional<QString> { return avec(v.detail); },
            [](const EchecAttenduConfirme &) -> std::optional<QString> { return std::nullopt; },
            [&](const EchecAttenduAbsent &v) -> std::optional<QString> { return avec(v.nom); },
            [](const Saute &) -> std::optional<QString> { return std::nullopt; },
            [](const Ok &) -> std::optional<QString> { return std::nullopt; },
            [this](const RouteAbsente &) -> std::optional<QString> { return nom(); },
            [this](const CerveauAbsent &) -> std::optional<QString> { return nom(); },
        },
        cas);
}
