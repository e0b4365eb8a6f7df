#include "cards/EnvironnementCarte.h"

#include "intents/PreAdressage.h"
#include "voice/FXVocalBus.h"

void EnvironnementCarte::setIdCarte(const QString &v)
{
    if (v == m_idCarte)
        return;
    m_idCarte = v;
    emit idCarteChanged();
    suivreBus();
}

void EnvironnementCarte::suivreBus()
{
    disconnect(m_lienBus);
    FXVocalBus *bus = PreAdressage::bus.data();
    if (bus && !m_idCarte.isEmpty())
        m_lienBus = connect(bus, &FXVocalBus::changed, this, &EnvironnementCarte::relireAdresse);
    relireAdresse();
}

void EnvironnementCarte::relireAdresse()
{
    const FXVocalBus *bus = PreAdressage::bus.data();
    const bool a = bus && !m_idCarte.isEmpty() && bus->ciblePartielle() == m_idCarte;
    if (a == m_adressee)
        return;
    m_adressee = a;
    emit adresseeChanged();
}

void EnvironnementCarte::setGelDuRegard(bool v)
{
    if (v == m_gel)
        return;
    m_gel = v;
    emit gelDuRegardChanged();
}

void EnvironnementCarte::setZenT(double v)
{
    if (v == m_zenT)
        return;
    m_zenT = v;
    emit zenTChanged();
}

void EnvironnementCarte::setEscamoteeHeritee(bool v)
{
    if (v == m_heritee)
        return;
    const bool avant = surfaceEscamotee();
    m_heritee = v;
    if (surfaceEscamotee() != avant)
        emit surfaceEscamoteeChanged();
}

void EnvironnementCarte::setEscamoteeParPalier(bool v)
{
    if (v == m_palier)
        return;
    const bool avant = surfaceEscamotee();
    m_palier = v;
    if (surfaceEscamotee() != avant)
        emit surfaceEscamoteeChanged();
}

QVariantMap EnvironnementCarte::signet() const
{
    for (const Rapport &r : m_rapports)
        if (r.source && !r.signet.isEmpty())
            return r.signet;
    return {};
}

void EnvironnementCarte::signaler(QObject *source, const QVariantMap &signet)
{
    if (!source)
        return;
    const QVariantMap avant = this->signet();
    bool trouve = false;
    for (Rapport &r : m_rapports)
        if (r.source == source) {
            r.signet = signet;
            trouve = true;
        }
    if (!trouve) {
        m_rapports.append({source, signet});
        connect(source, &QObject::destroyed, this, [this](QObject *parti) { oublier(parti); });
    }
    if (this->signet() != avant)
        emit signetChanged();
}

void EnvironnementCarte::oublier(QObject *source)
{
    const QVariantMap avant = signet();
    m_rapports.removeIf([source](const Rapport &r) { return !r.source || r.source == source; });
    if (signet() != avant)
        emit signetChanged();
}
