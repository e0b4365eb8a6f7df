#include "intents/MoteurPreAdressage.h"

#include "kit/temps/Horloge.h"
#include "voice/FXVocalBus.h"

namespace {
constexpr qint64 intervalleMs = 120;
}

MoteurPreAdressage::MoteurPreAdressage(EcouteVoix v, FXVocalBus &bus, Horloge &h,
                                       std::function<QList<PreAdressage::Adressable>()> s)
    : voix(std::move(v)), fx(&bus), horloge(h), surfaces(std::move(s))
{
}

MoteurPreAdressage::~MoteurPreAdressage() = default;

void MoteurPreAdressage::changement()
{
    const bool enregistre = voix.enregistre ? voix.enregistre() : false;
    if (enregistre != enregistrait) {
        enregistrait = enregistre;
        if (!enregistre)
            effacer();
    }
    const QString partiel = voix.partiel ? voix.partiel() : QString();
    if (dernierPartiel == partiel)
        return;
    dernierPartiel = partiel;
    if (lecturePrevue)
        return; // the latest value is read when the interval ends
    const qint64 maintenant = horloge.maintenant().toMSecsSinceEpoch();
    if (derniereLectureMs < 0 || maintenant - derniereLectureMs >= intervalleMs) {
        derniereLectureMs = maintenant;
        lire(partiel);
        return;
    }
    lirePlusTard();
}

void MoteurPreAdressage::lirePlusTard()
{
    const qint64 attente = derniereLectureMs + intervalleMs - horloge.maintenant().toMSecsSinceEpoch();
    lecturePrevue = horloge.apres(std::chrono::milliseconds(std::max<qint64>(attente, 0)), [this] {
        lecturePrevue.reset();
        derniereLectureMs = horloge.maintenant().toMSecsSinceEpoch();
        lire(dernierPartiel.value_or(QString()));
    });
}

void MoteurPreAdressage::lire(const QString &partiel)
{
    if (voix.enDictee && voix.enDictee())
        return effacer();
    const QString texte = partiel.trimmed();
    if (texte.isEmpty())
        return effacer();
    poser(PreAdressage::cible(texte, surfaces ? surfaces() : QList<PreAdressage::Adressable>{}));
}

void MoteurPreAdressage::effacer()
{
    if (fx && fx->ciblePartielle())
        fx->setCiblePartielle(std::nullopt);
}

void MoteurPreAdressage::poser(const std::optional<QString> &id)
{
    if (fx && fx->ciblePartielle() != id)
        fx->setCiblePartielle(id);
}
