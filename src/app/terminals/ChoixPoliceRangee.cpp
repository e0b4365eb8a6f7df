#include "terminals/ChoixPoliceRangee.h"

#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"
#include "terminals/ChoixPolice.h"

#include <QSettings>
#include <QVariantMap>

ChoixPoliceRangee::ChoixPoliceRangee(QSettings &reglages, PoliceMono themeCourant, QObject *parent)
    : QObject(parent), m_reglages(reglages), m_choix(ChoixPolice::choixExplicite(reglages)),
      m_themeCourant(themeCourant)
{
}

ChoixPoliceRangee::ChoixPoliceRangee(QSettings &reglages, std::function<PoliceMono()> theme, QObject *parent)
    : ChoixPoliceRangee(reglages, theme(), parent)
{
    m_theme = std::move(theme);
    BusWx::observer(QString(NomsWx::wxThemeCouleurs), this,
                    [this](const QVariant &) { themeChange(m_theme()); });
}

void ChoixPoliceRangee::relire()
{
    const auto choix = ChoixPolice::choixExplicite(m_reglages);
    const PoliceMono theme = m_theme ? m_theme() : m_themeCourant;
    if (choix == m_choix && theme == m_themeCourant)
        return;
    m_choix = choix;
    m_themeCourant = theme;
    emit change();
}

QString ChoixPoliceRangee::titre() const
{
    return L(QStringLiteral("Police"));
}

QString ChoixPoliceRangee::sousTitre() const
{
    if (!m_choix)
        return Lf(QStringLiteral("Suit le thème — %@ aujourd'hui."), PolicesMono::libelle(m_themeCourant));
    return L(QStringLiteral("Choix explicite : il survit au changement de thème."));
}

QVariantList ChoixPoliceRangee::boutons() const
{
    const auto bouton = [](const QString &titre, const QString &detail, bool choisi, PoliceMono face) {
        return QVariantMap{{QStringLiteral("titre"), titre},
                           {QStringLiteral("detail"), detail},
                           {QStringLiteral("choisi"), choisi},
                           {QStringLiteral("police"), ChoixPolice::mono(face, 10.5, QFont::DemiBold)},
                           {QStringLiteral("policeDetail"), ChoixPolice::mono(face, 9, QFont::Normal)}};
    };
    QVariantList b;
    b.push_back(bouton(L(QStringLiteral("Suit le thème")), PolicesMono::libelle(m_themeCourant),
                       !m_choix.has_value(), m_themeCourant));
    for (PoliceMono p : PolicesMono::tous())
        b.push_back(bouton(PolicesMono::libelle(p), L(PolicesMono::caractere(p)), m_choix == p, p));
    return b;
}

QString ChoixPoliceRangee::noteCouverture() const
{
    if (effective() != PoliceMono::maple)
        return {};
    const PolicesMono::Couverture c = ChoixPolice::couvertureMesuree(PoliceMono::maple);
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
