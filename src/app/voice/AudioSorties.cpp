#include "voice/AudioSorties.h"

#include "kit/voice/TexteVoix.h"
#include "platform/audio/SondeSortiePulse.h"

#include <QThreadPool>

#include <atomic>

bool AudioSorties::nomDeCasque(const QString &nom)
{
    const QString n = TexteVoix::normaliser(nom);
    for (const char *mot : {"casque", "headphone", "headset", "airpods", "earbuds", "ecouteurs"})
        if (n.contains(QLatin1StringView(mot)))
            return true;
    return false;
}

bool AudioSorties::estPrivee(const std::optional<SortieParDefaut> &sortie)
{
    if (!sortie)
        return false;
    if (nomDeCasque(sortie->description))
        return true;
    const QString forme = sortie->formFactor.toLower();
    if (forme == u"headphone" || forme == u"headset")
        return true;
    const QString bus = sortie->bus.toLower();
    if (bus == u"usb" || bus == u"bluetooth")
        return true;
    // No hardware behind it (a null or virtual sink), as the system counts virtual devices.
    return sortie->classe != u"sound";
}

bool AudioSorties::casquePrive() { return estPrivee(sortieParDefaut()); }

struct AudioSorties::VeilleCasque::Etat {
    std::atomic<bool> reponse{false};
    std::atomic<bool> enCours{false};
};

AudioSorties::VeilleCasque::VeilleCasque(std::function<bool()> question)
    : question_(std::move(question))
    , etat_(std::make_shared<Etat>())
    , fil_(std::make_unique<QThreadPool>())
{
    fil_->setMaxThreadCount(1);
    demander();
}

AudioSorties::VeilleCasque::~VeilleCasque() { fil_->waitForDone(); }

bool AudioSorties::VeilleCasque::casquePrive()
{
    const bool derniere = etat_->reponse.load();
    demander();
    return derniere;
}

void AudioSorties::VeilleCasque::demander()
{
    if (etat_->enCours.exchange(true))
        return;
    fil_->start([etat = etat_, question = question_] {
        etat->reponse.store(question());
        etat->enCours.store(false);
    });
}
