#include "settings/ModeleSon.h"

#include "settings/DefautsReglages.h"
#include "shell/Traduction.h"

#include <algorithm>
#include <cmath>

ModeleSon::ModeleSon(QObject *parent)
    : QObject(parent)
    , m_actifs(SonsEvenements::actifs())
    , m_volume(SonsEvenements::volume())
    , m_master(SonsEvenements::volumeMaster())
    , m_conversation(SonsEvenements::volumeConversation())
    , m_reponses(SonsEvenements::volumeReponses())
    , m_lecture([](SonsEvenements::Evenement e, bool force) { SonsEvenements::jouer(e, force); })
{
}

void ModeleSon::setActifs(bool v)
{
    m_actifs = v;
    DefautsReglages::partage().ecrire(QLatin1String(SonsEvenements::cleActifs), v);
    emit change();
}

void ModeleSon::setVolume(double v) { regler(m_volume, v, SonsEvenements::cleEvenements); }
void ModeleSon::setVolumeMaster(double v) { regler(m_master, v, SonsEvenements::cleMaster); }
void ModeleSon::setVolumeConversation(double v) { regler(m_conversation, v, SonsEvenements::cleConversation); }
void ModeleSon::setVolumeReponses(double v) { regler(m_reponses, v, SonsEvenements::cleReponses); }

void ModeleSon::regler(double &champ, double v, const char *cle)
{
    if (std::isnan(v))
        return;
    // A level out of range would read back as the key's default: keep it to the slider's ends.
    champ = std::clamp(v, 0.0, 1.0);
    DefautsReglages::partage().ecrire(QLatin1String(cle), champ);
    emit change();
}

QVariantList ModeleSon::evenements() const
{
    QVariantList liste;
    for (SonsEvenements::Evenement e : SonsEvenements::tous()) {
        const QString titre = SonsEvenements::titre(e);
        liste.push_back(QVariantMap{{QStringLiteral("id"), SonsEvenements::id(e)},
                                    {QStringLiteral("titre"), titre},
                                    {QStringLiteral("bulle"), Lf(QStringLiteral("Écouter le son « %@ »"), titre)}});
    }
    return liste;
}

QString ModeleSon::pourcentage(double niveau)
{
    // A stored 0.29 is read back as a float a hair under it: that hair is not a whole percent.
    const double centiemes = std::isnan(niveau) ? 0.0 : std::clamp(niveau, 0.0, 1.0) * 100.0 + 1e-5;
    return QString::number(static_cast<int>(std::trunc(centiemes))) + QStringLiteral(" %");
}

void ModeleSon::ecouter(const QString &id)
{
    if (const auto e = SonsEvenements::evenementFromRaw(id); e && m_lecture)
        m_lecture(*e, true);
}
