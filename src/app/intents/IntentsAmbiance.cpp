#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"
#include "intents/Resolve.h"
#include "kit/guide/Ambiance.h"

#include <algorithm>

namespace Intents {

using namespace outils;

Resultat adeAmbiance(const QString &texte, const QString &brut)
{
    if (Ambiance::demandeEpinglage(brut))
        return IntentADE::EpinglerMusiqueAmbiance{};
    if (Ambiance::demandeDeSortie(brut))
        return IntentADE::QuitterAmbiance{};
    if (!unMotParmi(ensemble(texte), {u"ambiance", u"ambiances", u"mode"}))
        return std::nullopt;
    if (const auto ambiance = Ambiance::resoudre(brut))
        return IntentADE::ChoisirAmbiance{ambiance->id};
    return std::nullopt;
}

Resultat adeTheme(const QString &texte, const QString &brut)
{
    if (!unMotParmi(ensemble(texte), {u"theme", u"themes"}))
        return std::nullopt;
    QString nom = corpsApresMots(brut, {"theme", "themes", "thème", "thèmes"}).trimmed();
    auto couper = [&](std::initializer_list<QStringView> prefixes) {
        const QString plie = sansAccents(nom);
        for (QStringView p : prefixes) {
            if (plie.startsWith(p)) {
                nom = nom.mid(p.size()).trimmed();
                return;
            }
        }
    };
    couper({u"en ", u"a ", u"sur ", u"to ", u"in "});
    couper({u"le ", u"la ", u"les ", u"the "});
    nom = rogner(nom, u" .,;:!?");
    if (nom.isEmpty() || nombreMots(nom) > 3)
        return std::nullopt;
    return IntentADE::ChoisirTheme{nom};
}

Resultat adeMusique(const QString &texte)
{
    if (!contientUn(texte, {u"musique", u"music", u"le son", u"du son", u"volume", u"la zik", u"le morceau"}))
        return std::nullopt;
    const QSet<QString> lesMots = ensemble(texte);
    const bool plusFort = unMotParmi(lesMots, {u"monte", u"montes", u"augmente", u"pousse", u"up"}) ||
                          texte.contains(u"plus fort");
    const bool moinsFort = unMotParmi(lesMots, {u"baisse", u"baisses", u"reduis", u"diminue", u"down"}) ||
                           texte.contains(u"moins fort");
    const bool regler = unMotParmi(lesMots, {u"mets", u"met", u"passe", u"set"}) &&
                        (texte.contains(u"volume") || texte.contains(u"son"));
    if (plusFort || moinsFort || regler) {
        std::optional<qint64> niveau = premierEntier(texte);
        if (niveau)
            niveau = std::clamp<qint64>(*niveau, 0, 100);
        else if (plusFort)
            niveau = 100;
        else if (moinsFort)
            niveau = 30;
        else
            return std::nullopt;
        return IntentADE::Musique{{CommandeMusique::Volume{int(*niveau)}}};
    }
    if (unMotParmi(lesMots, {u"coupe", u"couper", u"coupes", u"arrete", u"arretes", u"arreter", u"stoppe",
                             u"stop", u"pause", u"eteins", u"mute", u"silence"}))
        return IntentADE::Musique{{CommandeMusique::Pause{}}};
    if (unMotParmi(lesMots, {u"remets", u"reprends", u"relance", u"rallume", u"redemarre", u"unmute",
                             u"resume", u"play"}))
        return IntentADE::Musique{{CommandeMusique::Reprise{}}};
    return std::nullopt;
}

std::optional<qint64> premierEntier(const QString &texte)
{
    if (const auto n = Resolve::firstInt(texte))
        return n;
    static const QHash<QString, qint64> nombres{
        {"une", 1},     {"un", 1},     {"deux", 2},    {"trois", 3},   {"quatre", 4},   {"cinq", 5},
        {"six", 6},     {"sept", 7},   {"huit", 8},    {"neuf", 9},    {"dix", 10},     {"douze", 12},
        {"quinze", 15}, {"vingt", 20}, {"trente", 30}, {"one", 1},     {"two", 2},      {"three", 3},
        {"four", 4},    {"five", 5},   {"ten", 10},    {"twelve", 12}, {"fifteen", 15}, {"thirty", 30},
    };
    for (const QString &mot : mots(texte)) {
        if (const auto it = nombres.constFind(mot); it != nombres.constEnd())
            return *it;
    }
    return std::nullopt;
}

} // namespace Intents
