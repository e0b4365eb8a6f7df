#include "headless/EtatHeadless.h"

#include "shell/Traduction.h"

QString toRaw(EtatHeadless etat)
{
    switch (etat) {
    case EtatHeadless::lancee: return QStringLiteral("lancee");
    case EtatHeadless::travaille: return QStringLiteral("travaille");
    case EtatHeadless::attendPermission: return QStringLiteral("attend_permission");
    case EtatHeadless::rend: return QStringLiteral("rend");
    case EtatHeadless::finieSucces: return QStringLiteral("finie_succes");
    case EtatHeadless::finieEchec: return QStringLiteral("finie_echec");
    case EtatHeadless::interrompue: return QStringLiteral("interrompue");
    }
    return {};
}

std::optional<EtatHeadless> etatHeadlessFromRaw(QStringView brut)
{
    for (EtatHeadless etat : EtatsHeadless::tous()) {
        if (brut == toRaw(etat))
            return etat;
    }
    return std::nullopt;
}

const QList<EtatHeadless> &EtatsHeadless::tous()
{
    static const QList<EtatHeadless> liste{EtatHeadless::lancee,      EtatHeadless::travaille,
                                           EtatHeadless::attendPermission, EtatHeadless::rend,
                                           EtatHeadless::finieSucces, EtatHeadless::finieEchec,
                                           EtatHeadless::interrompue};
    return liste;
}

QString EtatsHeadless::libelleFrancais(EtatHeadless etat)
{
    switch (etat) {
    case EtatHeadless::lancee: return QStringLiteral("lancée");
    case EtatHeadless::travaille: return QStringLiteral("travaille");
    case EtatHeadless::attendPermission: return QStringLiteral("attend une permission");
    case EtatHeadless::rend: return QStringLiteral("rend");
    case EtatHeadless::finieSucces: return QStringLiteral("finie");
    case EtatHeadless::finieEchec: return QStringLiteral("échouée");
    case EtatHeadless::interrompue: return QStringLiteral("interrompue");
    }
    return {};
}

QString EtatsHeadless::libelle(EtatHeadless etat)
{
    return L(libelleFrancais(etat));
}

bool EtatsHeadless::enVol(EtatHeadless etat)
{
    return etat == EtatHeadless::lancee || etat == EtatHeadless::travaille
           || etat == EtatHeadless::attendPermission || etat == EtatHeadless::rend;
}

QString TransitionHeadlessIllegale::description() const
{
    return QStringLiteral("Transition headless illégale : ") + toRaw(depuis) + QStringLiteral(" → ") + toRaw(vers);
}

bool MachineHeadless::autorisee(EtatHeadless depuis, EtatHeadless vers)
{
    using E = EtatHeadless;
    switch (depuis) {
    case E::lancee:
        return vers == E::travaille || vers == E::finieEchec || vers == E::interrompue;
    case E::travaille:
        return vers == E::rend || vers == E::attendPermission || vers == E::finieSucces
               || vers == E::finieEchec || vers == E::interrompue;
    case E::attendPermission:
        return vers == E::travaille || vers == E::rend || vers == E::finieEchec || vers == E::interrompue;
    case E::rend:
        return vers == E::travaille || vers == E::attendPermission || vers == E::finieSucces
               || vers == E::finieEchec || vers == E::interrompue;
    case E::finieSucces:
    case E::finieEchec:
    case E::interrompue:
        return false;
    }
    return false;
}

std::optional<EtatHeadless> MachineHeadless::cible(const EvenementHeadless &evenement)
{
    using namespace Evenements;
    if (std::holds_alternative<Demarrage>(evenement) || std::holds_alternative<Outil>(evenement)
        || std::holds_alternative<ResultatOutil>(evenement))
        return EtatHeadless::travaille;
    if (std::holds_alternative<Texte>(evenement))
        return EtatHeadless::rend;
    if (const auto *fin = std::get_if<Fin>(&evenement))
        return fin->succes ? EtatHeadless::finieSucces : EtatHeadless::finieEchec;
    return std::nullopt;
}

EtatHeadless MachineHeadless::suivant(EtatHeadless courant, const EvenementHeadless &evenement)
{
    const auto vers = cible(evenement);
    if (!vers || *vers == courant || autorisee(courant, *vers))
        return vers.value_or(courant);
    return courant;
}

bool SuiviHeadless::appliquer(const EvenementHeadless &evenement)
{
    using namespace Evenements;
    if (const auto *d = std::get_if<Demarrage>(&evenement)) {
        if (!d->sessionId.isEmpty())
            sessionId = d->sessionId;
        modele = d->modele;
    } else if (const auto *t = std::get_if<Texte>(&evenement)) {
        texte = t->texte;
    } else if (const auto *o = std::get_if<Outil>(&evenement)) {
        outils.append(o->resume.isEmpty() ? o->nom : o->nom + u' ' + o->resume);
    } else if (const auto *f = std::get_if<Fin>(&evenement)) {
        if (!f->sessionId.isEmpty())
            sessionId = f->sessionId;
        coutUSD = f->coutUSD;
        dureeMs = f->dureeMs;
        tours = f->tours;
        refus = f->refus;
        if (!f->texte.isEmpty())
            texte = f->texte;
    }
    const auto vers = MachineHeadless::cible(evenement);
    if (!vers)
        return true;
    if (*vers == etat || MachineHeadless::autorisee(etat, *vers)) {
        etat = *vers;
        return true;
    }
    return false;
}
