#include "mcp/CartesOutils.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/texte/OrdreTexte.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace {

// The kit's indented layout with a space on each side of the colons.
QString indenteAvecEspaces(const QByteArray &indente)
{
    QString sortie;
    const QString texte = QString::fromUtf8(indente);
    bool dansChaine = false, echappe = false;
    for (const QChar c : texte) {
        sortie += c;
        if (dansChaine) {
            if (echappe)
                echappe = false;
            else if (c == u'\\')
                echappe = true;
            else if (c == u'"')
                dansChaine = false;
        } else if (c == u'"') {
            dansChaine = true;
        } else if (c == u':') {
            sortie.insert(sortie.size() - 1, u' ');
        }
    }
    return sortie;
}

} // namespace

QString ToolResultCardModel::prettify(const QString &texte)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || doc.isNull())
        return texte;
    const auto octets = doc.isObject() ? EcrivainJSON::ecrire(doc.object(), EcrivainJSON::Mise::indentee)
                                       : EcrivainJSON::ecrire(doc.array(), EcrivainJSON::Mise::indentee);
    if (!octets)
        return texte;
    return indenteAvecEspaces(*octets);
}

QList<QPair<QString, QString>> PendingToolCall::argsPretty() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(argsJSON.toUtf8());
    if (!doc.isObject())
        return {};
    const QJsonObject objet = doc.object();
    QStringList cles = objet.keys();
    std::sort(cles.begin(), cles.end(), OrdreTexte::avant);
    QList<QPair<QString, QString>> paires;
    for (const QString &cle : cles) {
        const QJsonValue v = objet.value(cle);
        QString texte;
        switch (v.type()) {
        case QJsonValue::String:
            texte = v.toString();
            break;
        case QJsonValue::Bool:
            texte = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case QJsonValue::Double: {
            const QVariant n = v.toVariant();
            texte = n.typeId() == QMetaType::LongLong ? QString::number(n.toLongLong())
                                                      : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        }
        case QJsonValue::Array:
            texte = QString::fromUtf8(EcrivainJSON::ecrire(v.toArray()).value_or(QByteArray()));
            break;
        case QJsonValue::Object:
            texte = QString::fromUtf8(EcrivainJSON::ecrire(v.toObject()).value_or(QByteArray()));
            break;
        default:
            texte = QStringLiteral("null");
        }
        paires.append({cle, texte});
    }
    return paires;
}
