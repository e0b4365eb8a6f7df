#include "kit/guide/Brevet.h"

#include <QtGlobal>

#include <algorithm>

namespace {

constexpr const char *nomsGestes[] = {"agentOuvert",  "consigneDonnee", "regardPorte",    "etatDemande",
                                      "paletteOuverte", "webOuvert",    "plateauRange",   "vedettePosee",
                                      "carteRetournee", "plumageChange", "ecranLu",       "plateauVide",
                                      "veilleArmee"};
static_assert(std::size(nomsGestes) == GestesBrevet::nombre);

constexpr const char *nomsStatuts[] = {"aFaire", "faite", "sautee"};

template <typename E, std::size_t N>
std::optional<E> depuisNom(const char *const (&noms)[N], const QString &brut)
{
    for (std::size_t i = 0; i < N; ++i)
        if (brut == QLatin1String(noms[i]))
            return E(i);
    return std::nullopt;
}

QList<MissionBrevet> construireCatalogue()
{
    using enum VolBrevet;
    using enum GesteBrevet;
    const auto m = [](const char *id, VolBrevet vol, const char16_t *titre, const char16_t *geste,
                      const char16_t *pourquoi, const char16_t *phrase, GesteBrevet attendu) {
        return MissionBrevet{QString::fromLatin1(id),
                             vol,
                             QString::fromUtf16(titre),
                             QString::fromUtf16(geste),
                             QString::fromUtf16(pourquoi),
                             phrase ? std::optional(QString::fromUtf16(phrase)) : std::nullopt,
                             attendu};
    };
    // Key caps are written as this keyboard reads them (Ctrl, Alt).
    return {
        m("brevet-lancer", lancer, u"Lance ton premier agent",
          u"Tape ⟨ouvre un agent claude⟩ dans la barre du bas, puis ⟦↩⟧.",
          u"Un agent, c'est un vrai CLI dans un vrai terminal — pas une boîte de dialogue.", nullptr, agentOuvert),
        m("brevet-voix", lancer, u"Ouvre-en un second",
          u"Essaie le micro : maintiens ⟦Alt⟧ droit et dis-le. Le clavier marche aussi.",
          u"Rien n'écoute tant que la touche n'est pas tenue, et Échap annule tout.", u"ouvre un codex", agentOuvert),
        m("brevet-confier", lancer, u"Confie-lui du travail",
          u"Dis-le, ou tape-le. C'est le même routeur derrière les deux.",
          u"On nomme toujours sa cible : « l'agent » tout court ne désigne personne.", u"Merlin, relance les tests",
          consigneDonnee),
        m("brevet-regard", lancer, u"Va le voir", u"Dis-le — ou double-clique son titre.",
          u"La caméra se déplace au minimum : elle amène la fenêtre au regard sans défaire le rangement.",
          u"montre-moi Merlin", regardPorte),
        m("brevet-etat", lancer, u"Demande le plateau",
          u"Dis-le à n'importe quel moment — c'est la question la moins chère du cockpit.",
          u"La Volière se dit à haute voix : qui tourne, qui attend, sur quelle scène.", u"où en est le crew ?",
          etatDemande),
        m("brevet-palette", conduite, u"Ouvre la palette",
          u"Presse ⟦Ctrl+K⟧. Elle comprend exactement les mêmes phrases que la voix.",
          u"Un verbe, trois visages : la voix, ⟨harlunectl⟩ et la palette lisent la même table.", nullptr,
          paletteOuverte),
        m("brevet-web", conduite, u"Ouvre le navigateur",
          u"Tape ⟨ouvre le navigateur⟩ dans la palette, puis ⟦↩⟧.",
          u"Le navigateur est une fenêtre du plateau comme une autre — un agent peut la regarder.", nullptr,
          webOuvert),
        m("brevet-ranger", conduite, u"Range le plateau", u"Presse ⟦Ctrl+L⟧ — les fenêtres se pavent toutes seules.",
          u"Le rangement reste automatique tant que tu n'as pas déplacé la caméra toi-même.", nullptr, plateauRange),
        m("brevet-vedette", conduite, u"Mets-en un en vedette",
          u"Double-clique le titre d'un agent — ou dis ⟨mets Merlin en grand⟩.",
          u"Un plan sert quelqu'un : ferme la vedette et la scène rend la main au rangement auto.", nullptr,
          vedettePosee),
        m("brevet-verso", conduite, u"Retourne sa carte", u"Maintiens ⟦F⟧ — ou clique le coin de la carte.",
          u"Le verso est un résumé vivant, écrit sur ta machine. Zéro token, zéro envoi.", nullptr, carteRetournee),
        m("brevet-plumage", conduite, u"Change de plumage", u"Dis-le, ou choisis dans les réglages.",
          u"Un thème n'est pas un fond d'écran : fond, cartes, liserés, accent, et les seize couleurs du terminal.",
          u"passe le thème en chasse de nuit", plumageChange),
        m("brevet-ecran", nuit, u"Lis son écran",
          u"Dis-le. Rien à autoriser ici : le cockpit lit le terminal de l'agent qu'il a lui-même ouvert.",
          u"Chaque permission arrive à la première mission qui s'en sert, jamais en mur au départ.",
          u"lis l'écran de Merlin", ecranLu),
        m("brevet-fermer", nuit, u"Ferme la volerie",
          u"Dis-le, ou tape ⟨ferme tout⟩. ⟨ferme tout sauf Merlin⟩ épargne qui tu nommes.",
          u"Une seule fermeture en masse dans le produit — et elle range le plateau qu'on vient de bâtir.",
          u"ferme tout", plateauVide),
        m("brevet-dormir", nuit, u"Va dormir", u"Dis-le en partant.",
          u"La veilleuse prépare et n'envoie jamais. Tout ce qui écoute est OFF tant que tu ne l'armes pas.",
          u"va dormir", veilleArmee),
    };
}

} // namespace

namespace GestesBrevet {

QString toRaw(GesteBrevet g) { return QLatin1String(nomsGestes[int(g)]); }

std::optional<GesteBrevet> fromRaw(const QString &brut) { return depuisNom<GesteBrevet>(nomsGestes, brut); }

} // namespace GestesBrevet

namespace VolsBrevet {

std::optional<VolBrevet> depuis(int brut)
{
    return brut >= 0 && brut <= 2 ? std::optional(VolBrevet(brut)) : std::nullopt;
}

QString titre(VolBrevet v)
{
    switch (v) {
    case VolBrevet::lancer: return QStringLiteral(u"Vol 1 · le lancer");
    case VolBrevet::conduite: return QStringLiteral(u"Vol 2 · la conduite");
    case VolBrevet::nuit: return QStringLiteral(u"Vol 3 · la nuit");
    }
    return {};
}

} // namespace VolsBrevet

namespace StatutsMission {

QString toRaw(StatutMission s) { return QLatin1String(nomsStatuts[int(s)]); }

std::optional<StatutMission> fromRaw(const QString &brut) { return depuisNom<StatutMission>(nomsStatuts, brut); }

} // namespace StatutsMission

namespace GradesBrevet {

std::optional<GradeBrevet> depuis(int brut)
{
    switch (brut) {
    case 0: return GradeBrevet::apprenti;
    case 5: return GradeBrevet::harlune;
    case 11: return GradeBrevet::grandHarlune;
    default: return std::nullopt;
    }
}

QString nom(GradeBrevet g)
{
    switch (g) {
    case GradeBrevet::apprenti: return QStringLiteral("Apprenti");
    case GradeBrevet::harlune: return QStringLiteral("Harlune");
    case GradeBrevet::grandHarlune: return QStringLiteral("Grand harlune");
    }
    return {};
}

GradeBrevet pour(int plumes)
{
    for (GradeBrevet g : {GradeBrevet::grandHarlune, GradeBrevet::harlune})
        if (int(g) <= plumes)
            return g;
    return GradeBrevet::apprenti;
}

} // namespace GradesBrevet

namespace CatalogueBrevet {

const QList<MissionBrevet> &missions()
{
    static const QList<MissionBrevet> catalogue = construireCatalogue();
    return catalogue;
}

QList<MissionBrevet> missions(VolBrevet vol)
{
    QList<MissionBrevet> du;
    for (const MissionBrevet &m : missions())
        if (m.vol == vol)
            du.append(m);
    return du;
}

} // namespace CatalogueBrevet

EtatBrevet::EtatBrevet(std::optional<QList<StatutMission>> statuts_, int serie_, int meilleureSerie_,
                       std::optional<QDateTime> debut_, std::optional<QDateTime> fin_)
    : statuts(statuts_ ? *statuts_
                       : QList<StatutMission>(CatalogueBrevet::missions().size(), StatutMission::aFaire)),
      serie(serie_), meilleureSerie(meilleureSerie_), debut(std::move(debut_)), fin(std::move(fin_))
{
}

int EtatBrevet::plumes() const { return int(statuts.count(StatutMission::faite)); }

std::optional<int> EtatBrevet::indexCourant() const
{
    const qsizetype i = statuts.indexOf(StatutMission::aFaire);
    return i < 0 ? std::nullopt : std::optional(int(i));
}

std::optional<MissionBrevet> EtatBrevet::courante() const
{
    const auto i = indexCourant();
    if (!i || *i >= CatalogueBrevet::missions().size())
        return std::nullopt;
    return CatalogueBrevet::missions().at(*i);
}

bool EtatBrevet::termine() const { return !statuts.contains(StatutMission::aFaire); }

double EtatBrevet::duree(const QDateTime &maintenant) const
{
    if (!debut)
        return 0;
    const QDateTime bout = !termine() ? maintenant : fin.value_or(maintenant);
    return std::max(0.0, double(debut->msecsTo(bout)) / 1000.0);
}

QString EtatBrevet::dureeTexte(const QDateTime &maintenant) const
{
    const auto secondes = qint64(duree(maintenant));
    return QStringLiteral("%1:%2").arg(secondes / 60).arg(secondes % 60, 2, 10, QLatin1Char('0'));
}

namespace BrevetTransitions {

EtatBrevet observer(const EtatBrevet &etat, GesteBrevet geste, const QDateTime &maintenant)
{
    const QList<MissionBrevet> &catalogue = CatalogueBrevet::missions();
    const qsizetype n = std::min(catalogue.size(), etat.statuts.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (catalogue[i].attendu != geste || etat.statuts[i] != StatutMission::aFaire)
            continue;
        EtatBrevet suivant = etat;
        suivant.statuts[i] = StatutMission::faite;
        suivant.serie += 1;
        suivant.meilleureSerie = std::max(suivant.meilleureSerie, suivant.serie);
        if (!suivant.debut)
            suivant.debut = maintenant;
        suivant.fin = maintenant;
        return suivant;
    }
    return etat;
}

EtatBrevet sauter(const EtatBrevet &etat)
{
    const auto i = etat.indexCourant();
    if (!i)
        return etat;
    EtatBrevet suivant = etat;
    suivant.statuts[*i] = StatutMission::sautee;
    suivant.serie = 0;
    return suivant;
}

EtatBrevet quitter(const EtatBrevet &etat)
{
    EtatBrevet suivant = etat;
    for (StatutMission &s : suivant.statuts)
        if (s == StatutMission::aFaire)
            s = StatutMission::sautee;
    suivant.serie = 0;
    return suivant;
}

QString mot(const EtatBrevet &etat)
{
    const int p = etat.plumes();
    const auto n = CatalogueBrevet::missions().size();
    if (p == n)
        return QStringLiteral(u"Quatorze gestes, un plateau tenu. Le reste s'apprendra en volant.");
    if (p == 0)
        return QStringLiteral(
            u"Rien de gagné cette fois — le brevet se rejoue quand tu veux, Ctrl+/ puis « Parler au cockpit ».");
    return QStringLiteral(u"%1 gestes sur %2. Les autres t'attendent dans le guide — Ctrl+/, première fiche.")
        .arg(p)
        .arg(n);
}

} // namespace BrevetTransitions

namespace DrapeauBrevet {

std::optional<bool> lire(const std::optional<QByteArray> &valeur)
{
    if (!valeur)
        return std::nullopt;
    return *valeur == "1" || valeur->toLower() == "true";
}

std::optional<bool> depuisEnvironnement()
{
    if (!qEnvironmentVariableIsSet("WX_BREVET"))
        return std::nullopt;
    return lire(qgetenv("WX_BREVET"));
}

} // namespace DrapeauBrevet
