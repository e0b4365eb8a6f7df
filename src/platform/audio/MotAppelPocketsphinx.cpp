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
constexpr double calme = 0.1;
constexpr size_t echantillonsParTrame = 160;
// What the reading again holds around the window's first sound: half a second before it, and
// enough after it for the wake word at the slowest pace. The search reads it too, with a little
// after it, when the whole window did not hear the wake word.
constexpr qsizetype echantillonsDeTete = 8000;
constexpr qsizetype echantillonsApres = 14400;
// The keyword search ends a word only on what follows it: a slow wake word was heard only by
// windows ending half a second after it, so that it fell between two of them. Read with 0.15 s of
// the faint noise after it, a window ends the word where it ends (0.25 s lost a quick one).
constexpr qsizetype echantillonsDeQueue = 2400;

// A faint fixed noise: exact digital silence otherwise hides the word that follows. Fixed, so
// that the same window always gives the same answer.
std::vector<qint16> bruitFaible(size_t n)
{
    std::vector<qint16> bruit(n);
    quint32 graine = 12345;
    for (qint16 &b : bruit) {
        graine = graine * 1103515245u + 12345u;
        b = qint16(int((graine >> 16) % 5) - 2);
    }
    return bruit;
}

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

// Whether the voice paused just before sample `debut`, the wake word being as loud as `voix`.
bool pauseAvant(const std::vector<qint16> &pcm, qsizetype debut, double voix)
{
    int suite = 0, meilleure = 0;
    const qsizetype n = qsizetype(echantillonsParTrame);
    for (qsizetype a = std::max<qsizetype>(0, debut - tramesAvant * n); a < debut + 3 * n; a += n) {
        if (a + n > qsizetype(pcm.size()))
            break;
        suite = rms(pcm, size_t(a), size_t(a + n)) < calme * voix ? suite + 1 : 0;
        meilleure = std::max(meilleure, suite);
    }
    return meilleure >= tramesDePause;
}

// The first sample from which 10 ms are louder than a tenth of the window's loudest 10 ms.
qsizetype premierSon(const std::vector<qint16> &pcm)
{
    const size_t n = echantillonsParTrame;
    if (pcm.size() < n)
        return 0;
    double fort = 0;
    for (size_t t = 0; t + n <= pcm.size(); t += n)
        fort = std::max(fort, rms(pcm, t, t + n));
    const double seuil = calme * fort * calme * fort * double(n);
    double somme = 0;
    for (size_t i = 0; i < n; ++i)
        somme += double(pcm[i]) * double(pcm[i]);
    for (size_t i = 0; i + n <= pcm.size(); ++i) {
        if (somme > seuil)
            return qsizetype(i);
        if (i + n < pcm.size())
            somme += double(pcm[i + n]) * double(pcm[i + n]) - double(pcm[i]) * double(pcm[i]);
    }
    return 0;
}

// The window from half a second before `debutSon` to `fin`, the quiet before it cut or made up
// with the faint noise: the decoders' normalisation settles on the quiet they start with. With
// much more of it a wake word late in the window was misread ("ah you", or not spotted), with
// much less one early in it ("all"). Past the window's end, up to `fin`, the faint noise too.
std::vector<qint16> lecture(const std::vector<qint16> &pcm, qsizetype debutSon, qsizetype fin)
{
    const qsizetype decalage = echantillonsDeTete - debutSon;
    std::vector<qint16> lu;
    if (decalage > 0)
        lu = bruitFaible(size_t(decalage));
    const auto depart = pcm.begin() + std::max<qsizetype>(0, -decalage);
    const auto arret = pcm.begin() + std::min(qsizetype(pcm.size()), fin);
    if (depart < arret)
        lu.insert(lu.end(), depart, arret);
    if (fin > qsizetype(pcm.size())) {
        const std::vector<qint16> queue = bruitFaible(size_t(fin - qsizetype(pcm.size())));
        lu.insert(lu.end(), queue.begin(), queue.end());
    }
    return lu;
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
        // espeak-ng's British voice says its H so softly that the reading heard "ah" and the
        // rest as other words: the wake word without H or R is one more way of saying it here.
        // The reading knows it, where the rest of the language competes with it; the spotter
        // keeps to the ways above.
        ps_add_word(lecteur, "horlune(2)", "AA L UW N", FALSE);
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
    // the wake word is then the first word said, after a pause. What is read again ends a little
    // after the wake word, whatever the window's end: the same words read from the same sample
    // give the same answer in each window that holds them.
    QStringList confirmer(const std::vector<qint16> &pcm, std::optional<qsizetype> &finDuMot)
    {
        const qsizetype debutSon = premierSon(pcm);
        const qsizetype decalage = echantillonsDeTete - debutSon;
        const std::vector<qint16> lu =
            lecture(pcm, debutSon, std::min(qsizetype(pcm.size()), debutSon + echantillonsApres));
        if (ps_start_utt(lecteur) < 0)
            return {};
        ps_process_raw(lecteur, lu.data(), lu.size(), FALSE, TRUE);
        ps_end_utt(lecteur);
        for (ps_seg_t *s = ps_seg_iter(lecteur); s; s = ps_seg_next(s)) {
            const char *mot = ps_seg_word(s);
            if (remplissage(mot))
                continue;
            // "word(2)": another way of saying the same word.
            QString texte = QString::fromUtf8(mot);
            if (const qsizetype parenthese = texte.indexOf(u'('); parenthese > 0)
                texte.truncate(parenthese);
            int debut = 0, fin = 0;
            ps_seg_frames(s, &debut, &fin);
            ps_seg_free(s);
            if (!WakeWordDetect::match({texte}) || fin <= debut)
                return {};
            // Its samples in the window itself, where the pause must be heard.
            const qsizetype a = qsizetype(debut) * qsizetype(echantillonsParTrame) - decalage;
            const qsizetype b = qsizetype(fin + 1) * qsizetype(echantillonsParTrame) - decalage;
            if (a < 0)
                return {};
            const double voix = rms(pcm, size_t(a), size_t(b));
            if (!(voix > 0 && pauseAvant(pcm, a, voix)))
                return {};
            finDuMot = std::min(b, qsizetype(pcm.size()));
            return {texte};
        }
        return {};
    }

    QStringList reperer(const std::vector<float> &echantillons, std::optional<qsizetype> &finDuMot)
    {
        if (!decodeur)
            return {};
        // The faint noise under the window too: one that starts in exact digital silence
        // otherwise hides the word that follows.
        std::vector<qint16> pcm = bruitFaible(echantillons.size());
        for (size_t i = 0; i < echantillons.size(); ++i)
            pcm[i] = qint16(std::clamp(echantillons[i] * 32767.0f + float(pcm[i]), -32768.0f, 32767.0f));
        // One window, one utterance.
        const qsizetype debutSon = premierSon(pcm);
        const qsizetype finFenetre = qsizetype(pcm.size()) + echantillonsDeQueue;
        if (WakeWordDetect::match(chercher(lecture(pcm, debutSon, finFenetre))))
            return confirmer(pcm, finDuMot);
        // The acoustic model takes its cepstral mean over the whole utterance: an order said right
        // after the wake word, in the windows that end later, shifts the wake word's sounds until
        // the search misses it, and only windows ending within 0.75 s heard it (a wake word said
        // at a random moment fell outside them one time in four). Read again over what the
        // reading again reads and a little after it, the same in each window that starts on it.
        const qsizetype finPortee =
            std::min(qsizetype(pcm.size()), debutSon + echantillonsApres) + echantillonsDeQueue;
        if (finPortee < finFenetre && WakeWordDetect::match(chercher(lecture(pcm, debutSon, finPortee))))
            return confirmer(pcm, finDuMot);
        return {};
    }

    // The keywords the search spots in one utterance.
    QStringList chercher(const std::vector<qint16> &lu)
    {
        if (ps_start_utt(decodeur) < 0)
            return {};
        ps_process_raw(decodeur, lu.data(), lu.size(), FALSE, TRUE);
        ps_end_utt(decodeur);
        qint32 score = 0;
        const char *hyp = ps_get_hyp(decodeur, &score);
        return QString::fromUtf8(hyp ? hyp : "").split(QLatin1Char(' '), Qt::SkipEmptyParts);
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

int MotAppelPocketsphinx::echantillonsAvant() const
{
    return tramesAvant * int(echantillonsParTrame);
}

void MotAppelPocketsphinx::spot(std::vector<float> samples, std::function<void(QStringList)> fini)
{
    reperer(std::move(samples), [fini = std::move(fini)](QStringList termes, std::optional<qsizetype>) {
        fini(std::move(termes));
    });
}

void MotAppelPocketsphinx::reperer(std::vector<float> samples,
                                   std::function<void(QStringList, std::optional<qsizetype>)> fini)
{
    Travail *t = travail_.get();
    travail_->poster([t, samples = std::move(samples), fini = std::move(fini)] {
        std::optional<qsizetype> finDuMot;
        const QStringList termes = t->reperer(samples, finDuMot);
        t->rendre([fini, termes, finDuMot] { fini(termes, finDuMot); });
    });
}
