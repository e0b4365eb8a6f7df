#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Mono float samples from one rate to another through libsamplerate's band-limited sinc
// converter. One object lives as long as one capture: the filter's history and its position
// between input samples carry over from one buffer to the next, so that buffer edges add no
// click, no drift and no lost sample; content above the lower Nyquist frequency is filtered out
// rather than folded back into the speech band.
class Reechantillonneur {
public:
    // Rates in Hz; rates within half a hertz of each other pass the samples through untouched.
    Reechantillonneur(double de, double vers);
    ~Reechantillonneur();
    Reechantillonneur(const Reechantillonneur &) = delete;
    Reechantillonneur &operator=(const Reechantillonneur &) = delete;

    // False when the rates cannot be converted (not positive, or a ratio libsamplerate refuses):
    // nothing comes out then.
    bool valide() const { return valide_; }
    double de() const { return de_; }
    double vers() const { return vers_; }

    // The output the filter can give so far; a few milliseconds stay in it until more input
    // comes or `vider` ends the stream.
    std::vector<float> convertir(const float *echantillons, size_t n);
    std::vector<float> convertir(const std::vector<float> &echantillons)
    {
        return convertir(echantillons.data(), echantillons.size());
    }
    // End of the stream: what the filter still holds; the next input starts a new stream.
    std::vector<float> vider();

private:
    std::vector<float> traiter(const float *echantillons, size_t n, bool fin);

    struct Etat;
    double de_ = 0;
    double vers_ = 0;
    bool valide_ = false;
    bool direct_ = false;
    std::unique_ptr<Etat> etat_;
};
