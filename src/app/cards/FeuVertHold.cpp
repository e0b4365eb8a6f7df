#include "cards/FeuVertHold.h"

#include "kit/temps/HorlogeRalentie.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"

#include <algorithm>

namespace {

// WX_FEU_VERT_RALENTI=k runs the hold's time k times slower than the wall's.
double ralentiApplication()
{
    static const double k = facteurRalenti("WX_FEU_VERT_RALENTI");
    return k;
}

Horloge &horlogeApplication()
{
    static const std::unique_ptr<Horloge> horloge = []() -> std::unique_ptr<Horloge> {
        if (auto ralentie = horlogeRalentieSelon("WX_FEU_VERT_RALENTI"))
            return ralentie;
        return Horloge::systeme();
    }();
    return *horloge;
}

} // namespace

FeuVertHold::FeuVertHold(Horloge &horloge, QObject *parent) : QObject(parent), m_horloge(&horloge) {}

FeuVertHold::~FeuVertHold() = default;

FeuVertHold &FeuVertHold::shared()
{
    static FeuVertHold *const instance = [] {
        auto *hold = new FeuVertHold(horlogeApplication());
        hold->m_echelleEvenements = ralentiApplication();
        return hold;
    }();
    return *instance;
}

bool FeuVertHold::apresLaGarde(const std::optional<QDateTime> &appearedAt, const QDateTime &maintenant)
{
    return appearedAt && appearedAt->msecsTo(maintenant) >= delaiGarde.count();
}

void FeuVertHold::utiliserHorloge(Horloge *horloge)
{
    endHold();
    m_horloge = horloge ? horloge : &horlogeApplication();
    m_echelleEvenements = horloge ? 1.0 : ralentiApplication();
}

void FeuVertHold::activate(const QDateTime &appearedAt, std::function<void()> onConfirm)
{
    m_appearedAt = appearedAt;
    m_onConfirm = std::move(onConfirm);
}

void FeuVertHold::deactivate()
{
    endHold();
    m_onConfirm = nullptr;
    m_appearedAt.reset();
}

void FeuVertHold::endHold()
{
    m_enCours = false;
    m_appuiA = 0;
    m_tache.reset();
    m_finDifferee.reset();
    setProgress(0);
}

bool FeuVertHold::concerne(const ToucheClavier &t, bool terminalTientLeClavier) const
{
    return t.type != ToucheClavier::Type::modificateurs && t.code == ClavierMac::toucheRetour && !terminalTientLeClavier &&
           arme();
}

bool FeuVertHold::prend(const ToucheClavier &t, bool terminalTientLeClavier, bool saisieTexte) const
{
    // While a hold runs, every Return is the hold's, Ctrl let go or not.
    return concerne(t, terminalTientLeClavier) && (t.commande || !saisieTexte || m_enCours);
}

bool FeuVertHold::touche(const ToucheClavier &t, bool terminalTientLeClavier, bool saisieTexte)
{
    if (!concerne(t, terminalTientLeClavier))
        return false;
    const auto confirmerSiTenu = [&] {
        if (!m_enCours || !tenueAtteinte(t.horodatage))
            return false;
        confirmer();
        return true;
    };
    // X11 sends a release before each auto-repeated press, both at the same server time, and
    // the toolkit marks the pair as a repeat only when the press was already queued: a
    // release is the real one once no press came at its time.
    if (t.type == ToucheClavier::Type::relache && !t.repetition) {
        const bool pris = prend(t, terminalTientLeClavier, saisieTexte);
        // Let go after the hold's end: the keys were down long enough, repeat or not.
        if (confirmerSiTenu())
            return pris;
        if (m_enCours && t.horodatage != 0) {
            m_relacheA = t.horodatage;
            m_finDifferee = m_horloge->apres(attenteRepetition, [this] { endHold(); });
        } else {
            endHold();
        }
    }
    if (t.type == ToucheClavier::Type::appui && m_finDifferee) {
        if (t.horodatage == m_relacheA) {
            m_finDifferee.reset();
            const bool pris = prend(t, terminalTientLeClavier, saisieTexte);
            confirmerSiTenu();
            return pris;
        }
        endHold();
    }
    if (t.repetition) {
        const bool pris = prend(t, terminalTientLeClavier, saisieTexte);
        if (confirmerSiTenu())
            return pris;
    }
    if (t.type == ToucheClavier::Type::appui && t.commande && !t.repetition)
        beginHold(t.horodatage);
    return prend(t, terminalTientLeClavier, saisieTexte);
}

double FeuVertHold::maintenant() const
{
    return double(m_horloge->maintenant().toMSecsSinceEpoch());
}

bool FeuVertHold::garde(double appearedAt) const
{
    return apresLaGarde(QDateTime::fromMSecsSinceEpoch(qint64(appearedAt), Qt::UTC), m_horloge->maintenant());
}

int FeuVertHold::activer(double appearedAt)
{
    const int jeton = ++m_jetons;
    activate(QDateTime::fromMSecsSinceEpoch(qint64(appearedAt), Qt::UTC), [this, jeton] { emit confirme(jeton); });
    return jeton;
}

void FeuVertHold::beginHold(unsigned long horodatage)
{
    if (m_enCours || !apresLaGarde(m_appearedAt, m_horloge->maintenant()))
        return;
    m_debut = m_horloge->maintenant();
    m_appuiA = horodatage;
    m_enCours = true;
    tour();
}

bool FeuVertHold::tenueAtteinte(unsigned long horodatage) const
{
    if (m_appuiA == 0 || horodatage == 0)
        return false;
    // The window system's times are 32-bit milliseconds that wrap around.
    const qint32 ecart = qint32(quint32(horodatage) - quint32(m_appuiA));
    return double(ecart) >= double(dureeTenue.count()) * m_echelleEvenements;
}

double FeuVertHold::fraction() const
{
    return std::clamp(double(m_debut.msecsTo(m_horloge->maintenant())) / double(dureeTenue.count()), 0.0, 1.0);
}

void FeuVertHold::tour()
{
    if (!m_enCours)
        return;
    setProgress(fraction());
    // A released key never confirms, even while its release may still turn out a repeat's.
    if (fraction() >= 1 && !m_finDifferee) {
        // Stamped keys are confirmed by their own times: the next Return past the hold's end
        // (an auto-repeat or the release) does it, and an earlier release still ends it.
        if (m_appuiA == 0)
            confirmer();
        return;
    }
    m_tache = m_horloge->apres(pas, [this] { tour(); });
}

void FeuVertHold::confirmer()
{
    const std::function<void()> action = m_onConfirm;
    endHold();
    if (action)
        action();
}

void FeuVertHold::setProgress(double p)
{
    if (p == m_progress)
        return;
    m_progress = p;
    emit progressChanged();
}
