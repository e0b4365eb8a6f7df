#include "settings/ReglagesNavigation.h"

#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "shell/Traduction.h"

#include <QVariantMap>

namespace S = SectionsReglages;

ReglagesNavigation::ReglagesNavigation(SectionReglages section, QObject *parent)
    : QObject(parent), m_section(section)
{
    // Later: the change may come from a control of the page that is about to be rebuilt.
    BusWx::observer(NomsWx::appLanguageChanged, this, [this](const QVariant &) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit changed();
                emit langueChangee();
            },
            Qt::QueuedConnection);
    });
}

void ReglagesNavigation::aller(SectionReglages section)
{
    if (!m_sousSection && section == m_section)
        return;
    m_sousSection.reset();
    m_section = section;
    emit changed();
}

void ReglagesNavigation::allerA(SousSectionReglages sous)
{
    // Asked for again: the page may have folded that part away since (its window hidden
    // meanwhile), so it is told once more.
    if (m_sousSection == sous && m_section == S::section(sous)) {
        m_sousSection.reset();
        emit changed();
    }
    m_section = S::section(sous);
    m_sousSection = sous;
    emit changed();
}

void ReglagesNavigation::basculerGroupe(SectionReglages section)
{
    if (!m_ouvertes.remove(section))
        m_ouvertes.insert(section);
    emit changed();
}

void ReglagesNavigation::allerRaw(const QString &section)
{
    if (const auto s = S::fromRaw(section))
        aller(*s);
}

void ReglagesNavigation::allerARaw(const QString &sousSection)
{
    if (const auto s = S::sousFromRaw(sousSection))
        allerA(*s);
}

void ReglagesNavigation::basculerGroupeRaw(const QString &section)
{
    if (const auto s = S::fromRaw(section))
        basculerGroupe(*s);
}

QString ReglagesNavigation::titreFenetre() const
{
    return L(QStringLiteral("Réglages"));
}

QString ReglagesNavigation::sectionRaw() const
{
    return S::toRaw(m_section);
}

QString ReglagesNavigation::sousSectionRaw() const
{
    return m_sousSection ? S::toRaw(*m_sousSection) : QString();
}

QString ReglagesNavigation::titre() const
{
    return S::titre(m_section);
}

QString ReglagesNavigation::sousTitre() const
{
    return S::sousTitre(m_section);
}

QVariantList ReglagesNavigation::lignes() const
{
    QVariantList lignes;
    for (const SectionReglages s : S::toutes()) {
        const bool ouverte = m_ouvertes.contains(s);
        lignes.append(QVariantMap{
            {QStringLiteral("genre"), QStringLiteral("section")},
            {QStringLiteral("id"), S::toRaw(s)},
            {QStringLiteral("titre"), S::titre(s)},
            {QStringLiteral("sousTitre"), S::sousTitre(s)},
            {QStringLiteral("glyphe"), S::glyphe(s)},
            {QStringLiteral("chevron"),
             ouverte ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")},
            {QStringLiteral("bulleChevron"),
             ouverte ? L(QStringLiteral("Replier")) : L(QStringLiteral("Déplier"))},
            {QStringLiteral("choisie"), s == m_section},
        });
        if (!ouverte)
            continue;
        for (const SousSectionReglages u : S::sousSections(s))
            lignes.append(QVariantMap{
                {QStringLiteral("genre"), QStringLiteral("sous")},
                {QStringLiteral("id"), S::toRaw(u)},
                {QStringLiteral("titre"), S::titre(u)},
                {QStringLiteral("choisie"), m_sousSection == u},
            });
    }
    return lignes;
}
