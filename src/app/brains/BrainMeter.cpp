#include "brains/BrainMeter.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/texte/Graphemes.h"
#include "platform/StateDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimeZone>

#include <cmath>

namespace {

// "yyyy-MM-ddTHH:mm:ssZ", without parsing a format at each line.
QString horodatage(const QDateTime &ts)
{
    const QDateTime utc = ts.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

bool memeJour(const QDateTime &a, const QDateTime &b)
{
    return a.toLocalTime().date() == b.toLocalTime().date();
}

std::optional<qint64> entier(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

} // namespace

BrainMeter &BrainMeter::shared()
{
    static BrainMeter meter;
    return meter;
}

BrainMeter::BrainMeter() : queue(std::make_unique<QThreadPool>())
{
    // One thread: the file work runs in the order it was asked for.
    queue->setMaxThreadCount(1);
    queue->setExpiryTimeout(-1);
}

BrainMeter::~BrainMeter()
{
    queue->waitForDone();
}

void BrainMeter::attendre()
{
    queue->waitForDone();
}

QString BrainMeter::fileURL()
{
    // The data folder is read once: whatever the process does later, the ledger stays put.
    static const QString parDefaut =
        StateDirectory::dossierDonnees(QProcessEnvironment::systemEnvironment()) + QStringLiteral("/Wexmoor/usage.jsonl");
    QMutexLocker verrou(&lock);
    return fileURLOverride.value_or(parDefaut);
}

void BrainMeter::setFileURLOverride(const std::optional<QString> &chemin)
{
    QMutexLocker verrou(&lock);
    fileURLOverride = chemin;
}

void BrainMeter::setOnRecord(SurEnregistrement rappel)
{
    QMutexLocker verrou(&lock);
    onRecord = std::move(rappel);
}

void BrainMeter::appeler(const BrainTotals &totaux)
{
    SurEnregistrement rappel;
    {
        QMutexLocker verrou(&lock);
        rappel = onRecord;
    }
    if (rappel)
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [rappel, totaux] { rappel(totaux); }, Qt::QueuedConnection);
}

QByteArray BrainMeter::encodeLine(const BrainUsage &u)
{
    // Written by hand, keys in the order a JSON object keeps them: one line per answer, so it
    // stays cheap.
    QByteArray l;
    l.reserve(200);
    l += "{\"brain\":" + EcrivainJSON::texte(u.brain);
    l += ",\"cacheCreation\":" + QByteArray::number(u.cacheCreation);
    l += ",\"cacheRead\":" + QByteArray::number(u.cacheRead);
    if (u.costUSD && std::isfinite(*u.costUSD))
        l += ",\"costUSD\":" + QByteArray::number(*u.costUSD, 'g', QLocale::FloatingPointShortest);
    l += ",\"estimated\":" + QByteArray(u.estimated ? "true" : "false");
    l += ",\"inputTokens\":" + QByteArray::number(u.inputTokens);
    l += ",\"outputTokens\":" + QByteArray::number(u.outputTokens);
    l += ",\"task\":" + EcrivainJSON::texte(u.task);
    l += ",\"ts\":" + EcrivainJSON::texte(horodatage(u.ts));
    if (u.warm)
        l += ",\"warm\":" + QByteArray(*u.warm ? "true" : "false");
    l += "}\n";
    return l;
}

std::optional<BrainUsage> BrainMeter::decodeLine(const QString &ligne)
{
    const QString propre = ligne.trimmed();
    if (propre.isEmpty())
        return std::nullopt;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(propre.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    static const QRegularExpression formeTs(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$)"));
    const QJsonValue ts = o.value(QStringLiteral("ts"));
    if (!ts.isString() || !formeTs.match(ts.toString()).hasMatch())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(ts.toString(), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    BrainUsage u;
    u.ts = date.toUTC();
    const QJsonValue brain = o.value(QStringLiteral("brain"));
    const QJsonValue task = o.value(QStringLiteral("task"));
    const QJsonValue estimated = o.value(QStringLiteral("estimated"));
    const auto in = entier(o.value(QStringLiteral("inputTokens")));
    const auto cc = entier(o.value(QStringLiteral("cacheCreation")));
    const auto cr = entier(o.value(QStringLiteral("cacheRead")));
    const auto out = entier(o.value(QStringLiteral("outputTokens")));
    if (!brain.isString() || !task.isString() || !estimated.isBool() || !in || !cc || !cr || !out)
        return std::nullopt;
    u.brain = brain.toString();
    u.task = task.toString();
    u.inputTokens = *in;
    u.cacheCreation = *cc;
    u.cacheRead = *cr;
    u.outputTokens = *out;
    u.estimated = estimated.toBool();
    const QJsonValue cout = o.value(QStringLiteral("costUSD"));
    if (cout.isDouble())
        u.costUSD = cout.toDouble();
    else if (!cout.isUndefined() && !cout.isNull())
        return std::nullopt;
    const QJsonValue warm = o.value(QStringLiteral("warm"));
    if (warm.isBool())
        u.warm = warm.toBool();
    else if (!warm.isUndefined() && !warm.isNull())
        return std::nullopt;
    return u;
}

void BrainMeter::accumulate(BrainTotals &t, const BrainUsage &l)
{
    t.calls += 1;
    t.tokensIn += l.inputTokens + l.cacheCreation + l.cacheRead;
    t.tokensOut += l.outputTokens;
    t.costUSD += l.costUSD.value_or(0);
    if (l.estimated)
        t.estimatedCalls += 1;
}

BrainTotals BrainMeter::totals(const QList<BrainUsage> &lignes, const QDateTime &jour)
{
    BrainTotals t;
    for (const BrainUsage &l : lignes)
        if (memeJour(l.ts, jour))
            accumulate(t, l);
    return t;
}

QMap<QString, BrainTotals> BrainMeter::totalsByTask(const QList<BrainUsage> &lignes, const QDateTime &jour)
{
    QMap<QString, BrainTotals> parTache;
    for (const BrainUsage &l : lignes)
        if (memeJour(l.ts, jour))
            accumulate(parTache[l.task], l);
    return parTache;
}

qint64 BrainMeter::intVal(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

qint64 BrainMeter::estimerJetons(const QString &texte)
{
    return std::llround(double(Graphemes::compter(texte)) / 3.5);
}

bool BrainMeter::isToday(const std::optional<QDateTime> &date) const
{
    return date && memeJour(*date, QDateTime::currentDateTimeUtc());
}

void BrainMeter::record(const BrainUsage &usage)
{
    // Everything but the copy happens on the worker, off the caller's request.
    queue->start([this, usage] {
        const QByteArray ligne = encodeLine(usage);
        const QString chemin = fileURL();
        QFile fichier(chemin);
        // One write per line: appends of two processes never interleave.
        const auto mode = QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered;
        if (!fichier.open(mode) && QDir().mkpath(QFileInfo(chemin).absolutePath()))
            fichier.open(mode);
        if (fichier.isOpen())
            fichier.write(ligne);
        fichier.close();
        appeler(cacheRecord(usage));
    });
}

BrainTotals BrainMeter::cacheRecord(const BrainUsage &ligne)
{
    QMutexLocker verrou(&lock);
    if (cacheLoaded && isToday(cacheDay)) {
        if (isToday(ligne.ts)) {
            accumulate(cacheTotals, ligne);
            accumulate(cacheByTask[ligne.task], ligne);
        }
    } else {
        verrou.unlock();
        loadCache(QDateTime::currentDateTimeUtc());
        verrou.relock();
    }
    return cacheTotals;
}

QList<BrainUsage> BrainMeter::loadLines()
{
    QFile fichier(fileURL());
    QList<BrainUsage> lignes;
    if (!fichier.open(QIODevice::ReadOnly))
        return lignes;
    const QString texte = QString::fromUtf8(fichier.readAll());
    for (const QString &morceau : texte.split(u'\n', Qt::SkipEmptyParts))
        if (auto u = decodeLine(morceau))
            lignes.append(*u);
    return lignes;
}

void BrainMeter::loadCache(const QDateTime &now)
{
    const QList<BrainUsage> lignes = loadLines();
    const BrainTotals t = totals(lignes, now);
    const auto parTache = totalsByTask(lignes, now);
    QMutexLocker verrou(&lock);
    cacheDay = now;
    cacheTotals = t;
    cacheByTask = parTache;
    cacheLoaded = true;
}

void BrainMeter::rotateIfLarge()
{
    const QString chemin = fileURL();
    const QFileInfo info(chemin);
    if (!info.exists() || info.size() <= tailleRotation)
        return;
    const QString archive = info.absolutePath() + QStringLiteral("/usage-archive.jsonl");
    QFile::remove(archive);
    QFile::rename(chemin, archive);
}

void BrainMeter::reload(bool rotate)
{
    {
        QMutexLocker verrou(&lock);
        if (warming)
            return;
        warming = true;
    }
    queue->start([this, rotate] {
        if (rotate)
            rotateIfLarge();
        loadCache(QDateTime::currentDateTimeUtc());
        BrainTotals totaux;
        {
            QMutexLocker verrou(&lock);
            warming = false;
            totaux = cacheTotals;
        }
        appeler(totaux);
    });
}

BrainTotals BrainMeter::todaysTotals()
{
    {
        QMutexLocker verrou(&lock);
        if (cacheLoaded && isToday(cacheDay))
            return cacheTotals;
    }
    reload(false);
    return {};
}

QMap<QString, BrainTotals> BrainMeter::todaysByTask()
{
    {
        QMutexLocker verrou(&lock);
        if (cacheLoaded && isToday(cacheDay))
            return cacheByTask;
    }
    reload(false);
    return {};
}
