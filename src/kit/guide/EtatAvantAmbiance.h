#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

struct Ambiance;

// The settings an ambiance overwrote, to put back when it is left. An absent field was not
// touched. The music is never restored.
struct EtatAvantAmbiance {
    std::optional<QString> theme;
    std::optional<QString> plan;
    std::optional<QString> ton;
    std::optional<bool> annonces;
    // The epic theme was showing when the ambiance put its own theme on.
    std::optional<bool> epopee;

    bool operator==(const EtatAvantAmbiance &) const = default;

    static constexpr bool musiqueNonRestaurable = true;

    // Records only what `avant` is about to change.
    static EtatAvantAmbiance capturer(const Ambiance &avant, const std::optional<QString> &themeCourant,
                                      const std::optional<QString> &planCourant,
                                      const std::optional<QString> &tonCourant, bool annoncesCourantes,
                                      bool epopeeCourante = false);

    QJsonObject versJSON() const;
    // None for anything but an object, or a value of the wrong type under one of the keys;
    // null counts as absent.
    static std::optional<EtatAvantAmbiance> depuisJSON(const QJsonValue &valeur);
};
