#include "campaigns/JugeProduit.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

using V = VerdictProduit;

FaitsScenario faits(bool genreConnu, std::optional<QString> detail, bool route, QString entendu = {},
                    QString dit = {}, bool cerveau = true)
{
    return {route, std::move(detail), genreConnu, std::move(entendu), std::move(dit), cerveau};
}

TEST(JugeProduit, TheLadderTakesTheFirstRuleThatApplies)
{
    const QString long300 = QString(300, u'a');
    struct Cas {
        const char *nom;
        FaitsScenario faits;
        bool dependCerveau;
        VerdictProduit attendu;
    };
    const Cas cas[] = {
        {"unknown genre wins over all",
         faits(false, "genre inconnu « x »", false, "autre", "dit", false),
         true,
         {V::GenreInconnu{"genre inconnu « x »"}}},
        {"unknown genre without detail", faits(false, std::nullopt, true), false, {V::GenreInconnu{""}}},
        {"reached truth without a route",
         faits(true, std::nullopt, false, "autre chose", "dit", false),
         true,
         {V::Ok{}}},
        {"no route before a misheard sentence",
         faits(true, "rate", false, "autre", "dit"),
         false,
         {V::RouteAbsente{}}},
        {"misheard before a missing brain",
         faits(true, "rate", true, "Ouvre  Claude\n", "ouvre claudia", false),
         true,
         {V::SttIncompris{"Ouvre  Claude"}}},
        {"heard alike once folded",
         faits(true, "rate", true, "OUVRE   Clàude", "ouvre claude", false),
         true,
         {V::CerveauAbsent{}}},
        {"long hearing cut",
         faits(true, "rate", true, long300, "dit"),
         false,
         {V::SttIncompris{QString(120, u'a') + QChar(0x2026)}}},
        {"brain present", faits(true, "rate", true, {}, "dit", true), true, {V::VeriteNonAtteinte{"rate"}}},
        {"brain not needed",
         faits(true, "rate", true, {}, "dit", false),
         false,
         {V::VeriteNonAtteinte{"rate"}}},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(JugeProduit::brut(c.faits, c.dependCerveau), c.attendu) << c.nom;
        EXPECT_EQ(JugeProduit::juger(c.faits, {}, c.dependCerveau), c.attendu) << c.nom;
    }
}

TEST(JugeProduit, AnExpectedFailureConfirmsOnlyItsOwnName)
{
    struct Cas {
        const char *nom;
        FaitsScenario faits;
        const char *attenduEchec;
        bool dependCerveau;
        VerdictProduit attendu;
    };
    const Cas cas[] = {
        {"route absent confirmed",
         faits(true, "rate", false),
         "route_absente",
         false,
         {V::EchecAttenduConfirme{"route_absente"}}},
        {"passed instead",
         faits(true, std::nullopt, true),
         "route_absente",
         false,
         {V::EchecAttenduAbsent{"route_absente"}}},
        {"failed otherwise",
         faits(true, "rate", true),
         "route_absente",
         false,
         {V::VeriteNonAtteinte{"rate"}}},
        {"brain absent confirmed",
         faits(true, "rate", true, {}, {}, false),
         "cerveau_absent",
         true,
         {V::EchecAttenduConfirme{"cerveau_absent"}}},
        {"truth missed confirmed",
         faits(true, "rate", true),
         "verite_non_atteinte",
         false,
         {V::EchecAttenduConfirme{"verite_non_atteinte"}}},
        {"unknown genre stays", faits(false, "g", true), "route_absente", false, {V::GenreInconnu{"g"}}},
        {"a name with a detail is no name",
         faits(true, "rate", true),
         "verite_non_atteinte(rate)",
         false,
         {V::VeriteNonAtteinte{"rate"}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(JugeProduit::juger(c.faits, c.attenduEchec, c.dependCerveau), c.attendu) << c.nom;
}

TEST(VerdictProduit, WrittenNamesAndDiscrepancies)
{
    struct Cas {
        VerdictProduit verdict;
        const char *nom;
        std::optional<QString> ecart;
    };
    const Cas cas[] = {
        {{V::VeriteNonAtteinte{"d"}}, "verite_non_atteinte", "verite_non_atteinte(d)"},
        {{V::SttIncompris{"t"}}, "stt_incompris", "stt_incompris(t)"},
        {{V::GenreInconnu{"g"}}, "genre_inconnu", "genre_inconnu(g)"},
        {{V::EchecAttenduConfirme{"route_absente"}}, "echec_attendu_confirme", std::nullopt},
        {{V::EchecAttenduAbsent{"route_absente"}},
         "echec_attendu_absent",
         "echec_attendu_absent(route_absente)"},
        {{V::Saute{"mode realtime"}}, "saute", std::nullopt},
        {{V::Ok{}}, "ok", std::nullopt},
        {{V::RouteAbsente{}}, "route_absente", "route_absente"},
        {{V::CerveauAbsent{}}, "cerveau_absent", "cerveau_absent"},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(c.verdict.nom(), c.nom);
        EXPECT_EQ(c.verdict.nomEcart(), c.ecart) << c.nom;
    }
}

} // namespace
