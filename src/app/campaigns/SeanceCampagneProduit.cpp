#include "campaigns/SeanceCampagneProduit.h"

#include "brains/Brain.h"
#include "brains/BrainRouter.h"
#include "campaigns/EtatObserve.h"
#include "campaigns/FixturesProduit.h"
#include "campaigns/JugeProduit.h"
#include "campaigns/RecolteProduit.h"
#include "campaigns/VerificateurProduit.h"
#include "intents/Intents.h"
#include "kit/texte/Pliage.h"
#include "state/AppState.h"
#include "state/EntreeDemandes.h"
#include "state/Horloge.h"
#include "terminals/TerminauxStore.h"
#include "voice/ModelesLocaux.h"
#include "voice/RecogniseurSherpa.h"
#include "voice/VoiceDevices.h"
#include "voice/VoiceEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtEndian>

#include <coroutine>

using namespace std::chrono_literals;

namespace {

// Resumes the coroutine from the event loop, never inside the call that gave the result.
template <typename T>
class Rappel {
public:
    using Lanceur = std::function<void(std::function<void(T)>)>;
    explicit Rappel(Lanceur lancer) : lancer_(std::move(lancer)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        lancer_([etat = etat_, suite](T valeur) {
            if (etat->fait)
                return;
            etat->fait = true;
            etat->valeur = std::move(valeur);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [suite] { suite.resume(); }, Qt::QueuedConnection);
        });
    }
    T await_resume() { return std::move(*etat_->valeur); }

private:
    struct Etat {
        bool fait = false;
        std::optional<T> valeur;
    };
    std::shared_ptr<Etat> etat_ = std::make_shared<Etat>();
    Lanceur lancer_;
};

// A pause on the state's clock, so tests drive it.
Rappel<bool> pause(Horloge &horloge, std::chrono::milliseconds duree)
{
    return Rappel<bool>([&horloge, duree](std::function<void(bool)> fini) {
        auto echeance = std::make_shared<std::unique_ptr<Echeance>>();
        *echeance = horloge.apres(duree, [echeance, fini] {
            fini(true);
            // The handle outlives its own call: dropped on the next turn of the loop.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [echeance] { echeance->reset(); }, Qt::QueuedConnection);
        });
    });
}

std::unique_ptr<RecogniseurModele> parakeetDuMoteur()
{
    RecogniseurSherpa::Options o;
    o.manifeste = ManifesteModele::parakeet();
    o.base = ModelesLocaux::adresseBase();
    o.dossier = ModelesLocaux::dossier(o.manifeste);
    o.verificateur = RecogniseurSherpa::verificateurParDefaut();
    o.langue = QStringLiteral("fr");
    return std::make_unique<RecogniseurSherpa>(std::move(o));
}

ResultatProduit resultatDe(const ScenarioProduit &s, VerdictProduit verdict)
{
    ResultatProduit r;
    r.id = s.id;
    r.section = s.section;
    r.dit = s.dit;
    r.canal = s.canal;
    r.mode = s.mode;
    r.genre = s.verite.genre;
    r.verdict = std::move(verdict);
    return r;
}

VerdictProduit saute(const QString &raison) { return {VerdictProduit::Saute{raison}}; }

quint32 lu32(const QByteArray &o, qsizetype i) { return qFromLittleEndian<quint32>(o.constData() + i); }
quint16 lu16(const QByteArray &o, qsizetype i) { return qFromLittleEndian<quint16>(o.constData() + i); }

} // namespace

std::optional<std::vector<float>> echantillons16k(const QString &chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray o = f.readAll();
    if (o.size() < 12 || !o.startsWith("RIFF") || o.mid(8, 4) != "WAVE")
        return std::nullopt;
    int format = 0, canaux = 0, bits = 0;
    quint32 frequence = 0;
    QByteArray donnees;
    for (qsizetype i = 12; i + 8 <= o.size();) {
        const QByteArray nom = o.mid(i, 4);
        const qsizetype taille = std::min<qsizetype>(lu32(o, i + 4), o.size() - i - 8);
        if (nom == "fmt " && taille >= 16) {
            format = lu16(o, i + 8);
            canaux = lu16(o, i + 10);
            frequence = lu32(o, i + 12);
            bits = lu16(o, i + 22);
            // WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes say PCM or float.
            if (format == 0xFFFE && taille >= 26)
                format = lu16(o, i + 32);
        } else if (nom == "data") {
            donnees = o.mid(i + 8, taille);
        }
        i += 8 + taille + (taille & 1);
    }
    const bool entier16 = format == 1 && bits == 16, flottant32 = format == 3 && bits == 32;
    if ((!entier16 && !flottant32) || canaux < 1 || frequence == 0)
        return std::nullopt;
    const qsizetype octetsTrame = qsizetype(canaux) * (bits / 8);
    const qsizetype trames = donnees.size() / octetsTrame;
    std::vector<float> mono(size_t(trames), 0.0f);
    for (qsizetype t = 0; t < trames; ++t) {
        float somme = 0;
        for (int c = 0; c < canaux; ++c) {
            const char *p = donnees.constData() + t * octetsTrame + c * (bits / 8);
            somme += entier16 ? float(qFromLittleEndian<qint16>(p)) / 32768.0f : qFromLittleEndian<float>(p);
        }
        mono[size_t(t)] = somme / float(canaux);
    }
    if (frequence == 16000)
        return mono;
    // Linear interpolation is enough for speech heard by a recogniser.
    const double pas = double(frequence) / 16000.0;
    const size_t n = size_t(double(mono.size()) / pas);
    std::vector<float> sortie(n);
    for (size_t k = 0; k < n; ++k) {
        const double x = double(k) * pas;
        const size_t a = size_t(x);
        const size_t b = std::min(a + 1, mono.size() - 1);
        const float f = float(x - double(a));
        sortie[k] = mono[a] * (1.0f - f) + mono[b] * f;
    }
    return sortie;
}

SeanceCampagneProduit::SeanceCampagneProduit(AppState &app, QString corpus)
    : app(app), corpus(std::move(corpus)), fabriqueRecogniseur(&parakeetDuMoteur)
{
}

SeanceCampagneProduit::~SeanceCampagneProduit() = default;

QCoro::Task<QString> SeanceCampagneProduit::preparerSTT(QString demande)
{
    if (demande == u"injection")
        co_return QStringLiteral("injecte");
    std::shared_ptr<RecogniseurModele> modele(fabriqueRecogniseur ? fabriqueRecogniseur() : nullptr);
    if (!modele)
        co_return QStringLiteral("injecte");
    Rappel<std::optional<QString>> chargement(
        [modele](std::function<void(std::optional<QString>)> fini) { modele->downloadAndLoad([](double) {}, fini); });
    const std::optional<QString> erreur = co_await chargement;
    if (erreur)
        co_return QStringLiteral("injecte");
    parakeet = modele;
    co_return QStringLiteral("parakeet");
}

QCoro::Task<QList<ResultatProduit>> SeanceCampagneProduit::jouer(QList<ScenarioProduit> scenarios, ModeProduit mode,
                                                                 QSet<QString> ids)
{
    QList<ResultatProduit> resultats;
    for (const ScenarioProduit &s : scenarios) {
        if (!ids.isEmpty() && !ids.contains(s.id))
            resultats.append(resultatDe(s, saute(QStringLiteral("hors du sous-ensemble demandé"))));
        else if (s.mode != mode)
            resultats.append(resultatDe(s, saute(QStringLiteral("mode ") + ModesProduit::toRaw(s.mode) +
                                                 QStringLiteral(" — phase H2"))));
        else if (s.dit.isEmpty())
            resultats.append(resultatDe(s, saute(QStringLiteral("aucun énoncé (scénario de geste pur)"))));
        else
            resultats.append(co_await jouerUn(s));
    }
    co_return resultats;
}

QCoro::Task<ResultatProduit> SeanceCampagneProduit::jouerUn(ScenarioProduit scenario)
{
    Horloge &horloge = app.horloge();
    const QDateTime debut = horloge.maintenant();
    FixturesProduit::nettoyer(app);
    const QStringList echecs = FixturesProduit::poser(scenario.avant, app);
    if (!echecs.isEmpty())
        co_return resultatDe(scenario,
                             saute(QStringLiteral("décor non posable : ") + echecs.join(QStringLiteral(" ; "))));

    const Entendu entendu = co_await entendre(scenario);
    // Only a prediction of the local route: the grammar changes nothing.
    const auto intent = Intents::ade(entendu.texte, app.terminaux().noms(), {}, {}, {});
    const QString route = intent ? Intents::tag(*intent) : QString();

    const EtatObserve avant = RecolteProduit::photographier(app);
    app.submit(app.repairVoiceEntities(entendu.texte), true);
    const QDateTime limite = horloge.maintenant().addMSecs(plafondAttente.count());
    while (app.entree().tourConversation() && horloge.maintenant() < limite)
        co_await pause(horloge, 40ms);
    co_await pause(horloge, 250ms);
    const EtatObserve apres = RecolteProduit::photographier(app);

    FaitsScenario faits;
    faits.routeTrouvee = intent.has_value();
    faits.detailVerite = VerificateurProduit::verifier(scenario.verite, avant, apres);
    faits.genreConnu = VerificateurProduit::genresConnus().contains(scenario.verite.genre);
    faits.transcription = entendu.transcription;
    faits.dit = scenario.dit;
    faits.cerveauPresent = cerveauPresent();

    ResultatProduit r = resultatDe(scenario, JugeProduit::juger(faits, scenario.attenduEchec, scenario.dependCerveau));
    r.transcription = entendu.transcription;
    r.route = route;
    r.millisecondes = debut.msecsTo(horloge.maintenant());
    co_return r;
}

QCoro::Task<SeanceCampagneProduit::Entendu> SeanceCampagneProduit::entendre(ScenarioProduit scenario)
{
    const Entendu ecrit{scenario.dit, {}};
    if (scenario.canal != CanalProduit::wav || !parakeet)
        co_return ecrit;
    const QString chemin = CorpusProduit::enregistrement(corpus, scenario);
    if (!QFileInfo::exists(chemin))
        co_return ecrit;
    std::optional<std::vector<float>> son = echantillons16k(chemin);
    if (!son)
        co_return ecrit;
    // Named before it is awaited: g++ 12 mishandles captures of a lambda built inside co_await.
    auto echantillons = std::make_shared<std::vector<float>>(std::move(*son));
    std::shared_ptr<RecogniseurModele> modele = parakeet;
    Rappel<RecogniseurModele::Resultat> ecoute([modele, echantillons](std::function<void(RecogniseurModele::Resultat)> fini) {
        modele->transcrire(std::move(*echantillons), {}, QStringLiteral("fr"), fini);
    });
    const RecogniseurModele::Resultat entendu = co_await ecoute;
    const QString texte = Pliage::rognerEspaces(entendu.texte);
    if (entendu.erreur || texte.isEmpty())
        co_return ecrit;
    co_return Entendu{texte, texte};
}

bool SeanceCampagneProduit::cerveauPresent() const
{
    for (const BrainPtr &b : app.brain().brains())
        if (b && b->isAvailable())
            return true;
    return false;
}
