#include "kit/sessions/SessionsExterieures.h"
#include "kit/texte/OrdreTexte.h"

#include "kit/texte/Graphemes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <algorithm>

namespace CheminProjets {

QString encoder(const QString &cwd)
{
    QString resultat;
    for (const QString &caractere : Graphemes::liste(cwd)) {
        const bool garde =
            caractere.size() == 1 && caractere.at(0).unicode() < 128 && caractere.at(0).isLetterOrNumber();
        resultat.append(garde ? caractere.at(0) : QChar(u'-'));
    }
    return resultat;
}

QString dossier(const QString &cwd, const QString &home)
{
    return QDir(QDir(home).filePath(sousChemin)).filePath(encoder(cwd));
}

} // namespace CheminProjets

namespace LecteurQueueJSONL {

QStringList lignes(const QString &queue, bool partielle)
{
    QStringList morceaux = queue.split(u'\n');
    if (partielle && !morceaux.isEmpty())
        morceaux.removeFirst();
    QStringList resultat;
    for (const QString &m : std::as_const(morceaux)) {
        const bool blanc = std::all_of(m.begin(), m.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
        if (!blanc)
            resultat.append(m);
    }
    return resultat;
}

std::optional<QJsonObject> objetJSON(const QString &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QDateTime> dateISO(const QString &texte)
{
    // Qt alone would also take a date without a time, or a time without a zone.
    static const QRegularExpression forme(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(texte, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> tronquer(const QString &texte)
{
    // Every Unicode white space parts words (a regular expression's \s matches ASCII ones only),
    // so a line or paragraph separator never reaches a one-line row.
    QString uneLigne;
    uneLigne.reserve(texte.size());
    bool blanc = false;
    for (const QChar c : texte) {
        if (c.isSpace()) {
            blanc = !uneLigne.isEmpty();
            continue;
        }
        if (blanc)
            uneLigne += u' ';
        blanc = false;
        uneLigne += c;
    }
    if (uneLigne.isEmpty())
        return std::nullopt;
    return Graphemes::tronquer(uneLigne, coupeEchange);
}

std::optional<QString> texteDuMessage(const QJsonObject &entree)
{
    const QJsonValue type = entree.value(QStringLiteral("type"));
    if (type != QJsonValue(QStringLiteral("user")) && type != QJsonValue(QStringLiteral("assistant")))
        return std::nullopt;
    if (entree.value(QStringLiteral("isMeta")) == QJsonValue(true))
        return std::nullopt;
    const QJsonValue message = entree.value(QStringLiteral("message"));
    if (!message.isObject())
        return std::nullopt;
    const QJsonValue contenu = message.toObject().value(QStringLiteral("content"));
    if (contenu.isString())
        return tronquer(contenu.toString());
    if (!contenu.isArray())
        return std::nullopt;
    const QJsonArray blocs = contenu.toArray();
    QStringList textes;
    for (const QJsonValue &bloc : blocs) {
        if (!bloc.isObject())
            return std::nullopt; // not an array of objects
        const QJsonObject objet = bloc.toObject();
        if (objet.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("text")) &&
            objet.value(QStringLiteral("text")).isString())
            textes.append(objet.value(QStringLiteral("text")).toString());
    }
    if (textes.isEmpty())
        return std::nullopt;
    return tronquer(textes.join(u' '));
}

std::optional<SessionExterieure> session(const QStringList &lignes, const QString &fichier, qint64 taille,
                                         const QDateTime &modifieLe)
{
    std::optional<QString> sessionId;
    std::optional<QDateTime> dernierA;
    std::optional<QString> branche;
    std::optional<QString> echange;
    std::optional<QString> cwd;
    bool unObjet = false;

    auto texteNonVide = [](const QJsonObject &o, const QString &cle) -> std::optional<QString> {
        const QJsonValue v = o.value(cle);
        if (v.isString() && !v.toString().isEmpty())
            return v.toString();
        return std::nullopt;
    };

    // From the end: each value comes from the most recent entry that has it.
    for (auto it = lignes.crbegin(); it != lignes.crend(); ++it) {
        const auto entree = objetJSON(*it);
        if (!entree)
            continue;
        unObjet = true;
        if (entree->value(QStringLiteral("isSidechain")) == QJsonValue(true))
            return std::nullopt;
        if (!sessionId)
            sessionId = texteNonVide(*entree, QStringLiteral("sessionId"));
        if (!dernierA) {
            const QJsonValue horodatage = entree->value(QStringLiteral("timestamp"));
            if (horodatage.isString())
                dernierA = dateISO(horodatage.toString());
        }
        if (!branche)
            branche = texteNonVide(*entree, QStringLiteral("gitBranch"));
        if (!echange) {
            const auto texte = texteDuMessage(*entree);
            if (texte && !texte->isEmpty())
                echange = texte;
        }
        if (!cwd)
            cwd = texteNonVide(*entree, QStringLiteral("cwd"));
        if (sessionId && dernierA && branche && echange && cwd)
            break;
    }
    if (!unObjet)
        return std::nullopt;
    const QString id = sessionId.value_or(QFileInfo(fichier).completeBaseName());
    if (id.isEmpty())
        return std::nullopt;
    return SessionExterieure{
        .sessionId = id,
        .modifieLe = modifieLe,
        .dernierA = dernierA,
        .branche = branche,
        .dernierEchange = echange.value_or(QString()),
        .fichier = fichier,
        .tailleFichier = taille,
        .cwd = cwd.value_or(QString()),
        .titre = QString(),
    };
}

} // namespace LecteurQueueJSONL

namespace TriExterieures {

using OrdreTexte::avant;

QList<SessionExterieure> retenir(QList<SessionExterieure> sessions, const QDateTime &maintenant,
                                 qint64 fraicheur, qsizetype cap)
{
    QList<SessionExterieure> fraiches;
    for (auto &s : sessions) {
        if (__int128(s.modifieLe.msecsTo(maintenant)) <= __int128(fraicheur) * 1000)
            fraiches.append(std::move(s));
    }
    std::stable_sort(fraiches.begin(), fraiches.end(),
                     [](const SessionExterieure &a, const SessionExterieure &b) {
                         if (a.modifieLe != b.modifieLe)
                             return a.modifieLe > b.modifieLe;
                         return avant(a.sessionId, b.sessionId);
                     });
    if (fraiches.size() > std::max<qsizetype>(cap, 0))
        fraiches.resize(std::max<qsizetype>(cap, 0));
    return fraiches;
}

} // namespace TriExterieures
