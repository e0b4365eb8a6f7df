#include "intents/Intents.h"

#include "kit/texte/Graphemes.h"
#include "voice/ParoleReelle.h"

namespace Intents {

// The parsers in a fixed order, the first answer wins. The order is the grammar's main
// decision: "va dormir" is a sleep order before a journey, "retourne les fenêtres" a window
// order before one.
Resultat ade(const QString &ordre, const QStringList &sessions, const QStringList &scenes,
             const QStringList &hotes, const QStringList &fichiers)
{
    if (ordre.size() > longueurMax)
        return std::nullopt;
    const QString brut = ParoleReelle::homophonesCuits(ParoleReelle::sansDisfluences(ordre));
    const QString texte = plier(brut);
    if (texte.isEmpty())
        return std::nullopt;

    if (auto r = adeTerminaux(texte, brut, sessions, hotes))
        return r;
    if (auto r = adeFichiers(texte, brut, sessions, fichiers))
        return r;
    if (auto r = adeIndicatifs(texte, brut))
        return r;
    if (auto r = adePlans(texte))
        return r;
    if (auto r = adeAmbiance(texte, brut))
        return r;
    if (auto r = adeTheme(texte, brut))
        return r;
    if (auto r = adeMusique(texte))
        return r;
    if (auto r = adeResume(texte, sessions))
        return r;
    if (formesDormir().contains(texte))
        return IntentADE::AllerDormir{};
    if (auto r = adeRevueNavigateur(texte, brut))
        return r;
    if (auto r = adeRecettes(texte, brut))
        return r;
    if (auto r = adeSceneNeuve(texte, brut, hotes))
        return r;
    if (auto r = adeScenes(texte, scenes))
        return r;
    if (auto r = adeDocumentNomme(texte, brut))
        return r;
    if (auto r = adeTaches(texte, brut))
        return r;
    if (auto r = adeFenetres(texte, brut))
        return r;

    // A journey on the canvas that nothing above took belongs to the canvas navigation.
    for (const QString &voyage : verbesVoyage()) {
        if (texte.startsWith(voyage))
            return std::nullopt;
    }

    if (auto r = adeJournal(texte))
        return r;
    if (auto r = adeIssues(texte))
        return r;
    if (auto r = adeEtat(texte))
        return r;
    if (auto r = adeJobs(texte, brut))
        return r;
    if (auto r = adeMissions(texte, brut))
        return r;
    if (const auto refus = refusMotive(brut))
        return IntentADE::RefuserAvecRaison{refus->first, refus->second};
    if (const auto regle = regleApprobation(brut))
        return IntentADE::ApprobationLot{*regle};
    if (auto r = adeMemoire(texte, brut))
        return r;
    if (auto r = adeQuotas(texte))
        return r;
    if (adeEstVeille(texte))
        return IntentADE::RaconterVeille{};
    return adeVedetteNommee(texte, sessions);
}

bool estConsigneLocale(const QString &texte, const QStringList &sessions, const QStringList &scenes)
{
    const QString t = texte.trimmed();
    if (Graphemes::compter(t) < 2)
        return false;
    return ade(t, sessions, scenes, {}, {}).has_value();
}

std::optional<QString> verbeDeTete(const QString &texte)
{
    const QStringList lesMots = plier(texte).split(u' ', Qt::SkipEmptyParts);
    if (lesMots.isEmpty())
        return std::nullopt;
    static const QSet<QString> verbes = [] {
        QSet<QString> s(verbesOuvrirTerminal().begin(), verbesOuvrirTerminal().end());
        s.unite(QSet<QString>(verbesFermerTerminal().begin(), verbesFermerTerminal().end()));
        for (const char *v : {"mets", "met", "passe", "organise", "agrandis", "envoie", "ajoute", "cree",
                              "coupe", "remets", "va", "affiche", "montre"})
            s.insert(QLatin1String(v));
        return s;
    }();
    if (verbes.contains(lesMots.first()))
        return lesMots.first();
    return std::nullopt;
}

} // namespace Intents
