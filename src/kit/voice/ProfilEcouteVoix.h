#pragma once

#include <QJsonObject>
#include <QString>

// How the long conversation listens: through a private headset the operator may interrupt
// the voice; on loudspeakers the voice's own sound would interrupt it, so the threshold is
// higher, the pause longer and the microphone cut while the voice speaks.
struct ProfilEcouteVoix {
    int seuilPourCent = 0; // 55 stands for 0.55
    int silenceFinDeTourMS = 0;
    bool coupeLeMicroPendantQuOnParle = false;
    QString nom{};

    bool operator==(const ProfilEcouteVoix &) const = default;

    static ProfilEcouteVoix casque();
    static ProfilEcouteVoix hautParleurs();
    static ProfilEcouteVoix pour(bool casquePrive);

    // The threshold as an exact decimal (0 for a negative value).
    double seuil() const;
    // The provider's server-side turn detection for this profile.
    QJsonObject detectionDeTourJSON() const;
};
