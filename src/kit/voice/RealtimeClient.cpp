#include "kit/voice/RealtimeClient.h"

#include "kit/temps/Horloge.h"
#include "kit/voice/AccumulateurTranscriptLive.h"
#include "kit/voice/JSONVoix.h"
#include "kit/voice/LectureUsageRealtime.h"
#include "kit/voice/LiveRealtime.h"
#include "kit/voice/RealtimeFrame.h"
#include "kit/voice/RealtimeRequest.h"
#include "kit/voice/SignauxLive.h"
#include "kit/voice/TransportRealtime.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <chrono>

namespace {

// Lives on the client's home thread: its timers are made and dropped there only.
class Minuteries final : public QObject {
public:
    std::unique_ptr<Echeance> cap;
    std::unique_ptr<Echeance> finDeParole;
};

// An event held until the provider confirms the settings, with the audio it carries.
struct EnAttente {
    QString texte;
    qint64 octetsAudio = 0;
};

constexpr qint64 octetsAudioGardes = RealtimeClient::secondesAudioGardees * 24000 * 2;

std::chrono::milliseconds millisecondes(double secondes)
{
    return std::chrono::milliseconds(qint64(secondes * 1000.0));
}

// A handler left empty by the owner does nothing, as the defaults do.
template <typename F> void defaut(F &f)
{
    if (!f)
        f = [](auto &&...) {};
}

RealtimeClient::Handlers completer(RealtimeClient::Handlers h)
{
    defaut(h.onReady);
    defaut(h.onToolCall);
    defaut(h.onAudioDelta);
    defaut(h.onDone);
    defaut(h.onError);
    defaut(h.onUsage);
    defaut(h.onItemCree);
    defaut(h.onFermeture);
    defaut(h.onTranscriptionEntree);
    defaut(h.onEcouteEntree);
    defaut(h.onTrame);
    defaut(h.onSecondesVoix);
    return h;
}

} // namespace

struct RealtimeClient::Noyau : std::enable_shared_from_this<Noyau> {
    Handlers handlers;
    QString voice;
    RealtimeProvider provider;
    ContratVoix contrat;
    std::optional<ProfilEcouteVoix> profil;
    std::optional<QString> effort;
    QString modele;
    std::shared_ptr<TransportRealtime> transport;
    std::shared_ptr<Horloge> horloge;
    Minuteries *minuteries = new Minuteries;

    mutable QMutex lock;
    bool ready = false;
    bool closed = false;
    bool fermetureLancee = false; // close() has begun: a second one does nothing
    bool continuationDue = false;
    bool finDeParoleArmable = false;
    quint64 generationFinDeParole = 0; // a timer of another generation was cancelled
    AccumulateurTranscriptLive transcriptLive;
    QList<EnAttente> enAttente;
    qint64 octetsEnAttente = 0;

    ~Noyau() { minuteries->deleteLater(); }

    bool live() const { return provider.dialecte == DialecteRealtime::live; }

    bool estFerme() const
    {
        const QMutexLocker garde(&lock);
        return closed;
    }

    static std::optional<QString> ecrire(const QJsonObject &evenement)
    {
        const auto texte = RealtimeRequest::encoded(evenement);
        if (!texte)
            return std::nullopt;
        return QString::fromUtf8(*texte);
    }

    void envoyerTexte(const QString &texte)
    {
        if (transport)
            transport->envoyer(texte);
    }

    // An event that cannot be written is dropped without a word.
    void envoyerEvenement(const QJsonObject &evenement)
    {
        if (const auto texte = ecrire(evenement))
            envoyerTexte(*texte);
    }

    // Runs `action` on the home thread: at once when already there, else queued.
    void surMinuteries(std::function<void(Minuteries &)> action)
    {
        Minuteries *m = minuteries;
        if (QThread::currentThread() == m->thread())
            action(*m);
        else
            QMetaObject::invokeMethod(
                m, [m, action = std::move(action)] { action(*m); }, Qt::QueuedConnection);
    }

    void armerFinDeParole(double secondes)
    {
        quint64 generation;
        {
            const QMutexLocker garde(&lock);
            generation = ++generationFinDeParole;
        }
        std::weak_ptr<Noyau> faible = weak_from_this();
        std::shared_ptr<Horloge> h = horloge;
        surMinuteries([faible, generation, secondes, h](Minuteries &m) {
            m.finDeParole = h->apres(millisecondes(secondes), [faible, generation] {
                const auto n = faible.lock();
                if (!n)
                    return;
                {
                    const QMutexLocker garde(&n->lock);
                    if (generation != n->generationFinDeParole || n->closed)
                        return;
                }
                n->handlers.onDone();
            });
        });
    }

    void armerPlafond(unsigned secondes)
    {
        std::weak_ptr<Noyau> faible = weak_from_this();
        std::shared_ptr<Horloge> h = horloge;
        surMinuteries([faible, secondes, h](Minuteries &m) {
            m.cap = h->apres(std::chrono::seconds(secondes), [faible, secondes] {
                const auto n = faible.lock();
                if (!n || n->estFerme())
                    return;
                n->handlers.onError(QStringLiteral("plafond de session (%1 s) atteint").arg(secondes));
                n->fermer();
            });
        });
    }

    // Sends what waited for the settings, in order, then opens the way to direct sends; audio
    // given meanwhile joins the queue, so nothing overtakes it.
    void libererAttente()
    {
        for (;;) {
            QList<EnAttente> lot;
            {
                const QMutexLocker garde(&lock);
                if (enAttente.isEmpty()) {
                    ready = true;
                    return;
                }
                lot.swap(enAttente);
                octetsEnAttente = 0;
            }
            for (const EnAttente &e : lot)
                envoyerTexte(e.texte);
        }
    }

    // Under the lock. The oldest audio gives way; the ends of turns stay.
    void garder(const EnAttente &e)
    {
        enAttente.append(e);
        octetsEnAttente += e.octetsAudio;
        for (auto it = enAttente.begin(); octetsEnAttente > octetsAudioGardes && it != enAttente.end();) {
            if (it->octetsAudio > 0) {
                octetsEnAttente -= it->octetsAudio;
                it = enAttente.erase(it);
            } else {
                ++it;
            }
        }
    }

    void signauxLive(const QString &brut)
    {
        if (!SignauxLive::porteQuelqueChose(brut))
            return;
        const auto evenement = JSONVoix::objet(brut);
        if (!evenement || !evenement->value(QStringLiteral("type")).isString())
            return;
        const SignauxLive s =
            SignauxLive::lire(evenement->value(QStringLiteral("type")).toString(), *evenement);

        if (const auto &morceau = s.transcriptEntree) {
            std::optional<QString> fini;
            QString tampon;
            {
                const QMutexLocker garde(&lock);
                fini = transcriptLive.entree(morceau->delta, morceau->debutMs, morceau->finMs);
                tampon = transcriptLive.enCours();
            }
            if (fini)
                handlers.onTranscriptionEntree(*fini);
            if (tampon == morceau->delta)
                handlers.onEcouteEntree(true);
        }
        if (s.transcriptSortie) {
            std::optional<QString> dit;
            bool armable;
            {
                const QMutexLocker garde(&lock);
                dit = transcriptLive.clore();
                armable = finDeParoleArmable;
            }
            if (dit) {
                handlers.onEcouteEntree(false);
                handlers.onTranscriptionEntree(*dit);
            }
            if (armable)
                armerFinDeParole(LiveRealtime::finDeParoleSecondes);
        }
        if (s.secondesVoix)
            handlers.onSecondesVoix(*s.secondesVoix);
        if (s.usageDorsal)
            handlers.onUsage(*s.usageDorsal);
        if (s.fermeture && !estFerme() && *s.fermeture != u"close_requested")
            handlers.onFermeture(*s.fermeture);
    }

    void recevoir(const QString &brut)
    {
        const RealtimeFrame frame = RealtimeFrame::decode(brut, provider.dialecte);
        if (live()) {
            signauxLive(brut);
        } else {
            if (const auto id = RealtimeFrame::idItemCree(brut))
                handlers.onItemCree(*id);
            if (const auto transcription = RealtimeFrame::transcriptionEntree(brut))
                handlers.onTranscriptionEntree(*transcription);
            if (const auto ecoute = RealtimeFrame::ecouteEntree(brut))
                handlers.onEcouteEntree(*ecoute);
        }
        if (!brut.isEmpty())
            handlers.onTrame(brut);

        if (const auto *audio = std::get_if<RealtimeFrame::AudioDelta>(&frame)) {
            handlers.onAudioDelta(audio->octets);
        } else if (const auto *appel = std::get_if<RealtimeFrame::ToolCall>(&frame)) {
            handlers.onToolCall(appel->nom, appel->arguments, appel->callID);
        } else if (const auto *erreur = std::get_if<RealtimeFrame::Error>(&frame)) {
            if (!estFerme())
                handlers.onError(erreur->texte);
        } else if (std::holds_alternative<RealtimeFrame::SessionCreated>(frame)) {
            envoyerEvenement(profil
                                 ? RealtimeRequest::sessionUpdateConversation(voice, provider.dialecte,
                                                                              contrat, *profil, effort)
                                 : RealtimeRequest::sessionUpdate(voice, provider.dialecte, contrat, effort));
        } else if (std::holds_alternative<RealtimeFrame::SessionUpdated>(frame)) {
            libererAttente();
            handlers.onReady();
        } else if (std::holds_alternative<RealtimeFrame::ResponseDone>(frame)) {
            if (const auto usage = LectureUsageRealtime::lire(brut))
                handlers.onUsage(*usage);
            handlers.onDone();
        }
    }

    void fermer()
    {
        {
            const QMutexLocker garde(&lock);
            if (fermetureLancee)
                return;
            fermetureLancee = true;
            ++generationFinDeParole;
        }
        if (live())
            envoyerEvenement(RealtimeRequest::sessionCloseLive());
        {
            const QMutexLocker garde(&lock);
            closed = true;
            enAttente.clear();
            octetsEnAttente = 0;
        }
        surMinuteries([](Minuteries &m) {
            m.cap.reset();
            m.finDeParole.reset();
        });
        if (transport)
            transport->fermer();
    }
};

std::shared_ptr<RealtimeClient::Noyau>
RealtimeClient::demarrer(std::shared_ptr<TransportRealtime> transport, const RealtimeProvider &provider,
                         const QString &voice, const ContratVoix &contrat, Handlers handlers,
                         std::optional<unsigned> cap, std::optional<ProfilEcouteVoix> profil,
                         std::optional<QString> effort, const QString &modele,
                         std::shared_ptr<Horloge> horloge, const QString &erreur)
{
    auto n = std::make_shared<Noyau>();
    n->handlers = completer(std::move(handlers));
    n->voice = voice;
    n->provider = provider;
    n->contrat = contrat;
    n->profil = std::move(profil);
    n->effort = std::move(effort);
    n->modele = modele;
    n->transport = std::move(transport);
    n->horloge = horloge ? std::move(horloge) : std::shared_ptr<Horloge>(Horloge::systeme());
    n->finDeParoleArmable = !cap || n->profil.has_value();

    if (!n->transport) {
        // Nothing starts; the owner hears why once it has its client in hand.
        n->closed = n->fermetureLancee = true;
        std::weak_ptr<Noyau> faible = n;
        QMetaObject::invokeMethod(
            n->minuteries,
            [faible, erreur] {
                if (const auto vivant = faible.lock())
                    vivant->handlers.onError(erreur);
            },
            Qt::QueuedConnection);
        return n;
    }

    std::weak_ptr<Noyau> faible = n;
    RappelsTransportRealtime rappels;
    rappels.surTexte = [faible](const QString &texte) {
        if (const auto vivant = faible.lock())
            vivant->recevoir(texte);
    };
    rappels.surErreurEnvoi = [faible](const QString &description) {
        const auto vivant = faible.lock();
        if (vivant && !vivant->estFerme())
            vivant->handlers.onError(description);
    };
    rappels.surChute = [faible](const QString &description) {
        const auto vivant = faible.lock();
        if (!vivant || vivant->estFerme())
            return;
        vivant->handlers.onError(description);
        vivant->handlers.onFermeture(description);
    };
    n->transport->demarrer(std::move(rappels));

    if (n->live())
        n->envoyerEvenement(RealtimeRequest::sessionStart(
            n->modele, n->voice, n->contrat, QString::fromUtf16(LiveRealtime::modeleDorsalParDefaut)));
    if (cap)
        n->armerPlafond(*cap);
    return n;
}

RealtimeClient::RealtimeClient(std::shared_ptr<TransportRealtime> transport, const RealtimeProvider &provider,
                               const QString &voice, const ContratVoix &contrat, Handlers handlers,
                               std::optional<unsigned> cap, std::optional<ProfilEcouteVoix> profil,
                               std::optional<QString> effort, std::optional<QString> modele,
                               std::shared_ptr<Horloge> horloge)
    : noyau(demarrer(std::move(transport), provider, voice, contrat, std::move(handlers), cap,
                     std::move(profil), std::move(effort), modele.value_or(provider.modeleParDefaut),
                     std::move(horloge), QStringLiteral("Aucune connexion au fournisseur de voix.")))
{
}

RealtimeClient::~RealtimeClient() = default;

void RealtimeClient::appendAudio(const QString &base64)
{
    const auto texte = Noyau::ecrire(RealtimeRequest::audioAppend(base64, noyau->provider.dialecte));
    if (!texte)
        return;
    {
        const QMutexLocker garde(&noyau->lock);
        if (noyau->closed)
            return;
        if (!noyau->ready) {
            noyau->garder({*texte, qMax<qint64>(base64.size() * 3 / 4, 1)});
            return;
        }
    }
    noyau->envoyerTexte(*texte);
}

void RealtimeClient::commit()
{
    const bool live = noyau->live();
    QStringList textes;
    const QList<QJsonObject> evenements =
        live ? QList<QJsonObject>{RealtimeRequest::audioAppendLive(
                   RealtimeRequest::silenceBase64(LiveRealtime::secondesSilenceFinDePression))}
             : QList<QJsonObject>{RealtimeRequest::audioCommit(), RealtimeRequest::responseCreate()};
    for (const QJsonObject &e : evenements)
        if (const auto texte = Noyau::ecrire(e))
            textes.append(*texte);
    {
        const QMutexLocker garde(&noyau->lock);
        if (noyau->closed)
            return;
        if (live)
            noyau->continuationDue = true;
        // Audio held for the settings goes first: the end of the turn waits behind it.
        if (!noyau->ready) {
            for (const QString &texte : textes)
                noyau->garder({texte, 0});
            textes.clear();
        }
    }
    for (const QString &texte : textes)
        noyau->envoyerTexte(texte);
    if (live)
        noyau->armerFinDeParole(LiveRealtime::finDeParoleSansReponseSecondes);
}

void RealtimeClient::sendToolOutput(const QString &callID, const QString &output)
{
    {
        const QMutexLocker garde(&noyau->lock);
        if (noyau->closed)
            return;
        if (noyau->live())
            noyau->continuationDue = true;
    }
    noyau->envoyerEvenement(RealtimeRequest::functionCallOutput(callID, output, noyau->provider.dialecte));
}

void RealtimeClient::demanderReponse()
{
    bool due;
    {
        const QMutexLocker garde(&noyau->lock);
        if (noyau->closed)
            return;
        due = std::exchange(noyau->continuationDue, false);
    }
    if (!noyau->live())
        noyau->envoyerEvenement(RealtimeRequest::responseCreate());
    else if (due)
        noyau->envoyerEvenement(RealtimeRequest::responseCreateLive());
}

void RealtimeClient::sendToolResult(const QString &callID, const QString &output)
{
    sendToolOutput(callID, output);
    demanderReponse();
}

void RealtimeClient::envoyer(const QJsonObject &evenement)
{
    if (noyau->estFerme())
        return;
    // The other dialects' events, and the markers of what the live dialect cannot say, stay here.
    if (noyau->live() && !LiveRealtime::accepte(evenement))
        return;
    noyau->envoyerEvenement(evenement);
}

bool RealtimeClient::estPrete() const
{
    const QMutexLocker garde(&noyau->lock);
    return noyau->ready && !noyau->closed;
}

void RealtimeClient::close()
{
    noyau->fermer();
}
