#include "campaigns/VerificateurProduit.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace VerificateurProduit {

namespace {

using Detail = std::optional<QString>;
const Detail atteinte = std::nullopt;

// Nothing when the check holds, else its detail.
Detail sauf(bool tient, const QString &detail)
{
    return tient ? atteinte : Detail(detail);
}

QString guillemets(const QString &t)
{
    return QStringLiteral("« ") + t + QStringLiteral(" »");
}
QString n(qint64 v)
{
    return QString::number(v);
}

QString rognerEspacesTabs(const QString &t)
{
    return Pliage::rognerEspacesTabs(t);
}

// The first element holding the pattern, in list order.
std::optional<QString> premierContenant(const QStringList &liste, const QString &motif)
{
    for (const QString &e : liste)
        if (contient(e, motif))
            return e;
    return std::nullopt;
}
bool listeContient(const QStringList &liste, const QString &motif)
{
    return premierContenant(liste, motif).has_value();
}

// A decimal integer with an optional sign.
std::optional<qint64> entierDecimal(const QString &t)
{
    static const QRegularExpression forme(QStringLiteral("^[+-]?[0-9]+$"));
    if (!forme.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// The entry whose name holds `agent`; which one among several is not fixed.
std::optional<QString> terminalDe(const QMap<QString, QString> &terminaux, const QString &agent)
{
    for (auto it = terminaux.begin(); it != terminaux.end(); ++it)
        if (contient(it.key(), agent))
            return it.value();
    return std::nullopt;
}

QStringList nomsDes(const QList<SessionObservee> &sessions)
{
    QStringList noms;
    for (const SessionObservee &s : sessions)
        noms << s.nom;
    return noms;
}

bool sessionNommee(const QList<SessionObservee> &sessions, const QString &motif)
{
    return listeContient(nomsDes(sessions), motif);
}

QString ordreMusique(const EtatObserve &e)
{
    return QStringLiteral("dernier ordre musique = ") + guillemets(e.ordreMusique);
}

using Regle = std::function<Detail(const VeriteProduit &, const EtatObserve &, const EtatObserve &)>;

Detail sessionOuverte(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString cli = v.p(QStringLiteral("cli"));
    const QString cwd = v.p(QStringLiteral("cwd"));
    const auto de = [&](const EtatObserve &e) {
        QList<SessionObservee> s;
        for (const SessionObservee &x : e.sessions)
            if (x.cli == cli)
                s << x;
        return s;
    };
    const QList<SessionObservee> a = de(avant), b = de(apres);
    if (a.size() >= b.size())
        return QStringLiteral("aucune session ") + cli + QStringLiteral(" de plus (") + n(a.size()) +
               QStringLiteral(" → ") + n(b.size()) + u')';
    if (cwd.isEmpty())
        return atteinte;
    QStringList dossiers;
    for (const SessionObservee &s : b) {
        if (contient(s.cwd, cwd))
            return atteinte;
        dossiers << s.cwd;
    }
    return QStringLiteral("session ") + cli + QStringLiteral(" ouverte mais hors de ") + guillemets(cwd) +
           QStringLiteral(" (") + dossiers.join(QStringLiteral(" ; ")) + u')';
}

Detail sessionFermee(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString nom = v.p(QStringLiteral("nom"));
    if (!sessionNommee(avant.sessions, nom))
        return QStringLiteral("fixture manquante : aucune session ") + guillemets(nom) +
               QStringLiteral(" avant le scénario");
    if (sessionNommee(apres.sessions, nom))
        return QStringLiteral("la session ") + guillemets(nom) + QStringLiteral(" est encore là");
    return atteinte;
}

Detail sessionRenommee(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString vers = v.p(QStringLiteral("vers"));
    return sauf(sessionNommee(apres.sessions, vers),
                QStringLiteral("aucune session nommée ") + guillemets(vers) + QStringLiteral(" (noms : ") +
                    nomsDes(apres.sessions).join(QStringLiteral(" ; ")) + u')');
}

Detail terminalContient(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString agent = v.p(QStringLiteral("agent"));
    const QString texte = v.p(QStringLiteral("texte"));
    const std::optional<QString> ecran = terminalDe(apres.terminaux, agent);
    if (!ecran)
        return QStringLiteral("aucun terminal ") + guillemets(agent);
    const qsizetype deja = terminalDe(avant.terminaux, agent).value_or(QString()).size();
    const QString nouveau = ecran->mid(deja);
    return sauf(contient(nouveau, texte), QStringLiteral("le terminal ") + guillemets(agent) +
                                              QStringLiteral(" n'a pas reçu ") + guillemets(texte) +
                                              QStringLiteral(" (reçu : ") + extrait(nouveau) + u')');
}

Detail fenetreAgrandie(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString nom = v.p(QStringLiteral("nom"));
    if (apres.agrandie.isEmpty() && apres.vedette.isEmpty())
        return QStringLiteral("aucune fenêtre agrandie ni en vedette");
    if (!nom.isEmpty() && !contient(apres.agrandie, nom) && !contient(apres.vedette, nom))
        return QStringLiteral("agrandie=") + guillemets(apres.agrandie) + QStringLiteral(" vedette=") +
               guillemets(apres.vedette) + QStringLiteral(", attendu ") + guillemets(nom);
    return atteinte;
}

Detail planFenetres(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString plan = v.p(QStringLiteral("plan"));
    return sauf(plier(apres.plan) == plier(plan),
                QStringLiteral("plan=") + apres.plan + QStringLiteral(", attendu ") + plan);
}

Detail planChange(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    return sauf(avant.plan != apres.plan || avant.planAuto != apres.planAuto ||
                    avant.vedette != apres.vedette,
                QStringLiteral("le plan n'a pas bougé (") + apres.plan + QStringLiteral(", auto=") +
                    (apres.planAuto ? QStringLiteral("true") : QStringLiteral("false")) + u')');
}

Detail planRestaure(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    if (!apres.agrandie.isEmpty())
        return guillemets(apres.agrandie) + QStringLiteral(" est encore agrandie");
    if (avant.agrandie.isEmpty() && avant.plan == apres.plan && avant.planAuto == apres.planAuto)
        return QStringLiteral("rien n'a été restauré (état identique)");
    return atteinte;
}

Detail fichiersOuverte(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString agent = v.p(QStringLiteral("agent"));
    if (!apres.fichiersOuverte)
        return QStringLiteral("la fenêtre Fichiers n'est pas ouverte");
    if (!agent.isEmpty() && !contient(apres.fichiersAgent, agent))
        return QStringLiteral("Fichiers ouverte sur ") + guillemets(apres.fichiersAgent) +
               QStringLiteral(", attendu ") + guillemets(agent);
    return atteinte;
}

Detail fichierApercu(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString chemin = v.p(QStringLiteral("chemin"));
    return sauf(contient(apres.fichiersSelection, chemin),
                QStringLiteral("sélection=") + guillemets(apres.fichiersSelection) +
                    QStringLiteral(", attendu ") + guillemets(chemin));
}

Detail carteEpinglee(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    return sauf(apres.cartesFichiers.size() > avant.cartesFichiers.size(),
                QStringLiteral("aucune carte épinglée de plus (") + n(avant.cartesFichiers.size()) + u')');
}

Detail parole(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString motif = v.p(QStringLiteral("contient"));
    const bool ditPlus = apres.paroles.size() > avant.paroles.size();
    if (!ditPlus && apres.entreesHistorique <= avant.entreesHistorique)
        return QStringLiteral("l'app n'a rien dit ni rien inscrit");
    if (motif.isEmpty())
        return atteinte;
    const QStringList nouvelles = ditPlus ? apres.paroles.mid(avant.paroles.size()) : QStringList();
    return sauf(listeContient(nouvelles, motif), QStringLiteral("phrase dite sans ") + guillemets(motif) +
                                                     QStringLiteral(" (") +
                                                     extrait(nouvelles.join(QStringLiteral(" / "))) + u')');
}

Detail etatIntact(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    const QStringList a = avant.empreinteAction(), b = apres.empreinteAction();
    QStringList ecarts;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            ecarts << guillemets(a.at(i)) + QStringLiteral(" → ") + guillemets(b.at(i));
    return sauf(ecarts.isEmpty(),
                QStringLiteral("l'état a bougé : ") + extrait(ecarts.join(QStringLiteral(" ; "))));
}

Detail missionCreee(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    return sauf(apres.missions.size() > avant.missions.size(),
                QStringLiteral("aucune mission de plus (") + n(avant.missions.size()) + u')');
}

Detail missionSuspendue(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    if (avant.missionsTachesActives < 1)
        return QStringLiteral("fixture manquante : aucune tâche active avant le scénario");
    if (apres.missionsTachesActives >= avant.missionsTachesActives)
        return QStringLiteral("les tâches actives n'ont pas bougé (") + n(avant.missionsTachesActives) + u')';
    return atteinte;
}

Detail missionReprise(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    // The runner claims a resumed task at once and may already have run it into a question for
    // the user by the time the turn is over: a task that left the cancelled state was resumed.
    if (apres.missionsTachesAnnulees < avant.missionsTachesAnnulees ||
        apres.missionsTachesEnAttente > avant.missionsTachesEnAttente ||
        apres.missionsTachesActives > avant.missionsTachesActives)
        return atteinte;
    return QStringLiteral("aucune tâche remise en marche (attente ") + n(avant.missionsTachesEnAttente) +
           QStringLiteral(", active ") + n(avant.missionsTachesActives) + u')';
}

Detail approbationsVides(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    if (avant.approbations.isEmpty())
        return QStringLiteral("fixture manquante : la file d'approbations était déjà vide");
    if (!apres.approbations.isEmpty())
        return QStringLiteral("il reste ") + n(apres.approbations.size()) +
               QStringLiteral(" approbation(s) : ") + apres.approbations.join(QStringLiteral(" ; "));
    return atteinte;
}

Detail approbationsRestent(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString motif = v.p(QStringLiteral("motif"));
    if (avant.approbations.isEmpty())
        return QStringLiteral("fixture manquante : la file d'approbations était vide");
    return sauf(listeContient(apres.approbations, motif),
                guillemets(motif) + QStringLiteral(" n'est plus en attente (restent : ") +
                    apres.approbations.join(QStringLiteral(" ; ")) + u')');
}

Detail approbationRefusee(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString motif = v.p(QStringLiteral("motif"));
    const std::optional<QString> refus = premierContenant(apres.refus, motif);
    if (!refus)
        return QStringLiteral("aucun refus portant ") + guillemets(motif);
    const QStringList morceaux = refus->split(u'|');
    return sauf(morceaux.size() >= 2 && !rognerEspacesTabs(morceaux.at(1)).isEmpty(),
                guillemets(motif) + QStringLiteral(" refusé SANS motif"));
}

Detail memoireContient(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString texte = v.p(QStringLiteral("texte"));
    return sauf(listeContient(apres.memoire, texte),
                QStringLiteral("rien en mémoire ne porte ") + guillemets(texte));
}

Detail skillActive(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString nom = v.p(QStringLiteral("nom"));
    return sauf(listeContient(apres.skillsActives, nom), QStringLiteral("la skill ") + guillemets(nom) +
                                                             QStringLiteral(" n'est pas active (actives : ") +
                                                             apres.skillsActives.join(QStringLiteral(" ; ")) +
                                                             u')');
}

Regle ordreExact(const QString &attendu)
{
    return [attendu](const VeriteProduit &, const EtatObserve &, const EtatObserve &apres) -> Detail {
        if (apres.ordreMusique == attendu)
            return atteinte;
        return ordreMusique(apres);
    };
}

Detail musiqueVolume(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString valeur = v.p(QStringLiteral("valeur"));
    return sauf(apres.ordreMusique == QStringLiteral("musique:volume:") + valeur,
                ordreMusique(apres) + QStringLiteral(", attendu volume ") + valeur);
}

Detail musiqueVolumeBaisse(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    if (!apres.ordreMusique.startsWith(QStringLiteral("musique:volume:")))
        return ordreMusique(apres);
    return sauf(apres.volumeMusique < avant.volumeMusique,
                QStringLiteral("volume ") + n(avant.volumeMusique) + QStringLiteral(" → ") +
                    n(apres.volumeMusique) + QStringLiteral(" (pas baissé)"));
}

Detail theme(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString id = v.p(QStringLiteral("id"));
    return sauf(plier(apres.theme) == plier(id), QStringLiteral("thème = ") + guillemets(apres.theme) +
                                                     QStringLiteral(", attendu ") + guillemets(id));
}

Detail documentCree(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    const QString titre = v.p(QStringLiteral("titre"));
    if (apres.documents.size() <= avant.documents.size())
        return QStringLiteral("aucun document de plus (") + n(avant.documents.size()) + u')';
    return sauf(titre.isEmpty() || listeContient(apres.documents, titre),
                QStringLiteral("document créé mais pas nommé ") + guillemets(titre) + QStringLiteral(" (") +
                    apres.documents.join(QStringLiteral(" ; ")) + u')');
}

Detail documentTaches(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    if (const Detail defaut = defautParametres(v))
        return defaut;
    const std::optional<qint64> attendu = entierDecimal(v.p(QStringLiteral("n")));
    const qint64 d = apres.tachesDocuments.size() - avant.tachesDocuments.size();
    return sauf(d >= *attendu, n(d) + QStringLiteral(" tâche(s) ajoutée(s), attendu ") + n(*attendu));
}

Detail recetteEnregistree(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString nom = v.p(QStringLiteral("nom"));
    return sauf(listeContient(apres.recettes, nom), QStringLiteral("aucune recette ") + guillemets(nom) +
                                                        QStringLiteral(" (") +
                                                        apres.recettes.join(QStringLiteral(" ; ")) + u')');
}

Detail recetteRejouee(const VeriteProduit &, const EtatObserve &avant, const EtatObserve &apres)
{
    return sauf(avant.empreinteAction() != apres.empreinteAction(),
                QStringLiteral("la scène n'a pas bougé — recette non rejouée"));
}

Detail sceneActive(const VeriteProduit &v, const EtatObserve &, const EtatObserve &apres)
{
    const QString nom = v.p(QStringLiteral("nom"));
    return sauf(contient(apres.sceneActive, nom), QStringLiteral("scène active = ") +
                                                      guillemets(apres.sceneActive) +
                                                      QStringLiteral(", attendue ") + guillemets(nom));
}

Detail usageRealtime(const VeriteProduit &v, const EtatObserve &avant, const EtatObserve &apres)
{
    if (const Detail defaut = defautParametres(v))
        return defaut;
    const std::optional<qint64> attendu = entierDecimal(v.p(QStringLiteral("delta")));
    const qint64 d = apres.toursRealtime - avant.toursRealtime;
    return sauf(d == *attendu,
                QStringLiteral("tours realtime +") + n(d) + QStringLiteral(", attendu +") + n(*attendu));
}

Detail reserveRealtime(const VeriteProduit &, const EtatObserve &, const EtatObserve &)
{
    return QStringLiteral("genre réservé à la phase H2 (realtime)");
}

const QHash<QString, Regle> &regles()
{
    static const QHash<QString, Regle> table{
        {QStringLiteral("session_ouverte"), sessionOuverte},
        {QStringLiteral("session_fermee"), sessionFermee},
        {QStringLiteral("session_renommee"), sessionRenommee},
        {QStringLiteral("terminal_contient"), terminalContient},
        {QStringLiteral("dictee_terminal"), terminalContient},
        {QStringLiteral("fenetre_agrandie"), fenetreAgrandie},
        {QStringLiteral("plan_fenetres"), planFenetres},
        {QStringLiteral("plan_change"), planChange},
        {QStringLiteral("plan_restaure"), planRestaure},
        {QStringLiteral("fichiers_ouverte"), fichiersOuverte},
        {QStringLiteral("fichier_apercu"), fichierApercu},
        {QStringLiteral("carte_epinglee"), carteEpinglee},
        {QStringLiteral("parole"), parole},
        {QStringLiteral("etat_intact"), etatIntact},
        {QStringLiteral("aucune_action"), etatIntact},
        {QStringLiteral("mission_creee"), missionCreee},
        {QStringLiteral("mission_suspendue"), missionSuspendue},
        {QStringLiteral("mission_reprise"), missionReprise},
        {QStringLiteral("approbations_vides"), approbationsVides},
        {QStringLiteral("approbations_restent"), approbationsRestent},
        {QStringLiteral("approbation_refusee"), approbationRefusee},
        {QStringLiteral("memoire_contient"), memoireContient},
        {QStringLiteral("skill_active"), skillActive},
        {QStringLiteral("musique_pause"), ordreExact(QStringLiteral("musique:pause"))},
        {QStringLiteral("musique_reprise"), ordreExact(QStringLiteral("musique:reprise"))},
        {QStringLiteral("musique_volume"), musiqueVolume},
        {QStringLiteral("musique_volume_baisse"), musiqueVolumeBaisse},
        {QStringLiteral("theme"), theme},
        {QStringLiteral("document_cree"), documentCree},
        {QStringLiteral("document_taches"), documentTaches},
        {QStringLiteral("recette_enregistree"), recetteEnregistree},
        {QStringLiteral("recette_rejouee"), recetteRejouee},
        {QStringLiteral("scene_active"), sceneActive},
        {QStringLiteral("usage_realtime"), usageRealtime},
        {QStringLiteral("annonce_par_realtime"), reserveRealtime},
        {QStringLiteral("realtime_raccroche"), reserveRealtime},
    };
    return table;
}

} // namespace

const QSet<QString> &genresConnus()
{
    static const QSet<QString> genres = [] {
        QSet<QString> s;
        for (auto it = regles().begin(); it != regles().end(); ++it)
            s.insert(it.key());
        return s;
    }();
    return genres;
}

QString plier(const QString &texte)
{
    return Pliage::plier(texte).simplified();
}

bool contient(const QString &texte, const QString &motif)
{
    if (motif.isEmpty())
        return false;
    return plier(texte).contains(plier(motif));
}

QString extrait(const QString &texte)
{
    QString une = texte;
    une.replace(u'\n', u' ');
    une = rognerEspacesTabs(une);
    return Graphemes::tronquer(une, 120);
}

std::optional<QString> defautParametres(const VeriteProduit &verite)
{
    static const QHash<QString, QString> nombres{
        {QStringLiteral("document_taches"), QStringLiteral("n")},
        {QStringLiteral("usage_realtime"), QStringLiteral("delta")},
    };
    const auto it = nombres.constFind(verite.genre);
    if (it == nombres.constEnd() || entierDecimal(verite.p(*it)))
        return std::nullopt;
    return QStringLiteral("le genre ") + verite.genre + QStringLiteral(" attend un nombre entier dans « ") +
           *it + QStringLiteral(" »");
}

std::optional<QString> verifier(const VeriteProduit &verite, const EtatObserve &avant,
                                const EtatObserve &apres)
{
    const auto it = regles().constFind(verite.genre);
    if (it == regles().constEnd())
        return QStringLiteral("genre inconnu ") + guillemets(verite.genre);
    return (*it)(verite, avant, apres);
}

} // namespace VerificateurProduit
