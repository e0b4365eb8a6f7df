#include "kit/voice/SignauxLive.h"

#include "kit/voice/JSONVoix.h"
#include "kit/voice/LectureUsageLive.h"

SignauxLive SignauxLive::lire(const QString &type, const QJsonObject &evenement)
{
    SignauxLive s;
    const QString delta = evenement.value(QStringLiteral("delta")).toString();
    const auto secondes = [&] {
        return JSONVoix::entier(
            evenement.value(QStringLiteral("usage")).toObject().value(QStringLiteral("seconds")));
    };
    if (type == u"session.input_transcript.delta") {
        s.transcriptEntree = Morceau{delta, JSONVoix::entier(evenement.value(QStringLiteral("start_ms"))),
                                     JSONVoix::entier(evenement.value(QStringLiteral("end_ms")))};
    } else if (type == u"session.output_transcript.delta") {
        s.transcriptSortie = delta;
    } else if (type == u"session.usage.updated") {
        s.secondesVoix = secondes();
    } else if (type == u"session.closed") {
        s.fermeture =
            JSONVoix::texte(evenement, QStringLiteral("reason")).value_or(QStringLiteral("session.closed"));
        s.secondesVoix = secondes();
    } else if (type == u"response.event") {
        const QJsonObject interieur = evenement.value(QStringLiteral("event")).toObject();
        if (interieur.value(QStringLiteral("type")).toString() == u"response.completed") {
            const QJsonValue usage =
                interieur.value(QStringLiteral("response")).toObject().value(QStringLiteral("usage"));
            if (usage.isObject())
                s.usageDorsal = LectureUsageLive::dorsal(usage.toObject());
        }
    }
    return s;
}

bool SignauxLive::porteQuelqueChose(const QString &brut)
{
    return brut.contains(u"transcript.delta") || brut.contains(u"session.usage.updated") ||
           brut.contains(u"response.completed") || brut.contains(u"session.closed");
}
