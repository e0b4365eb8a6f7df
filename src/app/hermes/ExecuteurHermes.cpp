#include "hermes/ExecuteurHermes.h"

#include "brains/CLIRunner.h"
#include "files/AdaptateurHermes.h"
#include "hermes/ClientGatewayHermes.h"
#include "hermes/TunnelHermesVivant.h"
#include "kit/hermes/CommandeHermes.h"
#include "kit/hermes/MetaHermes.h"
#include "kit/hermes/RequeteGateway.h"
#include "kit/ssh/CommandeSSH.h"
#include "terminals/EnvTerminal.h"

#include <QPointer>
#include <QStringDecoder>

QString toRaw(CheminHermes chemin)
{
    return chemin == CheminHermes::gateway ? QStringLiteral("gateway") : QStringLiteral("ssh");
}

namespace ExecuteurHermes {

namespace {

constexpr int connexion = 10;

BilanHermes injoignable(const QString &hote)
{
    return BilanHermes{.echec = EchecHermes::Injoignable{hote}};
}

QCoro::Task<BilanHermes> tourCorps(const HoteSSH &hote, const QString &corps)
{
    const auto arguments = CommandeSSH::argumentsCorpsHermes(hote, corps, connexion);
    if (!arguments)
        co_return injoignable(hote.nom);
    co_return co_await tour(*arguments, hote.nom);
}

} // namespace

BilanHermes bilan(const QString &stdoutTexte, int32_t codeSSH, bool aExpire, const QString &hote)
{
    if (aExpire)
        return BilanHermes{.echec = EchecHermes::TropLong{}};
    const MetaHermes::Lecture l = MetaHermes::lire(stdoutTexte);
    if (codeSSH == 255 || !l.aSentinelle || !l.ec)
        return injoignable(hote);
    if (*l.ec == 0)
        return BilanHermes{.texte = l.texte, .sid = l.sid};
    if (*l.ec == 127)
        return BilanHermes{.echec = EchecHermes::BinaireAbsent{l.err}};
    if (l.texte.contains(MetaHermes::refusDeSession))
        return BilanHermes{.echec = EchecHermes::SessionAbsente{}};
    return BilanHermes{.sid = l.sid, .echec = EchecHermes::Hermes{*l.ec, l.texte.isEmpty() ? l.err : l.texte}};
}

QCoro::Task<BilanHermes> tour(QStringList arguments, QString hote)
{
    const auto r = co_await CLIRunner::run(CommandeSSH::binaire, arguments, EnvTerminal::environnementProcessus(),
                                           delaiSSH);
    if (!r)
        co_return injoignable(hote);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString sortie = utf8.decode(r->stdoutData);
    co_return bilan(sortie, r->parSignal ? -1 : r->exitCode, r->timedOut, hote);
}

QCoro::Task<BilanHermes> demander(HoteSSH hote, QString texte, QString conversation)
{
    const auto tourNomme = [&]() -> QCoro::Task<BilanHermes> {
        const auto arguments = CommandeSSH::argumentsHermes(hote, texte, conversation, connexion);
        if (!arguments)
            co_return injoignable(hote.nom);
        co_return co_await tour(*arguments, hote.nom);
    };
    BilanHermes premier = co_await tourNomme();
    if (premier.echec != EchecHermes::Echec(EchecHermes::SessionAbsente{}))
        co_return premier;
    const auto bapteme =
        CommandeSSH::argumentsBaptemeHermes(hote, QStringLiteral("Bonjour."), conversation, connexion);
    if (!bapteme)
        co_return injoignable(hote.nom);
    const BilanHermes cree = co_await tour(*bapteme, hote.nom);
    if (cree.echec)
        co_return cree;
    co_return co_await tourNomme();
}

QCoro::Task<std::optional<QString>> nommerLeFil(HoteSSH hote, QString sid)
{
    const BilanHermes b = co_await tourCorps(hote, CommandeHermes::nommerParHermes(sid));
    const QString titre = b.texte.trimmed();
    if (b.echec || titre.isEmpty())
        co_return std::nullopt;
    co_return titre;
}

QCoro::Task<BilanHermes> demanderPrefere(HoteSSH hote, QString texte, std::optional<QString> sessionId,
                                         std::optional<QString> conversation, SurEvenement surEvenement,
                                         SurBascule surBascule, StoreTunnels &tunnels, Horloge &horloge)
{
    auto basculer = [&](const BasculeHermes::Bascule &b) {
        if (surBascule)
            surBascule(b);
    };
    auto ligneDeCommande = [&]() -> QCoro::Task<BilanHermes> {
        if (sessionId && !sessionId->isEmpty())
            co_return co_await tourCorps(hote, CommandeHermes::reprendreParId(texte, *sessionId));
        if (conversation)
            co_return co_await demander(hote, texte, *conversation);
        co_return co_await tourCorps(hote, CommandeHermes::ouvrirFilNeuf(texte));
    };

    if (!sessionId) {
        basculer(BasculeHermes::OuvertureEnCLI{conversation});
        co_return co_await ligneDeCommande();
    }

    const auto adresse = co_await tunnels.pour(hote).monter();
    if (!adresse) {
        basculer(BasculeHermes::GatewayIndisponible{adresse.error(), hote.nom});
        co_return co_await ligneDeCommande();
    }

    QString reponse;
    QList<EvenementGateway::Evenement> outils;
    std::optional<QString> sidAppris;
    bool outilVu = false, feuVertVu = false;
    // A named function, not a temporary of the co_await below: GCC 12 may destroy those twice.
    const ClientGatewayHermes::SurEvenement recevoir = [&](const EvenementGateway::Evenement &e) {
        if (const auto *t = std::get_if<EvenementGateway::Texte>(&e))
            reponse += t->texte;
        else if (std::holds_alternative<EvenementGateway::Outil>(e)) {
            outils << e;
            outilVu = true;
        } else if (const auto *s = std::get_if<EvenementGateway::Session>(&e)) {
            if (!s->id.isEmpty())
                sidAppris = s->id;
        } else if (std::holds_alternative<EvenementGateway::Approbation>(e) ||
                   std::holds_alternative<EvenementGateway::ApprobationTranchee>(e))
            feuVertVu = true;
        if (surEvenement)
            surEvenement(e);
    };
    auto reussite = [&] {
        return BilanHermes{.texte = reponse,
                           .sid = sidAppris ? sidAppris : sessionId,
                           .chemin = CheminHermes::gateway,
                           .fichiers = SourceTouches{.racine = QString(),
                                                     .touches = AdaptateurHermes::touches(
                                                         outils, horloge.maintenant(), std::nullopt),
                                                     .saitLire = AdaptateurHermes::saitLire(outils)}};
    };

    std::optional<QString> sessionEnvoyee = sessionId;
    for (bool premier = true;; premier = false) {
        const auto fin = co_await ClientGatewayHermes::flux(*adresse, sessionEnvoyee, texte, std::nullopt,
                                                            delaiGateway, recevoir, horloge);
        if (fin)
            co_return reussite();
        const bool rienRecu = reponse.isEmpty() && !outilVu && !feuVertVu;
        if (premier && ErreurFluxGateway::sentLaSessionRefusee(fin.error()) && rienRecu) {
            basculer(BasculeHermes::FilNonReconnu{hote.nom});
            reponse.clear();
            sessionEnvoyee.reset();
            continue;
        }
        const bool auTravail =
            RepliApresCoupure::decider(outilVu, !reponse.isEmpty(), feuVertVu) ==
            RepliApresCoupure::Decision::annoncerSeulement;
        basculer(BasculeHermes::LiaisonCoupee{auTravail, hote.nom});
        if (auTravail)
            co_return reussite();
        co_return co_await ligneDeCommande();
    }
}

} // namespace ExecuteurHermes
