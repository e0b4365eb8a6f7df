#pragma once

#include <QString>

#include <optional>
#include <variant>

// The outcome of one product-campaign scenario.
struct VerdictProduit {
    struct VeriteNonAtteinte {
        QString detail;
        bool operator==(const VeriteNonAtteinte &) const = default;
    };
    struct SttIncompris {
        QString entendu;
        bool operator==(const SttIncompris &) const = default;
    };
    struct GenreInconnu {
        QString detail;
        bool operator==(const GenreInconnu &) const = default;
    };
    struct EchecAttenduConfirme {
        QString nom;
        bool operator==(const EchecAttenduConfirme &) const = default;
    };
    struct EchecAttenduAbsent {
        QString nom;
        bool operator==(const EchecAttenduAbsent &) const = default;
    };
    struct Saute {
        QString raison;
        bool operator==(const Saute &) const = default;
    };
    struct Ok {
        bool operator==(const Ok &) const = default;
    };
    struct RouteAbsente {
        bool operator==(const RouteAbsente &) const = default;
    };
    struct CerveauAbsent {
        bool operator==(const CerveauAbsent &) const = default;
    };

    std::variant<VeriteNonAtteinte, SttIncompris, GenreInconnu, EchecAttenduConfirme, EchecAttenduAbsent,
                 Saute, Ok, RouteAbsente, CerveauAbsent>
        cas;
    bool operator==(const VerdictProduit &) const = default;

    // "verite_non_atteinte", "ok", …: what an expected failure is compared with.
    QString nom() const;
    // The discrepancy text; absent for ok, a confirmed expected failure and a skip.
    std::optional<QString> nomEcart() const;

    bool estOk() const { return std::holds_alternative<Ok>(cas); }
    bool estSaute() const { return std::holds_alternative<Saute>(cas); }
};
