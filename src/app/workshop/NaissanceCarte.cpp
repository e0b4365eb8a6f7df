#include "workshop/NaissanceCarte.h"

#include "kit/temps/Horloge.h"

#include <chrono>

using namespace std::chrono_literals;
using VuesGenerees::BirthPhase;

NaissanceCarte::NaissanceCarte(QObject *parent) : QObject(parent) {}
NaissanceCarte::~NaissanceCarte() = default;

void NaissanceCarte::setHorloge(Horloge *horloge) { m_horloge = horloge; }

Horloge &NaissanceCarte::horloge()
{
    if (!m_horloge) {
        m_horlogeSysteme = Horloge::systeme();
        m_horloge = m_horlogeSysteme.get();
    }
    return *m_horloge;
}

template <typename F> void NaissanceCarte::sansAnimation(F &&changer)
{
    m_anime = false;
    emit animeChanged();
    changer();
    emit changed();
    m_anime = true;
    emit animeChanged();
}

void NaissanceCarte::setSans(bool valeur)
{
    if (valeur == m_sans)
        return;
    sansAnimation([&] { m_sans = valeur; });
}

void NaissanceCarte::demarrer(int blocs, bool sans)
{
    m_attente.reset();
    const bool nait = blocs > 0 && !sans;
    sansAnimation([&] {
        m_sans = sans;
        if (!nait) {
            m_etat.bornCount = std::max(blocs, 0);
            m_actif = false;
            return;
        }
        m_total = blocs;
        m_etat = {0, BirthPhase::skeleton};
        m_actif = true;
    });
    if (nait)
        etape(0, BirthPhase::skeleton);
}

void NaissanceCarte::etape(int index, BirthPhase phase)
{
    if (phase == BirthPhase::skeleton) {
        m_attente = horloge().apres(320ms, [this, index] {
            m_etat.curPhase = BirthPhase::writing;
            emit changed();
            etape(index, BirthPhase::writing);
        });
        return;
    }
    m_attente = horloge().apres(260ms, [this, index] {
        m_etat = {index + 1, BirthPhase::skeleton};
        if (index + 1 >= m_total) {
            m_actif = false;
            m_attente.reset();
            emit changed();
            return;
        }
        emit changed();
        etape(index + 1, BirthPhase::skeleton);
    });
}

void NaissanceCarte::annuler() { m_attente.reset(); }

QString NaissanceCarte::rendu(int index, bool sans) const
{
    return VuesGenerees::toRaw(VuesGenerees::renderState(index, m_etat, sans));
}
