#include "campaigns/FixturesProduit.h"

#include "aviary/DocumentMD.h"
#include "aviary/OperationsDocuments.h"
#include "campaigns/RecolteProduit.h"
#include "campaigns/SurfaceProduitFactice.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "kit/agents/AgentCLI.h"
#include "kit/fichiers/FichierAtomique.h"
#include "kit/ssh/CommandeSSH.h"
#include "memory/MemoireCrew.h"
#include "memory/SkillsStore.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "platform/UserDefaults.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/Recettes.h"
#include "scenes/RecettesStore.h"
#include "scenes/TuilesStore.h"
#include "scenes/TuilesUtilitaires.h"
#include "settings/VolumeMusique.h"
#include "shell/PulseStore.h"
#include "state/AppState.h"
#include "state/Horloge.h"
#include "terminals/EnvTerminal.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// What the fixtures changed on the user's profile since the last clean-up, to put it back.
struct Journal {
    // The sessions open before the campaign's first fixture or clean-up.
    std::optional<QSet<QString>> sessionsAvant;
    // A skill file's bytes before its first toggle.
    QHash<QString, QByteArray> skills;
    // The recipes a fixture saved, and whether their file existed before.
    QStringList recettes;
    bool fichierRecettesExistait = true;
    struct Document {
        QString docId;
        bool fenetreNouvelle = false;
        std::optional<QString> fichierCree;
    };
    QList<Document> documents;
    // The stored focus volume before the first music fixture (absent: no value stored).
    std::optional<std::optional<QVariant>> volume;
};

QHash<const AppState *, Journal> &journaux()
{
    static QHash<const AppState *, Journal> j;
    return j;
}

Journal &journal(AppState &app)
{
    auto &j = journaux();
    if (!j.contains(&app)) {
        QObject::connect(&app, &QObject::destroyed, [cle = &app] { journaux().remove(cle); });
        Journal neuf;
        QSet<QString> ouvertes;
        for (const SessionTerminal &s : app.terminaux().sessions())
            ouvertes.insert(s.sessionId);
        neuf.sessionsAvant = ouvertes;
        j.insert(&app, neuf);
    }
    return j[&app];
}

QString nouvelId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

bool ecrireAtomiquement(const QString &chemin, const QByteArray &octets)
{
    QSaveFile f(chemin);
    if (!FichierAtomique::ouvrir(f, QIODevice::WriteOnly))
        return false;
    f.write(octets);
    return f.commit();
}

std::optional<QString> sessionNommee(const AppState &app, const QString &nom)
{
    for (const SessionTerminal &s : app.terminaux().sessions())
        if (s.nom == nom)
            return s.sessionId;
    return std::nullopt;
}

std::optional<QString> poserSession(const FixtureAvant::Session &f, AppState &app)
{
    const QList<AgentCLI> &catalogue = AgentCLI::tous();
    const auto cli = std::find_if(catalogue.begin(), catalogue.end(), [&](const AgentCLI &c) { return c.id == f.cli; });
    if (cli == catalogue.end())
        return QStringLiteral("cli inconnu « ") + f.cli + QStringLiteral(" »");
    // A placeholder launch: the campaign's surfaces start no process, whatever they are given.
    const QString home = QDir::homePath();
    const ConfigTerminal config{.binaire = CommandeSSH::binaire,
                                .arguments = {QStringLiteral("true")},
                                .cwd = home,
                                .env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), home, home)};
    const std::optional<QString> id =
        app.posteTerminaux().ouvrirTerminal(*cli, {.config = config, .reason = QStringLiteral("campagne-produit")});
    if (!id)
        return QStringLiteral("terminal ") + f.cli + QStringLiteral(" non ouvert");
    TerminauxStore &store = app.terminaux();
    if (!f.nom.isEmpty() && store.index(*id))
        store.modifier(*id, [&](SessionTerminal &s) { s.nom = f.nom; });
    if (!f.tampon.isEmpty())
        if (auto *factice = dynamic_cast<SurfaceProduitFactice *>(store.surface(*id).get()))
            factice->recu = f.tampon;
    return std::nullopt;
}

void poserFichiers(const FixtureAvant::Fichiers &f, AppState &app)
{
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, QStringLiteral("campagne-produit"));
    FichiersStore &fichiers = app.fichiers();
    if (!f.agent.isEmpty())
        fichiers.setVerrou(sessionNommee(app, f.agent).value_or(f.agent));
    if (!f.selection.isEmpty())
        fichiers.setSelection(f.selection);
}

void poserApprobations(const QStringList &titres, AppState &app)
{
    QPointer<AppState> etat(&app);
    for (const QString &titre : titres) {
        const ActionEnAttente action{.id = nouvelId(),
                                     .agent = AgentKind::Codeur,
                                     .categorie = ApprobationCategorie::Autre,
                                     .titre = titre,
                                     .outil = FixturesProduit::motOutil(titre),
                                     .bloqueLaTache = true,
                                     .creeeA = app.horloge().maintenant()};
        // The queue wakes its continuations on the GUI thread, where the list lives.
        app.approbations().empiler(action, [titre](bool oui) -> QCoro::Task<> {
            if (!oui)
                RecolteProduit::refusVus().append(titre + QStringLiteral("|refusé"));
            co_return;
        });
    }
}

std::optional<QString> poserSkill(const FixtureAvant::Skill &f, AppState &app)
{
    SkillsStore &store = app.memoireCrew().skillsStore();
    const QList<Skill> &skills = store.skills();
    const auto skill = std::find_if(skills.begin(), skills.end(), [&](const Skill &s) { return s.nom == f.nom; });
    if (skill == skills.end())
        return QStringLiteral("skill « ") + f.nom + QStringLiteral(" » absente du dossier");
    if (skill->active == f.actif)
        return std::nullopt;
    Journal &j = journal(app);
    if (!skill->chemin.isEmpty() && !j.skills.contains(skill->chemin)) {
        QFile fichier(skill->chemin);
        if (fichier.open(QIODevice::ReadOnly))
            j.skills.insert(skill->chemin, fichier.readAll());
    }
    const QString id = skill->id;
    store.dossier().basculer(id);
    store.setSkills(store.dossier().toutes());
    return std::nullopt;
}

void poserMusique(qint64 volume, AppState &app)
{
    TuilesUtilitaires::setFocus(app, true);
    Journal &j = journal(app);
    const auto reglages = UserDefaults::ouvrir();
    const QString cle = QString::fromLatin1(VolumeMusique::cle);
    if (!j.volume)
        j.volume = reglages->contains(cle) ? std::optional<QVariant>(reglages->value(cle)) : std::optional<QVariant>();
    reglages->setValue(cle, double(float(volume) / 100.0f));
    app.tuiles().effacerOrdreMusique();
}

void poserRecette(const QString &nom, AppState &app)
{
    RecettesStore &store = OperationsRecettes::recettes(app);
    // Read at most once: the store keeps the list from its first load on.
    const bool existait = QFileInfo::exists(store.chemin());
    store.charger();
    if (Recettes::resoudre(nom, store.recettes()))
        return;
    Journal &j = journal(app);
    if (j.recettes.isEmpty())
        j.fichierRecettesExistait = existait;
    if (const auto recette = OperationsRecettes::sauverRecette(app, nom))
        j.recettes.append(recette->id);
}

void poserDocument(const QString &titre, AppState &app)
{
    QSet<QString> avant;
    for (const FenetreDoc &d : app.fenetres().docs())
        avant.insert(d.docId);
    std::optional<QString> chemin;
    if (const auto fichier = DocumentDicte::nomDeFichier(titre, QStringLiteral("md")))
        chemin = QDir(OperationsDocuments::dossierDocumentsDicte(app)).filePath(*fichier);
    const bool existait = chemin && QFileInfo::exists(*chemin);
    const std::optional<QString> docId = OperationsDocuments::creerDocumentNomme(app, titre);
    if (!docId)
        return;
    const bool cree = chemin && !existait && QFileInfo::exists(*chemin);
    journal(app).documents.append({.docId = *docId,
                                   .fenetreNouvelle = !avant.contains(*docId),
                                   .fichierCree = cree ? chemin : std::optional<QString>()});
}

// Puts back what the fixtures changed on the profile, newest first.
void restaurer(AppState &app, Journal &j)
{
    for (auto it = j.documents.crbegin(); it != j.documents.crend(); ++it) {
        if (it->fenetreNouvelle)
            OperationsDocuments::fermerDocument(app, it->docId);
        if (it->fichierCree)
            QFile::remove(*it->fichierCree);
    }
    j.documents.clear();

    if (!j.recettes.isEmpty()) {
        RecettesStore &store = OperationsRecettes::recettes(app);
        for (const QString &id : std::as_const(j.recettes))
            store.retirerParId(id);
        if (!j.fichierRecettesExistait && store.recettes().isEmpty())
            QFile::remove(store.chemin());
        j.recettes.clear();
    }

    if (!j.skills.isEmpty()) {
        for (auto it = j.skills.cbegin(); it != j.skills.cend(); ++it)
            ecrireAtomiquement(it.key(), it.value());
        SkillsStore &store = app.memoireCrew().skillsStore();
        store.setSkills(store.dossier().toutes());
        j.skills.clear();
    }

    if (j.volume) {
        const auto reglages = UserDefaults::ouvrir();
        const QString cle = QString::fromLatin1(VolumeMusique::cle);
        if (*j.volume)
            reglages->setValue(cle, **j.volume);
        else
            reglages->remove(cle);
        j.volume.reset();
    }
}

} // namespace

namespace FixturesProduit {

QStringList poser(const QList<FixtureAvant> &avant, AppState &app)
{
    journal(app);
    QStringList erreurs;
    for (const FixtureAvant &fixture : avant) {
        std::optional<QString> erreur;
        std::visit(
            [&](const auto &f) {
                using T = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<T, FixtureAvant::Session>) {
                    erreur = poserSession(f, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Agrandir>) {
                    if (const auto id = sessionNommee(app, f.session))
                        app.fenetres().setAgrandieId(*id);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Focus>) {
                    if (const auto id = sessionNommee(app, f.session)) {
                        app.fenetres().setFocusId(*id);
                        app.terminaux().setDernierRegarde(*id);
                    }
                } else if constexpr (std::is_same_v<T, FixtureAvant::Fichiers>) {
                    poserFichiers(f, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Mission>) {
                    const QStringList e = poserMission(f.titre, f.tacheActive, f.tacheAnnulee, app);
                    if (!e.isEmpty())
                        erreur = e.join(QStringLiteral(" ; "));
                } else if constexpr (std::is_same_v<T, FixtureAvant::Approbations>) {
                    poserApprobations(f.titres, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Skill>) {
                    erreur = poserSkill(f, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Musique>) {
                    poserMusique(f.volume, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Recette>) {
                    poserRecette(f.nom, app);
                } else if constexpr (std::is_same_v<T, FixtureAvant::Document>) {
                    poserDocument(f.titre, app);
                } else {
                    erreur = QStringLiteral("fixture non posable ici : {") + f.cles + QStringLiteral("}");
                }
            },
            fixture.cas);
        if (erreur)
            erreurs.append(*erreur);
    }
    return erreurs;
}

void nettoyer(AppState &app)
{
    Journal &j = journal(app);
    // Only what the campaign opened: the user's sessions and re-attached tmux sessions stay.
    const QList<SessionTerminal> sessions = app.terminaux().sessions();
    for (const SessionTerminal &s : sessions)
        if (!j.sessionsAvant->contains(s.sessionId) && !s.rebranchee)
            app.posteTerminaux().fermerTerminal(s.sessionId, false);

    app.fenetres().setAgrandieId(std::nullopt);
    app.fenetres().setVedetteId(std::nullopt);

    FichiersStore &fichiers = app.fichiers();
    fichiers.setCartes({});
    fichiers.setSelection(std::nullopt);
    fichiers.setVerrou(std::nullopt);
    fichiers.setOuverte(false);

    app.approbations().vider();

    app.tuiles().effacerOrdreMusique();
    TuilesUtilitaires::setFocus(app, false);

    app.voiceStore().phrasesDites.clear();
    RecolteProduit::refusVus().clear();

    restaurer(app, j);
}

QStringList poserMission(const QString &titre, bool active, bool annulee, AppState &app)
{
    TacheCrew tache;
    tache.id = nouvelId();
    tache.titre = titre;
    tache.agent = AgentKind::Codeur;
    tache.executeur = ExecuteurCible::Auto;
    tache.coutUSD = 0;
    if (active) {
        tache.etat = EtatTache::Active;
    } else if (annulee) {
        tache.etat = EtatTache::Annulee;
        tache.reprenable = true;
    } else {
        tache.etat = EtatTache::EnAttente;
        tache.reprenable = false;
    }

    Mission mission;
    mission.id = nouvelId();
    mission.titre = titre;
    mission.demande = titre;
    mission.statut = active ? EtatMission::EnCours : EtatMission::Planifiee;
    mission.taches = {tache};
    mission.creeeA = app.horloge().maintenant();
    mission.plafondParallele = 3;
    mission.rails = RailsMission{.dureeMax = std::nullopt, .seuilBlocage = 3};
    app.missionStore().ajouter(mission);
    return {};
}

QString motOutil(const QString &titre)
{
    const QString bas = titre.toLower();
    for (const char *mot : {"commit", "mail", "branche", "slack"})
        if (bas.contains(QLatin1String(mot)))
            return QStringLiteral("git.") + QLatin1String(mot);
    return QStringLiteral("atelier.action");
}

} // namespace FixturesProduit
