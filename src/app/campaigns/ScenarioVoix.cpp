#include "campaigns/ScenarioVoix.h"

#include "voicecost/MetriquesVoix.h"

#include <QJsonDocument>
#include <QTimeZone>

namespace LigneScenario {

bool Annonce::operator==(const Annonce &autre) const
{
    const EvenementAnnonce &a = evenement, &b = autre.evenement;
    return a.agent == b.agent && a.genre == b.genre && a.titre == b.titre && a.scene == b.scene &&
           a.aLEcran == b.aLEcran && a.source == b.source && a.resume == b.resume &&
           a.exactitude == b.exactitude && a.a == b.a;
}

} // namespace LigneScenario

namespace ScenarioVoix {

namespace {

bool estFinDeLigne(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Blanks only (tab and the space separators): line breaks were cut before.
bool estBlanc(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString sansBlancs(const QString &t)
{
    qsizetype debut = 0, fin = t.size();
    while (debut < fin && estBlanc(t.at(debut)))
        ++debut;
    while (fin > debut && estBlanc(t.at(fin - 1)))
        --fin;
    return t.mid(debut, fin - debut);
}

std::optional<QString> texte(const QJsonObject &o, const QString &cle)
{
    const QJsonValue v = o.value(cle);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

QDateTime instantAnnonces()
{
    return QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
}

Lecture lire(const QString &contenu)
{
    Lecture lecture;
    int numero = 1;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= contenu.size(); ++i) {
        if (i < contenu.size() && !estFinDeLigne(contenu.at(i)))
            continue;
        const QString piece = sansBlancs(contenu.mid(debut, i - debut));
        const int n = numero++;
        debut = i + 1;
        if (piece.isEmpty() || piece.startsWith(u'#'))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(piece.toUtf8());
        if (!doc.isObject()) {
            lecture.erreurs << QStringLiteral("ligne ") + QString::number(n) + QStringLiteral(" illisible");
            continue;
        }
        if (auto ligne = directive(doc.object()))
            lecture.lignes << std::move(*ligne);
        else
            lecture.erreurs << QStringLiteral("ligne ") + QString::number(n) +
                                   QStringLiteral(" sans directive connue");
    }
    return lecture;
}

std::optional<LigneScenario::Ligne> directive(const QJsonObject &o)
{
    using namespace LigneScenario;
    if (const auto d = texte(o, QStringLiteral("dialecte")))
        return Dialecte{dialecteFromRaw(*d).value_or(DialecteRealtime::openai)};
    if (const QJsonValue v = o.value(QStringLiteral("serveur")); v.isObject())
        return Serveur{QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact))};
    if (const auto ms = LectureUsageVoix::entier(o.value(QStringLiteral("attendre_ms"))))
        return AttendreMs{double(*ms)};
    if (const auto t = texte(o, QStringLiteral("attendre_envoi")))
        return AttendreEnvoi{*t};
    if (const auto t = texte(o, QStringLiteral("attendu_envoi")))
        return AttenduEnvoi{*t};
    if (const QJsonValue v = o.value(QStringLiteral("annonce")); v.isObject())
        return Annonce{evenement(v.toObject())};
    if (const auto t = texte(o, QStringLiteral("outil_repond")))
        return OutilRepond{*t};
    if (const QJsonValue v = o.value(QStringLiteral("attendu_metriques")); v.isObject()) {
        AttenduMetriques m;
        const QJsonObject attendues = v.toObject();
        for (auto it = attendues.begin(); it != attendues.end(); ++it)
            if (const auto n = LectureUsageVoix::entier(it.value()))
                m.attendues.insert(it.key(), *n);
        return m;
    }
    return std::nullopt;
}

EvenementAnnonce evenement(const QJsonObject &annonce)
{
    const QString agent = texte(annonce, QStringLiteral("agent")).value_or(QString());
    const QJsonValue ecran = annonce.value(QStringLiteral("a_l_ecran"));
    const ContexteAgent contexte{
        .source = {SourceAnnonce::Genre::terminal, QStringLiteral("scenario.") + agent},
        .agent = agent,
        .scene = texte(annonce, QStringLiteral("scene")).value_or(QString()),
        .aLEcran = ecran.isBool() ? ecran.toBool() : true,
        .titre = texte(annonce, QStringLiteral("titre")),
        .resume = texte(annonce, QStringLiteral("resume")),
    };
    const auto genre = texte(annonce, QStringLiteral("genre")) == QStringLiteral("besoin")
                           ? EvenementAnnonce::Genre::besoin
                           : EvenementAnnonce::Genre::fini;
    return EvenementAnnonce::depuis(contexte, genre, ExactitudeAnnonce::exacte, instantAnnonces());
}

} // namespace ScenarioVoix
