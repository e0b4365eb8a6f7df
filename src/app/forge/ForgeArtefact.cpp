#include "forge/ForgeArtefact.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QJsonValue>

#include <cmath>

namespace ForgeArtefactKinds {

QString toRaw(ForgeArtefactKind kind)
{
    switch (kind) {
    case ForgeArtefactKind::fichier:
        return QStringLiteral("fichier");
    case ForgeArtefactKind::csv:
        return QStringLiteral("csv");
    case ForgeArtefactKind::tableur:
        return QStringLiteral("tableur");
    case ForgeArtefactKind::rapport:
        return QStringLiteral("rapport");
    case ForgeArtefactKind::html:
        return QStringLiteral("html");
    case ForgeArtefactKind::script:
        return QStringLiteral("script");
    }
    return QStringLiteral("fichier");
}

std::optional<ForgeArtefactKind> fromRaw(const QString &raw)
{
    for (ForgeArtefactKind k : {ForgeArtefactKind::fichier, ForgeArtefactKind::csv, ForgeArtefactKind::tableur,
                                ForgeArtefactKind::rapport, ForgeArtefactKind::html, ForgeArtefactKind::script})
        if (toRaw(k) == raw)
            return k;
    return std::nullopt;
}

ForgeArtefactKind fromExtension(const QString &nom)
{
    const QString dernier = nom.section(u'/', -1);
    const qsizetype point = dernier.lastIndexOf(u'.');
    if (point < 0)
        return ForgeArtefactKind::fichier;
    const QString ext = dernier.mid(point + 1).toLower();
    if (ext == u"csv")
        return ForgeArtefactKind::csv;
    if (ext == u"xlsx" || ext == u"xls" || ext == u"ods")
        return ForgeArtefactKind::tableur;
    if (ext == u"md" || ext == u"markdown" || ext == u"txt")
        return ForgeArtefactKind::rapport;
    if (ext == u"html" || ext == u"htm")
        return ForgeArtefactKind::html;
    if (ext == u"py" || ext == u"sh" || ext == u"js" || ext == u"rb")
        return ForgeArtefactKind::script;
    return ForgeArtefactKind::fichier;
}

QString noun(ForgeArtefactKind kind)
{
    switch (kind) {
    case ForgeArtefactKind::fichier:
        return L(QStringLiteral("fichier"));
    case ForgeArtefactKind::csv:
        return L(QStringLiteral("CSV"));
    case ForgeArtefactKind::tableur:
        return L(QStringLiteral("tableur"));
    case ForgeArtefactKind::rapport:
        return L(QStringLiteral("rapport"));
    case ForgeArtefactKind::html:
        return L(QStringLiteral("page HTML"));
    case ForgeArtefactKind::script:
        return L(QStringLiteral("script"));
    }
    return {};
}

} // namespace ForgeArtefactKinds

namespace {

// A JSON number, or a Boolean read as 1 or 0; a number written as text is not one.
std::optional<qint64> nombre(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return qint64(std::trunc(v.toDouble()));
    return std::nullopt;
}

} // namespace

std::optional<ForgeArtefact> ForgeArtefact::fromJSON(const QJsonObject &objet)
{
    std::optional<QString> nom;
    for (const char *cle : {"nom", "name", "fichier"}) {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (v.isString()) {
            nom = Pliage::rognerEspaces(v.toString());
            break;
        }
    }
    if (!nom || nom->isEmpty())
        return std::nullopt;
    ForgeArtefact a;
    a.nom = *nom;
    const QJsonValue kind = objet.value(QStringLiteral("kind"));
    const auto lu = kind.isString() ? ForgeArtefactKinds::fromRaw(kind.toString().toLower()) : std::nullopt;
    a.kind = lu.value_or(ForgeArtefactKinds::fromExtension(a.nom));
    a.lignesAnnoncees = nombre(objet.value(QStringLiteral("lignes")));
    if (!a.lignesAnnoncees)
        a.lignesAnnoncees = nombre(objet.value(QStringLiteral("lignesAnnoncees")));
    for (const char *cle : {"resume", "description"}) {
        const QJsonValue v = objet.value(QLatin1String(cle));
        if (v.isString()) {
            a.resume = v.toString();
            break;
        }
    }
    return a;
}

QJsonObject ForgeArtefact::versJSON() const
{
    QJsonObject o{{QStringLiteral("kind"), ForgeArtefactKinds::toRaw(kind)}, {QStringLiteral("nom"), nom}};
    if (lignesAnnoncees)
        o.insert(QStringLiteral("lignesAnnoncees"), *lignesAnnoncees);
    if (resume)
        o.insert(QStringLiteral("resume"), *resume);
    return o;
}

std::optional<ForgeArtefact> ForgeArtefact::depuisJSON(const QJsonObject &objet)
{
    const auto kind = ForgeArtefactKinds::fromRaw(objet.value(QStringLiteral("kind")).toString());
    const QJsonValue nom = objet.value(QStringLiteral("nom"));
    if (!kind || !nom.isString())
        return std::nullopt;
    ForgeArtefact a{*kind, nom.toString()};
    const QJsonValue lignes = objet.value(QStringLiteral("lignesAnnoncees"));
    if (lignes.isDouble())
        a.lignesAnnoncees = lignes.toInteger();
    const QJsonValue resume = objet.value(QStringLiteral("resume"));
    if (resume.isString())
        a.resume = resume.toString();
    return a;
}
