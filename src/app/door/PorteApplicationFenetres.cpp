// The door's verbs on the canvas windows: the pilot's opening of an agent, closing,
// labels, post-its and the photograph of the main window.
#include "app/door/PorteApplication.h"

#include "app/door/CaptureCalcul.h"
#include "app/door/EcritureCapture.h"
#include "app/door/EtiquettesCalcul.h"
#include "aviary/OperationsDocuments.h"
#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "canvas/Choregraphe.h"
#include "canvas/KindNoeud.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "headless/CarteHeadless.h"
#include "hermes/CarteChatHermes.h"
#include "hermes/PosteChatHermes.h"
#include "hermes/StoreCartesChat.h"
#include "hosts/HotesStore.h"
#include "intents/CrewName.h"
#include "intents/Intents.h"
#include "intents/PiloteVoixHarlune.h"
#include "kit/agents/AgentCLI.h"
#include "kit/door/PorteControle.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "kit/voice/TexteVoix.h"
#include "missions/MissionActions.h"
#include "missions/MissionStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/NotesCanvas.h"
#include "scenes/OperationsScenes.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreAgent.h"
#include "windows/FenetresStore.h"
#include "windows/FermetureNoeud.h"
#include "windows/OperationsFenetres.h"
#include "windows/SurfaceUtilitaire.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {

PlanFenetres planDeLaPorte(PlanPorte plan)
{
    switch (plan) {
    case PlanPorte::grille:
        return PlanFenetres::Grille;
    case PlanPorte::colonnes:
        return PlanFenetres::Colonnes;
    case PlanPorte::scene:
        return PlanFenetres::Scene;
    case PlanPorte::previewAgents:
        return PlanFenetres::PreviewAgents;
    }
    return PlanFenetres::Grille;
}

QString dernierComposant(const QString &dossier)
{
    return QFileInfo(QDir::cleanPath(dossier)).fileName();
}

} // namespace

// ---------------------------------------------------------------- names of windows

QString PorteApplication::nomLisibleFenetre(const QString &id)
{
    // The door answers with the name the card shows, where it has one of its own.
    if (const auto titre = FermetureNoeud::titreCarte(m_etat, id))
        return *titre;
    return m_etat.nomLisibleFenetre(id);
}

std::optional<FenetrePorte> PorteApplication::fenetreNommee(const QString &nom, const QString &raison)
{
    if (const auto s = m_etat.terminaux().terminalNomme(nom))
        return FenetrePorte{s->sessionId, s->nom};
    if (const CarteChatHermes *carte = PosteChatHermes::carteChatNommee(m_etat, nom))
        return FenetrePorte{carte->id(), carte->nom()};
    // A crew window by its role or its crew name (« Longue-Vue »). A closing does not open it
    // only to close it: a window that is not open is not found.
    if (const auto kind = Intents::agentNomme(Intents::plier(nom))) {
        const QString id = QStringLiteral("fen.") + toRaw(*kind);
        if (!m_etat.fenetres().estOuverte(*kind)) {
            if (raison.startsWith(QLatin1StringView("porte-fermer")))
                return std::nullopt;
            OperationsFenetres::ouvrirFenetre(m_etat, *kind, raison);
        }
        return FenetrePorte{id, crewName(*kind)};
    }
    // A mission card by the title it shows.
    const QString titre = Pliage::plier(nom.trimmed());
    for (const Mission &m : m_etat.missionStore().missions())
        if (!titre.isEmpty() && Pliage::plier(m.titre.trimmed()) == titre)
            return FenetrePorte{QStringLiteral("mission.") + m.id, m.titre};
    for (const FenetreDoc &d : m_etat.fenetres().docs())
        if (d.titre == nom)
            return FenetrePorte{d.docId, d.titre};
    if (const auto id = etiquetteVivante(nom))
        return FenetrePorte{*id, nomLisibleFenetre(*id)};
    // The focus and browser tiles, by their card id or their title, while they are on the canvas.
    const QString plie = Pliage::plier(nom.trimmed());
    const auto ouvertes = m_etat.fenetres().rangsDe(KindNoeud::utilitaire);
    for (const SurfaceUtilitaire surface : SurfacesUtilitaires::tous) {
        const QString id = SurfacesUtilitaires::cardId(surface), titre = SurfacesUtilitaires::titre(surface);
        if (ouvertes.contains(id) && (nom.trimmed() == id || plie == Pliage::plier(titre)))
            return FenetrePorte{id, titre};
    }
    // The other cards, by the title their header shows: « Soute », « Fichiers », a workbook.
    if (const auto id = FermetureNoeud::carteNommee(m_etat, nom))
        return FenetrePorte{*id, nomLisibleFenetre(*id)};
    return std::nullopt;
}

bool PorteApplication::fenetreMasquee(const QString &id)
{
    return m_etat.fenetres().masquees().contains(id);
}

void PorteApplication::activerPlanAuto()
{
    OperationsFenetres::activerPlanAuto(m_etat);
}

void PorteApplication::appliquerPlan(PlanPorte plan, const std::optional<QString> &vedette)
{
    OperationsFenetres::appliquerPlan(m_etat, planDeLaPorte(plan), vedette);
}

QString PorteApplication::libellePlan(PlanPorte plan)
{
    return PlansFenetres::libelle(planDeLaPorte(plan));
}

QSet<QString> PorteApplication::idsDeFenetresConnus()
{
    QSet<QString> ids;
    for (const SessionTerminal &s : m_etat.terminaux().sessions())
        ids.insert(s.sessionId);
    for (const FenetreAgent &f : m_etat.fenetres().fenetres())
        ids.insert(QStringLiteral("fen.") + toRaw(f.kind));
    for (const FenetreDoc &d : m_etat.fenetres().docs())
        ids.insert(d.docId);
    const auto &rangs = m_etat.fenetres().rangs();
    for (auto it = rangs.cbegin(); it != rangs.cend(); ++it) {
        const auto kind = KindsNoeud::pour(it.key());
        if (kind == KindNoeud::terminal || kind == KindNoeud::utilitaire)
            ids.insert(it.key());
    }
    const auto &positions = m_etat.geo().positions();
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        ids.insert(it.key());
    return ids;
}

std::optional<QString> PorteApplication::etiquetteVivante(const QString &nom)
{
    const QString cle = EtiquettesCalcul::cle(nom);
    if (cle.isEmpty())
        return std::nullopt;
    const auto it = m_etat.etiquettes().constFind(cle);
    if (it == m_etat.etiquettes().cend() || !idsDeFenetresConnus().contains(*it))
        return std::nullopt;
    return *it;
}

std::optional<QString> PorteApplication::cibleNommable(const QString &cible)
{
    if (const auto s = m_etat.terminaux().terminalNomme(cible))
        return s->sessionId;
    if (const auto kind = Intents::agentNomme(Intents::plier(cible));
        kind && m_etat.fenetres().estOuverte(*kind))
        return FenetreAgent::idPour(*kind);
    for (const FenetreDoc &d : m_etat.fenetres().docs())
        if (d.titre == cible)
            return d.docId;
    if (m_etat.geo().positions().contains(cible))
        return cible;
    const auto it = m_etat.etiquettes().constFind(EtiquettesCalcul::cle(cible));
    if (it != m_etat.etiquettes().cend())
        return *it;
    return std::nullopt;
}

// ---------------------------------------------------------------- opening an agent

std::optional<AgentCLI> PorteApplication::cliNomme(const QString &nom)
{
    const QString dit = TexteVoix::normaliser(nom);
    if (dit.isEmpty())
        return std::nullopt;
    for (const AgentCLI &cli : AgentCLI::tous())
        if (TexteVoix::normaliser(cli.id) == dit)
            return cli;
    for (const AgentCLI &cli : AgentCLI::tous()) {
        for (const QString &alias : cli.alias)
            if (TexteVoix::normaliser(alias) == dit)
                return cli;
        if (dit.contains(TexteVoix::normaliser(cli.id)))
            return cli;
    }
    return std::nullopt;
}

std::optional<QString> PorteApplication::absentIci(const std::optional<AgentCLI> &demande)
{
    if (demande)
        return demande->disponible()
                   ? std::nullopt
                   : std::optional(
                         Lf(QStringLiteral("%@ n'est pas installé sur cette machine."), demande->titre));
    for (const AgentCLI &c : AgentCLI::tous())
        if (c.disponible())
            return std::nullopt;
    return L(QStringLiteral("Aucun CLI d'agent n'est installé sur cette machine."));
}

std::optional<QString> PorteApplication::outilIntrouvable(const QString &cli, const QString &hote)
{
    // A name is what the door takes: words of letters and digits, as the catalogue writes
    // them; a word of a shell line ("sh", "-c", "claude;touch x") opens nothing in its stead.
    const QString nom = cli.trimmed();
    static const QRegularExpression unNom(QStringLiteral("^[\\p{L}\\p{N}][\\p{L}\\p{N} ._-]*$"));
    if (!nom.isEmpty() && (!unNom.match(nom).hasMatch() || !cliNomme(nom))) {
        QStringList connus;
        for (const AgentCLI &c : AgentCLI::tous())
            connus.append(c.id);
        return Lf(QStringLiteral("« %@ » ne nomme aucun CLI. Connus : %@"), nom,
                  connus.join(QStringLiteral(", ")));
    }
    const QString dit = hote.trimmed();
    if (!dit.isEmpty() && !hoteNomme(dit))
        return Lf(
            QStringLiteral("Je ne connais pas d'hôte %@. Ajoutez-le à hotes.json ou à votre ssh config."),
            dit);
    // On a host the tool is probed there, and may be installed on the way.
    if (!dit.isEmpty() || m_etat.geo().hoteDeSceneCourante(m_etat.hotes().hotes()))
        return std::nullopt;
    return absentIci(cliNomme(cli));
}

std::optional<HoteSSH> PorteApplication::hoteNomme(const QString &dit)
{
    const HotesStore &hotes = m_etat.hotes();
    auto hote = hotes.hote(dit);
    if (!hote)
        if (const auto nom = HotesSSH::resoudre(dit, hotes.noms()))
            hote = hotes.hote(*nom);
    return hote;
}

void PorteApplication::ouvrirAgentSurHote(const QString &cli, const QString &dit, const QString &dossier,
                                          Repondre repondre)
{
    const auto hote = hoteNomme(dit);
    if (!hote)
        return repondre(ReponsePorte::echec(
            Lf(QStringLiteral("Je ne connais pas d'hôte %@. Ajoutez-le à hotes.json ou à votre ssh config."),
               dit)));
    const AgentCLI outil = cliNomme(cli).value_or(AgentCLI::tous().first());
    QPointer<AppState> etat(&m_etat);
    const QString nomHote = hote->nom;
    m_etat.posteTerminaux().ouvrirTerminalSurHote(
        outil, *hote, QStringLiteral("voix-terminal-distant"),
        dossier.isEmpty() ? std::nullopt : std::optional(dossier),
        [etat, outil, nomHote, repondre = std::move(repondre)](const PosteTerminaux::IssueDistante &issue) {
            if (issue.refusee)
                return repondre(
                    ReponsePorte::echec(Lf(QStringLiteral("Installation de %@ annulée."), outil.titre)));
            const auto session = etat && issue.id ? etat->terminaux().session(*issue.id) : std::nullopt;
            if (!session)
                return repondre(ReponsePorte::echec(
                    Lf(QStringLiteral("%@ n'a pas pu s'ouvrir sur %@."), outil.titre, nomHote)));
            if (issue.echecSSH)
                return repondre(ReponsePorte::echec(Lf(
                    QStringLiteral("%@ ne démarre pas sur %@ : ssh n'a pas pu s'y connecter (%@). Sa fenêtre "
                                   "s'appelle %@."),
                    outil.titre, nomHote, *issue.echecSSH, session->nom)));
            if (issue.installation)
                return repondre(
                    ReponsePorte::succes(Lf(QStringLiteral("J'installe %@ sur %@. Ça se passe dans la "
                                                           "fenêtre %@."),
                                            outil.titre, nomHote, session->nom)));
            repondre(ReponsePorte::succes(Lf(QStringLiteral("%@ ouvert sur %@. Il s'appelle %@."),
                                             outil.titre, nomHote, session->nom)));
        });
}

std::optional<QString> PorteApplication::piloter(const IntentionHarlune &intention)
{
    return PiloteVoixHarlune(m_etat, *this, voix(), false).executer(intention);
}

std::optional<QString> PorteApplication::piloterEtat(const MondeVoix &monde)
{
    PiloteVoixHarlune pilote(m_etat, *this, voix(), false);
    pilote.monde = &monde;
    return pilote.executer({IntentionHarlune::Etat{}});
}

QString PorteApplication::ouvrirTerminalALaVoix(const std::optional<AgentCLI> &demande, bool parle)
{
    auto dire = [&](const QString &phrase) {
        if (parle && !phrase.isEmpty())
            m_etat.say(phrase);
        return phrase;
    };
    // A spoken answer alone goes unseen with the voice off: a refusal is shown as one too, and
    // kept in the history.
    auto montrer = [&](const QString &phrase) {
        if (parle)
            m_etat.showFailureToast(phrase);
        return phrase;
    };
    PosteTerminaux &poste = m_etat.posteTerminaux();
    if (const auto hote = m_etat.geo().hoteDeSceneCourante(m_etat.hotes().hotes())) {
        const AgentCLI cli = demande.value_or(AgentCLI::tous().first());
        const auto id = poste.ouvrirTerminal(
            cli, {.hote = *hote, .reason = QStringLiteral("voix-terminal-scene-distante")});
        const auto s = id ? m_etat.terminaux().session(*id) : std::nullopt;
        if (!s)
            return {};
        return dire(Lf(QStringLiteral("%@ ouvert sur %@. Il s'appelle %@."), cli.titre,
                       m_etat.geo().sceneCourante().hote.value_or(hote->nom), s->nom));
    }
    if (const auto absent = absentIci(demande)) {
        noterRefus(*absent);
        const QString phrase = montrer(*absent);
        // The same offer as the settings' install row: asked first, run in a visible terminal.
        if (parle && demande)
            poste.installerCLILocal(*demande);
        return dire(phrase);
    }
    std::optional<AgentCLI> cli = demande;
    for (const AgentCLI &c : AgentCLI::tous())
        if (!cli && c.disponible())
            cli = c;
    const auto id = poste.ouvrirTerminal(*cli, {.reason = QStringLiteral("voix-terminal")});
    const auto s = id ? m_etat.terminaux().session(*id) : std::nullopt;
    if (!s)
        return {};
    return dire(Lf(QStringLiteral("%@ ouvert dans %@. Il s'appelle %@."), cli->titre,
                   dernierComposant(s->cwd), s->nom));
}

QString PorteApplication::ouvrirTerminalSurHoteALaVoix(const std::optional<AgentCLI> &demande,
                                                       const QString &dit, bool parle,
                                                       const std::optional<QString> &dossier)
{
    auto dire = [&](const QString &phrase) {
        if (parle && !phrase.isEmpty())
            m_etat.say(phrase);
        return phrase;
    };
    const auto hote = hoteNomme(dit);
    if (!hote) {
        m_etat.showToast(Lf(QStringLiteral("Hôte inconnu : %@"), dit));
        const QString phrase =
            Lf(QStringLiteral("Je ne connais pas d'hôte %@. Ajoutez-le à hotes.json ou à votre ssh config."),
               dit);
        m_etat.addHistory(QStringLiteral("✕"), phrase);
        noterRefus(phrase);
        return dire(phrase);
    }
    const AgentCLI cli = demande.value_or(AgentCLI::tous().first());
    const auto id = m_etat.posteTerminaux().ouvrirTerminalSurHote(
        cli, *hote, QStringLiteral("voix-terminal-distant"), dossier);
    const auto s = id ? m_etat.terminaux().session(*id) : std::nullopt;
    if (!s)
        return {};
    return dire(Lf(QStringLiteral("%@ ouvert sur %@. Il s'appelle %@."), cli.titre, hote->nom, s->nom));
}

QString PorteApplication::ouvrirTerminalDansDossierALaVoix(const std::optional<AgentCLI> &demande,
                                                           const QString &dit, bool parle)
{
    auto dire = [&](const QString &phrase) {
        if (parle && !phrase.isEmpty())
            m_etat.say(phrase);
        return phrase;
    };
    const auto dossier = OperationsScenes::dossierNomme(m_etat, dit);
    if (!dossier) {
        m_etat.showToast(Lf(QStringLiteral("Dossier introuvable : %@"), dit));
        const QString phrase = Lf(QStringLiteral("Je ne trouve pas de dossier %@ ici."), dit);
        m_etat.addHistory(QStringLiteral("✕"), phrase);
        noterRefus(phrase);
        return dire(phrase);
    }
    std::optional<AgentCLI> cli = demande;
    for (const AgentCLI &c : AgentCLI::tous())
        if (!cli && c.disponible())
            cli = c;
    if (!cli || !cli->disponible()) {
        const QString phrase =
            cli ? Lf(QStringLiteral("%@ n'est pas installé sur cette machine."), cli->titre)
                : L(QStringLiteral("Aucun CLI d'agent n'est installé sur cette machine."));
        noterRefus(phrase);
        if (parle)
            m_etat.showFailureToast(phrase);
        return dire(phrase);
    }
    const auto id = m_etat.posteTerminaux().ouvrirTerminal(
        *cli, {.dossier = *dossier, .reason = QStringLiteral("voix-terminal-dossier")});
    const auto s = id ? m_etat.terminaux().session(*id) : std::nullopt;
    if (!s)
        return {};
    return dire(Lf(QStringLiteral("%@ ouvert dans la scène %@. Il s'appelle %@."), cli->titre,
                   m_etat.geo().sceneCourante().nom, s->nom));
}

// ---------------------------------------------------------------- closing

bool PorteApplication::fermerNoeud(const QString &id)
{
    return FermetureNoeud::fermer(m_etat, id);
}

std::optional<ReponsePorte> PorteApplication::fermerALaPorte(const QString &cibleDemandee, bool parle)
{
    const QString cible = cibleDemandee.trimmed();
    auto dire = [&](const QString &phrase) {
        if (parle)
            m_etat.say(phrase);
        return phrase;
    };
    const auto refus = [&](const QString &phrase) { return ReponsePorte::echec(dire(phrase)); };
    QString id, libelle;
    if (!cible.isEmpty()) {
        const auto fenetre = fenetreNommee(cible, QStringLiteral("porte-fermer"));
        if (!fenetre)
            return refus(Lf(QStringLiteral("Je ne trouve aucune fenêtre nommée %@."), cible));
        id = fenetre->id;
        libelle = fenetre->libelle;
    } else {
        const auto regard =
            m_etat.hud().focusedCardId() ? m_etat.hud().focusedCardId() : m_etat.fenetres().focusId();
        if (!regard)
            return refus(L(QStringLiteral("Aucune fenêtre au regard — dites laquelle fermer.")));
        id = *regard;
        libelle = nomLisibleFenetre(id);
    }
    if (!fermerNoeud(id))
        return refus(Lf(QStringLiteral("%@ ne se ferme pas."), libelle));
    m_etat.showToast(Lf(QStringLiteral("Fermé — %@"), libelle));
    // Said without an agreement to get wrong: the names are agents', cards' and documents'.
    return ReponsePorte::succes(dire(Lf(QStringLiteral("J'ai fermé %@."), libelle)));
}

std::optional<QString> PorteApplication::fermerToutALaPorte(const QString &sauf, bool parle)
{
    QSet<QString> epargnes;
    static const QRegularExpression separateurs(QStringLiteral("[,;\\n\\r]"));
    for (const QString &morceau : sauf.split(separateurs)) {
        const QString nom = morceau.trimmed();
        if (nom.isEmpty())
            continue;
        if (const auto f = fenetreNommee(nom, QStringLiteral("porte-fermer-tout")))
            epargnes.insert(f->id);
    }
    int fermees = 0;
    for (const QString &id : m_etat.fenetres().idsOrdonnes())
        if (!epargnes.contains(id) && fermerNoeud(id))
            ++fermees;
    QString phrase;
    if (fermees > 0) {
        if (plateauVide)
            plateauVide();
        phrase = epargnes.isEmpty()
                     ? Lf(QStringLiteral("%d fenêtre(s) fermée(s)."), fermees)
                     : Lf(QStringLiteral("%d fenêtre(s) fermée(s), le reste est intact."), fermees);
        m_etat.showToast(Lf(QStringLiteral("Fermé — %d"), fermees));
    } else {
        phrase = L(QStringLiteral("Il n'y avait rien à fermer."));
    }
    if (parle)
        m_etat.say(phrase);
    return phrase;
}

// ---------------------------------------------------------------- labels and notes

ReponsePorte PorteApplication::nommerZonePorte(const QString &nomDemande, const QString &cibleDemandee)
{
    const QString nom = nomDemande.trimmed();
    if (nom.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Quel nom donner ? L'étiquette est obligatoire.")));
    const QString cible = cibleDemandee.trimmed();
    std::optional<QString> id;
    if (!cible.isEmpty()) {
        id = cibleNommable(cible);
        if (!id)
            return ReponsePorte::echec(Lf(QStringLiteral("Aucune fenêtre ne répond au nom « %@ »."), cible));
    } else {
        const FenetresStore &f = m_etat.fenetres();
        id = f.agrandieId() ? f.agrandieId() : f.focusId();
        if (!id && !f.idsOrdonnes().isEmpty())
            id = f.idsOrdonnes().first();
        if (!id)
            return ReponsePorte::echec(
                L(QStringLiteral("Aucune fenêtre à nommer : ouvrez-en une, ou nommez la cible.")));
    }
    m_etat.setEtiquettes(EtiquettesCalcul::poser(
        EtiquettesCalcul::purger(m_etat.etiquettes(), idsDeFenetresConnus()), nom, *id));
    m_etat.scheduleSave();
    const QString lisible = nomLisibleFenetre(*id);
    m_etat.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Porte — « %@ » désigne %@"), nom, lisible));
    return ReponsePorte::succes(
        Lf(QStringLiteral("« %1$@ » désigne maintenant %2$@. Dites focus %1$@."), nom, lisible),
        PorteJSON::objet({{QStringLiteral("nom"), PorteJSON::texte(nom)},
                          {QStringLiteral("cible"), PorteJSON::texte(*id)},
                          {QStringLiteral("fenetre"), PorteJSON::texte(lisible)}}));
}

ReponsePorte PorteApplication::postitPorte(const QString &texteDemande)
{
    const QString texte = EtiquettesCalcul::texteNet(texteDemande);
    if (texte.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Rien à écrire sur le post-it.")));
    NotesCanvas::addNote(m_etat, texte);
    if (m_etat.notes().isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Le post-it n'a pas pu être posé.")));
    const NoteItem note = m_etat.notes().first();
    m_etat.addHistory(QStringLiteral("•"),
                      Lf(QStringLiteral("Porte — post-it : %@"), Graphemes::debut(texte, 70)));
    return ReponsePorte::succes(
        Lf(QStringLiteral("Post-it posé : %@"), texte),
        PorteJSON::objet({{QStringLiteral("id"), PorteJSON::texte(note.id)},
                          {QStringLiteral("carte"), PorteJSON::texte(QStringLiteral("note.") + note.id)},
                          {QStringLiteral("texte"), PorteJSON::texte(texte)}}));
}

// ---------------------------------------------------------------- capture

std::optional<QString> PorteApplication::cibleCapture(const QString &cible)
{
    if (const auto s = m_etat.terminaux().terminalNomme(cible))
        return s->sessionId;
    if (const auto kind = Intents::agentNomme(Intents::plier(cible));
        kind && m_etat.fenetres().estOuverte(*kind))
        return FenetreAgent::idPour(*kind);
    if (m_etat.geo().positions().contains(cible))
        return cible;
    return etiquetteVivante(cible);
}

ReponsePorte PorteApplication::capturePorte(const QString &cible, const QString &chemin, bool enLigne)
{
    QQuickWindow *fenetre = vue ? vue() : nullptr;
    if (!fenetre)
        return ReponsePorte::echec(L(QStringLiteral(
            "Aucune fenêtre Harlune à photographier (l'app tourne-t-elle avec son écran ?).")));
    if (m_etat.accueilVisible())
        return ReponsePorte::echec(L(QStringLiteral(
            "L'accueil est ouvert : le monde n'est pas peint. Entrez sur le canvas, puis recommencez.")));
    const QString nette = cible.trimmed();
    // One window: its rectangle on screen, from the canvas's camera and the window's size.
    std::optional<QRectF> cadre;
    if (!nette.isEmpty()) {
        const std::optional<QString> id = cibleCapture(nette);
        if (!id)
            return ReponsePorte::echec(Lf(QStringLiteral("Aucune fenêtre ne répond au nom « %@ »."), nette));
        const auto position = m_etat.geo().positions().constFind(*id);
        if (position == m_etat.geo().positions().cend())
            return ReponsePorte::echec(
                Lf(QStringLiteral("%@ n'est pas posée sur le canvas."), nomLisibleFenetre(*id)));
        const QSizeF taille = m_etat.choregraphe().choreoWorldSize(*id);
        const QPointF o = m_etat.geo().canvasOffset();
        const double e = m_etat.geo().canvasScale();
        // The camera places the world in the canvas view, which sits under the menu bar.
        const QQuickItem *vueCanvas =
            fenetre->contentItem()->findChild<QQuickItem *>(QStringLiteral("canvasView"));
        const QPointF origine = vueCanvas ? vueCanvas->mapToScene(QPointF()) : QPointF();
        const QRectF bornes = vueCanvas ? QRectF(origine, vueCanvas->size())
                                        : QRectF(0, 0, fenetre->width(), fenetre->height());
        const QRectF r = QRectF(origine.x() + o.x() + position->x() * e - taille.width() * e / 2,
                                origine.y() + o.y() + position->y() * e - taille.height() * e / 2,
                                taille.width() * e, taille.height() * e)
                             .intersected(bornes);
        if (r.isEmpty() || r.width() < 1 || r.height() < 1)
            return ReponsePorte::echec(Lf(
                QStringLiteral("%@ est hors de l'écran : rien à photographier. Faites focus dessus d'abord."),
                nomLisibleFenetre(*id)));
        cadre = r;
    }
    QImage image = fenetre->width() >= 1 && fenetre->height() >= 1 ? fenetre->grabWindow() : QImage();
    if (!image.isNull() && cadre) {
        const double echelle = double(image.width()) / std::max(1, fenetre->width());
        const QRect pixels = QRectF(cadre->topLeft() * echelle, cadre->size() * echelle).toAlignedRect();
        const QImage coupee = image.copy(pixels);
        if (!coupee.isNull())
            image = coupee;
    }
    QByteArray png;
    QBuffer tampon(&png);
    if (image.isNull() || !tampon.open(QIODevice::WriteOnly) || !image.save(&tampon, "PNG") || png.isEmpty())
        return ReponsePorte::echec(L(QStringLiteral("Le rendu de la fenêtre a échoué.")));
    return livrerPNG(png, nette, chemin, enLigne, QStringLiteral("capture"));
}

void PorteApplication::captureWebPorte(const QString &chemin, bool enLigne, Repondre repondre)
{
    VueWeb *vue = BrancherNavigateur::browser(m_etat).webView();
    if (!vue) {
        repondre(ReponsePorte::echec(
            L(QStringLiteral("Aucun navigateur ouvert sur le canvas. Dites « ouvre une page » d'abord."))));
        return;
    }
    const QImage image = vue->photographier();
    QByteArray png;
    QBuffer tampon(&png);
    if (image.isNull() || !tampon.open(QIODevice::WriteOnly) || !image.save(&tampon, "PNG") ||
        png.isEmpty()) {
        repondre(ReponsePorte::echec(L(QStringLiteral("Le navigateur n'a pas rendu d'image."))));
        return;
    }
    repondre(livrerPNG(png, QStringLiteral("web"), chemin, enLigne, QStringLiteral("capture_web")));
}

ReponsePorte PorteApplication::livrerPNG(const QByteArray &png, const QString &cible,
                                         const QString &cheminDemande, bool enLigne, const QString &quoi)
{
    const qint64 n = png.size();
    const QString taille = CaptureCalcul::texteTaille(n);
    if (enLigne) {
        if (n > CaptureCalcul::inlineMax)
            return ReponsePorte::echec(
                Lf(QStringLiteral(
                       "Capture de %@ — trop grande pour inline. Relancez sans inline, avec un chemin."),
                   taille));
        m_etat.addHistory(QStringLiteral("✓"),
                          Lf(QStringLiteral("Porte — %@ (%@, en réponse)"), quoi, taille));
        return ReponsePorte::succes(Lf(QStringLiteral("Capture rendue en base64 (%@)."), taille),
                                    PorteJSON::objet({{QStringLiteral("png_base64"),
                                                       PorteJSON::texte(QString::fromLatin1(png.toBase64()))},
                                                      {QStringLiteral("octets"), PorteJSON::entier(n)}}));
    }

    const QString nom = CaptureCalcul::nomFichier(cible, QDateTime::currentDateTime());
    const QString temporaire = PorteControle::dossierTemporaire();
    QString chemin = cheminDemande.trimmed();
    if (chemin.isEmpty()) {
        chemin = QDir(PorteControle::dossierSupport()).filePath(QStringLiteral("captures/") + nom);
    } else {
        // A trailing "/" names a folder, which may then be made; any other name that is not a
        // picture must be a folder already, or a file such as authorized_keys would become one.
        const bool dossierNomme = chemin.endsWith(u'/');
        if (chemin == u"~" || chemin.startsWith(QStringLiteral("~/")))
            chemin = QDir::homePath() + chemin.mid(1);
        chemin = QDir::cleanPath(QDir::current().absoluteFilePath(chemin));
        if (dossierNomme || QFileInfo(chemin).suffix().toLower() != u"png") {
            const QFileInfo dossier(chemin);
            if (dossier.exists() && !dossier.isDir())
                return ReponsePorte::echec(
                    Lf(QStringLiteral("%@ n'est pas un dossier : donnez un dossier, ou un fichier .png."),
                       chemin));
            if (!dossier.exists() && !dossierNomme)
                return ReponsePorte::echec(
                    Lf(QStringLiteral("Aucun dossier %@ : donnez un dossier qui existe, ou un fichier .png."),
                       chemin));
            chemin = QDir(chemin).filePath(nom);
        }
    }
    if (QFileInfo(chemin).isSymLink())
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@ est un lien. Nommez le fichier lui-même."), chemin));
    if (!CaptureCalcul::cheminAcceptable(chemin, QDir::homePath(), temporaire))
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@. Écrivez sous votre dossier personnel."), chemin));
    // The cockpit's temporary folder is made owner-only before anything lands in it.
    QString racine = QDir::homePath();
    if (chemin.startsWith(temporaire + u'/')) {
        QDir().mkpath(QFileInfo(temporaire).absolutePath());
        if (!EcritureCapture::preparerDossierPrive(temporaire))
            return ReponsePorte::echec(Lf(QStringLiteral("Écriture impossible : %@."), chemin));
        racine = temporaire;
    }
    const EcritureCapture::Issue issue = EcritureCapture::ecrire(chemin, png, racine);
    switch (issue) {
    case EcritureCapture::Issue::ecrite:
    case EcritureCapture::Issue::remplacee:
        break;
    case EcritureCapture::Issue::lien:
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@ est un lien. Nommez le fichier lui-même."), chemin));
    case EcritureCapture::Issue::dossierLien:
        return ReponsePorte::echec(Lf(
            QStringLiteral("Chemin refusé : un dossier de %@ est un lien. Nommez le dossier lui-même."), chemin));
    case EcritureCapture::Issue::autreProprietaire:
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@ appartient à un autre utilisateur."), chemin));
    case EcritureCapture::Issue::horsRacine:
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@. Écrivez sous votre dossier personnel."), chemin));
    case EcritureCapture::Issue::pasFichier:
        return ReponsePorte::echec(
            Lf(QStringLiteral("Chemin refusé : %@ n'est pas un fichier ordinaire."), chemin));
    case EcritureCapture::Issue::pasPNG:
        return ReponsePorte::echec(
            Lf(QStringLiteral("%@ existe déjà et n'est pas une image PNG : je ne l'écrase pas."), chemin));
    case EcritureCapture::Issue::echec:
        return ReponsePorte::echec(Lf(QStringLiteral("Écriture impossible : %@."), chemin));
    }
    m_etat.addHistory(QStringLiteral("✓"),
                      Lf(QStringLiteral("Porte — %@ : %@"), quoi, QFileInfo(chemin).fileName()));
    // An earlier picture at that name is replaced, and the answer says so.
    const QString phrase =
        issue == EcritureCapture::Issue::remplacee
            ? Lf(QStringLiteral("Capture écrite : %@ (%@), à la place de l'ancienne."), chemin, taille)
            : Lf(QStringLiteral("Capture écrite : %@ (%@)."), chemin, taille);
    return ReponsePorte::succes(phrase,
                                PorteJSON::objet({{QStringLiteral("chemin"), PorteJSON::texte(chemin)},
                                                  {QStringLiteral("octets"), PorteJSON::entier(n)}}));
}
