#include "forge/ForgeMissions.h"

#include "brains/BrainSante.h"
#include "brains/QuotaDecision.h"
#include "canvas/Choregraphe.h"
#include "canvas/SourcesCanvas.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"
#include "platform/OuvreurFichiers.h"
#include "scenes/LayoutStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariantList>

#include <algorithm>

namespace {

QString dernierComposant(const QString &nom)
{
    return nom.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

SourcesCanvas::CarteForge pourLeCanvas(const ForgeMissionCard &c)
{
    using E = SourcesCanvas::CarteForge::Etat;
    if (const auto *l = std::get_if<ForgeEtats::Livraison>(&c.etat))
        return {E::livraison, int(l->livrables.size())};
    if (std::holds_alternative<ForgeEtats::Echec>(c.etat))
        return {E::echec, 0};
    if (std::holds_alternative<ForgeEtats::FeuVert>(c.etat))
        return {E::feuVert, int(c.entrants.size())};
    return {E::execution, 0};
}

QString nomEtat(const ForgeMissionEtat &etat)
{
    switch (etat.index()) {
    case 0:
        return QStringLiteral("feuVert");
    case 1:
        return QStringLiteral("execution");
    case 2:
        return QStringLiteral("livraison");
    default:
        return QStringLiteral("echec");
    }
}

} // namespace

ForgeMissions::ForgeMissions(AppState &app) : app(app)
{
    relancer = [this](QString mission, ForgeChantier chantier) { Agents::executerForge(this->app, mission, chantier); };
    app.choregraphe().sources.forgeMissionCard = [this]() -> std::optional<SourcesCanvas::CarteForge> {
        if (!m_carte)
            return std::nullopt;
        return pourLeCanvas(*m_carte);
    };
    // Escape, while the forge asks for its green light, refuses it.
    app.cascadeEchap().installer(
        CascadeEchap::Etape::forgeEnAttente,
        [this] {
            const Orchestrator *o = this->app.orchestratorSiPresent();
            return o && o->pendingClarification() && m_feuVert;
        },
        [this] { cancelForgeMission(); });
}

ForgeMissions::~ForgeMissions()
{
    app.choregraphe().sources.forgeMissionCard = nullptr;
    app.cascadeEchap().installer(CascadeEchap::Etape::forgeEnAttente, {}, {});
}

// ---- The card ----

void ForgeMissions::showForgeMission(ForgeMissionCard carte)
{
    m_carte = std::move(carte);
    LayoutStore &geo = app.geo();
    const QString id = forgeMissionCardId;
    geo.cardColumn.insert(id, 2);
    double plusPetit = 0;
    bool vide = true;
    for (auto it = geo.cardOrder.cbegin(); it != geo.cardOrder.cend(); ++it) {
        plusPetit = vide ? it.value() : std::min(plusPetit, it.value());
        vide = false;
    }
    geo.cardOrder.insert(id, vide ? -1.0 : plusPetit - 1);
    emit carteChanged();
    app.choreograph(QStringLiteral("forge-mission"), true, false);
}

void ForgeMissions::closeForgeMission()
{
    m_carte.reset();
    app.geo().retirerPosition(forgeMissionCardId);
    app.geo().retirerSize(forgeMissionCardId);
    emit carteChanged();
    app.choreograph(QStringLiteral("forge-mission-close"), true, false);
}

void ForgeMissions::changerEtat(ForgeMissionEtat etat)
{
    if (!m_carte)
        return;
    m_carte->etat = std::move(etat);
    emit carteChanged();
    app.choreograph(QStringLiteral("forge-mission-update"), true, false);
}

void ForgeMissions::forgeOuvrir(const ForgeLivrable &livrable)
{
    const QString nom = dernierComposant(livrable.nom);
    // A launcher file runs what it names when "opened": a deliverable is a document, never that.
    if (livrable.chemin.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Forge → « %@ » n'est pas ouvert : un lanceur ne s'ouvre pas depuis la forge."), nom));
        return;
    }
    ForgeRemise::sansExecution(livrable.chemin);
    OuvreurFichiers::ouvrir(livrable.chemin);
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Forge → ouvert « %@ »"), nom));
}

std::optional<ForgeLivrable> ForgeMissions::livrable(int rang) const
{
    if (!m_carte)
        return std::nullopt;
    const auto *l = std::get_if<ForgeEtats::Livraison>(&m_carte->etat);
    if (!l || rang < 0 || rang >= l->livrables.size())
        return std::nullopt;
    return l->livrables.at(rang);
}

void ForgeMissions::ouvrirLivrable(int rang)
{
    if (const auto l = livrable(rang))
        forgeOuvrir(*l);
}

void ForgeMissions::linearLivrable(int rang)
{
    if (const auto l = livrable(rang))
        forgeIssueLinear(*l);
}

// ---- The green light ----

void ForgeMissions::poserFeuVert(std::function<void(bool)> action)
{
    m_feuVert = std::move(action);
}

void ForgeMissions::trancher(bool accorde)
{
    auto action = std::exchange(m_feuVert, nullptr);
    if (Orchestrator *o = app.orchestratorSiPresent(); o && o->pendingClarification())
        o->setPendingClarification(std::nullopt);
    if (action)
        action(accorde);
}

// ---- The journal and the resumption ----

void ForgeMissions::appendForgeJournal(const QString &ligne)
{
    ++app.battements;
    if (!m_carte)
        return;
    m_carte->ajouterAuJournal(ligne);
    emit carteChanged();
    app.choreograph(QStringLiteral("forge-mission-update"), true, false);
}

bool ForgeMissions::armerRepriseForge(QString mission, ForgeChantier chantier, QDateTime a)
{
    if (m_reprise)
        return true;
    // A resumed run that fails again resumes the first text, not the resumption's own.
    const QString origine = m_originaux.value(chantier.id, mission);
    m_originaux.insert(chantier.id, origine);
    if (m_reprisesFaites.value(chantier.id) >= reprisesMax)
        return false;
    m_reprise = a;
    const qint64 ms = std::max<qint64>(1000, app.horloge().maintenant().msecsTo(a));
    appendForgeJournal(Lf(QStringLiteral("Fenêtre épuisée — reprise automatique vers %@."), BrainSanteCalcul::heureCourte(a)));
    m_minuterieReprise = app.horloge().apres(std::chrono::milliseconds(ms), [this, origine, chantier, a] {
        if (m_reprise != a)
            return;
        m_reprise.reset();
        ++m_reprisesFaites[chantier.id];
        appendForgeJournal(QuotaDecision::promptReprise());
        if (relancer)
            relancer(QuotaDecision::missionReprise(origine), chantier);
    });
    return true;
}

// ---- What the view shows ----

QVariantMap ForgeMissions::pourVue(const ForgeMissionCard &c)
{
    constexpr int entrantsMontres = 6;
    constexpr int lignesMontrees = 20;
    QVariantList entrants;
    for (qsizetype i = 0; i < std::min<qsizetype>(c.entrants.size(), entrantsMontres); ++i) {
        const ForgeEntrantAffiche &e = c.entrants.at(i);
        entrants.append(QVariantMap{{QStringLiteral("nom"), e.nom},
                                    {QStringLiteral("taille"), FileSizeLabel::court(e.taille).value_or(QString())}});
    }
    const qint64 deplus = std::max<qint64>(0, c.entrants.size() - entrantsMontres);
    QVariantList livrables;
    QString raison;
    if (const auto *l = std::get_if<ForgeEtats::Livraison>(&c.etat))
        for (const ForgeLivrable &v : l->livrables)
            livrables.append(QVariantMap{{QStringLiteral("nom"), dernierComposant(v.nom)},
                                         {QStringLiteral("verdict"), v.verdict}});
    if (const auto *e = std::get_if<ForgeEtats::Echec>(&c.etat))
        raison = e->raison;
    return {{QStringLiteral("etat"), nomEtat(c.etat)},
            {QStringLiteral("mission"), c.mission},
            {QStringLiteral("source"), c.sourceEtiquette},
            {QStringLiteral("entrants"), entrants},
            {QStringLiteral("deplus"), deplus > 0 ? Lf(QStringLiteral("+%lld de plus"), deplus) : QString()},
            {QStringLiteral("journal"), QVariantList(c.journal.end() - std::min<qsizetype>(c.journal.size(), lignesMontrees),
                                                     c.journal.end())},
            {QStringLiteral("livrables"), livrables},
            {QStringLiteral("raison"), raison}};
}
