#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QString>

#include <cstddef>
#include <expected>
#include <map>
#include <variant>
#include <vector>

// A JSON value of any shape: the structured part of a control-door reply. Integers and
// reals stay apart (1 and 1.0 are different values), as the wire writes them.
struct PorteJSON {
    using Tableau = std::vector<PorteJSON>;
    using Objet = std::map<QString, PorteJSON>; // member order plays no part
    // In order: bool, entier, reel, texte, tableau, objet, nul.
    using Valeur = std::variant<bool, qint64, double, QString, Tableau, Objet, std::nullptr_t>;

    Valeur valeur{std::in_place_index<6>, nullptr};

    static PorteJSON booleen(bool b) { return {Valeur(std::in_place_index<0>, b)}; }
    static PorteJSON entier(qint64 n) { return {Valeur(std::in_place_index<1>, n)}; }
    static PorteJSON reel(double x) { return {Valeur(std::in_place_index<2>, x)}; }
    static PorteJSON texte(const QString &t) { return {Valeur(std::in_place_index<3>, t)}; }
    static PorteJSON tableau(Tableau elements) { return {Valeur(std::in_place_index<4>, std::move(elements))}; }
    static PorteJSON objet(Objet membres) { return {Valeur(std::in_place_index<5>, std::move(membres))}; }
    static PorteJSON nul() { return {}; }

    bool operator==(const PorteJSON &) const = default;

    // The one failure of decoding, which also makes an enclosing reply unreadable.
    static QString messageIllisible();

    // Integers as CBOR integers, reals as CBOR doubles.
    QCborValue versCbor() const;
    static std::expected<PorteJSON, QString> depuisCbor(const QCborValue &valeur);

    // Compact JSON; a real that is whole keeps a fraction ("3.0"). A NaN or infinite real
    // has no JSON form and is written null.
    QByteArray versJSON() const;
    // The same bytes appended to `sortie`, written straight from the value: every reply of
    // the door goes through here.
    void ecrireJSON(QByteArray &sortie) const;
    static std::expected<PorteJSON, QString> depuisJSON(QByteArrayView texte);
};
