#include "workshop/ModeleCarteGeneree.h"

#include "cardspec/CardRecipeBuilder.h"
#include "cards/ModeleClarification.h"
#include "cardspec/MoneyDisplay.h"
#include "cardspec/RenduTexteCarte.h"
#include "kit/temps/Horloge.h"
#include "workshop/VuesGenerees.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {

using VuesGenerees::nomCouleur;

QVariant optionnel(const std::optional<QString> &t) { return t ? QVariant(*t) : QVariant(); }

QVariant actionOuRien(const std::optional<GenAction> &a)
{
    return a ? QVariant(ModeleCarteGeneree::enVariant(*a)) : QVariant();
}

QVariantMap serieEnVariant(const Series &s)
{
    QVariantList valeurs;
    for (double v : SeriesMath::values(s))
        valeurs.append(v);
    const auto delta = SeriesMath::periodDelta(s);
    return {{QStringLiteral("valeurs"), valeurs},
            {QStringLiteral("disponible"), s.available},
            {QStringLiteral("tendance"), delta ? QVariant(*delta) : QVariant()}};
}

QVariantMap squeletteEnVariant(const CardBlock &bloc)
{
    const VuesGenerees::Squelette s = VuesGenerees::squelette(bloc);
    return {{QStringLiteral("elements"), s.elements},
            {QStringLiteral("colonnes"), s.colonnes},
            {QStringLiteral("lignes"), s.lignes},
            {QStringLiteral("titre"), s.titre}};
}

QVariantMap graphiqueEnVariant(const ChartBlock &c)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const VuesGenerees::Graphique g = VuesGenerees::graphique(c, zone);
    QVariantList traces;
    for (int i = 0; i < g.live.size(); ++i) {
        const auto &t = g.live[i];
        QVariantList points;
        const QList<double> bases = VuesGenerees::basesEmpilees(g, i, zone);
        for (int j = 0; j < t.points.size(); ++j)
            points.append(QVariantMap{{QStringLiteral("t"), double(t.points[j].date.toMSecsSinceEpoch())},
                                      {QStringLiteral("v"), t.points[j].value},
                                      {QStringLiteral("base"), bases[j]}});
        traces.append(QVariantMap{{QStringLiteral("label"), t.label},
                                  {QStringLiteral("couleur"), nomCouleur(t.couleur)},
                                  {QStringLiteral("points"), points},
                                  {QStringLiteral("tendance"), t.tendance ? QVariant(*t.tendance) : QVariant()}});
    }
    QVariantList graduations, jours;
    for (double v : g.graduations)
        graduations.append(v);
    for (const QDateTime &j : g.jours)
        jours.append(double(j.toMSecsSinceEpoch()));
    return {{QStringLiteral("live"), traces},
            {QStringLiteral("yMax"), g.yMax},
            {QStringLiteral("graduations"), graduations},
            {QStringLiteral("jours"), jours}};
}

} // namespace

// ---- Blocks ----

void ModeleBlocsGeneres::remplacerParIdentite(const QList<std::pair<QString, CardBlock>> &blocs)
{
    QStringList cles;
    for (const auto &[cle, bloc] : blocs)
        cles.append(cle);
    const int avant = count();
    // A changed block of the same kind in the place of one that is gone takes over its row
    // under its new key: the views of the row stay (a live instrument changes its figures every
    // refresh, and building a block's wrapper again each time costs a frame), and the block's own
    // view, keyed by the row's key, starts again.
    for (int i = 0; i < std::min(int(m_cles.size()), int(cles.size())); ++i) {
        if (m_cles[i] == cles[i] || cles.contains(m_cles[i]) || m_cles.contains(cles[i]))
            continue;
        QVariantMap bloc = ModeleCarteGeneree::enVariant(blocs[i].second);
        if (bloc.value(QStringLiteral("kind")) != m_blocs[i].value(QStringLiteral("kind")))
            continue;
        m_cles[i] = cles[i];
        m_blocs[i] = std::move(bloc);
        emit dataChanged(index(i), index(i), {RoleBloc, RoleCle});
    }
    // Rows whose block is gone leave; rows that stay keep their place and their view.
    for (int i = int(m_cles.size()) - 1; i >= 0; --i)
        if (!cles.contains(m_cles[i])) {
            beginRemoveRows({}, i, i);
            m_cles.removeAt(i);
            m_blocs.removeAt(i);
            endRemoveRows();
        }
    for (int i = 0; i < blocs.size(); ++i) {
        if (i < m_cles.size() && m_cles[i] == cles[i])
            continue;
        const qsizetype ailleurs = m_cles.indexOf(cles[i], i);
        if (ailleurs > i) { // moved: take it out, it comes in below as a new row
            beginRemoveRows({}, int(ailleurs), int(ailleurs));
            m_cles.removeAt(ailleurs);
            m_blocs.removeAt(ailleurs);
            endRemoveRows();
        }
        beginInsertRows({}, i, i);
        m_cles.insert(i, cles[i]);
        m_blocs.insert(i, ModeleCarteGeneree::enVariant(blocs[i].second));
        endInsertRows();
    }
    if (count() != avant)
        emit countChanged();
}

void ModeleBlocsGeneres::remplacerParPosition(const QList<CardBlock> &blocs)
{
    const int avant = count();
    if (blocs.size() < m_blocs.size()) {
        beginRemoveRows({}, int(blocs.size()), int(m_blocs.size()) - 1);
        m_blocs.resize(blocs.size());
        m_cles.resize(blocs.size());
        endRemoveRows();
    }
    for (int i = 0; i < blocs.size(); ++i) {
        QVariantMap v = ModeleCarteGeneree::enVariant(blocs[i]);
        if (i < m_blocs.size()) {
            if (m_blocs[i] != v) {
                m_blocs[i] = std::move(v);
                emit dataChanged(index(i), index(i));
            }
            continue;
        }
        beginInsertRows({}, i, i);
        m_blocs.append(std::move(v));
        m_cles.append(QString::number(i));
        endInsertRows();
    }
    if (count() != avant)
        emit countChanged();
}

int ModeleBlocsGeneres::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ModeleBlocsGeneres::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case RoleBloc: {
        QVariantMap bloc = m_blocs[index.row()];
        bloc.insert(QStringLiteral("cle"), m_cles[index.row()]);
        return bloc;
    }
    case RoleCle: return m_cles[index.row()];
    case RoleKind: return m_blocs[index.row()].value(QStringLiteral("kind"));
    }
    return {};
}

QHash<int, QByteArray> ModeleBlocsGeneres::roleNames() const
{
    return {{RoleBloc, "bloc"}, {RoleCle, "cle"}, {RoleKind, "kind"}};
}

// ---- The card ----

ModeleCarteGeneree::ModeleCarteGeneree(QObject *parent) : QObject(parent) {}
ModeleCarteGeneree::~ModeleCarteGeneree() = default;

void ModeleCarteGeneree::setHorloge(Horloge *horloge)
{
    m_horloge = horloge;
    m_tic.reset();
    armerTic();
    emit tempsChanged();
}

void ModeleCarteGeneree::setCarte(const GenerativeCardModel &carte)
{
    m_carte = carte;
    if (const auto *spec = std::get_if<CardSpec>(&m_carte.state)) {
        SourceCatalogue catalogue = SourceCatalog::builtin();
        catalogue += EtalMaterializer::declaredCatalog(m_carte.recipe ? m_carte.recipe->rowMaps : QList<MCPRowMap>{});
        m_blocs.remplacerParIdentite(IdentiteBlocs::identifiedBlocks(MoneyDisplay::format(*spec, catalogue)));
        m_blocsSite.remplacerParPosition({});
    } else {
        m_blocs.remplacerParIdentite({});
        const auto *site = std::get_if<BuildSite>(&m_carte.state);
        m_blocsSite.remplacerParPosition(site ? site->blocks : QList<CardBlock>{});
    }
    armerTic();
    emit carteChanged();
    emit tempsChanged();
}

void ModeleCarteGeneree::setCarteVariant(const QVariant &carte)
{
    if (carte.canConvert<GenerativeCardModel>() && carte.metaType() == QMetaType::fromType<GenerativeCardModel>())
        setCarte(carte.value<GenerativeCardModel>());
}

void ModeleCarteGeneree::armerTic()
{
    const bool vivant = std::holds_alternative<BuildSite>(m_carte.state) || m_carte.pinned;
    if (!vivant) {
        m_tic.reset();
        return;
    }
    if (m_tic)
        return;
    if (!m_horloge) {
        m_horlogeSysteme = Horloge::systeme();
        m_horloge = m_horlogeSysteme.get();
    }
    // Once a second for the site's counter; the pill's age moves by the minute, so it is
    // redrawn every 30 s.
    const auto pas = std::holds_alternative<BuildSite>(m_carte.state) ? 1s : 30s;
    m_tic = m_horloge->apres(pas, [this] {
        m_tic.reset();
        emit tempsChanged();
        armerTic();
    });
}

QString ModeleCarteGeneree::etat() const { return VuesGenerees::toRaw(VuesGenerees::etat(m_carte)); }
QString ModeleCarteGeneree::titre() const { return VuesGenerees::headerTitle(m_carte); }
QString ModeleCarteGeneree::detail() const { return VuesGenerees::headerSubtitle(m_carte); }
QString ModeleCarteGeneree::accent() const { return nomCouleur(VuesGenerees::accent(m_carte)); }

QString ModeleCarteGeneree::message() const
{
    const auto *f = std::get_if<GenerativeCardModel::Failed>(&m_carte.state);
    return f ? f->message : QString();
}

int ModeleCarteGeneree::nombreBlocs() const
{
    const auto *spec = std::get_if<CardSpec>(&m_carte.state);
    return spec ? int(spec->blocks.size()) : 0;
}

QString ModeleCarteGeneree::texteBande() const
{
    const auto *site = std::get_if<BuildSite>(&m_carte.state);
    return site ? VuesGenerees::lastLineText(*site) : QString();
}

QVariantList ModeleCarteGeneree::journal() const
{
    QVariantList l;
    if (const auto *site = std::get_if<BuildSite>(&m_carte.state))
        for (const BuildLine &ligne : site->log)
            l.append(QVariantMap{{QStringLiteral("id"), ligne.id.toString()},
                                 {QStringLiteral("glyph"), ligne.glyph},
                                 {QStringLiteral("text"), ligne.text}});
    return l;
}

QString ModeleCarteGeneree::phase() const
{
    const auto *site = std::get_if<BuildSite>(&m_carte.state);
    if (!site)
        return {};
    static const char *noms[] = {"courses", "thinking", "drawing"};
    return QString::fromLatin1(noms[int(site->phase)]);
}

QVariantMap ModeleCarteGeneree::pastille() const
{
    const QDateTime maintenant = m_horloge ? m_horloge->maintenant() : QDateTime::currentDateTimeUtc();
    const VuesGenerees::Pastille p = VuesGenerees::pastille(m_carte, maintenant);
    return {{QStringLiteral("couleur"), nomCouleur(p.couleur)},
            {QStringLiteral("libelle"), p.libelle},
            {QStringLiteral("aide"), p.aide}};
}

qint64 ModeleCarteGeneree::secondes() const
{
    const QDateTime maintenant = m_horloge ? m_horloge->maintenant() : QDateTime::currentDateTimeUtc();
    return VuesGenerees::secondesEcoulees(m_carte.startedAt, maintenant);
}

// ---- Conversions ----

QVariantMap ModeleCarteGeneree::enVariant(const GenAction &a)
{
    return {{QStringLiteral("verb"), toRaw(a.verb)},       {QStringLiteral("issueId"), optionnel(a.issueId)},
            {QStringLiteral("text"), optionnel(a.text)},   {QStringLiteral("state"), optionnel(a.state)},
            {QStringLiteral("target"), optionnel(a.target)}, {QStringLiteral("tool"), optionnel(a.tool)},
            {QStringLiteral("argsJSON"), optionnel(a.argsJSON)}};
}

std::optional<GenAction> ModeleCarteGeneree::actionDepuis(const QVariant &valeur)
{
    const QVariantMap m = valeur.toMap();
    const auto verbe = verbFromRaw(m.value(QStringLiteral("verb")).toString());
    if (!verbe)
        return std::nullopt;
    const auto champ = [&](const char *nom) -> std::optional<QString> {
        const QVariant v = m.value(QString::fromLatin1(nom));
        return v.isValid() && !v.isNull() ? std::optional(v.toString()) : std::nullopt;
    };
    return GenAction{*verbe,           champ("issueId"), champ("text"),    champ("state"),
                     champ("target"), champ("tool"),    champ("argsJSON")};
}

QVariantMap ModeleCarteGeneree::enVariant(const CardBlock &bloc)
{
    using namespace VuesGenerees;
    QVariantMap m{{QStringLiteral("kind"), kind(bloc)}, {QStringLiteral("squelette"), squeletteEnVariant(bloc)}};
    if (const auto *k = std::get_if<KpisBlock>(&bloc)) {
        QVariantList items;
        for (const KPIItem &i : k->items) {
            const bool courbe = i.sparkResolved && i.sparkResolved->available && i.sparkResolved->points.size() > 1;
            items.append(QVariantMap{{QStringLiteral("label"), i.label},
                                     {QStringLiteral("value"), i.value},
                                     {QStringLiteral("tone"), toRaw(i.tone)},
                                     {QStringLiteral("couleur"), nomCouleur(couleurTon(i.tone))},
                                     {QStringLiteral("spark"), courbe ? QVariant(serieEnVariant(*i.sparkResolved)) : QVariant()}});
        }
        m.insert(QStringLiteral("items"), items);
    } else if (const auto *t = std::get_if<TableBlock>(&bloc)) {
        QVariantList lignes;
        bool colonneAction = false;
        for (const TableRow &r : t->rows) {
            colonneAction = colonneAction || r.actionLabel;
            lignes.append(QVariantMap{
                {QStringLiteral("cells"), r.cells},
                {QStringLiteral("actionLabel"), optionnel(r.actionLabel)},
                {QStringLiteral("actionIntent"), optionnel(r.actionIntent)},
                {QStringLiteral("action"), actionOuRien(r.action)},
                {QStringLiteral("bouton"), bool(r.actionLabel && r.actionIntent)},
                {QStringLiteral("infobulle"), r.actionIntent ? infobulle(r.action, *r.actionIntent) : QString()}});
        }
        m.insert(QStringLiteral("columns"), t->columns);
        m.insert(QStringLiteral("rows"), lignes);
        m.insert(QStringLiteral("colonneAction"), colonneAction);
    } else if (const auto *b = std::get_if<BarsBlock>(&bloc)) {
        QVariantList items;
        for (const BarItem &i : b->items)
            items.append(QVariantMap{{QStringLiteral("label"), i.label},
                                     {QStringLiteral("texte"), texteValeur(i)},
                                     {QStringLiteral("cible"), remplissageCible(i)},
                                     {QStringLiteral("couleur"), nomCouleur(tonBarre(i))}});
        m.insert(QStringLiteral("items"), items);
    } else if (const auto *x = std::get_if<TextBlock>(&bloc)) {
        m.insert(QStringLiteral("text"), x->text);
    } else if (const auto *bt = std::get_if<ButtonsBlock>(&bloc)) {
        QVariantList items;
        for (const GenActionButton &i : bt->items)
            items.append(QVariantMap{{QStringLiteral("label"), i.label},
                                     {QStringLiteral("intent"), i.intent},
                                     {QStringLiteral("couleur"), nomCouleur(couleurTon(i.tone))},
                                     {QStringLiteral("action"), actionOuRien(i.action)},
                                     {QStringLiteral("infobulle"), infobulle(i.action, i.intent)}});
        m.insert(QStringLiteral("items"), items);
    } else if (const auto *f = std::get_if<GenFormBlock>(&bloc)) {
        QVariantList champs;
        for (const auto &c : f->fields)
            champs.append(ModeleClarification::enVariant(c));
        m.insert(QStringLiteral("title"), f->title);
        m.insert(QStringLiteral("champs"), champs);
        m.insert(QStringLiteral("submitLabel"), f->submitLabel);
        m.insert(QStringLiteral("intentTemplate"), f->intentTemplate);
    } else if (const auto *c = std::get_if<ChartBlock>(&bloc)) {
        m.insert(QStringLiteral("title"), c->title.value_or(QString()));
        m.insert(QStringLiteral("chartKind"), toRaw(c->kind));
        m.insert(QStringLiteral("graphique"), graphiqueEnVariant(*c));
    }
    return m;
}
