#include "cardspec/CardSpec.h"

namespace {

template<typename E, size_t N>
std::optional<E> depuisBrut(const QString &raw, const E (&cas)[N])
{
    for (const E e : cas)
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

constexpr Tone tons[] = {Tone::neutral, Tone::ok, Tone::warn, Tone::danger, Tone::accent};
constexpr ChartKind courbes[] = {ChartKind::line, ChartKind::area, ChartKind::bars};
constexpr GenAction::Verb verbes[] = {GenAction::Verb::mission, GenAction::Verb::linearComment,
                                      GenAction::Verb::linearState, GenAction::Verb::open, GenAction::Verb::mcp};

bool estLocale(const std::optional<ValueBinding> &b)
{
    return b && std::holds_alternative<LocalBinding>(*b);
}

bool estSoute(const std::optional<ValueBinding> &b)
{
    return b && std::holds_alternative<SouteBinding>(*b);
}

} // namespace

QString toRaw(Tone t)
{
    switch (t) {
    case Tone::neutral: return QStringLiteral("neutral");
    case Tone::ok: return QStringLiteral("ok");
    case Tone::warn: return QStringLiteral("warn");
    case Tone::danger: return QStringLiteral("danger");
    case Tone::accent: return QStringLiteral("accent");
    }
    return {};
}

std::optional<Tone> toneFromRaw(const QString &raw) { return depuisBrut(raw, tons); }

QString toRaw(ChartKind k)
{
    switch (k) {
    case ChartKind::line: return QStringLiteral("line");
    case ChartKind::area: return QStringLiteral("area");
    case ChartKind::bars: return QStringLiteral("bars");
    }
    return {};
}

std::optional<ChartKind> chartKindFromRaw(const QString &raw) { return depuisBrut(raw, courbes); }
QList<ChartKind> allChartKinds() { return {std::begin(courbes), std::end(courbes)}; }

QString toRaw(GenAction::Verb v)
{
    switch (v) {
    case GenAction::Verb::mission: return QStringLiteral("mission");
    case GenAction::Verb::linearComment: return QStringLiteral("linearComment");
    case GenAction::Verb::linearState: return QStringLiteral("linearState");
    case GenAction::Verb::open: return QStringLiteral("open");
    case GenAction::Verb::mcp: return QStringLiteral("mcp");
    }
    return {};
}

std::optional<GenAction::Verb> verbFromRaw(const QString &raw) { return depuisBrut(raw, verbes); }
QList<GenAction::Verb> allVerbs() { return {std::begin(verbes), std::end(verbes)}; }

bool CardSpec::hasLocalBindings() const
{
    for (const auto &bloc : blocks) {
        if (const auto *k = std::get_if<KpisBlock>(&bloc)) {
            for (const auto &item : k->items)
                if (estLocale(item.binding))
                    return true;
        } else if (const auto *b = std::get_if<BarsBlock>(&bloc)) {
            for (const auto &bar : b->items)
                if (estLocale(bar.valueBinding) || estLocale(bar.maxBinding))
                    return true;
        } else if (const auto *t = std::get_if<TableBlock>(&bloc)) {
            if (t->binding)
                return true;
        }
    }
    return false;
}

bool CardSpec::hasSouteBindings() const
{
    for (const auto &bloc : blocks) {
        if (const auto *k = std::get_if<KpisBlock>(&bloc)) {
            for (const auto &item : k->items)
                if (estSoute(item.binding))
                    return true;
        } else if (const auto *b = std::get_if<BarsBlock>(&bloc)) {
            for (const auto &bar : b->items)
                if (estSoute(bar.valueBinding) || estSoute(bar.maxBinding))
                    return true;
        }
    }
    return false;
}
