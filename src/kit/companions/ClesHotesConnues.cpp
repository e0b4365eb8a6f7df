#include "kit/companions/ClesHotesConnues.h"

#include "kit/companions/ComposeurAppairage.h"
#include "kit/json/EcrivainJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

QStringList courtes(const QStringList &lignes)
{
    QStringList cles;
    for (const QString &ligne : lignes)
        if (const auto c = ComposeurAppairage::clePubliqueCourte(ligne))
            cles << *c;
    return cles;
}

} // namespace

ClesHotesConnues::ClesHotesConnues(const QMap<QString, QStringList> &lignes)
{
    for (auto it = lignes.cbegin(); it != lignes.cend(); ++it)
        poser(it.key(), it.value());
}

QStringList ClesHotesConnues::connues(const QString &hote) const
{
    return m_table.value(hote);
}

ClesHotesConnues::Verdict ClesHotesConnues::verdict(const QString &hote, const QString &cle) const
{
    const QStringList cles = connues(hote);
    if (cles.isEmpty())
        return Verdict::inconnue;
    const auto courte = ComposeurAppairage::clePubliqueCourte(cle);
    return courte && cles.contains(*courte) ? Verdict::connue : Verdict::differente;
}

void ClesHotesConnues::apprendre(const QString &hote, const QString &cle)
{
    const auto courte = ComposeurAppairage::clePubliqueCourte(cle);
    if (!courte)
        return;
    QStringList &cles = m_table[hote];
    if (!cles.contains(*courte))
        cles << *courte;
}

void ClesHotesConnues::poser(const QString &hote, const QStringList &cles)
{
    const QStringList gardees = courtes(cles);
    if (gardees.isEmpty())
        m_table.remove(hote);
    else
        m_table.insert(hote, gardees);
}

void ClesHotesConnues::oublier(const QString &hote)
{
    m_table.remove(hote);
}

ClesHotesConnues ClesHotesConnues::lireJSON(const QByteArray &octets)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    QMap<QString, QStringList> lignes;
    const QJsonObject objet = doc.object();
    for (auto it = objet.begin(); it != objet.end(); ++it) {
        if (!it->isArray())
            return {};
        QStringList cles;
        for (const QJsonValue &v : it->toArray()) {
            if (!v.isString())
                return {};
            cles << v.toString();
        }
        lignes.insert(it.key(), cles);
    }
    return ClesHotesConnues(lignes);
}

QByteArray ClesHotesConnues::ecrireJSON() const
{
    QJsonObject objet;
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it)
        objet.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return EcrivainJSON::ecrire(objet, EcrivainJSON::Mise::indentee).value_or(QByteArrayLiteral("{}"));
}

std::optional<QString> ClesHotesConnues::ligneDepuisBlob(const QByteArray &blob)
{
    if (blob.size() < 4)
        return std::nullopt;
    const auto octet = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(blob[i])); };
    const quint32 n = (octet(0) << 24) | (octet(1) << 16) | (octet(2) << 8) | octet(3);
    if (n < 1 || n > 64 || static_cast<quint32>(blob.size()) < n + 4)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString type = utf8(blob.mid(4, n));
    if (utf8.hasError())
        return std::nullopt;
    if (!type.startsWith(QLatin1String("ssh-")) && !type.startsWith(QLatin1String("ecdsa-")))
        return std::nullopt;
    return type + u' ' + QString::fromLatin1(blob.toBase64());
}
