#include "kit/json/EcrivainJSON.h"

#include <QCborArray>
#include <QCborMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace EcrivainJSON {

namespace {

// The bytes of a UTF-8 text between quotes, escaped; runs that need no escape go in at once.
void ecrireOctets(QByteArray &sortie, QByteArrayView octets, bool barreEchappee = false)
{
    static constexpr char hexa[] = "0123456789abcdef";
    sortie.append('"');
    qsizetype debut = 0;
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const char c = octets[i];
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 0x20 && c != '"' && c != '\\' && !(barreEchappee && c == '/'))
            continue;
        sortie.append(octets.sliced(debut, i - debut));
        debut = i + 1;
        switch (c) {
        case '"': sortie.append("\\\""); break;
        case '\\': sortie.append("\\\\"); break;
        case '/': sortie.append("\\/"); break;
        case '\b': sortie.append("\\b"); break;
        case '\f': sortie.append("\\f"); break;
        case '\n': sortie.append("\\n"); break;
        case '\r': sortie.append("\\r"); break;
        case '\t': sortie.append("\\t"); break;
        default:
            sortie.append("\\u00");
            sortie.append(hexa[octet >> 4]);
            sortie.append(hexa[octet & 0xf]);
        }
    }
    sortie.append(octets.sliced(debut));
    sortie.append('"');
}

void ecrireTexte(QByteArray &sortie, const QString &texte, Mise mise)
{
    ecrireOctets(sortie, texte.toUtf8(), mise == Mise::aeree);
}

bool ecrireReelIci(QByteArray &sortie, double reel)
{
    if (!std::isfinite(reel))
        return false;
    char tampon[64];
    const auto [fin, erreur] = std::to_chars(tampon, tampon + sizeof tampon, reel);
    if (erreur != std::errc())
        return false;
    const QByteArray ecrit(tampon, fin - tampon);
    sortie.append(ecrit);
    // Shortest form of a whole real has no mark of a real: add one so it reads back as such.
    if (!ecrit.contains('.') && !ecrit.contains('e'))
        sortie.append(".0");
    return true;
}

void nouvelleLigne(QByteArray &sortie, Mise mise, int niveau)
{
    if (mise != Mise::compacte) {
        sortie.append('\n');
        sortie.append(QByteArray(2 * niveau, ' '));
    }
}

bool ecrireValeur(QByteArray &sortie, const QCborValue &valeur, Mise mise, int niveau)
{
    switch (valeur.type()) {
    case QCborValue::Null: sortie.append("null"); return true;
    case QCborValue::True: sortie.append("true"); return true;
    case QCborValue::False: sortie.append("false"); return true;
    case QCborValue::Integer: sortie.append(QByteArray::number(valeur.toInteger())); return true;
    case QCborValue::Double: return ecrireReelIci(sortie, valeur.toDouble());
    case QCborValue::String: ecrireTexte(sortie, valeur.toString(), mise); return true;
    case QCborValue::Array: {
        const QCborArray tableau = valeur.toArray();
        if (tableau.isEmpty()) {
            sortie.append("[]");
            return true;
        }
        sortie.append('[');
        bool premier = true;
        for (const QCborValue &element : tableau) {
            if (!premier)
                sortie.append(',');
            premier = false;
            nouvelleLigne(sortie, mise, niveau + 1);
            if (!ecrireValeur(sortie, element, mise, niveau + 1))
                return false;
        }
        nouvelleLigne(sortie, mise, niveau);
        sortie.append(']');
        return true;
    }
    case QCborValue::Map: {
        const QCborMap objet = valeur.toMap();
        if (objet.isEmpty()) {
            sortie.append("{}");
            return true;
        }
        struct Membre {
            QByteArray cle;
            QCborValue valeur;
        };
        std::vector<Membre> membres;
        membres.reserve(objet.size());
        for (auto it = objet.begin(); it != objet.end(); ++it) {
            if (!it.key().isString())
                return false;
            membres.push_back({it.key().toString().toUtf8(), it.value()});
        }
        // UTF-8 byte order is code point order.
        std::stable_sort(membres.begin(), membres.end(),
                         [](const Membre &a, const Membre &b) { return a.cle < b.cle; });
        sortie.append('{');
        bool premier = true;
        for (const Membre &membre : membres) {
            if (!premier)
                sortie.append(',');
            premier = false;
            nouvelleLigne(sortie, mise, niveau + 1);
            ecrireOctets(sortie, membre.cle, mise == Mise::aeree);
            sortie.append(mise == Mise::aeree ? " : " : mise == Mise::indentee ? ": " : ":");
            if (!ecrireValeur(sortie, membre.valeur, mise, niveau + 1))
                return false;
        }
        nouvelleLigne(sortie, mise, niveau);
        sortie.append('}');
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void ecrireTexte(QByteArray &sortie, QByteArrayView utf8)
{
    ecrireOctets(sortie, utf8);
}

bool ecrireReel(QByteArray &sortie, double reel)
{
    return ecrireReelIci(sortie, reel);
}

std::optional<QByteArray> ecrire(const QCborValue &valeur, Mise mise)
{
    QByteArray sortie;
    sortie.reserve(256);
    if (!ecrireValeur(sortie, valeur, mise, 0))
        return std::nullopt;
    return sortie;
}

std::optional<QByteArray> ecrire(const QJsonValue &valeur, Mise mise)
{
    if (valeur.isUndefined())
        return std::nullopt;
    return ecrire(QCborValue::fromJsonValue(valeur), mise);
}

std::optional<QByteArray> ecrire(const QJsonObject &objet, Mise mise)
{
    return ecrire(QCborValue(QCborMap::fromJsonObject(objet)), mise);
}

std::optional<QByteArray> ecrire(const QJsonArray &tableau, Mise mise)
{
    return ecrire(QCborValue(QCborArray::fromJsonArray(tableau)), mise);
}

QByteArray texte(const QString &t)
{
    QByteArray sortie;
    sortie.reserve(t.size() + 2);
    ecrireTexte(sortie, t, Mise::compacte);
    return sortie;
}

} // namespace EcrivainJSON
