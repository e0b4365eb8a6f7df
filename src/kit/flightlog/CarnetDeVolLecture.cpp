#include "kit/flightlog/CarnetDeVol.h"

#include "kit/texte/Graphemes.h"
#include "kit/flightlog/LignesLues.h"

#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace CarnetDeVol {

namespace {

QString bulle(const QString &texte)
{
    return Graphemes::tronquer(texte.trimmed(), bulleMax);
}

QString dernierComposant(QString chemin)
{
    while (chemin.endsWith(u'/'))
        chemin.chop(1);
    return chemin.mid(chemin.lastIndexOf(u'/') + 1);
}

QString detailOutil(const QJsonValue &entree)
{
    if (!entree.isObject())
        return QString();
    const QJsonObject o = entree.toObject();
    static const QStringList cles = {QStringLiteral("file_path"),  QStringLiteral("command"),
                                     QStringLiteral("pattern"),    QStringLiteral("url"),
                                     QStringLiteral("path"),       QStringLiteral("query"),
                                     QStringLiteral("description")};
    for (const QString &cle : cles) {
        const QJsonValue v = o.value(cle);
        if (!v.isString() || v.toString().isEmpty())
            continue;
        if (cle == u"file_path" || cle == u"path")
            return dernierComposant(v.toString());
        return v.toString();
    }
    return QString();
}

} // namespace

QString commandeLecture(const QString &session, qint64 curseur)
{
    const QString chemin = QStringLiteral("$HOME/") + journalDistant(session);
    const qint64 depuis = std::clamp<qint64>(curseur, 0, std::numeric_limits<qint64>::max() - 1);
    return QStringLiteral("sh -c 'f=\"") + chemin + QStringLiteral("\"; { [ -f \"$f\" ] ") +
           QStringLiteral("&& { if [ $(wc -c < \"$f\") -ge ") + QString::number(depuis) +
           QStringLiteral(" ]; then tail -c +") + QString::number(depuis + 1) +
           QStringLiteral(" \"$f\"; else printf \"\\036recommence\\n\"; cat \"$f\"; fi; } | head -c ") +
           QString::number(lectureMax) + QStringLiteral("; } || :'");
}

Lecture lire(const QByteArray &octets)
{
    Lecture lecture;
    QByteArray reste = octets;
    if (reste.startsWith(marqueRecommence)) {
        lecture.recommence = true;
        reste.remove(0, marqueRecommence.size());
    }
    // The mark takes a little of the read window; the window is what head printed.
    const qint64 fenetre = lecture.recommence ? lectureMax - marqueRecommence.size() : lectureMax;
    lecture.consommes = LignesLues::decouper(reste, fenetre, [&](const QByteArray &ligne) {
        LigneDecodee d = decoder(ligne);
        if (d.transcript)
            lecture.transcript = d.transcript;
        if (!std::holds_alternative<Vol::Inconnu>(d.evenement))
            lecture.evenements.append(std::move(d.evenement));
    });
    return lecture;
}

SansEcho sansEcho(QList<EvenementVol> evenements, const std::optional<QString> &echo)
{
    if (!echo)
        return {.evenements = std::move(evenements), .echoConsomme = false};
    const QString attendu = bulle(*echo);
    for (qsizetype i = 0; i < evenements.size(); ++i) {
        const auto *consigne = std::get_if<Vol::Consigne>(&evenements.at(i));
        if (consigne && consigne->texte == attendu) {
            evenements.removeAt(i);
            return {.evenements = std::move(evenements), .echoConsomme = true};
        }
    }
    return {.evenements = std::move(evenements), .echoConsomme = false};
}

LigneDecodee decoder(const QByteArray &ligne)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne);
    if (!doc.isObject())
        return {.evenement = Vol::Inconnu{}, .transcript = std::nullopt};
    const QJsonObject d = doc.object();
    const QJsonValue nom = d.value(QStringLiteral("hook_event_name"));
    if (!nom.isString())
        return {.evenement = Vol::Inconnu{}, .transcript = std::nullopt};
    const QJsonValue transcript = d.value(QStringLiteral("transcript_path"));
    return {.evenement = evenement(nom.toString(), d),
            .transcript = transcript.isString() ? std::optional(transcript.toString()) : std::nullopt};
}

EvenementVol evenement(const QString &nom, const QJsonObject &d)
{
    if (nom == u"SessionStart")
        return Vol::Demarre{};
    if (nom == u"Stop" || nom == u"SessionEnd")
        return Vol::Fini{};
    if (nom == u"UserPromptSubmit") {
        const QString prompt = d.value(QStringLiteral("prompt")).toString().trimmed();
        if (prompt.isEmpty())
            return Vol::Inconnu{};
        return Vol::Consigne{bulle(prompt)};
    }
    if (nom == u"PreToolUse") {
        const QJsonValue outil = d.value(QStringLiteral("tool_name"));
        if (!outil.isString())
            return Vol::Inconnu{};
        return Vol::Outil{
            .nom = outil.toString(),
            .resume = Graphemes::tronquer(detailOutil(d.value(QStringLiteral("tool_input"))), bulleMax)};
    }
    if (nom == u"Notification") {
        // claude also notifies once its prompt has sat idle a minute: that asks nothing.
        const QString genre = d.value(QStringLiteral("notification_type")).toString();
        if (genre == u"idle_prompt" || genre == u"auth_success")
            return Vol::Inconnu{};
        return Vol::Besoin{bulle(d.value(QStringLiteral("message")).toString())};
    }
    return Vol::Inconnu{};
}

} // namespace CarnetDeVol
