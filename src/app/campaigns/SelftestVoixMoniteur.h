#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>

#include <functional>
#include <memory>

class CollecteurEchantillons;

// What the default output plays, recorded from its monitor (parec on the sound server) while
// the object lives. Only buffers that carry sound reach the collector: the monitor runs on in
// silence, and the self-test's wait ends once sound stops coming.
class EcouteMoniteur final : public QObject
{
    Q_OBJECT
public:
    static constexpr int frequence = 24000;
    // 100 ms buffers.
    static constexpr int trames = 2400;

    explicit EcouteMoniteur(std::shared_ptr<CollecteurEchantillons> collecteur, QObject *parent = nullptr);
    ~EcouteMoniteur() override;

    // `pret` runs once, when the recording started or could not start.
    void demarrer(std::function<void()> pret);

    // What the recorder hands over, in any cut: only whole buffers with sound are kept.
    void recevoir(const QByteArray &octets);

private:
    void signalerPret();

    std::shared_ptr<CollecteurEchantillons> collecteur_;
    std::function<void()> pret_;
    QProcess parec_;
    QByteArray reste_;
};
