#pragma once

// A bench's rounds: each side's timings gathered round by round, the sides taken in turn
// (A B A B …), and each side summed up as min / median / max.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace banc {

struct Resume {
    double min = 0;
    double mediane = 0;
    double max = 0;
    int n = 0;
};

inline Resume resumer(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double med = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {v.front(), med, v.back(), int(n)};
}

// "1.2 / 1.4 / 2.0 ms" (min / median / max).
inline std::string texte(const Resume &r, const char *unite = "ms", int decimales = 3)
{
    char tampon[128];
    std::snprintf(tampon, sizeof tampon, "%.*f / %.*f / %.*f %s", decimales, r.min, decimales, r.mediane,
                  decimales, r.max, unite);
    return tampon;
}

// One line: "<nom>: A a / b / c ms beside B d / e / f ms (min / median / max of n rounds, taken
// in turn): ratio of the medians r"; `maniere` says how the sides were taken.
inline double imprimerPaire(const char *nom, const char *a, const Resume &ra, const char *b, const Resume &rb,
                            const char *unite = "ms", int decimales = 3,
                            const char *maniere = "taken in turn")
{
    const double rapport = rb.mediane > 0 ? ra.mediane / rb.mediane : 0.0;
    std::printf("%s: %s %s beside %s %s (min / median / max of %d rounds, %s): ratio of the medians "
                "%.2f\n",
                nom, a, texte(ra, unite, decimales).c_str(), b, texte(rb, unite, decimales).c_str(), ra.n,
                maniere, rapport);
    return rapport;
}

// Runs `rondes` rounds of A then B, each returning its figure for the round.
inline std::pair<std::vector<double>, std::vector<double>>
alterner(int rondes, const std::function<double()> &a, const std::function<double()> &b)
{
    std::vector<double> va, vb;
    for (int i = 0; i < rondes; ++i) {
        va.push_back(a());
        vb.push_back(b());
    }
    return {va, vb};
}

} // namespace banc
