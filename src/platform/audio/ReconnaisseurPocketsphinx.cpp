#include "platform/audio/ReconnaisseurPocketsphinx.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <pocketsphinx.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

namespace {

constexpr int kPartielTous = 4800; // 300 ms at 16 kHz

QString joindre(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

} // namespace

ReconnaisseurPocketsphinx::Modele ReconnaisseurPocketsphinx::Modele::anglaisUS()
{
    const QString dossier = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
    return {dossier + QStringLiteral("/en-us"), dossier + QStringLiteral("/en-us.lm.bin"),
            dossier + QStringLiteral("/cmudict-en-us.dict")};
}

bool ReconnaisseurPocketsphinx::Modele::present() const
{
    return QFileInfo(acoustique).isDir() && QFileInfo(langage).isFile() && QFileInfo(dictionnaire).isFile();
}

// Everything the decoding thread owns. Orders are queued by the GUI thread; results go back
// to the recogniser through queued calls, tagged with the generation they belong to.
struct ReconnaisseurPocketsphinx::Travail {
    struct Demarrer { int generation; };
    struct Audio { int generation; std::vector<qint16> echantillons; };
    struct Finir { int generation; };
    struct Annuler {};
    using Ordre = std::variant<Demarrer, Audio, Finir, Annuler>;

    Modele modele;
    QPointer<ReconnaisseurPocketsphinx> proprietaire;
    std::mutex verrou;
    std::condition_variable signal;
    std::deque<Ordre> ordres;
    bool quitter = false;
    std::atomic<int> chargement{0}; // 0 loading, 1 loaded, -1 failed
    std::mutex verrouCharge;
    std::condition_variable charge;
    std::thread fil;

    // Owned by the thread.
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decodeur = nullptr;
    int generation = -1;
    bool enCours = false;
    bool parlait = false;
    QString cumul;
    QString dernier;
    int depuisPartiel = 0;

    void poster(Ordre o)
    {
        {
            std::lock_guard l(verrou);
            ordres.push_back(std::move(o));
        }
        signal.notify_one();
    }

    void rendre(int g, const QString &texte, bool final, const QString &erreur = {})
    {
        // The owner joins this thread before it goes, so it is alive while this posts.
        QPointer<ReconnaisseurPocketsphinx> p = proprietaire;
        if (!p)
            return;
        QMetaObject::invokeMethod(p.data(), [p, g, texte, final, erreur] {
            if (p)
                p->recu(g, texte, final, erreur);
        }, Qt::QueuedConnection);
    }

    void charger()
    {
        const QByteArray hmm = modele.acoustique.toLocal8Bit();
        const QByteArray lm = modele.langage.toLocal8Bit();
        const QByteArray dict = modele.dictionnaire.toLocal8Bit();
        if (modele.present()) {
            config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                 "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
            if (config)
                decodeur = ps_init(config);
        }
        {
            std::lock_guard l(verrouCharge);
            chargement = decodeur ? 1 : -1;
        }
        charge.notify_all();
    }

    void fermerEnonce(bool garder)
    {
        if (!enCours)
            return;
        ps_end_utt(decodeur);
        enCours = false;
        if (garder) {
            qint32 score = 0;
            const char *hyp = ps_get_hyp(decodeur, &score);
            cumul = joindre(cumul, QString::fromUtf8(hyp ? hyp : "").trimmed());
        }
    }

    void ouvrirEnonce()
    {
        ps_start_utt(decodeur);
        enCours = true;
        parlait = false;
        depuisPartiel = 0;
    }

    void traiter(Ordre &o)
    {
        if (auto *d = std::get_if<Demarrer>(&o)) {
            fermerEnonce(false);
            generation = d->generation;
            cumul.clear();
            dernier.clear();
            if (!decodeur) {
                rendre(generation, {}, false, QStringLiteral("pocketsphinx model failed to load"));
                return;
            }
            ouvrirEnonce();
        } else if (auto *a = std::get_if<Audio>(&o)) {
            if (a->generation != generation || !decodeur)
                return;
            if (!enCours)
                ouvrirEnonce();
            ps_process_raw(decodeur, a->echantillons.data(), a->echantillons.size(), FALSE, FALSE);
            depuisPartiel += int(a->echantillons.size());
            const bool parle = ps_get_in_speech(decodeur) != 0;
            if (parlait && !parle) {
                // A pause: the utterance is over, its words are kept.
                fermerEnonce(true);
                if (!cumul.isEmpty()) {
                    dernier = cumul;
                    rendre(generation, cumul, true);
                }
                return;
            }
            parlait = parle;
            if (depuisPartiel >= kPartielTous) {
                depuisPartiel = 0;
                qint32 score = 0;
                const char *hyp = ps_get_hyp(decodeur, &score);
                const QString texte = joindre(cumul, QString::fromUtf8(hyp ? hyp : "").trimmed());
                if (texte != dernier) {
                    dernier = texte;
                    rendre(generation, texte, false);
                }
            }
        } else if (auto *f = std::get_if<Finir>(&o)) {
            if (f->generation != generation || !decodeur)
                return;
            fermerEnonce(true);
            rendre(generation, cumul, true);
            generation = -1;
        } else {
            fermerEnonce(false);
            generation = -1;
        }
    }

    void boucle()
    {
        charger();
        for (;;) {
            Ordre o;
            {
                std::unique_lock l(verrou);
                signal.wait(l, [this] { return quitter || !ordres.empty(); });
                if (quitter)
                    break;
                o = std::move(ordres.front());
                ordres.pop_front();
            }
            traiter(o);
        }
        if (decodeur) {
            if (enCours)
                ps_end_utt(decodeur);
            ps_free(decodeur);
        }
        if (config)
            cmd_ln_free_r(config);
    }
};

ReconnaisseurPocketsphinx::ReconnaisseurPocketsphinx(Modele modele)
    : travail_(std::make_shared<Travail>())
{
    travail_->modele = std::move(modele);
    travail_->proprietaire = this;
    travail_->fil = std::thread([t = travail_] { t->boucle(); });
}

ReconnaisseurPocketsphinx::~ReconnaisseurPocketsphinx()
{
    {
        std::lock_guard l(travail_->verrou);
        travail_->quitter = true;
    }
    travail_->signal.notify_one();
    travail_->fil.join();
}

bool ReconnaisseurPocketsphinx::disponible() const
{
    return travail_->chargement.load() >= 0;
}

bool ReconnaisseurPocketsphinx::attendreChargement()
{
    std::unique_lock l(travail_->verrouCharge);
    travail_->charge.wait(l, [this] { return travail_->chargement.load() != 0; });
    return travail_->chargement.load() > 0;
}

// The hints have no place in a fixed language model; they are not used.
void ReconnaisseurPocketsphinx::demarrer(const QStringList &, Rappels rappels)
{
    rappels_ = std::move(rappels);
    travail_->poster(Travail::Demarrer{++generation_});
}

void ReconnaisseurPocketsphinx::ajouter(const std::vector<float> &echantillons)
{
    std::vector<qint16> pcm(echantillons.size());
    for (size_t i = 0; i < echantillons.size(); ++i)
        pcm[i] = qint16(std::clamp(echantillons[i], -1.0f, 1.0f) * 32767.0f);
    travail_->poster(Travail::Audio{generation_, std::move(pcm)});
}

void ReconnaisseurPocketsphinx::finirAudio()
{
    travail_->poster(Travail::Finir{generation_});
}

void ReconnaisseurPocketsphinx::annuler()
{
    ++generation_;
    rappels_ = {};
    travail_->poster(Travail::Annuler{});
}

void ReconnaisseurPocketsphinx::recu(int generation, const QString &texte, bool final, const QString &erreur)
{
    if (generation != generation_)
        return;
    // Copies: a callback may start the next recognition, which replaces them.
    const Rappels r = rappels_;
    if (!erreur.isEmpty()) {
        if (r.erreur)
            r.erreur(erreur);
        return;
    }
    if (r.resultat)
        r.resultat(texte, final);
}

std::unique_ptr<ReconnaisseurSysteme> reconnaisseurSystemePour(const QString &locale)
{
    if (locale != QLatin1String("en-US"))
        return nullptr;
    auto modele = ReconnaisseurPocketsphinx::Modele::anglaisUS();
    if (!modele.present())
        return nullptr;
    return std::make_unique<ReconnaisseurPocketsphinx>(std::move(modele));
}
