#include "kit/door/PorteJSON.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborArray>
#include <QCborMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

QString PorteJSON::messageIllisible()
{
    return QStringLiteral("PorteJSON illisible");
}

bool PorteJSON::operator==(const PorteJSON &autre) const
{
    const auto *a = std::get_if<Ecrit>(&valeur);
    const auto *b = std::get_if<Ecrit>(&autre.valeur);
    if (!a && !b)
        return valeur == autre.valeur;
    if (a && b && a->json == b->json)
        return true;
    const auto lu = [](const PorteJSON &v, const Ecrit *e) -> std::optional<PorteJSON> {
        if (!e)
            return v;
        auto arbre = depuisJSON(e->json);
        return arbre ? std::optional<PorteJSON>(std::move(*arbre)) : std::nullopt;
    };
    const auto x = lu(*this, a);
    const auto y = lu(autre, b);
    return x && y && *x == *y;
}

QCborValue PorteJSON::versCbor() const
{
    struct Visiteur {
        QCborValue operator()(bool b) const { return QCborValue(b); }
        QCborValue operator()(qint64 n) const { return QCborValue(n); }
        QCborValue operator()(double x) const { return std::isfinite(x) ? QCborValue(x) : QCborValue(nullptr); }
        QCborValue operator()(const QString &t) const { return QCborValue(t); }
        QCborValue operator()(const Tableau &elements) const
        {
            QCborArray tableau;
            for (const PorteJSON &element : elements)
                tableau.append(element.versCbor());
            return tableau;
        }
        QCborValue operator()(const Objet &membres) const
        {
            QCborMap objet;
            for (const auto &[cle, membre] : membres)
                objet.insert(cle, membre.versCbor());
            return objet;
        }
        QCborValue operator()(std::nullptr_t) const { return QCborValue(nullptr); }
        QCborValue operator()(const Ecrit &e) const
        {
            auto lu = LecteurJSON::lire(e.json);
            return lu ? *lu : QCborValue(nullptr);
        }
    };
    return std::visit(Visiteur{}, valeur);
}

std::expected<PorteJSON, QString> PorteJSON::depuisCbor(const QCborValue &valeur)
{
    switch (valeur.type()) {
    case QCborValue::Null: return nul();
    case QCborValue::True: return booleen(true);
    case QCborValue::False: return booleen(false);
    case QCborValue::Integer: return entier(valeur.toInteger());
    case QCborValue::Double: return reel(valeur.toDouble());
    case QCborValue::String: return texte(valeur.toString());
    case QCborValue::Array: {
        Tableau elements;
        for (const QCborValue &element : valeur.toArray()) {
            auto lu = depuisCbor(element);
            if (!lu)
                return lu;
            elements.push_back(std::move(*lu));
        }
        return tableau(std::move(elements));
    }
    case QCborValue::Map: {
        Objet membres;
        const QCborMap carte = valeur.toMap();
        for (auto it = carte.begin(); it != carte.end(); ++it) {
            if (!it.key().isString())
                return std::unexpected(messageIllisible());
            auto lu = depuisCbor(it.value());
            if (!lu)
                return lu;
            membres.insert_or_assign(it.key().toString(), std::move(*lu));
        }
        return objet(std::move(membres));
    }
    default:
        return std::unexpected(messageIllisible());
    }
}

QByteArray PorteJSON::versJSON() const
{
    QByteArray sortie;
    sortie.reserve(256);
    ecrireJSON(sortie);
    return sortie;
}

// A text between quotes: an ASCII text that needs no escape, the common case (keys, states,
// names), goes straight in; any other through its UTF-8 bytes.
void PorteJSON::ecrireTexte(QByteArray &sortie, QStringView texte)
{
    const char16_t *u = texte.utf16();
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (u[i] < 0x20 || u[i] >= 0x80 || u[i] == u'"' || u[i] == u'\\') {
            EcrivainJSON::ecrireTexte(sortie, texte.toUtf8());
            return;
        }
    }
    const qsizetype debut = sortie.size();
    sortie.resize(debut + n + 2);
    char *d = sortie.data() + debut;
    *d++ = '"';
    for (qsizetype i = 0; i < n; ++i)
        *d++ = char(u[i]);
    *d = '"';
}

namespace {

// The map's order (UTF-16 units) is the order of the UTF-8 bytes unless a key holds a unit
// from U+D800 up, where surrogates sort before U+E000–U+FFFF in one and after in the other.
bool ordreDesOctets(const PorteJSON::Objet &membres)
{
    for (const auto &[cle, membre] : membres)
        for (const QChar c : cle)
            if (c.unicode() >= 0xD800)
                return false;
    return true;
}

} // namespace

// What EcrivainJSON writes of versCbor(), without building the CBOR value first: members in
// the order of their UTF-8 bytes, a real that has no JSON form written null.
void PorteJSON::ecrireJSON(QByteArray &sortie) const
{
    struct Visiteur {
        QByteArray &sortie;
        void operator()(bool b) const { sortie.append(b ? "true" : "false"); }
        void operator()(qint64 n) const { sortie.append(QByteArray::number(n)); }
        void operator()(double x) const
        {
            if (!EcrivainJSON::ecrireReel(sortie, x))
                sortie.append("null");
        }
        void operator()(const QString &t) const { ecrireTexte(sortie, t); }
        void operator()(const Tableau &elements) const
        {
            sortie.append('[');
            bool premier = true;
            for (const PorteJSON &element : elements) {
                if (!premier)
                    sortie.append(',');
                premier = false;
                element.ecrireJSON(sortie);
            }
            sortie.append(']');
        }
        void operator()(const Objet &membres) const
        {
            if (ordreDesOctets(membres)) {
                sortie.append('{');
                bool premier = true;
                for (const auto &[cle, membre] : membres) {
                    if (!premier)
                        sortie.append(',');
                    premier = false;
                    ecrireTexte(sortie, cle);
                    sortie.append(':');
                    membre.ecrireJSON(sortie);
                }
                sortie.append('}');
                return;
            }
            struct Membre {
                QByteArray cle;
                const PorteJSON *valeur;
            };
            std::vector<Membre> tries;
            tries.reserve(membres.size());
            for (const auto &[cle, membre] : membres)
                tries.push_back({cle.toUtf8(), &membre});
            std::stable_sort(tries.begin(), tries.end(),
                             [](const Membre &a, const Membre &b) { return a.cle < b.cle; });
            sortie.append('{');
            bool premier = true;
            for (const Membre &membre : tries) {
                if (!premier)
                    sortie.append(',');
                premier = false;
                EcrivainJSON::ecrireTexte(sortie, membre.cle);
                sortie.append(':');
                membre.valeur->ecrireJSON(sortie);
            }
            sortie.append('}');
        }
        void operator()(std::nullptr_t) const { sortie.append("null"); }
        void operator()(const Ecrit &e) const { sortie.append(e.json); }
    };
    std::visit(Visiteur{sortie}, valeur);
}

std::expected<PorteJSON, QString> PorteJSON::depuisJSON(QByteArrayView texte)
{
    const auto lu = LecteurJSON::lire(texte);
    if (!lu)
        return std::unexpected(messageIllisible());
    return depuisCbor(*lu);
}
