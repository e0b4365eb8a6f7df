#include "windows/SignesEtat.h"

#include "cards/Palette.h"

namespace SignesEtat {

Pastille pastille(FenetreEtat etat, const QColor &accent, bool paused, bool gele)
{
    Pastille p;
    p.texte = FenetreEtats::libelle(etat).toUpper();
    switch (etat) {
    case FenetreEtat::travaille:
        p.teinte = Palette::couleur(Palette::Couleur::warn);
        p.point = Point::pulsant;
        p.pointFige = paused || gele;
        break;
    case FenetreEtat::besoinDeVous:
        p.teinte = accent;
        break;
    case FenetreEtat::idle:
        p.teinte = Palette::couleur(Palette::Couleur::textMuted);
        break;
    }
    return p;
}

QColor pointVoliere(FenetreEtat etat, const QColor &accent)
{
    switch (etat) {
    case FenetreEtat::travaille:
        return Palette::couleur(Palette::Couleur::warn);
    case FenetreEtat::besoinDeVous:
        return accent;
    case FenetreEtat::idle:
        break;
    }
    return Palette::couleur(Palette::Couleur::textFaint);
}

bool comete(FenetreEtat etat)
{
    return etat == FenetreEtat::travaille;
}

} // namespace SignesEtat
