#include "settings/NommagePorte.h"

#include "platform/UserDefaults.h"
#include "settings/RosterNoms.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "voice/VocabulaireVoix.h"

namespace NommagePorte {

ReponsePorte appliquer(AppState &app, const QStringList &noms)
{
    const RosterNoms::MotsReserves reserves = RosterNoms::motsReserves();
    const RosterNoms::Tri tri = RosterNoms::trier(noms, reserves.lanceurs, reserves.modeles);
    QStringList messages;
    for (const RosterNoms::NomRefuse &r : tri.refuses)
        messages << RosterNoms::message(r);
    if (tri.retenus.isEmpty() && !tri.refuses.isEmpty())
        return ReponsePorte::echec(messages.join(u' ') + u' ' + L(QStringLiteral("Le roster n'a pas bougé.")));

    RosterNoms::enregistrer(tri.retenus);
    VocabulaireVoix::refreshVoiceVocabulary(app);
    const QStringList effectif = RosterNoms::effectif();
    QString phrase = tri.retenus.isEmpty()
                         ? L(QStringLiteral("Retour aux indicatifs d'origine : ")) +
                               effectif.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral("…")
                         : Lf(QStringLiteral("Les prochains agents s'appelleront %@."), effectif.join(QStringLiteral(", ")));
    if (!messages.isEmpty())
        phrase += u' ' + messages.join(u' ');
    app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Porte — indicatifs : %@"), effectif.join(QStringLiteral(", "))));

    // The names hold for this run; the disk refused them for the next ones, until it takes them.
    if (UserDefaults::enAttente()) {
        app.addHistory(QStringLiteral("✕"),
                       Lf(QStringLiteral("Porte — indicatifs pas encore enregistrés : %@"),
                          effectif.join(QStringLiteral(", "))));
        return ReponsePorte::echec(
            phrase + u' ' +
            L(QStringLiteral(
                "Ils n'ont pas pu être écrits sur le disque : ils valent pour cette session et seront "
                "enregistrés dès que possible.")));
    }
    PorteJSON::Tableau nomsJSON, refusesJSON;
    for (const QString &n : effectif)
        nomsJSON.push_back(PorteJSON::texte(n));
    for (const RosterNoms::NomRefuse &r : tri.refuses)
        refusesJSON.push_back(PorteJSON::texte(r.nom));
    return ReponsePorte::succes(phrase, PorteJSON::objet({
                                            {QStringLiteral("noms"), PorteJSON::tableau(std::move(nomsJSON))},
                                            {QStringLiteral("usine"), PorteJSON::booleen(tri.retenus.isEmpty())},
                                            {QStringLiteral("refuses"), PorteJSON::tableau(std::move(refusesJSON))},
                                        }));
}

} // namespace NommagePorte
