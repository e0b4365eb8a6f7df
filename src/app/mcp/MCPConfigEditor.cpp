#include "mcp/MCPConfigEditor.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/OrdreTexte.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace MCPConfigEditor {

namespace {

struct Parsed {
    QJsonObject top;
    QStringList topOrder;
    QJsonObject servers;
    QStringList serverOrder;
};

const QStringList ordreEntree{QStringLiteral("command"), QStringLiteral("args"), QStringLiteral("env"),
                              QStringLiteral("guarded"), QStringLiteral("read")};

QString blancs(int n)
{
    return QString(n, u' ');
}

QStringList triees(QStringList cles)
{
    std::sort(cles.begin(), cles.end(), OrdreTexte::avant);
    return cles;
}

// The keys of one object as they stand in the text: the top level, or the object that follows
// the first quoted occurrence of `cle`. Keys are kept raw (escapes not decoded).
QStringList orderedKeys(const std::optional<QString> &cle, const QString &texte)
{
    qsizetype depart = 0;
    if (cle) {
        const QString cite = u'"' + *cle + u'"';
        const qsizetype trouve = texte.indexOf(cite);
        if (trouve < 0)
            return {};
        depart = trouve + cite.size();
    }
    const qsizetype accolade = texte.indexOf(u'{', depart);
    if (accolade < 0)
        return {};
    QStringList cles;
    int profondeur = 1;
    bool dansChaine = false, echappe = false;
    qsizetype debutChaine = 0;
    for (qsizetype i = accolade + 1; i < texte.size() && profondeur > 0; ++i) {
        const QChar c = texte.at(i);
        if (dansChaine) {
            if (echappe) {
                echappe = false;
            } else if (c == u'\\') {
                echappe = true;
            } else if (c == u'"') {
                dansChaine = false;
                if (profondeur == 1) {
                    qsizetype j = i + 1;
                    while (j < texte.size() && texte.at(j).isSpace())
                        ++j;
                    if (j < texte.size() && texte.at(j) == u':')
                        cles.append(texte.sliced(debutChaine + 1, i - debutChaine - 1));
                }
            }
            continue;
        }
        if (c == u'"') {
            dansChaine = true;
            debutChaine = i;
        } else if (c == u'{' || c == u'[') {
            ++profondeur;
        } else if (c == u'}' || c == u']') {
            --profondeur;
        }
    }
    return cles;
}

std::expected<Parsed, EditError> parse(const QString &texte)
{
    const QString rogne = texte.trimmed();
    if (rogne.isEmpty())
        return Parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(rogne.toUtf8());
    if (!doc.isObject())
        return std::unexpected(EditError::invalidJSON);
    Parsed p;
    p.top = doc.object();
    const QJsonValue serveurs = p.top.value(QStringLiteral("servers"));
    p.servers = serveurs.isObject() ? serveurs.toObject() : QJsonObject();
    p.topOrder = orderedKeys(std::nullopt, rogne);
    p.serverOrder = orderedKeys(QStringLiteral("servers"), rogne);
    return p;
}

QString quoted(const QString &texte)
{
    QString s;
    s.reserve(texte.size() + 2);
    s += u'"';
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case u'"':
            s += QStringLiteral("\\\"");
            break;
        case u'\\':
            s += QStringLiteral("\\\\");
            break;
        case u'/':
            s += QStringLiteral("\\/");
            break;
        case u'\b':
            s += QStringLiteral("\\b");
            break;
        case u'\f':
            s += QStringLiteral("\\f");
            break;
        case u'\n':
            s += QStringLiteral("\\n");
            break;
        case u'\r':
            s += QStringLiteral("\\r");
            break;
        case u'\t':
            s += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                s += c;
        }
    }
    s += u'"';
    return s;
}

// The given keys that the object has, in that order, then its other keys in ascending order.
QStringList ordreDesMembres(const QJsonObject &objet, const QStringList &ordre)
{
    QStringList cles;
    for (const QString &k : ordre)
        if (objet.contains(k) && !cles.contains(k))
            cles.append(k);
    QStringList autres;
    for (const QString &k : objet.keys())
        if (!cles.contains(k))
            autres.append(k);
    return cles + triees(autres);
}

QString objetEnBloc(const QJsonObject &objet, const QStringList &cles, int indent,
                    const std::function<QString(const QJsonValue &)> &valeur)
{
    if (objet.isEmpty())
        return QStringLiteral("{}");
    QStringList lignes;
    for (const QString &k : cles)
        lignes.append(blancs(indent + 2) + quoted(k) + QStringLiteral(": ") + valeur(objet.value(k)));
    return QStringLiteral("{\n") + lignes.join(QStringLiteral(",\n")) + u'\n' + blancs(indent) + u'}';
}

QString emettre(const QJsonValue &valeur, int indent, const QStringList &keyOrder = {})
{
    switch (valeur.type()) {
    case QJsonValue::String:
        return quoted(valeur.toString());
    case QJsonValue::Bool:
        return valeur.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const QVariant v = valeur.toVariant();
        if (v.typeId() == QMetaType::LongLong)
            return QString::number(v.toLongLong());
        return QString::number(valeur.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array: {
        const QJsonArray tableau = valeur.toArray();
        if (tableau.isEmpty())
            return QStringLiteral("[]");
        const bool queDesTextes =
            std::all_of(tableau.begin(), tableau.end(), [](const QJsonValue &e) { return e.isString(); });
        if (queDesTextes) {
            QStringList cites;
            for (const QJsonValue &e : tableau)
                cites.append(quoted(e.toString()));
            const QString ligne = u'[' + cites.join(QStringLiteral(", ")) + u']';
            if (Graphemes::compter(ligne) < 79)
                return ligne;
        }
        QStringList lignes;
        for (const QJsonValue &e : tableau)
            lignes.append(blancs(indent + 2) + emettre(e, indent + 2));
        return QStringLiteral("[\n") + lignes.join(QStringLiteral(",\n")) + u'\n' + blancs(indent) + u']';
    }
    case QJsonValue::Object: {
        const QJsonObject objet = valeur.toObject();
        return objetEnBloc(objet, ordreDesMembres(objet, keyOrder), indent,
                           [indent](const QJsonValue &v) { return emettre(v, indent + 2); });
    }
    default:
        return QStringLiteral("null");
    }
}

QString emettreServeurs(const QJsonObject &servers, const QStringList &order, int indent)
{
    return objetEnBloc(servers, ordreDesMembres(servers, order), indent,
                       [indent](const QJsonValue &v) { return emettre(v, indent + 2, ordreEntree); });
}

QString render(QJsonObject top, const QStringList &topOrder, const QJsonObject &servers, const QStringList &serverOrder)
{
    top.insert(QStringLiteral("servers"), servers);
    QStringList cles;
    for (const QString &k : topOrder)
        if (top.contains(k) && !cles.contains(k))
            cles.append(k);
    if (!cles.contains(QStringLiteral("servers")))
        cles.append(QStringLiteral("servers"));
    QStringList autres;
    for (const QString &k : top.keys())
        if (!cles.contains(k))
            autres.append(k);
    cles += triees(autres);
    QStringList lignes;
    for (const QString &k : cles) {
        const QString texte = k == QStringLiteral("servers") ? emettreServeurs(servers, serverOrder, 2) : emettre(top.value(k), 2);
        lignes.append(QStringLiteral("  ") + quoted(k) + QStringLiteral(": ") + texte);
    }
    return QStringLiteral("{\n") + lignes.join(QStringLiteral(",\n")) + QStringLiteral("\n}\n");
}

} // namespace

QString description(EditError erreur)
{
    switch (erreur) {
    case EditError::invalidJSON:
        return L(QStringLiteral("mcp.json est illisible — aucune modification n'a été faite."));
    }
    return {};
}

std::expected<QString, EditError> setDisabled(const QString &json, const QString &name, bool disabled)
{
    auto lu = parse(json);
    if (!lu)
        return std::unexpected(lu.error());
    Parsed &p = *lu;
    const QJsonValue entree = p.servers.value(name);
    if (!entree.isObject())
        return json;
    QJsonObject e = entree.toObject();
    if (disabled)
        e.insert(QStringLiteral("disabled"), true);
    else
        e.remove(QStringLiteral("disabled"));
    p.servers.insert(name, e);
    return render(p.top, p.topOrder, p.servers, p.serverOrder);
}

} // namespace MCPConfigEditor
