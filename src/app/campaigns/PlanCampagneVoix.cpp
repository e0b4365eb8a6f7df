#include "campaigns/PlanCampagneVoix.h"

#include "campaigns/ScenarioVoix.h"
#include "kit/texte/Pliage.h"
#include "voicecost/MetriquesVoix.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

bool finDeLigne(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The physical lines, every line break ending one (so CR LF ends two).
QStringList morceaux(const QString &texte)
{
    QStringList m;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (finDeLigne(texte.at(i))) {
            m << texte.mid(debut, i - debut);
            debut = i + 1;
        }
    m << texte.mid(debut);
    return m;
}

} // namespace

bool LignePlanCampagne::Annonce::operator==(const Annonce &autre) const
{
    return LigneScenario::Annonce{evenement} == LigneScenario::Annonce{autre.evenement};
}

namespace PlanCampagne {

Lecture lire(const QString &texte)
{
    Lecture l;
    const QStringList pieces = morceaux(texte);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString piece = Pliage::rognerEspaces(pieces.at(i));
        if (piece.isEmpty() || piece.startsWith(u'#'))
            continue;
        const QString numero = QString::number(i + 1);
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(piece.toUtf8(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isObject()) {
            l.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" illisible");
            continue;
        }
        if (auto d = directive(doc.object()))
            l.lignes << *d;
        else
            l.erreurs << QStringLiteral("ligne ") + numero + QStringLiteral(" sans directive connue");
    }
    return l;
}

std::optional<LignePlanCampagne> directive(const QJsonObject &o)
{
    if (const QJsonValue d = o.value(QStringLiteral("dialecte")); d.isString()) {
        const QString t = d.toString();
        const DialecteRealtime dialecte = t == u"xai"    ? DialecteRealtime::xai
                                          : t == u"live" ? DialecteRealtime::live
                                                         : DialecteRealtime::openai;
        return LignePlanCampagne{LignePlanCampagne::Dialecte{dialecte}};
    }
    const QJsonValue repond = o.value(QStringLiteral("outil_repond"));
    const QString outil = repond.isString() ? repond.toString() : QString();
    if (const QJsonValue t = o.value(QStringLiteral("tour_texte")); t.isString() && !t.toString().isEmpty())
        return LignePlanCampagne{LignePlanCampagne::TourTexte{{t.toString(), outil}}};
    if (const QJsonValue a = o.value(QStringLiteral("tour_audio")); a.isString() && !a.toString().isEmpty())
        return LignePlanCampagne{LignePlanCampagne::TourAudio{{a.toString(), outil}}};
    if (const QJsonValue a = o.value(QStringLiteral("annonce")); a.isObject())
        return LignePlanCampagne{LignePlanCampagne::Annonce{ScenarioVoix::evenement(a.toObject())}};
    if (const auto ms = LectureUsageVoix::entier(o.value(QStringLiteral("attendre_silence_ms"))))
        return LignePlanCampagne{LignePlanCampagne::AttendreSilence{double(*ms)}};
    if (const QJsonValue f = o.value(QStringLiteral("fin")); f.isBool() && f.toBool())
        return LignePlanCampagne{LignePlanCampagne::Fin{}};
    return std::nullopt;
}

DialecteRealtime dialecte(const QList<LignePlanCampagne> &lignes)
{
    for (const LignePlanCampagne &l : lignes)
        if (const auto *d = std::get_if<LignePlanCampagne::Dialecte>(&l.cas))
            return d->dialecte;
    return DialecteRealtime::openai;
}

int toursAttendus(const QList<LignePlanCampagne> &lignes)
{
    int n = 0;
    for (const LignePlanCampagne &l : lignes) {
        if (std::holds_alternative<LignePlanCampagne::Fin>(l.cas))
            break;
        if (std::holds_alternative<LignePlanCampagne::TourTexte>(l.cas) ||
            std::holds_alternative<LignePlanCampagne::TourAudio>(l.cas) ||
            std::holds_alternative<LignePlanCampagne::Annonce>(l.cas))
            ++n;
    }
    return n;
}

} // namespace PlanCampagne
