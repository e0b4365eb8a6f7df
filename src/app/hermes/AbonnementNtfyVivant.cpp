#include "hermes/AbonnementNtfyVivant.h"

#include "brains/HTTPCerveau.h"
#include "hermes/ClientGatewayHermes.h"
#include "hermes/LectureSSE.h"
#include "kit/texte/Pliage.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

// The back-off pause on the listener's clock, ended early by arreter().
class AbonnementNtfyVivant::Pause {
public:
    Pause(AbonnementNtfyVivant &ecoute, double secondes) : ecoute(ecoute), secondes(secondes) {}
    bool await_ready() const { return secondes <= 0; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        auto fait = std::make_shared<bool>(false);
        auto reprendre = [suite, fait] {
            if (*fait)
                return;
            *fait = true;
            suite.resume();
        };
        ecoute.m_reveil = reprendre;
        echeance = ecoute.m_horloge.apres(std::chrono::milliseconds(qint64(secondes * 1000.0)), reprendre);
    }
    void await_resume() { ecoute.m_reveil = {}; }

private:
    AbonnementNtfyVivant &ecoute;
    double secondes;
    std::unique_ptr<Echeance> echeance;
};

AbonnementNtfyVivant &AbonnementNtfyVivant::partage()
{
    static AbonnementNtfyVivant *ecoute = [] {
        static const std::unique_ptr<Horloge> horloge = Horloge::systeme();
        return new AbonnementNtfyVivant(*horloge, QCoreApplication::instance());
    }();
    return *ecoute;
}

AbonnementNtfyVivant::AbonnementNtfyVivant(Horloge &horloge, QObject *parent) : QObject(parent), m_horloge(horloge) {}

AbonnementNtfyVivant::~AbonnementNtfyVivant()
{
    arreter();
}

void AbonnementNtfyVivant::changer(Etat etat)
{
    if (etat == m_etat)
        return;
    m_etat = std::move(etat);
    emit etatChange();
}

void AbonnementNtfyVivant::demarrer(const ReglageNtfy &reglage, bool headless, bool demo,
                                    SurRenoncement surRenoncement, SurMessage surMessage)
{
    arreter();
    if (!AbonnementNtfy::doitSAbonner(reglage, headless, demo))
        return;
    tourner(m_generation, reglage, std::move(surRenoncement), std::move(surMessage));
}

void AbonnementNtfyVivant::arreter()
{
    ++m_generation;
    changer(Eteint{});
    if (m_reponse)
        m_reponse->abort();
    if (auto reveil = std::exchange(m_reveil, {}))
        reveil();
}

QCoro::Task<void> AbonnementNtfyVivant::tourner(quint64 generation, ReglageNtfy reglage,
                                                SurRenoncement surRenoncement, SurMessage surMessage)
{
    QPointer<AbonnementNtfyVivant> moi(this);
    auto annule = [&] { return !moi || moi->m_generation != generation; };
    int tentative = 0;
    bool dejaReprisNu = false;
    auto requete = AbonnementNtfy::requete(reglage, std::nullopt);
    while (!annule()) {
        if (!requete) {
            changer(Eteint{});
            co_return;
        }
        const auto signeAvant = m_dernierSigne;
        changer(Ecoute{});
        const EchecNtfy::Echec echec = co_await passe(generation, *requete, reglage, surMessage);
        if (annule())
            co_return;
        if (m_dernierSigne != signeAvant) {
            tentative = 0;
            dejaReprisNu = false;
        }
        ++tentative;
        const auto verdict = AbonnementNtfy::verdict(echec, tentative, dejaReprisNu);
        if (const auto *a = std::get_if<AbonnementNtfy::Verdict::Abandonner>(&verdict)) {
            changer(Renonce{a->phrase});
            if (surRenoncement)
                surRenoncement(a->phrase);
            co_return;
        }
        const auto reprise = std::get<AbonnementNtfy::Verdict::Reprendre>(verdict);
        dejaReprisNu = dejaReprisNu || echec == EchecNtfy::Echec(EchecNtfy::Http{400});
        changer(Attente{reprise.recul});
        co_await Pause(*this, reprise.recul);
        if (annule())
            co_return;
        std::optional<QString> depuis;
        if (reprise.avecRattrapage && m_dernierSigne)
            depuis = AbonnementNtfy::depuis(double(m_dernierSigne->msecsTo(m_horloge.maintenant())) / 1000.0);
        requete = AbonnementNtfy::requete(reglage, depuis);
    }
}

QCoro::Task<EchecNtfy::Echec> AbonnementNtfyVivant::passe(quint64 generation, QNetworkRequest requete,
                                                           ReglageNtfy reglage, SurMessage surMessage)
{
    const auto reseau = ClientGatewayHermes::reseauDuTour();
    reseau->setTransferTimeout(AbonnementNtfy::silenceTolere * 1000);
    HTTPCerveau::Reponse reponse(reseau->get(requete));
    m_reponse = reponse.get();
    // The hourly rotation: the next connection asks for what was missed.
    QPointer<QNetworkReply> cible = reponse.get();
    const auto rotation = m_horloge.apres(std::chrono::seconds(AbonnementNtfy::rotationSocket), [cible] {
        if (cible)
            cible->abort();
    });
    QPointer<AbonnementNtfyVivant> moi(this);
    const QString topic = reglage.topicNet();
    // Named, not temporaries of the co_await below: GCC 12 may destroy those twice.
    const std::function<void(const QString &)> surCharge = [&](const QString &charge) {
        const auto lu = LectureNtfy::lire(charge, topic);
        if (std::holds_alternative<LectureNtfy::Vivant>(lu)) {
            m_dernierSigne = m_horloge.maintenant();
        } else if (const auto *m = std::get_if<LectureNtfy::Message>(&lu)) {
            m_dernierSigne = m_horloge.maintenant();
            // Remembered only once a card took or refused it.
            if (!m_vus.contient(m->message.id) && surMessage && surMessage(m->message))
                m_vus.neuf(m->message.id);
        }
    };
    const std::function<bool()> continuer = [&moi, generation] { return moi && moi->m_generation == generation; };
    const std::function<void(int)> sansEntete;
    const LectureSSE::Resultat lu = co_await LectureSSE::lire(reponse.get(), sansEntete, surCharge, continuer);
    if (lu.issue == LectureSSE::Issue::statut)
        co_return EchecNtfy::Http{lu.statut};
    if (lu.issue == LectureSSE::Issue::ligneTropLongue)
        co_return EchecNtfy::Transport{AbonnementNtfy::phrase(QNetworkReply::ProtocolFailure)};
    if (lu.issue == LectureSSE::Issue::corpsTermine && reponse->error() != QNetworkReply::NoError)
        co_return EchecNtfy::Transport{AbonnementNtfy::phrase(reponse->error())};
    co_return EchecNtfy::FlotEnLoques{};
}

namespace RoutageCarteChat {

Decision choisir(const QList<Carte> &cartes, const std::optional<QString> &hote,
                 const std::optional<QString> &presenti)
{
    const QString h = hote ? Pliage::rognerEspaces(*hote) : QString();
    if (!h.isEmpty()) {
        for (auto it = cartes.crbegin(); it != cartes.crend(); ++it)
            if (it->hote && *it->hote == h)
                return Existante{it->id};
        return Nouvelle{h};
    }
    if (!cartes.isEmpty())
        return Existante{cartes.last().id};
    return Nouvelle{presenti};
}

} // namespace RoutageCarteChat
