#include "aviary/ModeleVoliere.h"

#include "aviary/EtatVoliere.h"
#include "aviary/IndexVoliere.h"
#include "door/LedgerPorte.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "intents/CrewName.h"
#include "intents/SourcesMonde.h"
#include "kit/theme/MarqueEditeur.h"
#include "missions/FileApprobations.h"
#include "orchestrator/Orchestrator.h"
#include "orchestrator/ResumesCrew.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/AgentFeedStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"
#include "windows/PresentationFenetres.h"
#include "windows/StageFenetres.h"

#include <QVariantMap>

namespace RangeesVoliere {

LigneTerminalVoliere ligneTerminal(const SessionTerminal &s, const std::optional<SceneWorkspace> &scene)
{
    LigneTerminalVoliere l;
    l.hote = s.hote ? s.hote->nom : (scene && scene->hote ? *scene->hote : QString());
    if (scene)
        l.scene = scene->nom.toUpper();
    QString dossier = s.titre;
    if (dossier.isEmpty())
        dossier = IndexVoliere::dernierComposant(s.cwd);
    if (dossier != l.hote)
        l.dossier = dossier.toUpper();
    return l;
}

FenetreEtat etatConversation(bool enVol, int initiativesNonLues)
{
    if (enVol)
        return FenetreEtat::travaille;
    return initiativesNonLues > 0 ? FenetreEtat::besoinDeVous : FenetreEtat::idle;
}

} // namespace RangeesVoliere

ModeleVoliere &ModeleVoliere::de(AppState &app)
{
    if (auto *m = app.findChild<ModeleVoliere *>(QString(), Qt::FindDirectChildrenOnly))
        return *m;
    return *new ModeleVoliere(app);
}

ModeleVoliere::ModeleVoliere(AppState &app) : QObject(&app), m_app(app)
{
    FenetresStore *f = &app.fenetres();
    for (auto signal : {&FenetresStore::fenetresChanged, &FenetresStore::focusIdChanged,
                        &FenetresStore::voliereVisibleChanged, &FenetresStore::stageIdChanged,
                        &FenetresStore::rangsChanged, &FenetresStore::masqueesChanged, &FenetresStore::ordreChanged})
        connect(f, signal, this, &ModeleVoliere::change);
    connect(&app.terminaux(), &TerminauxStore::sessionsChanged, this, &ModeleVoliere::change);
    connect(&app.approbations(), &FileApprobations::attentesChanged, this, &ModeleVoliere::change);
    AgentFeedStore *feed = &app.agentFeed();
    connect(feed, &QAbstractItemModel::dataChanged, this, &ModeleVoliere::change);
    connect(feed, &QAbstractItemModel::modelReset, this, &ModeleVoliere::change);
    connect(&app.ledgerPorte(), &LedgerPorte::tachesChanged, this, &ModeleVoliere::change);
    connect(&PosteChatHermes::de(app).cartes(), &StoreCartesChat::cartesChanged, this, &ModeleVoliere::suivreLesCartes);
    suivreLesCartes();
}

void ModeleVoliere::suivreLesCartes()
{
    for (const QMetaObject::Connection &l : std::as_const(m_liensCartes))
        disconnect(l);
    m_liensCartes.clear();
    for (CarteChatHermes *carte : PosteChatHermes::de(m_app).cartes().cartes()) {
        m_liensCartes << connect(carte, &CarteChatHermes::vueChanged, this, &ModeleVoliere::cartesBougent);
        m_liensCartes << connect(carte, &CarteChatHermes::nomChanged, this, &ModeleVoliere::cartesBougent);
    }
    m_lignes = lignesConversations();
    emit change();
}

void ModeleVoliere::cartesBougent()
{
    QList<SourcesMonde::CarteChat> lignes = lignesConversations();
    if (lignes == m_lignes)
        return;
    m_lignes = std::move(lignes);
    emit change();
}

QList<SourcesMonde::CarteChat> ModeleVoliere::lignesConversations() const
{
    QList<SourcesMonde::CarteChat> lignes =
        m_app.sourcesMonde().cartesChat ? m_app.sourcesMonde().cartesChat() : QList<SourcesMonde::CarteChat>{};
    for (SourcesMonde::CarteChat &l : lignes)
        l.messages.clear();
    return lignes;
}

QVariantList ModeleVoliere::agents() const
{
    QVariantList liste;
    const ResumesCrew &resumes = m_app.orchestrator().resumes();
    for (const AgentPanel &p : PresentationFenetres::voliereAgents(m_app)) {
        const AgentKind k = p.kind;
        const QString nom = crewName(k);
        liste.append(QVariantMap{
            {QStringLiteral("role"), toRaw(k)},
            {QStringLiteral("nom"), nom},
            {QStringLiteral("ligne"), resumes.titreVivant(k).toUpper()},
            {QStringLiteral("etat"), FenetreEtats::toRaw(PresentationFenetres::etatFenetre(m_app, k))},
            {QStringLiteral("ouverte"), m_app.fenetres().estOuverte(k)},
            {QStringLiteral("focus"), m_app.fenetres().focus() == k},
            {QStringLiteral("aide"), resumes.ligneVivante(k)},
            {QStringLiteral("acces"), Lf(QStringLiteral("%@ — %@"), nom, resumes.ligneVivante(k))},
        });
    }
    return liste;
}

QVariantList ModeleVoliere::terminaux() const
{
    QVariantList liste;
    const QDateTime maintenant = QDateTime::currentDateTimeUtc();
    for (const SessionTerminal &s : PresentationFenetres::voliereTerminaux(m_app)) {
        const LigneTerminalVoliere l =
            RangeesVoliere::ligneTerminal(s, OperationsScenes::sceneDuTerminal(m_app, s.sessionId));
        liste.append(QVariantMap{
            {QStringLiteral("id"), s.sessionId},
            {QStringLiteral("nom"), s.nom},
            {QStringLiteral("symbole"), s.cli.symbole},
            {QStringLiteral("teinte"), toRaw(s.cli.teinte)},
            {QStringLiteral("hote"), l.hote},
            {QStringLiteral("scene"), l.scene},
            {QStringLiteral("dossier"), l.dossier},
            {QStringLiteral("etat"), FenetreEtats::toRaw(m_app.terminaux().etatTerminal(s.sessionId, maintenant))},
            {QStringLiteral("focus"), m_app.fenetres().focusId() == s.sessionId},
            {QStringLiteral("aide"), s.resume},
            {QStringLiteral("acces"), Lf(QStringLiteral("%@ — %@"), s.nom, s.cli.titre)},
        });
    }
    return liste;
}

QVariantList ModeleVoliere::conversations() const
{
    QVariantList liste;
    if (!m_app.sourcesMonde().cartesChat)
        return liste;
    const QSet<QString> masquees = m_app.fenetres().masquees();
    const AgentCLI &hermes = AgentCLI::hermes();
    const QString outil = hermes.titre;
    const QString marque = MarqueEditeur::pour(hermes.id) ? hermes.id : QString();
    for (const SourcesMonde::CarteChat &c : m_app.sourcesMonde().cartesChat()) {
        if (masquees.contains(c.id))
            continue;
        liste.append(QVariantMap{
            {QStringLiteral("id"), c.id},
            {QStringLiteral("nom"), c.nomDuFil},
            {QStringLiteral("hote"), c.hote},
            {QStringLiteral("detail"), outil.toUpper()},
            {QStringLiteral("symbole"), hermes.symbole},
            {QStringLiteral("teinte"), toRaw(hermes.teinte)},
            {QStringLiteral("marque"), marque},
            {QStringLiteral("etat"),
             FenetreEtats::toRaw(RangeesVoliere::etatConversation(c.enVol, c.initiativesNonLues))},
            {QStringLiteral("focus"), m_app.fenetres().focusId() == c.id},
            {QStringLiteral("acces"), Lf(QStringLiteral("%@ — conversation avec %@"), c.nomDuFil, outil)},
        });
    }
    return liste;
}

QVariantList ModeleVoliere::utilitaires() const
{
    QVariantList liste;
    for (const SurfaceUtilitaire u : PresentationFenetres::voliereUtilitaires(m_app)) {
        const QString id = SurfacesUtilitaires::cardId(u);
        const QString titre = SurfacesUtilitaires::titre(u);
        const QString nature = SurfacesUtilitaires::nature(u);
        liste.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("nom"), titre},
            {QStringLiteral("ligne"), nature},
            {QStringLiteral("symbole"),
             u == SurfaceUtilitaire::musique ? QStringLiteral("headphones") : QStringLiteral("globe")},
            {QStringLiteral("focus"), m_app.fenetres().focusId() == id},
            {QStringLiteral("acces"), Lf(QStringLiteral("%@ — %@"), titre, nature)},
        });
    }
    return liste;
}

bool ModeleVoliere::visible() const { return m_app.fenetres().voliereVisible(); }

bool ModeleVoliere::stage() const { return m_app.fenetres().stageId().has_value(); }

QObject *ModeleVoliere::recherche() const { return &EtatVoliere::de(m_app); }

void ModeleVoliere::cliquerAgent(const QString &role, bool ouverte)
{
    const auto kind = agentKindFromRaw(role);
    if (!kind)
        return;
    const QString id = QStringLiteral("fen.") + role;
    if (ouverte) {
        cliquerFenetre(id);
        return;
    }
    OperationsFenetres::ouvrirFenetre(m_app, *kind, QStringLiteral("voliere"));
    if (stage())
        StageFenetres::entrerSurLeStage(m_app, id);
}

void ModeleVoliere::cliquerTerminal(const QString &id) { OperationsFenetres::ouvrirDepuisVoliere(m_app, id); }

// The row's window is focused and brought into view: it may lie off screen.
void ModeleVoliere::cliquerFenetre(const QString &id)
{
    if (stage())
        StageFenetres::entrerSurLeStage(m_app, id);
    else
        CadrageCanvas::amenerAuRegard(m_app, id);
}

void ModeleVoliere::replier() { OperationsFenetres::basculerVoliere(m_app, false); }

void ModeleVoliere::basculerStage()
{
    if (stage())
        StageFenetres::sortirDuStage(m_app);
    else
        StageFenetres::entrerSurLeStage(m_app);
}

QObject *SourceVoliere::app() const
{
    return m_app;
}

void SourceVoliere::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    m_app = etat;
    emit appChanged();
}

QObject *SourceVoliere::modele() const
{
    return m_app ? &ModeleVoliere::de(*m_app) : nullptr;
}

QObject *SourceVoliere::recherche() const
{
    return m_app ? &EtatVoliere::de(*m_app) : nullptr;
}
