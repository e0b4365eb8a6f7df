#include "intents/Intents.h"

#include "kit/agents/NommageTerminal.h"
#include "kit/ssh/HotesSSH.h"
#include "kit/theme/ThemesNommes.h"

namespace Intents {

namespace {

using I = IntentADE;

QString signe(const QString &nom)
{
    return NommageTerminal::replier(nom).toLower();
}

QString hote(const QString &nom)
{
    return HotesSSH::replier(nom).toLower();
}

QString role(AgentKind kind)
{
    return toRaw(kind);
}

QString outil(const std::optional<AgentCLI> &cli)
{
    return cli ? cli->id : QStringLiteral("auto");
}

QString ouDefaut(const std::optional<QString> &valeur, QString (*normaliser)(const QString &),
                 const char *defaut)
{
    return valeur ? normaliser(*valeur) : QString::fromLatin1(defaut);
}

QString tel(const QString &t)
{
    return t;
}

// A stable, comparable name of what the grammar understood: a domain, an action and, for some
// cases, a normalised argument.
struct Etiqueteur {
    QString operator()(const I::LancerMission &) const { return "mission:lancer"; }
    QString operator()(const I::LancerTemplate &) const { return "mission:template"; }
    QString operator()(const I::AnnulerTache &) const { return "mission:annuler-tache"; }
    QString operator()(const I::MontrerAgent &i) const { return "crew:agent:" + role(i.kind); }
    QString operator()(const I::ApprobationLot &) const { return "approbations:lot"; }
    QString operator()(const I::RefuserAvecRaison &) const { return "approbations:refus-motive"; }
    QString operator()(const I::Retenir &) const { return "memoire:retenir"; }
    QString operator()(const I::ChercherMemoire &) const { return "memoire:chercher"; }
    QString operator()(const I::CreerSkill &) const { return "memoire:skill-creer"; }
    QString operator()(const I::BasculerSkill &) const { return "memoire:skill-bascule"; }
    QString operator()(const I::BasculerCerveau &) const { return "quotas:bascule-cerveau"; }
    QString operator()(const I::CreerJob &) const { return "job:creer"; }
    QString operator()(const I::BasculerJob &) const { return "job:bascule"; }
    QString operator()(const I::TirerJob &) const { return "job:tirer"; }
    QString operator()(const I::OuvrirFenetre &i) const { return "fenetre:ouvrir:" + role(i.kind); }
    QString operator()(const I::FermerFenetre &i) const
    {
        return "fenetre:fermer:" + (i.kind ? role(*i.kind) : QStringLiteral("toutes"));
    }
    QString operator()(const I::FermerTout &i) const
    {
        return "plateau:fermer-tout:" + (i.sauf.isEmpty() ? QStringLiteral("-") : i.sauf);
    }
    QString operator()(const I::RetournerFenetres &i) const
    {
        return "fenetre:retourner:" + (i.kind ? role(*i.kind) : QStringLiteral("toutes"));
    }
    QString operator()(const I::AgrandirFenetre &i) const
    {
        return "fenetre:agrandir:" + ouDefaut(i.nom, tel, "regard");
    }
    QString operator()(const I::ChoisirPlan &i) const { return "plan:" + toRaw(i.plan); }
    QString operator()(const I::MettreEnVedette &i) const { return "plan:vedette:" + signe(i.nom); }
    QString operator()(const I::StageLentille &i) const
    {
        return "stage:entrer:" + ouDefaut(i.nom, signe, "regard");
    }
    QString operator()(const I::AllerScene &i) const { return "scene:aller:" + plier(i.nom); }
    QString operator()(const I::NouvelleSceneDistante &i) const
    {
        return "scene:neuve:distante:" + hote(i.hote) + (i.dossier ? "@" + i.dossier->toLower() : QString());
    }
    QString operator()(const I::NouvelleSceneLocale &i) const
    {
        return "scene:neuve:" + ouDefaut(i.nom, plier, "vierge");
    }
    QString operator()(const I::SauverRecette &i) const { return "recette:sauver:" + plier(i.nom); }
    QString operator()(const I::OuvrirRecette &i) const { return "recette:ouvrir:" + plier(i.nom); }
    QString operator()(const I::SupprimerRecette &i) const { return "recette:supprimer:" + plier(i.nom); }
    QString operator()(const I::QueFaitAgent &i) const { return "fenetre:que-fait:" + role(i.kind); }
    QString operator()(const I::EnvoyerAAgent &i) const { return "crew:envoyer:" + role(i.kind); }
    QString operator()(const I::OuvrirTerminal &i) const { return "terminal:ouvrir:" + outil(i.cli); }
    QString operator()(const I::OuvrirTerminalDansDossier &i) const
    {
        return "terminal:ouvrir:" + outil(i.cli) + "@" + plier(i.dossier);
    }
    QString operator()(const I::OuvrirTerminalSurHote &i) const
    {
        return "terminal:distant:" + outil(i.cli) + "@" + hote(i.hote);
    }
    QString operator()(const I::FermerTerminal &i) const
    {
        return "terminal:fermer:" + ouDefaut(i.nom, signe, "focus");
    }
    QString operator()(const I::ReglerIndicatifs &i) const
    {
        if (i.noms.isEmpty())
            return "terminal:indicatifs:usine";
        QStringList noms;
        for (const QString &n : i.noms)
            noms.append(signe(n));
        return "terminal:indicatifs:" + noms.join(u'+');
    }
    QString operator()(const I::EnvoyerANomme &i) const { return "terminal:envoyer:" + signe(i.nom); }
    QString operator()(const I::ParlerAHermes &) const { return "hermes:parler"; }
    QString operator()(const I::Musique &i) const { return i.commande.tag(); }
    QString operator()(const I::ResumerTerminal &i) const
    {
        return "terminal:resumer:" + ouDefaut(i.nom, signe, "suiveur");
    }
    QString operator()(const I::CommenterRevueNavigateur &) const { return "navigateur:revue:commenter"; }
    QString operator()(const I::EnvoyerRevueNavigateur &i) const
    {
        return "navigateur:revue:envoyer:" + signe(i.nom);
    }
    QString operator()(const I::EcrireDocument &) const { return "doc:ecrire"; }
    QString operator()(const I::CreerDocument &i) const { return "doc:creer:" + plier(i.nom); }
    QString operator()(const I::AjouterTaches &i) const
    {
        return "doc:taches:" + QString::number(i.taches.size());
    }
    QString operator()(const I::EnvoyerReferences &i) const
    {
        QStringList envois;
        for (const RefEnvoi &e : i.envois)
            envois.append(signe(e.nom) + u'#' + QString::number(e.rang));
        return "doc:dispatch:" + envois.join(u'+') + (i.cocher ? QStringLiteral("+coche") : QString());
    }
    QString operator()(const I::CreerRelais &i) const
    {
        const RelaisDicte &r = i.relais;
        return "relais:creer:" + (r.surMission ? QStringLiteral("mission") : plier(r.source)) + u':' +
               toRaw(r.declencheur);
    }
    QString operator()(const I::AnnulerRelais &i) const
    {
        return "relais:annuler:" + (i.nom.isEmpty() ? QStringLiteral("tous") : plier(i.nom));
    }
    QString operator()(const I::MontrerTacheEnFenetre &i) const
    {
        return "mission:montrer:" + ouDefaut(i.nom, plier, "courante");
    }
    QString operator()(const I::ChoisirTheme &i) const
    {
        const auto theme = ThemesNommes::resoudre(i.nom);
        return "theme:" + (theme ? theme->id : plier(i.nom));
    }
    QString operator()(const I::ChoisirAmbiance &i) const { return "ambiance:" + i.id; }
    QString operator()(const I::OuvrirFichiers &i) const
    {
        return "fichiers:ouvrir:" + ouDefaut(i.nom, signe, "suiveur");
    }
    QString operator()(const I::DireFichiers &i) const
    {
        return "fichiers:dire:" + ouDefaut(i.nom, signe, "suiveur");
    }
    QString operator()(const I::OuvrirFichierNomme &i) const
    {
        return "fichiers:fichier:" + i.nom.section(u'/', -1).toLower();
    }
    QString operator()(const I::ContinuerMission &) const { return "mission:continuer"; }
    QString operator()(const I::SuspendreMission &) const { return "mission:suspendre"; }
    QString operator()(const I::ReprendreMission &) const { return "mission:reprendre"; }
    QString operator()(const I::ArreterMission &) const { return "mission:arreter"; }
    QString operator()(const I::EtatMission &) const { return "mission:etat"; }
    QString operator()(const I::MontrerHistorique &) const { return "journal:montrer"; }
    QString operator()(const I::MesIssues &) const { return "linear:issues"; }
    QString operator()(const I::EtatCrew &) const { return "crew:etat"; }
    QString operator()(const I::QuiBloque &) const { return "crew:bloque"; }
    QString operator()(const I::ApprobationsEnAttente &) const { return "approbations:attente"; }
    QString operator()(const I::ApprisCetteNuit &) const { return "memoire:appris"; }
    QString operator()(const I::QuotasRestants &) const { return "quotas:restants"; }
    QString operator()(const I::CerveauCourant &) const { return "quotas:cerveau"; }
    QString operator()(const I::RaconterVeille &) const { return "veille:raconter"; }
    QString operator()(const I::RestaurerFenetres &) const { return "fenetre:restaurer"; }
    QString operator()(const I::Organiser &) const { return "plan:organise"; }
    QString operator()(const I::PlanAuto &) const { return "plan:auto"; }
    QString operator()(const I::SortirDuStage &) const { return "stage:sortir"; }
    QString operator()(const I::ListerRecettes &) const { return "recette:lister"; }
    QString operator()(const I::Voliere &) const { return "fenetre:voliere"; }
    QString operator()(const I::AllerDormir &) const { return "veille:dormir"; }
    QString operator()(const I::ActiverRevueNavigateur &) const { return "navigateur:revue:activer"; }
    QString operator()(const I::OuvrirDocument &) const { return "doc:ouvrir"; }
    QString operator()(const I::FermerDocument &) const { return "doc:fermer"; }
    QString operator()(const I::LireDocument &) const { return "doc:lire"; }
    QString operator()(const I::MontrerRelais &) const { return "relais:montrer"; }
    QString operator()(const I::QuitterAmbiance &) const { return "ambiance:sortie"; }
    QString operator()(const I::EpinglerMusiqueAmbiance &) const { return "ambiance:musique:epingler"; }
    QString operator()(const I::EpinglerFichier &) const { return "fichiers:epingler"; }
};

} // namespace

QString tag(const IntentADE &intent)
{
    return intent.visiter(Etiqueteur{});
}

} // namespace Intents
