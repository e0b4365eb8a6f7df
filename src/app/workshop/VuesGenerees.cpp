#include "workshop/VuesGenerees.h"

#include "cardspec/RenduTexteCarte.h"
#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QRegularExpression>

#include <locale.h>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace VuesGenerees {

namespace {

using C = Palette::Couleur;

QString arrondiEntier(double v)
{
    const double r = std::round(v); // halves away from zero
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
        return QString::number(v, 'g', 15);
    return QString::number(qint64(r));
}

QString uneDecimale(double v) { return QString::asprintf("%.1f", v); }

bool entier(double x) { return std::isfinite(x) && x == std::round(x); }

} // namespace

// ---- The card ----

Etat etat(const GenerativeCardModel &carte)
{
    if (std::holds_alternative<CardSpec>(carte.state))
        return Etat::ready;
    if (std::holds_alternative<GenerativeCardModel::Failed>(carte.state))
        return Etat::failed;
    return Etat::building;
}

QString toRaw(Etat e)
{
    switch (e) {
    case Etat::building: return QStringLiteral("building");
    case Etat::ready: return QStringLiteral("ready");
    case Etat::failed: return QStringLiteral("failed");
    }
    return {};
}

QString headerTitle(const GenerativeCardModel &carte)
{
    if (const auto *site = std::get_if<BuildSite>(&carte.state)) {
        if (site->title && !site->title->isEmpty())
            return *site->title;
        return site->phase == BuildSite::Phase::courses ? L(QStringLiteral("Je fais les courses…"))
                                                        : L(QStringLiteral("J'ouvre le chantier…"));
    }
    if (const auto *spec = std::get_if<CardSpec>(&carte.state))
        return spec->title;
    return L(QStringLiteral("Atelier interrompu"));
}

QString headerSubtitle(const GenerativeCardModel &carte)
{
    if (const auto *site = std::get_if<BuildSite>(&carte.state))
        return site->subtitle.value_or(carte.request);
    if (const auto *spec = std::get_if<CardSpec>(&carte.state))
        return spec->subtitle.value_or(carte.request);
    return carte.request;
}

Palette::Couleur accent(const GenerativeCardModel &carte)
{
    return etat(carte) == Etat::failed ? C::danger : C::orchestrator;
}

Palette::Couleur couleurTon(Tone ton)
{
    switch (ton) {
    case Tone::neutral: return C::textPrimary;
    case Tone::ok: return C::ok;
    case Tone::warn: return C::warn;
    case Tone::danger: return C::danger;
    case Tone::accent: return C::orchestrator;
    }
    return C::orchestrator;
}

QString nomCouleur(Palette::Couleur c)
{
    static const char *noms[] = {"bg",        "cardFill", "cardFillHi",  "stroke",    "strokeHi",
                                 "orchestrator", "orchestratorDeep", "cyanEdge", "ok", "warn",
                                 "forge",     "danger",   "dangerDeep",  "textPrimary", "textBody",
                                 "textMuted", "textDim",  "textFaint",   "gridDot"};
    return QString::fromLatin1(noms[int(c)]);
}

std::optional<Palette::Couleur> couleurDepuisNom(const QString &nom)
{
    for (int i = 0; i <= int(C::gridDot); ++i)
        if (nomCouleur(C(i)) == nom)
            return C(i);
    return std::nullopt;
}

// ---- Birth ----

QString toRaw(BirthPhase p)
{
    switch (p) {
    case BirthPhase::skeleton: return QStringLiteral("skeleton");
    case BirthPhase::writing: return QStringLiteral("writing");
    case BirthPhase::solid: return QStringLiteral("solid");
    }
    return {};
}

QString toRaw(BirthRender r)
{
    switch (r) {
    case BirthRender::absent: return QStringLiteral("absent");
    case BirthRender::skeleton: return QStringLiteral("skeleton");
    case BirthRender::writing: return QStringLiteral("writing");
    case BirthRender::solid: return QStringLiteral("solid");
    }
    return {};
}

bool sansNaissance(const GenerativeCardModel &carte, bool snapshot, bool mouvementReduit)
{
    return snapshot || carte.restored || carte.streamed || carte.editing || mouvementReduit;
}

BirthRender renderState(int index, const Naissance &n, bool sans)
{
    if (sans || index < n.bornCount)
        return BirthRender::solid;
    if (index > n.bornCount)
        return BirthRender::absent;
    return BirthRender(int(n.curPhase) + 1);
}

// ---- Build site ----

QString lastLineText(const BuildSite &site)
{
    if (!site.log.isEmpty())
        return site.log.last().glyph + u' ' + site.log.last().text;
    switch (site.phase) {
    case BuildSite::Phase::courses: return L(QStringLiteral("Je fais les courses…"));
    case BuildSite::Phase::thinking: return L(QStringLiteral("Le cerveau ouvre le chantier…"));
    case BuildSite::Phase::drawing: return L(QStringLiteral("✻ le cerveau dessine votre carte…"));
    }
    return {};
}

qint64 secondesEcoulees(const QDateTime &debut, const QDateTime &maintenant)
{
    return std::max<qint64>(0, debut.msecsTo(maintenant) / 1000);
}

// ---- Figures ----

namespace CountUpText {

std::optional<double> nombre(const QString &target)
{
    const QByteArray octets = Pliage::rognerEspacesTabs(QString(target).replace(u',', u'.')).toUtf8();
    if (octets.isEmpty() || std::isspace(static_cast<unsigned char>(octets.front())))
        return std::nullopt;
    // The C syntax whatever the process's locale (a French one reads "3.5" as 3).
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *fin = nullptr;
    const double x = strtod_l(octets.constData(), &fin, c);
    if (fin != octets.constData() + octets.size())
        return std::nullopt;
    return x;
}

QString format(double v, double x) { return entier(x) ? arrondiEntier(v) : uneDecimale(v); }

QString texte(const QString &target, double ecoule)
{
    const auto x = nombre(target);
    if (!x || ecoule >= duree)
        return target;
    const double p = ecoule < 0 ? 0 : ecoule / duree;
    const double e = 1 - std::pow(1 - p, 3);
    return format(*x * e, *x);
}

} // namespace CountUpText

// ---- Gauges ----

double remplissageCible(const BarItem &item)
{
    if (!(item.max > 0))
        return 0;
    const double r = item.value / item.max;
    if (std::isnan(r))
        return 0;
    return std::clamp(r, 0.0, 1.0);
}

Palette::Couleur tonBarre(const BarItem &item)
{
    const double r = item.value / item.max;
    if (!(item.max > 0) || std::isnan(r) || r < 0)
        return C::danger;
    if (r >= 1)
        return C::ok;
    if (r <= 0.2)
        return C::danger;
    if (r <= 0.5)
        return C::warn;
    return C::ok;
}

QString shortNumber(double x)
{
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    return entier(x) ? arrondiEntier(x) : uneDecimale(x);
}

QString texteValeur(const BarItem &item) { return item.display.value_or(shortNumber(item.value)); }

// ---- Table ----

Tri cycleSort(const Tri &tri, int colonne)
{
    if (tri.colonne != colonne)
        return {colonne, true};
    if (tri.ascendant)
        return {colonne, false};
    return {std::nullopt, false};
}

QList<int> visibleOrder(const QList<TableRow> &rows, const Tri &tri, const QString &filtre)
{
    const QList<int> ordre = TableSort::order(rows, tri.colonne, tri.ascendant);
    const QString aiguille = Pliage::plier(filtre);
    if (aiguille.isEmpty())
        return ordre;
    QList<int> gardes;
    for (int i : ordre)
        for (const QString &cellule : rows[i].cells)
            if (Pliage::plier(cellule).contains(aiguille)) {
                gardes.append(i);
                break;
            }
    return gardes;
}

int hiddenCount(const QList<TableRow> &rows, const Tri &tri, const QString &filtre)
{
    if (filtre.isEmpty())
        return 0;
    return int(rows.size() - visibleOrder(rows, tri, filtre).size());
}

QString texteMasquees(int n)
{
    return n > 1 ? Lf(QStringLiteral("%lld lignes masquées"), n) : Lf(QStringLiteral("%lld ligne masquée"), n);
}

QString infobulle(const std::optional<GenAction> &action, const QString &intent)
{
    const QString phrase = QStringLiteral("« ") + intent + QStringLiteral(" »");
    if (!action)
        return phrase;
    const auto ou = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    switch (action->verb) {
    case GenAction::Verb::mission:
        return Lf(QStringLiteral("Lance une mission : « %@ »"), action->text.value_or(intent));
    case GenAction::Verb::linearComment:
        return Lf(QStringLiteral("Commente %@ sur Linear : « %@ »"), ou(action->issueId), ou(action->text));
    case GenAction::Verb::linearState:
        return Lf(QStringLiteral("Passe %@ en « %@ » sur Linear"), ou(action->issueId),
                  action->state.value_or(L(QStringLiteral("terminé"))));
    case GenAction::Verb::open:
        return Lf(QStringLiteral("Montre « %@ »"), ou(action->target));
    case GenAction::Verb::mcp:
        return Lf(QStringLiteral("Appelle l'outil %@ avec %@"), ou(action->tool), action->argsJSON.value_or(QStringLiteral("{}")));
    }
    return phrase;
}

// ---- Instrument pill ----

std::optional<QString> freshness(const std::optional<QDateTime> &lastRefreshed, const QDateTime &maintenant)
{
    if (!lastRefreshed)
        return std::nullopt;
    const qint64 s = lastRefreshed->msecsTo(maintenant) / 1000;
    if (s <= 59)
        return L(QStringLiteral("à l'instant"));
    if (s <= 3599)
        return Lf(QStringLiteral("il y a %lld min"), s / 60);
    return Lf(QStringLiteral("il y a %lld h"), s / 3600);
}

Pastille pastille(const GenerativeCardModel &carte, const QDateTime &maintenant)
{
    if (carte.paused)
        return {C::textFaint, L(QStringLiteral("en pause")), L(QStringLiteral("Mise à jour suspendue — ▶ pour reprendre"))};
    const auto age = freshness(carte.lastRefreshed, maintenant);
    if (carte.sourceMuted)
        return {C::warn, L(QStringLiteral("source muette")) + (age ? QStringLiteral(" · ") + *age : QString()),
                L(QStringLiteral("Une source MCP est restée muette — dernière valeur sûre affichée"))};
    return {C::ok, age ? Lf(QStringLiteral("à jour · %@"), *age) : L(QStringLiteral("à jour")),
            L(QStringLiteral("Instrument à jour"))};
}

// ---- Chart ----

QList<double> graduations(double yMax)
{
    const double brut = yMax / 4;
    const double puissance = std::pow(10.0, std::floor(std::log10(brut)));
    double pas = puissance;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (m * puissance >= brut) {
            pas = m * puissance;
            break;
        }
    QList<double> g;
    // A step too close under the top would print its label over the top's.
    for (int i = 0; i * pas < yMax - pas * 0.5; ++i)
        g.append(i * pas);
    g.append(yMax);
    return g;
}

Graphique graphique(const ChartBlock &bloc, const QTimeZone &zone)
{
    static const C couleurs[] = {C::orchestrator, C::warn, C::ok};
    Graphique g;
    std::optional<QDate> premier, dernier;
    for (const ChartSeries &s : bloc.series) {
        if (!s.resolved || !s.resolved->available || s.resolved->points.isEmpty())
            continue;
        Graphique::Trace t{s.label, couleurs[g.live.size() % 3], s.resolved->points,
                           SeriesMath::periodDelta(*s.resolved)};
        for (const SeriesPoint &p : t.points) {
            g.yMax = std::max(g.yMax, p.value);
            const QDate jour = p.date.toTimeZone(zone).date();
            premier = premier ? std::min(*premier, jour) : jour;
            dernier = dernier ? std::max(*dernier, jour) : jour;
        }
        g.live.append(std::move(t));
    }
    if (!std::isfinite(g.yMax))
        g.yMax = 1;
    g.graduations = graduations(g.yMax);
    if (premier)
        for (QDate d = *premier; d <= *dernier && g.jours.size() < 400; d = d.addDays(1))
            g.jours.append(QDateTime(d, QTime(0, 0), zone));
    return g;
}

QList<double> basesEmpilees(const Graphique &g, int trace, const QTimeZone &zone)
{
    QHash<QDate, double> cumul;
    for (int i = 0; i < trace; ++i)
        for (const SeriesPoint &p : g.live[i].points)
            cumul[p.date.toTimeZone(zone).date()] += p.value;
    QList<double> bases;
    for (const SeriesPoint &p : g.live[trace].points) {
        const QDate jour = p.date.toTimeZone(zone).date();
        bases.append(cumul.value(jour));
        cumul[jour] += p.value; // two points of one series on one day stack too
    }
    return bases;
}

// ---- Skeletons ----

Squelette squelette(const CardBlock &bloc)
{
    Squelette s;
    const auto auMoinsUn = [](qsizetype n) { return int(std::max<qsizetype>(n, 1)); };
    if (const auto *k = std::get_if<KpisBlock>(&bloc))
        s.elements = auMoinsUn(k->items.size());
    else if (const auto *b = std::get_if<BarsBlock>(&bloc))
        s.elements = auMoinsUn(b->items.size());
    else if (const auto *bt = std::get_if<ButtonsBlock>(&bloc))
        s.elements = auMoinsUn(bt->items.size());
    else if (const auto *f = std::get_if<GenFormBlock>(&bloc))
        s.elements = auMoinsUn(f->fields.size());
    else if (const auto *t = std::get_if<TableBlock>(&bloc)) {
        s.colonnes = auMoinsUn(t->columns.size());
        s.lignes = int(std::clamp<qsizetype>(t->rows.size(), 2, 5));
    } else if (const auto *c = std::get_if<ChartBlock>(&bloc))
        s.titre = c->title && !c->title->isEmpty();
    return s;
}

QString kind(const CardBlock &bloc)
{
    static const char *noms[] = {"kpis", "table", "bars", "text", "buttons", "form", "chart"};
    return QString::fromLatin1(noms[bloc.index()]);
}

} // namespace VuesGenerees
