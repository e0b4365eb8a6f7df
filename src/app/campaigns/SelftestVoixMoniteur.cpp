#include "campaigns/SelftestVoixMoniteur.h"

#include "campaigns/MesureSpectre.h"
#include "campaigns/SelftestVoixCollecte.h"

#include <algorithm>
#include <cmath>

EcouteMoniteur::EcouteMoniteur(std::shared_ptr<CollecteurEchantillons> collecteur, QObject *parent)
    : QObject(parent), collecteur_(std::move(collecteur))
{
}

void EcouteMoniteur::demarrer(std::function<void()> pret)
{
    pret_ = std::move(pret);
    connect(&parec_, &QProcess::readyReadStandardOutput, this, [this] { recevoir(parec_.readAllStandardOutput()); });
    connect(&parec_, &QProcess::started, this, &EcouteMoniteur::signalerPret);
    connect(&parec_, &QProcess::errorOccurred, this, &EcouteMoniteur::signalerPret);
    parec_.setStandardErrorFile(QProcess::nullDevice());
    parec_.start(QStringLiteral("parec"),
                 {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                  QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(frequence),
                  QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
}

EcouteMoniteur::~EcouteMoniteur()
{
    disconnect(&parec_, nullptr, this, nullptr);
    if (parec_.state() != QProcess::NotRunning) {
        parec_.kill();
        parec_.waitForFinished(1000);
    }
}

void EcouteMoniteur::signalerPret()
{
    if (auto f = std::exchange(pret_, {}))
        f();
}

void EcouteMoniteur::recevoir(const QByteArray &octets)
{
    reste_ += octets;
    constexpr qsizetype taille = trames * qsizetype(sizeof(float));
    qsizetype debut = 0;
    for (; reste_.size() - debut >= taille; debut += taille) {
        const TamponAudio tampon{TamponAudio::Format::float32, 1, frequence, reste_.mid(debut, taille)};
        const std::vector<float> e = MesureSpectre::echantillons(tampon);
        const bool sonore = std::any_of(e.begin(), e.end(),
                                        [](float v) { return std::abs(v) >= MesureSpectre::seuilSilence; });
        if (sonore)
            collecteur_->ajouter(e, frequence);
    }
    reste_.remove(0, debut);
}
