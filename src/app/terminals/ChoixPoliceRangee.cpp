#include "terminals/ChoixPoliceRangee.h"

#include "shell/Traduction.h"
#include "terminals/ChoixPolice.h"

#include <QSettings>
#include <QVariantMap>

ChoixPoliceRangee::ChoixPoliceRangee(QSettings &reglages, PoliceMono themeCourant, QObject *parent)
    : QObject(parent), m_reglages(reglages), m_choix(ChoixPolice::choixExplicite(reglages)),
      m_themeCourant(themeCourant)
{
}

QString ChoixPoliceRangee::sousTitre() const
{
    if (!m_choix)
        return Lf(QStringLiteral("Suit le thème — %@ aujourd'hui."), PolicesMono::libelle(m_themeCourant));
    return L(QStringLiteral("Choix explicite : il survit au changement de thème."));
}

QVariantList ChoixPoliceRangee::boutons() const
{
    QVariantList b;
    b.push_back(QVariantMap{{QStringLiteral("titre"), L(QStringLiteral("Suit le thème"))},
                            {QStringLiteral("detail"), PolicesMono::libelle(m_themeCourant)},
                            {QStringLiteral("choisi"), !m_choix.has_value()}});
    for (PoliceMono p : PolicesMono::tous())
        b.push_back(QVariantMap{{QStringLiteral("titre"), PolicesMono::libelle(p)},
                                {QStringLiteral("detail"), PolicesMono::caractere(p)},
                                {QStringLiteral("choisi"), m_choix == p}});
    return b;
}

QString ChoixPoliceRangee::noteCouverture() const
{
    if (effective() != PoliceMono::maple)
        return {};
    const auto c = PolicesMono::couverture(PoliceMono::maple);
    return Lf(
        QStringLiteral("%@ couvre %lld des %lld glyphes que les CLIs dessinent : les spinners et les puces "
                       "de Claude Code repassent par la police du système."),
        PolicesMono::libelle(PoliceMono::maple), static_cast<qint64>(c.couverts),
        static_cast<qint64>(c.total));
}

QString ChoixPoliceRangee::noteManquante() const
{
    if (ChoixPolice::chargeable(effective()))
        return {};
    return Lf(QStringLiteral("%@ est introuvable dans l'app — la police du système prend le relais."),
              PolicesMono::libelle(effective()));
}

void ChoixPoliceRangee::choisir(int index)
{
    const QList<PoliceMono> familles = PolicesMono::tous();
    if (index < 0 || index > familles.size())
        return;
    m_choix = index == 0 ? std::nullopt : std::optional(familles[index - 1]);
    ChoixPolice::choisir(m_reglages, m_choix);
    emit change();
    emit choixEcrit();
}

void ChoixPoliceRangee::themeChange(PoliceMono themeCourant)
{
    if (themeCourant == m_themeCourant)
        return;
    m_themeCourant = themeCourant;
    emit change();
}
