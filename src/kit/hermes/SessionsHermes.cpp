#include "kit/hermes/SessionsHermes.h"

#include "kit/hermes/CommandeHermes.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>
#include <QTimeZone>

#include <cmath>

namespace SessionsHermes {

namespace {

// The row as user-perceived characters, since hermes aligns its columns by them.
QStringList graphemes(const QString &ligne)
{
    QStringList g;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, ligne);
    qsizetype debut = 0;
    for (qsizetype fin = f.toNextBoundary(); fin > 0; fin = f.toNextBoundary()) {
        g << ligne.mid(debut, fin - debut);
        debut = fin;
    }
    return g;
}

qsizetype position(const QStringList &entete, const QString &mot)
{
    const QStringList cherche = graphemes(mot);
    for (qsizetype i = 0; i + cherche.size() <= entete.size(); ++i) {
        bool egal = true;
        for (qsizetype j = 0; j < cherche.size() && egal; ++j)
            egal = entete.at(i + j) == cherche.at(j);
        if (egal)
            return i;
    }
    return -1;
}

QString cellule(const QStringList &ligne, qsizetype a, qsizetype b)
{
    const qsizetype n = ligne.size();
    const qsizetype debut = std::clamp<qsizetype>(a, 0, n);
    const qsizetype fin = std::clamp<qsizetype>(b, debut, n);
    return Pliage::rognerEspacesTabs(ligne.mid(debut, fin - debut).join(QString()));
}

std::optional<QString> presente(const QString &cellule)
{
    if (cellule.isEmpty() || cellule == u"—")
        return std::nullopt;
    return cellule;
}

bool separateur(const QString &ligne)
{
    for (const QChar c : ligne)
        if (c != u'─' && c != u'-' && c != u' ' && c != u'\t')
            return false;
    return true;
}

} // namespace

QList<FilHermesDistant> lire(const QString &table)
{
    const QStringList lignes = table.split(u'\n');
    qsizetype tete = -1;
    for (qsizetype i = 0; i < lignes.size() && tete < 0; ++i)
        if (lignes.at(i).contains(QLatin1String("Title")) && lignes.at(i).contains(QLatin1String("ID")))
            tete = i;
    if (tete < 0)
        return {};
    const QStringList entete = graphemes(lignes.at(tete));
    const qsizetype pTitre = position(entete, QStringLiteral("Title"));
    const qsizetype pVu = position(entete, QStringLiteral("Last Active"));
    const qsizetype pId = position(entete, QStringLiteral("ID"));
    const qsizetype pAtelier = position(entete, QStringLiteral("Workspace"));
    if (pTitre < 0 || pVu < 0 || pId < 0)
        return {};

    QList<FilHermesDistant> fils;
    for (qsizetype i = tete + 1; i < lignes.size(); ++i) {
        const QString &brute = lignes.at(i);
        if (separateur(brute) || brute.contains(QLatin1String("No sessions found")))
            continue;
        const QStringList ligne = graphemes(brute);
        const QString id = cellule(ligne, pId, ligne.size());
        if (id.isEmpty() || id.contains(u' ') || id.contains(u'\t'))
            continue;
        FilHermesDistant fil{.id = id};
        fil.titre = presente(cellule(ligne, pTitre, pAtelier >= 0 ? pAtelier : pVu));
        if (pAtelier >= 0)
            fil.atelier = presente(cellule(ligne, pAtelier, pVu));
        fil.vuIlYA = cellule(ligne, pVu, pId);
        fils << fil;
    }
    return fils;
}

} // namespace SessionsHermes

namespace TranscriptHermes {

namespace {

QString rogne(const QString &s)
{
    return s.trimmed();
}

} // namespace

QList<MessageChat> lignes(const QList<QJsonObject> &messages, const QString &session, const QDateTime &defaut,
                          int plafond)
{
    QList<MessageChat> sortie;
    bool apresConsigne = false;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QJsonObject &m = messages.at(i);
        const QString role = m.value(QLatin1String("role")).toString();
        const QString contenu = rogne(m.value(QLatin1String("content")).toString());
        if (role != u"user" && role != u"assistant")
            continue;
        if (role == u"user" && contenu == CommandeHermes::consigneTitre) {
            apresConsigne = true;
            continue;
        }
        if (role == u"assistant" && (apresConsigne || contenu.isEmpty())) {
            apresConsigne = false;
            continue;
        }
        apresConsigne = false;
        if (contenu.isEmpty())
            continue;
        const QJsonValue idBrut = m.value(QLatin1String("id"));
        QString suffixe;
        if (idBrut.isString())
            suffixe = idBrut.toString();
        else if (idBrut.isDouble() && idBrut.toDouble() == double(idBrut.toInteger()))
            suffixe = QString::number(idBrut.toInteger());
        else
            suffixe = QStringLiteral("r") + QString::number(i);
        const QJsonValue horodatage = m.value(QLatin1String("timestamp"));
        // A number of seconds no date can hold is no time stamp.
        const double secondes = horodatage.isDouble() ? horodatage.toDouble() : 0;
        const bool date = horodatage.isDouble() && std::isfinite(secondes) && std::abs(secondes) < 9.0e15;
        sortie << MessageChat{
            .id = QStringLiteral("relu-") + session + u'-' + suffixe,
            .role = role == u"user" ? RoleChat::moi : RoleChat::lui,
            .texte = contenu,
            .date = date ? QDateTime::fromMSecsSinceEpoch(qint64(secondes * 1000.0), Qt::UTC) : defaut,
            .etat = EtatMessage::recu,
        };
    }
    if (sortie.size() > plafond)
        sortie = sortie.mid(sortie.size() - std::max(plafond, 0));
    return sortie;
}

std::optional<TranscriptFilHermes> lire(const QString &texte, const QDateTime &defaut, int plafond)
{
    QStringList candidats;
    for (const QString &ligne : texte.split(u'\n'))
        if (!ligne.isEmpty())
            candidats << ligne;
    const qsizetype ouvre = texte.indexOf(u'{');
    const qsizetype ferme = texte.lastIndexOf(u'}');
    if (ouvre >= 0 && ferme > ouvre)
        candidats << texte.mid(ouvre, ferme - ouvre + 1);

    for (const QString &candidat : candidats) {
        const QJsonDocument doc = QJsonDocument::fromJson(candidat.toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        const QJsonValue id = o.value(QLatin1String("id"));
        if (!id.isString() || id.toString().isEmpty())
            continue;
        TranscriptFilHermes t{.id = id.toString()};
        const QJsonValue titre = o.value(QLatin1String("title"));
        if (titre.isString()) {
            const QString net = rogne(titre.toString());
            if (!net.isEmpty() && net != u"—")
                t.titre = net;
        }
        QList<QJsonObject> messages;
        for (const QJsonValue m : o.value(QLatin1String("messages")).toArray())
            if (m.isObject())
                messages << m.toObject();
        t.messages = lignes(messages, t.id, defaut, plafond);
        return t;
    }
    return std::nullopt;
}

} // namespace TranscriptHermes
