#include "platform/audio/MotAppelPocketsphinx.h"

#include "platform/audio/ReconnaisseurPocketsphinx.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>

#include <pocketsphinx.h>

#include <algorithm>
#include <atomic>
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

struct MotAppelPocketsphinx::Travail {
    QString acoustique;
    QPointer<MotAppelPocketsphinx> proprietaire;
    std::mutex verrou;
    std::condition_variable signal;
    std::deque<std::function<void()>> ordres;
    bool quitter = false;
    std::atomic<bool> pret{false};
    std::thread fil;

    cmd_ln_t *config = nullptr;
    ps_decoder_t *decodeur = nullptr;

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
        pret = true;
        return std::nullopt;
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
        if (decodeur)
            ps_free(decodeur);
        if (config)
            cmd_ln_free_r(config);
    }
};

MotAppelPocketsphinx::MotAppelPocketsphinx(QString acoustique) : travail_(std::make_shared<Travail>())
{
    travail_->acoustique =
        acoustique.isEmpty() ? ReconnaisseurPocketsphinx::Modele::anglaisUS().acoustique : acoustique;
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
