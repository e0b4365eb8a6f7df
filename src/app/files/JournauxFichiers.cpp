#include "files/JournauxFichiers.h"

#include "files/AdaptateurHeadless.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

template<typename R>
struct Boite {
    std::mutex verrou;
    QHash<QString, R> sessions;
};

template<typename R>
Boite<R> &boite()
{
    // Never destroyed: a run's reading thread may still ingest while the process ends.
    static auto *b = new Boite<R>;
    return *b;
}

void garderRecents(QList<ToucheFichier> &touches)
{
    if (touches.size() > retenueMax)
        touches.remove(0, touches.size() - retenueMax);
}

} // namespace

namespace JournalHeadlessFichiers {

bool estDebutDeTour(const QString &ligne)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8());
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1String("type"));
    const QJsonValue sous = o.value(QLatin1String("subtype"));
    return type.isString() && type.toString() == u"system" && sous.isString() && sous.toString() == u"init";
}

RetenueHeadless appliquer(RetenueHeadless r, const QString &ligne, const QDateTime &date)
{
    r.vuDuFlux = true;
    if (estDebutDeTour(ligne)) {
        ++r.tour;
        return r;
    }
    r.touches.append(AdaptateurHeadless::touches(ligne, date, std::max<qint64>(r.tour, 1)));
    garderRecents(r.touches);
    return r;
}

void ingerer(const QString &session, const QString &ligne, const QDateTime &date)
{
    if (session.isEmpty() || ligne.isEmpty())
        return;
    auto &b = boite<RetenueHeadless>();
    const std::lock_guard garde(b.verrou);
    // Moved in and out: a long run's 4000 files are not copied at every line.
    RetenueHeadless &r = b.sessions[session];
    r = appliquer(std::move(r), ligne, date);
}

RetenueHeadless retenue(const QString &session)
{
    auto &b = boite<RetenueHeadless>();
    const std::lock_guard garde(b.verrou);
    return b.sessions.value(session);
}

void oublier(const QString &session)
{
    auto &b = boite<RetenueHeadless>();
    const std::lock_guard garde(b.verrou);
    b.sessions.remove(session);
}

} // namespace JournalHeadlessFichiers

namespace JournalHermesFichiers {

RetenueHermes appliquer(RetenueHermes r, const std::optional<SourceTouches> &source)
{
    if (!source)
        return r;
    r.touches.append(source->touches);
    garderRecents(r.touches);
    r.saitLire = r.saitLire || source->saitLire;
    r.vuDuFlux = true;
    return r;
}

void pousser(const QString &session, const std::optional<SourceTouches> &source)
{
    if (session.isEmpty())
        return;
    auto &b = boite<RetenueHermes>();
    const std::lock_guard garde(b.verrou);
    RetenueHermes &r = b.sessions[session];
    r = appliquer(std::move(r), source);
}

RetenueHermes retenue(const QString &session)
{
    auto &b = boite<RetenueHermes>();
    const std::lock_guard garde(b.verrou);
    return b.sessions.value(session);
}

void oublier(const QString &session)
{
    auto &b = boite<RetenueHermes>();
    const std::lock_guard garde(b.verrou);
    b.sessions.remove(session);
}

} // namespace JournalHermesFichiers
