#include "platform/audio/Reechantillonneur.h"

#include <samplerate.h>

#include <cmath>

struct Reechantillonneur::Etat {
    SRC_STATE *src = nullptr;
    ~Etat()
    {
        if (src)
            src_delete(src);
    }
};

Reechantillonneur::Reechantillonneur(double de, double vers) : de_(de), vers_(vers)
{
    if (!(de > 0) || !(vers > 0))
        return;
    if (std::abs(de - vers) < 0.5) {
        direct_ = valide_ = true;
        return;
    }
    if (src_is_valid_ratio(vers / de) == 0)
        return;
    etat_ = std::make_unique<Etat>();
    int erreur = 0;
    // Medium quality: about 97 dB of stop-band rejection, a pass band up to 90 % of the lower
    // Nyquist frequency, and a small cost at microphone rates.
    etat_->src = src_new(SRC_SINC_MEDIUM_QUALITY, 1, &erreur);
    valide_ = etat_->src != nullptr && erreur == 0;
}

Reechantillonneur::~Reechantillonneur() = default;

std::vector<float> Reechantillonneur::convertir(const float *echantillons, size_t n)
{
    if (!valide_ || n == 0)
        return {};
    if (direct_)
        return std::vector<float>(echantillons, echantillons + n);
    return traiter(echantillons, n, false);
}

std::vector<float> Reechantillonneur::vider()
{
    if (!valide_ || direct_)
        return {};
    const float rien = 0;
    std::vector<float> reste = traiter(&rien, 0, true);
    src_reset(etat_->src);
    return reste;
}

std::vector<float> Reechantillonneur::traiter(const float *echantillons, size_t n, bool fin)
{
    const double ratio = vers_ / de_;
    std::vector<float> sortie;
    // Room for this input and for what the filter held back from earlier ones.
    std::vector<float> morceau(size_t(std::ceil(double(n) * ratio)) + 512);
    SRC_DATA d{};
    d.data_in = echantillons;
    d.input_frames = long(n);
    d.src_ratio = ratio;
    d.end_of_input = fin ? 1 : 0;
    for (;;) {
        d.data_out = morceau.data();
        d.output_frames = long(morceau.size());
        if (src_process(etat_->src, &d) != 0)
            return sortie;
        sortie.insert(sortie.end(), morceau.begin(), morceau.begin() + d.output_frames_gen);
        if (d.input_frames_used == 0 && d.output_frames_gen == 0)
            break;
        d.data_in += d.input_frames_used;
        d.input_frames -= d.input_frames_used;
        // Done once the input is taken and the output had room to spare: the filter holds back
        // nothing more it could give now.
        if (d.input_frames == 0 && d.output_frames_gen < long(morceau.size()) && !fin)
            break;
    }
    return sortie;
}
