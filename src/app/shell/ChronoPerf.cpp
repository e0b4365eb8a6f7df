#include "shell/ChronoPerf.h"

#include <ctime>
#include <unistd.h>

namespace ChronoPerf {

namespace {

QByteArray valeur(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toByteArray();
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'f', 2);
    default:
        break;
    }
    // A text is quoted as is; only double quotes are swapped so the line stays one object.
    return '"' + v.toString().replace(u'"', u'\'').toUtf8() + '"';
}

} // namespace

bool actifPour(const QProcessEnvironment &env) { return env.value(QStringLiteral("WX_PERF")) == QStringLiteral("1"); }

bool actif()
{
    static const bool v = actifPour(QProcessEnvironment::systemEnvironment());
    return v;
}

std::uint64_t maintenant()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint64_t(ts.tv_sec) * 1'000'000'000u + std::uint64_t(ts.tv_nsec);
}

QByteArray ligne(double tMs, const QString &evenement, std::optional<double> ms, const QVariantMap &extra)
{
    QByteArray l = "{\"t\":" + QByteArray::number(tMs, 'f', 1) + ",\"e\":\"" + evenement.toUtf8() + '"';
    if (ms)
        l += ",\"ms\":" + QByteArray::number(*ms, 'f', 2);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) // QVariantMap keeps keys in order
        l += ",\"" + it.key().toUtf8() + "\":" + valeur(it.value());
    l += "}\n";
    return l;
}

void ecrire(const QString &evenement, std::optional<double> ms, const QVariantMap &extra)
{
    const QByteArray l = ligne(double(maintenant()) / 1e6, evenement, ms, extra);
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, l.constData(), size_t(l.size()));
}

} // namespace ChronoPerf
