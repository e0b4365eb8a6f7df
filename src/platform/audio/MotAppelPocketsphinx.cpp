#include "platform/audio/MotAppelPocketsphinx.h"

#include "platform/audio/ReconnaisseurPocketsphinx.h"
#include "platform/audio/VocabulairePocketsphinx.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <pocketsphinx.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Keyword search hears only the first pronunciation of a word: each way of saying the wake
// word is a word of its own, named after one of the accepted forms, which is what the spotter
// hands back.
QByteArray MotAppelPocketsphinx::dictionnaire()
{
    // As a French speaker says it (no H); with H and R (American English); without the R
    // (espeak-ng's default British voice, heard by the US model as "h-ah-loon"); with the R
    // coloured vowel of a quick American voice; "harlener" its English form.
    return QByteArrayLiteral("harlune AA R L UW N\n"
                             "harkune HH AA R L UW N\n"
                             "horlune HH AA L UW N\n"
                             "herlune HH ER L UW N\n"
                             "harlener HH AA R L EH N ER\n");
}

QByteArray MotAppelPocketsphinx::motsCles()
{
    // The English ways at 1e-10 left espeak-ng's default voices unheard (0 of 3 through a 48 kHz
    // desktop microphone); at 1e-20 they woke on "our launch" and "Harlem" many times in ten
    // minutes of talk. The French one at 1e-20 let "open a terminal" through.
    return QByteArrayLiteral(
        "harlune /1e-10/\nharkune /1e-17/\nhorlune /1e-17/\nherlune /1e-17/\nharlener /1e-10/\n");
}

namespace {

// The wake word's share of each word's probability in the reading again: enough that a wake
// word said plainly is read as itself; where it stands decides.
constexpr float partMotAppel = 0.9f;
// Before the wake word, within the 0.3 s that precede it, the voice pauses for 80 ms at least
// (10 ms frames at under a tenth of the wake word's loudness): it opens what is said.
constexpr int tramesAvant = 30;
constexpr int tramesDePause = 8;
constexpr double pause = 0.1;
constexpr size_t echantillonsParTrame = 160;

bool remplissage(const char *mot)
{
    return mot[0] == '<' || mot[0] == '[' || mot[0] == '+';
}

double rms(const std::vector<qint16> &pcm, size_t debut, size_t fin)
{
    fin = std::min(fin, pcm.size());
    if (fin <= debut)
        return 0;
    double somme = 0;
    for (size_t i = debut; i < fin; ++i)
        somme += double(pcm[i]) * double(pcm[i]);
    return std::sqrt(somme / double(fin - debut));
}

// Whether the voice paused just before frame `debut`, the wake word being as loud as `voix`.
bool pauseAvant(const std::vector<qint16> &pcm, int debut, double voix)
{
    int suite = 0, meilleure = 0;
    for (int t = std::max(0, debut - tramesAvant); t < debut + 3; ++t) {
        const size_t a = size_t(t) * echantillonsParTrame;
        if (a + echantillonsParTrame > pcm.size())
            break;
        suite = rms(pcm, a, a + echantillonsParTrame) < pause * voix ? suite + 1 : 0;
        meilleure = std::max(meilleure, suite);
    }
    return meilleure >= tramesDePause;
}

} // namespace

struct MotAppelPocketsphinx::Travail {
    QString acoustique;
    QString langage;
    QString dictionnaireGeneral;
    QPointer<MotAppelPocketsphinx> proprietaire;
    std::mutex verrou;
    std::condition_variable signal;
    std::deque<std::function<void()>> ordres;
    bool quitter = false;
    std::atomic<bool> pret{false};
    std::thread fil;

    cmd_ln_t *config = nullptr;
    ps_decoder_t *decodeur = nullptr;
    // The whole language, every frame kept so that a word's frames are the window's.
    cmd_ln_t *configLecteur = nullptr;
    ps_decoder_t *lecteur = nullptr;

    void poster(std::function<void()> o)
    {
        {
            std::lock_guard l(verrou);
            ordres.push_back(std::move(o));
        }
        signal.notify_one();
    }

    // Runs `f` on the GUI thread while the owner lives.
    void rendre(std::function<void()> f)
    {
        QPointer<MotAppelPocketsphinx> p = proprietaire;
        if (!p)
            return;
        QMetaObject::invokeMethod(
            p.data(),
            [p, f = std::move(f)] {
                if (p)
                    f();
            },
            Qt::QueuedConnection);
    }

    std::optional<QString> charger()
    {
        if (decodeur)
            return std::nullopt;
        if (!QFileInfo(acoustique).isDir())
            return QStringLiteral("modèle acoustique absent : %1").arg(acoustique);
        QTemporaryDir dossier;
        if (!dossier.isValid())
            return dossier.errorString();
        const QString dict = dossier.filePath(QStringLiteral("mot-appel.dict"));
        const QString kws = dossier.filePath(QStringLiteral("mot-appel.kws"));
        for (const auto &[chemin, contenu] : {std::pair{dict, dictionnaire()}, std::pair{kws, motsCles()}}) {
            QFile f(chemin);
            if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
                return f.errorString();
        }
        const QByteArray hmm = acoustique.toLocal8Bit();
        const QByteArray d = dict.toLocal8Bit();
        const QByteArray k = kws.toLocal8Bit();
        config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", d.constData(),
                             "-kws", k.constData(), "-logfn", "/dev/null", nullptr);
        if (config)
            decodeur = ps_init(config);
        if (!decodeur)
            return QStringLiteral("pocketsphinx n'a pas chargé le mot d'appel");
        if (const auto erreur = chargerLecteur(hmm))
            return erreur;
        pret = true;
        return std::nullopt;
    }

    std::optional<QString> chargerLecteur(const QByteArray &hmm)
    {
        for (const QString &f : {langage, dictionnaireGeneral})
            if (!QFileInfo(f).isFile())
                return QStringLiteral("modèle de langue absent : %1").arg(f);
        const QByteArray d = dictionnaireGeneral.toLocal8Bit();
        const QByteArray lm = langage.toLocal8Bit();
        configLecteur = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", d.constData(),
                                    "-remove_silence", "no", "-logfn", "/dev/null", nullptr);
        if (configLecteur)
            lecteur = ps_init(configLecteur);
        ngram_model_t *generique = lecteur ? ngram_model_read(configLecteur, lm.constData(), NGRAM_AUTO,
                                                              logmath_retain(ps_get_logmath(lecteur)))
                                           : nullptr;
        if (!generique)
            return QStringLiteral("pocketsphinx n'a pas chargé le modèle de langue : %1").arg(langage);
        // The wake word's ways of saying it, a small model of their own mixed into the language:
        // the words of the dictionary first, which no search holds yet.
        QList<QStringList> formes;
        for (const QByteArray &ligne : dictionnaire().split('\n')) {
            const qsizetype espace = ligne.indexOf(' ');
            if (espace <= 0)
                continue;
            const QByteArray mot = ligne.left(espace), phones = ligne.mid(espace + 1);
            ps_add_word(lecteur, mot.constData(), phones.constData(), FALSE);
            formes << QStringList{QString::fromUtf8(mot)};
        }
        QTemporaryFile fichier;
        ngram_model_t *appel = nullptr;
        if (fichier.open() && fichier.write(VocabulairePocketsphinx::arpa(formes).toUtf8()) > 0 &&
            fichier.flush()) {
            const QByteArray chemin = fichier.fileName().toLocal8Bit();
            appel = ngram_model_read(configLecteur, chemin.constData(), NGRAM_ARPA,
                                     logmath_retain(ps_get_logmath(lecteur)));
        }
        if (!appel) {
            ngram_model_free(generique);
            return QStringLiteral("pocketsphinx n'a pas chargé le mot d'appel");
        }
        ngram_model_t *modeles[2] = {generique, appel};
        char nomGenerique[] = "generique", nomAppel[] = "appel";
        char *noms[2] = {nomGenerique, nomAppel};
        const float32 poids[2] = {1.0f - partMotAppel, partMotAppel};
        ngram_model_t *melange = ngram_model_set_init(configLecteur, modeles, noms, poids, 2);
        if (!melange) {
            ngram_model_free(generique);
            ngram_model_free(appel);
            return QStringLiteral("pocketsphinx n'a pas chargé le mot d'appel");
        }
        // The search keeps its own reference to the mix.
        const bool ok = ps_set_lm(lecteur, "phrase", melange) == 0 && ps_set_search(lecteur, "phrase") == 0;
        ngram_model_free(melange);
        if (!ok)
            return QStringLiteral("pocketsphinx n'a pas chargé le modèle de langue : %1").arg(langage);
        return std::nullopt;
    }

    // Keyword spotting alone takes the wake word's sounds inside other words (« parliament »,
    // « our launch »): what it heard is read again with the whole language, and stands only when
    // the wake word is then the first word said, after a pause.
    QStringList confirmer(const std::vector<qint16> &pcm)
    {
        if (ps_start_utt(lecteur) < 0)
            return {};
        ps_process_raw(lecteur, pcm.data(), pcm.size(), FALSE, TRUE);
        ps_end_utt(lecteur);
        for (ps_seg_t *s = ps_seg_iter(lecteur); s; s = ps_seg_next(s)) {
            const char *mot = ps_seg_word(s);
            if (remplissage(mot))
                continue;
            const QString lu = QString::fromUtf8(mot);
            int debut = 0, fin = 0;
            ps_seg_frames(s, &debut, &fin);
            ps_seg_free(s);
            if (!WakeWordDetect::match({lu}) || debut < 0 || fin <= debut)
                return {};
            const double voix =
                rms(pcm, size_t(debut) * echantillonsParTrame, size_t(fin + 1) * echantillonsParTrame);
            return voix > 0 && pauseAvant(pcm, debut, voix) ? QStringList{lu} : QStringList{};
        }
        return {};
    }

    QStringList reperer(const std::vector<float> &echantillons)
    {
        if (!decodeur)
            return {};
        std::vector<qint16> pcm(echantillons.size());
        // A faint fixed noise: a window that starts in exact digital silence otherwise hides the
        // word that follows. Fixed, so that the same window always gives the same answer.
        quint32 graine = 12345;
        for (size_t i = 0; i < echantillons.size(); ++i) {
            graine = graine * 1103515245u + 12345u;
            const float bruit = float(int((graine >> 16) % 5) - 2);
            pcm[i] = qint16(std::clamp(echantillons[i] * 32767.0f + bruit, -32768.0f, 32767.0f));
        }
        // One window, one utterance.
        if (ps_start_utt(decodeur) < 0)
            return {};
        ps_process_raw(decodeur, pcm.data(), pcm.size(), FALSE, TRUE);
        ps_end_utt(decodeur);
        qint32 score = 0;
        const char *hyp = ps_get_hyp(decodeur, &score);
        const QStringList mots =
            QString::fromUtf8(hyp ? hyp : "").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return WakeWordDetect::match(mots) ? confirmer(pcm) : QStringList{};
    }

    void boucle()
    {
        for (;;) {
            std::function<void()> o;
            {
                std::unique_lock l(verrou);
                signal.wait(l, [this] { return quitter || !ordres.empty(); });
                if (quitter)
                    break;
                o = std::move(ordres.front());
                ordres.pop_front();
            }
            o();
        }
        for (ps_decoder_t *d : {decodeur, lecteur})
            if (d)
                ps_free(d);
        for (cmd_ln_t *c : {config, configLecteur})
            if (c)
                cmd_ln_free_r(c);
    }
};

MotAppelPocketsphinx::MotAppelPocketsphinx(QString acoustique) : travail_(std::make_shared<Travail>())
{
    const auto modele = ReconnaisseurPocketsphinx::Modele::anglaisUS();
    travail_->acoustique = acoustique.isEmpty() ? modele.acoustique : acoustique;
    travail_->langage = modele.langage;
    travail_->dictionnaireGeneral = modele.dictionnaire;
    travail_->proprietaire = this;
    travail_->fil = std::thread([t = travail_] { t->boucle(); });
}

MotAppelPocketsphinx::~MotAppelPocketsphinx()
{
    {
        std::lock_guard l(travail_->verrou);
        travail_->quitter = true;
    }
    travail_->signal.notify_one();
    travail_->fil.join();
}

void MotAppelPocketsphinx::load(std::function<void(std::optional<QString>)> fini)
{
    Travail *t = travail_.get();
    travail_->poster([t, fini = std::move(fini)] {
        const std::optional<QString> erreur = t->charger();
        t->rendre([fini, erreur] { fini(erreur); });
    });
}

bool MotAppelPocketsphinx::pret() const
{
    return travail_->pret.load();
}

void MotAppelPocketsphinx::spot(std::vector<float> samples, std::function<void(QStringList)> fini)
{
    Travail *t = travail_.get();
    travail_->poster([t, samples = std::move(samples), fini = std::move(fini)] {
        const QStringList termes = t->reperer(samples);
        t->rendre([fini, termes] { fini(termes); });
    });
}
