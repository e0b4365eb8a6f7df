#include "campaigns/AudioCampagneVoix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <samplerate.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace AudioCampagneVoix {

namespace {

constexpr int frequence = 24000;
// The frame counts the conversion handles; beyond them a length would wrap.
constexpr double maxTrames = double(std::numeric_limits<quint32>::max());
constexpr double marge = 4096;

struct FermerSndfile {
    void operator()(SNDFILE *f) const { sf_close(f); }
};

QString deplier(const QString &chemin)
{
    if (chemin == u'~')
        return QDir::homePath();
    if (chemin.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + chemin.mid(1);
    return chemin;
}

Erreur erreur(Erreur::Cas cas, const QString &texte) { return Erreur{cas, texte}; }

} // namespace

QString Erreur::description() const
{
    switch (cas) {
    case Cas::fichierIllisible:
        return QStringLiteral("wav illisible: ") + texte;
    case Cas::formatRefuse:
        return QStringLiteral("wav au format refusé: ") + texte;
    case Cas::conversion:
        break;
    }
    return QStringLiteral("conversion audio: ") + texte;
}

std::expected<QByteArray, Erreur> pcm16_24k(const QString &wav)
{
    const QString chemin = deplier(wav);
    if (!QFileInfo(chemin).isFile())
        return std::unexpected(erreur(Erreur::Cas::fichierIllisible, wav));

    SF_INFO info{};
    std::unique_ptr<SNDFILE, FermerSndfile> f(sf_open(QFile::encodeName(chemin).constData(), SFM_READ, &info));
    if (!f)
        return std::unexpected(erreur(Erreur::Cas::fichierIllisible, wav));
    if (info.samplerate <= 0 || info.channels <= 0)
        return std::unexpected(erreur(Erreur::Cas::formatRefuse, wav));

    const double ratio = double(frequence) / double(info.samplerate);
    if (double(info.frames) > maxTrames || ratio * double(info.frames) >= maxTrames - marge)
        return std::unexpected(erreur(Erreur::Cas::conversion, QStringLiteral("WAV trop long pour être converti: ") + wav));

    const qint64 trames = std::max<qint64>(info.frames, 1);
    std::vector<float> entree;
    try {
        entree.resize(size_t(trames) * size_t(info.channels));
    } catch (const std::bad_alloc &) {
        return std::unexpected(erreur(Erreur::Cas::conversion, QStringLiteral("tampon d'entrée refusé")));
    }
    const sf_count_t lues = sf_readf_float(f.get(), entree.data(), trames);
    if (lues < 0 || (lues == 0 && sf_error(f.get()) != SF_ERR_NO_ERROR))
        return std::unexpected(erreur(Erreur::Cas::conversion, QString::fromUtf8(sf_strerror(f.get()))));
    if (lues == 0)
        return std::unexpected(erreur(Erreur::Cas::conversion, QStringLiteral("WAV vide: ") + wav));

    // Several channels are mixed down to one by their mean.
    std::vector<float> mono(static_cast<size_t>(lues));
    for (sf_count_t i = 0; i < lues; ++i) {
        float somme = 0;
        for (int c = 0; c < info.channels; ++c)
            somme += entree[size_t(i) * size_t(info.channels) + size_t(c)];
        mono[size_t(i)] = somme / float(info.channels);
    }

    std::vector<float> sortie;
    if (info.samplerate == frequence) {
        sortie = std::move(mono);
    } else {
        try {
            sortie.resize(size_t(quint32(ratio * double(lues)) + quint32(marge)));
        } catch (const std::bad_alloc &) {
            return std::unexpected(erreur(Erreur::Cas::conversion, QStringLiteral("tampon de sortie refusé")));
        }
        SRC_DATA d{};
        d.data_in = mono.data();
        d.input_frames = long(mono.size());
        d.data_out = sortie.data();
        d.output_frames = long(sortie.size());
        d.src_ratio = ratio;
        d.end_of_input = 1;
        if (src_is_valid_ratio(ratio) == 0)
            return std::unexpected(erreur(Erreur::Cas::formatRefuse, wav));
        if (const int e = src_simple(&d, SRC_SINC_MEDIUM_QUALITY, 1); e != 0)
            return std::unexpected(erreur(Erreur::Cas::conversion, QString::fromUtf8(src_strerror(e))));
        sortie.resize(size_t(d.output_frames_gen));
    }
    if (sortie.empty())
        return std::unexpected(erreur(Erreur::Cas::conversion, QStringLiteral("aucune trame convertie pour ") + wav));

    std::vector<short> echantillons(sortie.size());
    src_float_to_short_array(sortie.data(), echantillons.data(), int(sortie.size()));
    QByteArray pcm;
    pcm.resize(qsizetype(echantillons.size()) * 2);
    for (size_t i = 0; i < echantillons.size(); ++i) {
        const auto s = quint16(echantillons[i]);
        pcm[qsizetype(2 * i)] = char(s & 0xFF);
        pcm[qsizetype(2 * i + 1)] = char(s >> 8);
    }
    return pcm;
}

QStringList chunksBase64(const QByteArray &pcm, int msParChunk)
{
    const qsizetype taille = qsizetype(std::max(msParChunk, 1)) * 48;
    QStringList chunks;
    for (qsizetype debut = 0; debut < pcm.size(); debut += taille)
        chunks << QString::fromLatin1(pcm.mid(debut, taille).toBase64());
    return chunks;
}

} // namespace AudioCampagneVoix
