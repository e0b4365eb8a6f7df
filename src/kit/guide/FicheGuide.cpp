#include "kit/guide/FicheGuide.h"

namespace {

template <typename E>
std::optional<E> depuisBrut(const QList<E> &tous, const QString &brut)
{
    for (E e : tous)
        if (toRaw(e) == brut)
            return e;
    return std::nullopt;
}

} // namespace

QString toRaw(GenreFiche genre)
{
    switch (genre) {
    case GenreFiche::parcours: return QStringLiteral("parcours");
    case GenreFiche::commande: return QStringLiteral("commande");
    case GenreFiche::concept_: return QStringLiteral("concept");
    case GenreFiche::depannage: return QStringLiteral("depannage");
    }
    return {};
}

QString toRaw(PublicFiche public_)
{
    switch (public_) {
    case PublicFiche::premierLancement: return QStringLiteral("premierLancement");
    case PublicFiche::debutant: return QStringLiteral("debutant");
    case PublicFiche::intermediaire: return QStringLiteral("intermediaire");
    case PublicFiche::aguerri: return QStringLiteral("aguerri");
    }
    return {};
}

QString toRaw(ConditionFiche condition)
{
    switch (condition) {
    case ConditionFiche::plateauVide: return QStringLiteral("plateauVide");
    case ConditionFiche::unAgentOuvert: return QStringLiteral("unAgentOuvert");
    case ConditionFiche::unNavigateurOuvert: return QStringLiteral("unNavigateurOuvert");
    case ConditionFiche::uneMissionOuverte: return QStringLiteral("uneMissionOuverte");
    case ConditionFiche::unChatOuvert: return QStringLiteral("unChatOuvert");
    case ConditionFiche::voixPrete: return QStringLiteral("voixPrete");
    case ConditionFiche::dessinEnCours: return QStringLiteral("dessinEnCours");
    }
    return {};
}

QString toRaw(SectionGuide section)
{
    switch (section) {
    case SectionGuide::demarrer: return QStringLiteral("demarrer");
    case SectionGuide::essentiels: return QStringLiteral("essentiels");
    case SectionGuide::agents: return QStringLiteral("agents");
    case SectionGuide::conversation: return QStringLiteral("conversation");
    case SectionGuide::navigateur: return QStringLiteral("navigateur");
    case SectionGuide::plateau: return QStringLiteral("plateau");
    case SectionGuide::vue: return QStringLiteral("vue");
    case SectionGuide::memoire: return QStringLiteral("memoire");
    case SectionGuide::depannage: return QStringLiteral("depannage");
    }
    return {};
}

const QList<GenreFiche> &tousLesGenres()
{
    static const QList<GenreFiche> l{GenreFiche::parcours, GenreFiche::commande, GenreFiche::concept_,
                                     GenreFiche::depannage};
    return l;
}

const QList<PublicFiche> &tousLesPublics()
{
    static const QList<PublicFiche> l{PublicFiche::premierLancement, PublicFiche::debutant,
                                      PublicFiche::intermediaire, PublicFiche::aguerri};
    return l;
}

const QList<ConditionFiche> &toutesLesConditions()
{
    static const QList<ConditionFiche> l{ConditionFiche::plateauVide,        ConditionFiche::unAgentOuvert,
                                         ConditionFiche::unNavigateurOuvert, ConditionFiche::uneMissionOuverte,
                                         ConditionFiche::unChatOuvert,       ConditionFiche::voixPrete,
                                         ConditionFiche::dessinEnCours};
    return l;
}

const QList<SectionGuide> &toutesLesSections()
{
    static const QList<SectionGuide> l{SectionGuide::demarrer,   SectionGuide::essentiels,
                                       SectionGuide::agents,     SectionGuide::conversation,
                                       SectionGuide::navigateur, SectionGuide::plateau,
                                       SectionGuide::vue,        SectionGuide::memoire,
                                       SectionGuide::depannage};
    return l;
}

std::optional<GenreFiche> genreFicheFromRaw(const QString &brut) { return depuisBrut(tousLesGenres(), brut); }
std::optional<PublicFiche> publicFicheFromRaw(const QString &brut) { return depuisBrut(tousLesPublics(), brut); }
std::optional<ConditionFiche> conditionFicheFromRaw(const QString &brut)
{
    return depuisBrut(toutesLesConditions(), brut);
}
std::optional<SectionGuide> sectionGuideFromRaw(const QString &brut) { return depuisBrut(toutesLesSections(), brut); }

QString etiquette(GenreFiche genre)
{
    switch (genre) {
    case GenreFiche::parcours: return QStringLiteral("PARCOURS");
    case GenreFiche::commande: return QStringLiteral("COMMANDE");
    case GenreFiche::concept_: return QStringLiteral("CONCEPT");
    case GenreFiche::depannage: return QStringLiteral("DÉPANNAGE");
    }
    return {};
}

QString prefixe(GenreFiche genre) { return toRaw(genre); }

int niveau(PublicFiche public_) { return int(public_); }

QString titre(SectionGuide section)
{
    switch (section) {
    case SectionGuide::demarrer: return QStringLiteral("Démarrer");
    case SectionGuide::essentiels: return QStringLiteral("L'essentiel");
    case SectionGuide::agents: return QStringLiteral("Les agents");
    case SectionGuide::conversation: return QStringLiteral("La conversation");
    case SectionGuide::navigateur: return QStringLiteral("Le navigateur");
    case SectionGuide::plateau: return QStringLiteral("Le plateau");
    case SectionGuide::vue: return QStringLiteral("La vue");
    case SectionGuide::memoire: return QStringLiteral("La mémoire");
    case SectionGuide::depannage: return QStringLiteral("Quand ça coince");
    }
    return {};
}

int ordre(SectionGuide section) { return int(section); }

EtapeGuide::EtapeGuide(const QString &titre, const QString &detail)
    : titre(titre.trimmed()), detail(detail.trimmed())
{
}

PhraseGuide::PhraseGuide(const QString &texte, std::optional<QString> variante)
    : texte(texte.trimmed()), variante(std::move(variante))
{
}
