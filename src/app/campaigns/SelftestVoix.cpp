#include "campaigns/SelftestVoix.h"

#include "campaigns/MesureSpectre.h"
#include "campaigns/SelftestVoixCollecte.h"
#include "campaigns/SelftestVoixMoniteur.h"
#include "kit/temps/Horloge.h"
#include "voicecost/RealtimeConfig.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

qint64 ms(const Horloge &h) { return h.maintenant().toMSecsSinceEpoch(); }

void imprimerSurSortie(const QString &ligne)
{
    const QByteArray octets = ligne.toUtf8() + '\n';
    std::fwrite(octets.constData(), 1, size_t(octets.size()), stdout);
    std::fflush(stdout);
}

} // namespace

VoixSelftest::Dependances VoixSelftest::reelles()
{
    Dependances d;
    d.canal = [] { return ChoixCanalSpeakBack::canal(RealtimeConfig::clesPresentes()); };
    // On the system channel the announcements' speaker takes the system voice, at the replies
    // volume, as a spoken answer would.
    d.direSysteme = [](const QString &texte) { TTSRepli::partage().dire(texte); };
    d.ecouterSortie = [](std::shared_ptr<CollecteurEchantillons> c, std::function<void()> pret) -> std::unique_ptr<QObject> {
        auto ecoute = std::make_unique<EcouteMoniteur>(std::move(c));
        ecoute->demarrer(std::move(pret));
        return ecoute;
    };
    d.direParGrok = [](const QString &texte) { TTSRepli::partage().direParGrok(texte); };
    d.taperLecteur = [](PCMStreamPlayer::Tap tap) {
        auto *lecteur = dynamic_cast<PCMStreamPlayer *>(TTSRepli::partage().lecteur());
        if (!lecteur)
            return false;
        lecteur->poserTap(std::move(tap));
        return true;
    };
    d.imprimer = imprimerSurSortie;
    return d;
}

void VoixSelftest::lancer(double secondes)
{
    auto *test = new VoixSelftest(reelles(), QCoreApplication::instance());
    connect(test, &VoixSelftest::fini, test, &QObject::deleteLater);
    test->jouer(secondes);
}

VoixSelftest::VoixSelftest(Dependances deps, QObject *parent) : QObject(parent), deps_(std::move(deps))
{
    if (!deps_.horloge) {
        horlogePropre_ = Horloge::systeme();
        deps_.horloge = horlogePropre_.get();
    }
}

VoixSelftest::~VoixSelftest()
{
    if (tapPose_)
        deps_.taperLecteur({});
}

void VoixSelftest::jouer(double secondes)
{
    if (std::exchange(joue_, true))
        return;
    secondes_ = secondes;
    collecteur_ = std::make_shared<CollecteurEchantillons>();
    if (deps_.canal() == CanalSpeakBack::systeme) {
        // Listening first, so that the sentence's first word is heard.
        ecoute_ = deps_.ecouterSortie(collecteur_, [this] {
            QMetaObject::invokeMethod(this, [this] {
                deps_.direSysteme(phrase());
                attendre([this] { conclure(QStringLiteral("systeme")); });
            }, Qt::QueuedConnection);
        });
        return;
    }
    deps_.direParGrok(phrase());
    std::weak_ptr<CollecteurEchantillons> vers = collecteur_;
    const bool pose = deps_.taperLecteur([vers](const std::vector<float> &e, int frequence) {
        if (const auto c = vers.lock())
            c->ajouter(e, frequence);
    });
    if (!pose)
        return terminer(MesureSpectre::lignePasDeLecteur());
    tapPose_ = true;
    attendre([this] {
        deps_.taperLecteur({});
        tapPose_ = false;
        conclure(QStringLiteral("grok"));
    });
}

void VoixSelftest::attendre(std::function<void()> ensuite)
{
    ensuite_ = std::move(ensuite);
    attente_ = std::make_unique<AttenteCollecte>(ms(*deps_.horloge), secondes_);
    prochaine_ = deps_.horloge->apres(std::chrono::milliseconds(AttenteCollecte::pasMs), [this] { regarder(); });
}

void VoixSelftest::regarder()
{
    if (!attente_->finie(ms(*deps_.horloge), collecteur_->compte())) {
        prochaine_ = deps_.horloge->apres(std::chrono::milliseconds(AttenteCollecte::pasMs), [this] { regarder(); });
        return;
    }
    attente_.reset();
    std::exchange(ensuite_, {})();
}

void VoixSelftest::conclure(const QString &canal)
{
    ecoute_.reset();
    int frequence = 0;
    const std::vector<float> e = collecteur_->echantillons(&frequence);
    terminer(MesureSpectre::ligne(canal, MesureSpectre::mesurer(e, frequence > 0 ? frequence : 24000)));
}

void VoixSelftest::terminer(const QString &ligne)
{
    if (deps_.imprimer)
        deps_.imprimer(ligne);
    emit fini(ligne);
}
