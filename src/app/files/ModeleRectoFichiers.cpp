#include "files/ModeleRectoFichiers.h"

#include "aviary/ApercuFichier.h"
#include "aviary/ModeleApercuFichier.h"
#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "files/FenetreFichiers.h"
#include "files/RangeesFichiers.h"
#include "files/SelectionFichiers.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

ModeleRectoFichiers::ModeleRectoFichiers(QObject *parent) : ModeleSurFichiers(parent)
{
    // The followed agent may change with the rest.
    connect(this, &ModeleRectoFichiers::change, this, &ModeleRectoFichiers::accentChanged);
    connect(&PaletteVue::instance(), &PaletteVue::change, this, &ModeleRectoFichiers::accentChanged);
}

void ModeleRectoFichiers::suivre(FichiersStore &store)
{
    for (auto signal :
         {&FichiersStore::verrouChanged, &FichiersStore::dernierAfficheChanged, &FichiersStore::ongletChanged,
          &FichiersStore::arbreChanged, &FichiersStore::yeuxChanged, &FichiersStore::selectionChanged,
          &FichiersStore::contenuChanged, &FichiersStore::apercuVisibleChanged,
          &FichiersStore::depliesChanged, &FichiersStore::disqueChanged})
        connect(&store, signal, this, &ModeleRectoFichiers::change);
    m_cheminApercu = store.contenu() ? store.selection() : std::nullopt;
    connect(&store, &FichiersStore::contenuChanged, this, [this, s = &store] {
        const std::optional<QString> selection = s->contenu() ? s->selection() : std::nullopt;
        if (selection && selection == m_cheminApercu)
            emit apercuRecharge();
        m_cheminApercu = selection;
    });
}

QString ModeleRectoFichiers::agentNom() const
{
    const auto a = m_app ? FenetreFichiers::agentFichiers(*m_app) : std::nullopt;
    return a ? a->nom : L(QStringLiteral("aucun agent"));
}

QString ModeleRectoFichiers::agentSymbole() const
{
    const auto a = m_app ? FenetreFichiers::agentFichiers(*m_app) : std::nullopt;
    return a && !a->symbole.isEmpty() ? a->symbole : QStringLiteral("questionmark");
}

QColor ModeleRectoFichiers::accent() const
{
    const auto a = m_app ? FenetreFichiers::agentFichiers(*m_app) : std::nullopt;
    return a && a->teinte.isValid() ? a->teinte : Palette::couleur(Palette::Couleur::orchestrator);
}

bool ModeleRectoFichiers::verrouille() const
{
    return m_app && m_app->fichiers().verrou().has_value();
}

QVariantList ModeleRectoFichiers::agents() const
{
    QVariantList l;
    if (!m_app)
        return l;
    for (const AgentFichiers &a : FenetreFichiers::agentsFichiers(*m_app))
        l << QVariantMap{{"id", a.id}, {"nom", a.nom}, {"symbole", a.symbole}};
    return l;
}

QString ModeleRectoFichiers::chapeau() const
{
    if (!m_app)
        return {};
    const auto a = FenetreFichiers::agentFichiers(*m_app);
    const FichiersStore &s = m_app->fichiers();
    return ChapeauFichiers::texte(s.arbre(), a ? a->debut : std::nullopt, m_app->horloge().maintenant(),
                                  s.yeux().size());
}

QVariantList ModeleRectoFichiers::onglets() const
{
    QVariantList l;
    if (!m_app)
        return l;
    const auto a = FenetreFichiers::agentFichiers(*m_app);
    const FichiersStore &s = m_app->fichiers();
    for (OngletFichiers o : OngletsFichiers::disponibles(a ? std::optional(a->nature) : std::nullopt,
                                                         LectureArbre::aDesTours(s.arbre())))
        l << QVariantMap{
            {"cle", toRaw(o)}, {"libelle", libelle(o)}, {"aide", aide(o)}, {"choisi", o == s.onglet()}};
    return l;
}

QVariantList ModeleRectoFichiers::rangees() const
{
    QVariantList l;
    if (!m_app)
        return l;
    const auto a = FenetreFichiers::agentFichiers(*m_app);
    static const char *const genres[] = {"titre", "noeud", "disque", "vide"};
    for (const RangeeFichier &r :
         RangeesFichiers::pour(m_app->fichiers(), a ? std::optional(a->nature) : std::nullopt)) {
        const NatureApercu n = ApercuFichier::nature(r.chemin);
        l << QVariantMap{{"genre", QString::fromLatin1(genres[int(r.genre)])},
                         {"texte", r.texte},
                         {"aide", r.aide},
                         {"compte", qlonglong(r.compte)},
                         {"chemin", r.chemin},
                         {"dossier", r.dossier},
                         {"deplie", r.deplie},
                         {"profondeur", r.profondeur},
                         {"choisi", r.choisi},
                         {"glyphe", NatureApercuVue::glyphe(n)},
                         {"teinte", NatureApercuVue::teinte(n)},
                         {"oeil", r.oeil.has_value()},
                         {"explication", r.oeil ? r.oeil->explication() : QString()},
                         {"neuf", r.nature == NatureTouche::cree},
                         {"marques", RangeesFichiers::marques(r)}};
    }
    return l;
}

bool ModeleRectoFichiers::inspecteur() const
{
    return m_app && m_app->fichiers().apercuVisible() && m_app->fichiers().selection();
}

QString ModeleRectoFichiers::selection() const
{
    return m_app ? m_app->fichiers().selectionTexte() : QString();
}

QVariant ModeleRectoFichiers::contenu() const
{
    if (!m_app || !m_app->fichiers().contenu())
        return {};
    return ModeleApercuFichier::enVariant(*m_app->fichiers().contenu());
}

double ModeleRectoFichiers::largeurArbre(double largeurFenetre)
{
    return largeurFenetre < 560 ? largeurFenetre : std::min(0.4 * largeurFenetre, 260.0);
}

void ModeleRectoFichiers::choisirAgent(const QString &id)
{
    if (!m_app)
        return;
    m_app->fichiers().setVerrou(id);
    m_app->fichiers().setDernierAffiche(id);
    FenetreFichiers::rafraichirFichiers(*m_app, true);
}

void ModeleRectoFichiers::suivreLeRegard()
{
    if (m_app)
        m_app->fichiers().setVerrou(std::nullopt);
}

void ModeleRectoFichiers::basculerVerrou()
{
    if (m_app)
        FenetreFichiers::basculerVerrouFichiers(*m_app);
}

void ModeleRectoFichiers::choisirOnglet(const QString &cle)
{
    if (const auto o = ongletFichiersFromRaw(cle); m_app && o)
        SelectionFichiers::choisirOngletFichiers(*m_app, *o);
}

void ModeleRectoFichiers::toucher(const QString &chemin, bool dossier)
{
    if (!m_app)
        return;
    if (dossier)
        SelectionFichiers::basculerDossierFichiers(*m_app, chemin);
    else
        SelectionFichiers::selectionnerFichier(*m_app, chemin);
}

void ModeleRectoFichiers::epingler()
{
    if (m_app)
        SelectionFichiers::epinglerApercuFichier(*m_app);
}

void ModeleRectoFichiers::ouvrir()
{
    if (m_app && m_app->fichiers().selection())
        ModeleSurFichiers::ouvrir(*m_app, *m_app->fichiers().selection());
}

void ModeleRectoFichiers::copierChemin()
{
    if (m_app && m_app->fichiers().selection())
        ModeleSurFichiers::copierChemin(*m_app, *m_app->fichiers().selection());
}
