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
    // A value already written as compact JSON, its objects' members in the order of their
    // bytes: a large reply written straight, with no tree to build and free at every call.
    struct Ecrit {
        QByteArray json;
        bool operator==(const Ecrit &) const = default;
    };
    // In order: bool, entier, reel, texte, tableau, objet, nul, ecrit.
    using Valeur = std::variant<bool, qint64, double, QString, Tableau, Objet, std::nullptr_t, Ecrit>;

    Valeur valeur{std::in_place_index<6>, nullptr};

    static PorteJSON booleen(bool b) { return {Valeur(std::in_place_index<0>, b)}; }
    static PorteJSON entier(qint64 n) { return {Valeur(std::in_place_index<1>, n)}; }
    static PorteJSON reel(double x) { return {Valeur(std::in_place_index<2>, x)}; }
    static PorteJSON texte(const QString &t) { return {Valeur(std::in_place_index<3>, t)}; }
    static PorteJSON tableau(Tableau elements) { return {Valeur(std::in_place_index<4>, std::move(elements))}; }
    static PorteJSON objet(Objet membres) { return {Valeur(std::in_place_index<5>, std::move(membres))}; }
    static PorteJSON nul() { return {}; }
    // `json` must be what ecrireJSON() writes of some value.
    static PorteJSON ecrit(QByteArray json)
    {
        return {Valeur(std::in_place_index<7>, Ecrit{std::move(json)})};
    }

    // A written value equals the value its JSON reads back as.
    bool operator==(const PorteJSON &autre) const;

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
    // A text as ecrireJSON() writes it, quotes and escapes included.
    static void ecrireTexte(QByteArray &sortie, QStringView texte);
    static std::expected<PorteJSON, QString> depuisJSON(QByteArrayView texte);
};
