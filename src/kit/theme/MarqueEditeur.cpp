#include "kit/theme/MarqueEditeur.h"

#include "kit/theme/LectureHex.h"
#include "kit/theme/TraceSVG.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace {

// Read traces shared by every caller: the path data is long and asked for at each redraw.
struct CacheSegments {
    QHash<QString, QList<QList<SegmentTrace>>> valeurs;
    QMutex verrou;
};

CacheSegments &cache()
{
    static CacheSegments c;
    return c;
}

// Publishers' marks from the Simple Icons set (CC0), in its 24-unit square. Quadratic
// pieces were rewritten as the equal cubics, since the path reader draws no quadratics.
// Publishers with no mark there (OpenAI, xAI, Nous Research, Block, Sourcegraph) have none.
const QString claudeTrace = QStringLiteral(
    "m4.7144 15.9555 4.7174-2.6471.079-.2307-.079-.1275h-.2307l-.7893-.0486-2.6956-.0729-2.3375-.0971"
    "-2.2646-.1214-.5707-.1215-.5343-.7042.0546-.3522.4797-.3218.686.0608 1.5179.1032 2.2767.1578 1.6"
    "514.0972 2.4468.255h.3886l.0546-.1579-.1336-.0971-.1032-.0972L6.973 9.8356l-2.55-1.6879-1.3356-."
    "9714-.7225-.4918-.3643-.4614-.1578-1.0078.6557-.7225.8803.0607.2246.0607.8925.686 1.9064 1.4754 "
    "2.4893 1.8336.3643.3035.1457-.1032.0182-.0728-.164-.2733-1.3539-2.4467-1.445-2.4893-.6435-1.032-"
    ".17-.6194c-.0607-.255-.1032-.4674-.1032-.7285L6.287.1335 6.6997 0l.9957.1336.419.3642.6192 1.414"
    "7 1.0018 2.2282 1.5543 3.0296.4553.8985.2429.8318.091.255h.1579v-.1457l.1275-1.706.2368-2.0947.2"
    "307-2.6957.0789-.7589.3764-.9107.7468-.4918.5828.2793.4797.686-.0668.4433-.2853 1.8517-.5586 2.9"
    "021-.3643 1.9429h.2125l.2429-.2429.9835-1.3053 1.6514-2.0643.7286-.8196.85-.9046.5464-.4311h1.03"
    "21l.759 1.1293-.34 1.1657-1.0625 1.3478-.8804 1.1414-1.2628 1.7-.7893 1.36.0729.1093.1882-.0183 "
    "2.8535-.607 1.5421-.2794 1.8396-.3157.8318.3886.091.3946-.3278.8075-1.967.4857-2.3072.4614-3.436"
    "4.8136-.0425.0304.0486.0607 1.5482.1457.6618.0364h1.621l3.0175.2247.7892.522.4736.6376-.079.4857"
    "-1.2142.6193-1.6393-.3886-3.825-.9107-1.3113-.3279h-.1822v.1093l1.0929 1.0686 2.0035 1.8092 2.50"
    "75 2.3314.1275.5768-.3218.4554-.34-.0486-2.2039-1.6575-.85-.7468-1.9246-1.621h-.1275v.17l.4432.6"
    "496 2.3436 3.5214.1214 1.0807-.17.3521-.6071.2125-.6679-.1214-1.3721-1.9246L14.38 17.959l-1.1414"
    "-1.9428-.1397.079-.674 7.2552-.3156.3703-.7286.2793-.6071-.4614-.3218-.7468.3218-1.4753.3886-1.9"
    "246.3157-1.53.2853-1.9004.17-.6314-.0121-.0425-.1397.0182-1.4328 1.9672-2.1796 2.9446-1.7243 1.8"
    "456-.4128.164-.7164-.3704.0667-.6618.4008-.5889 2.386-3.0357 1.4389-1.882.929-1.0868-.0062-.1579"
    "h-.0546l-6.3385 4.1164-1.1293.1457-.4857-.4554.0608-.7467.2307-.2429 1.9064-1.3114Z");

const QString geminiTrace = QStringLiteral(
    "M11.04 19.32C11.68 20.78 12 22.34 12 24C12 22.34 12.31 20.78 12.93 19.32C13.57 17.86 14.43 16.59"
    " 15.51 15.51C16.59 14.43 17.86 13.58 19.32 12.96C20.78 12.32 22.34 12 24 12C22.34 12 20.78 11.69"
    " 19.32 11.07A12.3 12.3 0 0 1 15.51 8.49A12.3 12.3 0 0 1 12.93 4.68C12.31 3.22 12 1.66 12 0C12 1."
    "66 11.68 3.22 11.04 4.68C10.42 6.14 9.57 7.41 8.49 8.49A12.3 12.3 0 0 1 4.68 11.07C3.22 11.69 1."
    "66 12 0 12C1.66 12 3.22 12.32 4.68 12.96C6.14 13.58 7.41 14.43 8.49 15.51C9.57 16.59 10.42 17.86"
    " 11.04 19.32");

const QString kimiPoint = QStringLiteral(
    "M21.765.351C22.998.351 24 1.353 24 2.586S22.998 4.82 21.765 4.82h-1.974c-.15 0-.26-.12-.26-.26V2"
    ".586A2.237 2.237 0 0 1 21.765.35");
const QString kimiLettre = QStringLiteral(
    "M9.41 13.388l8.447-8.377c.16-.16.07-.471-.14-.471h-4.55s-.1.02-.14.06l-9.099 9.029c-.14.14-.35.0"
    "2-.35-.21V4.81c0-.15-.1-.27-.221-.27H.22c-.12 0-.22.12-.22.27v18.57c0 .15.1.27.22.27h3.137c.12 0"
    " .22-.12.22-.27v-3.79c0-.08.03-.16.08-.21l2.826-2.796c.07-.07.16-.08.241-.03l7.546 5.551a8.9 8.9"
    " 0 0 0 4.018 1.493c.12.01.23-.11.23-.27V19.76c0-.14-.08-.25-.19-.26a5.8 5.8 0 0 1-2.355-.942l-6."
    "533-4.73c-.14-.09-.15-.32-.03-.441");

const QString cursorTrace = QStringLiteral(
    "M11.503.131 1.891 5.678a.84.84 0 0 0-.42.726v11.188c0 .3.162.575.42.724l9.609 5.55a1 1 0 0 0 .99"
    "8 0l9.61-5.55a.84.84 0 0 0 .42-.724V6.404a.84.84 0 0 0-.42-.726L12.497.131a1.01 1.01 0 0 0-.996 "
    "0M2.657 6.338h18.55c.263 0 .43.287.297.515L12.23 22.918c-.062.107-.229.064-.229-.06V12.335a.59.5"
    "9 0 0 0-.295-.51l-9.11-5.257c-.109-.063-.064-.23.061-.23");

const QString opencodeTrace = QStringLiteral("M22 24H2V0h20zM17 4.8H7v14.4h10z");

} // namespace

std::optional<QList<QList<SegmentTrace>>> MarqueEditeur::segments() const
{
    const QString cle = traces.join(QChar(0x1F));
    CacheSegments &c = cache();
    {
        QMutexLocker verrou(&c.verrou);
        const auto trouve = c.valeurs.constFind(cle);
        if (trouve != c.valeurs.constEnd())
            return *trouve;
    }
    // Read outside the lock: two threads may both read, and both store the same value.
    QList<QList<SegmentTrace>> lus;
    for (const QString &trace : traces) {
        std::optional<QList<SegmentTrace>> segments = TraceSVG::segments(trace);
        if (!segments)
            return std::nullopt;
        lus.append(std::move(*segments));
    }
    QMutexLocker verrou(&c.verrou);
    c.valeurs.insert(cle, lus);
    return lus;
}

std::optional<QRectF> MarqueEditeur::cadre() const
{
    const auto lus = segments();
    if (!lus)
        return std::nullopt;
    constexpr double infini = std::numeric_limits<double>::infinity();
    double minX = infini, minY = infini, maxX = -infini, maxY = -infini;
    bool fini = true;
    bool vu = false;
    auto compter = [&](PointTrace p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            fini = false;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        vu = true;
    };
    for (const QList<SegmentTrace> &trace : *lus) {
        for (const SegmentTrace &s : trace) {
            if (const auto *a = std::get_if<Segments::Aller>(&s)) {
                compter(a->point);
            } else if (const auto *l = std::get_if<Segments::Ligne>(&s)) {
                compter(l->point);
            } else if (const auto *k = std::get_if<Segments::Courbe>(&s)) {
                compter(k->controle1);
                compter(k->controle2);
                compter(k->fin);
            }
        }
    }
    if (!fini || !vu)
        return std::nullopt;
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

std::optional<MarqueEditeur> MarqueEditeur::pour(const QString &id)
{
    if (id == u"claude")
        return MarqueEditeur{{claudeTrace}, QStringLiteral("D97757")};
    if (id == u"gemini")
        return MarqueEditeur{{geminiTrace}, QStringLiteral("4285F4")};
    if (id == u"kimi")
        return MarqueEditeur{{kimiPoint, kimiLettre}, std::nullopt};
    if (id == u"cursor-agent")
        return MarqueEditeur{{cursorTrace}, std::nullopt};
    if (id == u"opencode")
        return MarqueEditeur{{opencodeTrace}, std::nullopt};
    return std::nullopt;
}

std::optional<MarqueEditeur> MarqueEditeur::claude()
{
    return pour(QStringLiteral("claude"));
}
std::optional<MarqueEditeur> MarqueEditeur::codex()
{
    return pour(QStringLiteral("codex"));
}
std::optional<MarqueEditeur> MarqueEditeur::grok()
{
    return pour(QStringLiteral("grok"));
}
std::optional<MarqueEditeur> MarqueEditeur::gemini()
{
    return pour(QStringLiteral("gemini"));
}
std::optional<MarqueEditeur> MarqueEditeur::hermes()
{
    return pour(QStringLiteral("hermes"));
}
std::optional<MarqueEditeur> MarqueEditeur::kimi()
{
    return pour(QStringLiteral("kimi"));
}
std::optional<MarqueEditeur> MarqueEditeur::cursor()
{
    return pour(QStringLiteral("cursor-agent"));
}
std::optional<MarqueEditeur> MarqueEditeur::opencode()
{
    return pour(QStringLiteral("opencode"));
}
std::optional<MarqueEditeur> MarqueEditeur::goose()
{
    return pour(QStringLiteral("goose"));
}
std::optional<MarqueEditeur> MarqueEditeur::amp()
{
    return pour(QStringLiteral("amp"));
}

std::optional<QColor> MarqueEditeur::couleurHex(const QString &texte)
{
    const std::optional<std::uint32_t> n = LectureHex::lireSixChiffres(texte);
    if (!n)
        return std::nullopt;
    QColor c;
    c.setRgbF(((*n >> 16) & 0xFF) / 255.0f, ((*n >> 8) & 0xFF) / 255.0f, (*n & 0xFF) / 255.0f, 1);
    return c;
}
