#pragma once

#include "settings/SectionReglages.h"

#include <QObject>
#include <QSet>
#include <QVariantList>

#include <optional>

// Which page the settings window shows, the anchor asked for inside it, and the sidebar groups
// the user opened. Lives as long as the window, so all three survive closing and reopening.
class ReglagesNavigation : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString section READ sectionRaw NOTIFY changed)
    Q_PROPERTY(QString sousSection READ sousSectionRaw NOTIFY changed)
    Q_PROPERTY(QString titre READ titre NOTIFY changed)
    Q_PROPERTY(QString sousTitre READ sousTitre NOTIFY changed)
    // The sidebar, top to bottom: each section's row, then its anchors' rows when its group is open.
    Q_PROPERTY(QVariantList lignes READ lignes NOTIFY changed)
    // The window's own title, « Réglages », in the interface language.
    Q_PROPERTY(QString titreFenetre READ titreFenetre NOTIFY changed)
public:
    explicit ReglagesNavigation(SectionReglages section = SectionReglages::voix, QObject *parent = nullptr);

    SectionReglages section() const { return m_section; }
    std::optional<SousSectionReglages> sousSection() const { return m_sousSection; }
    bool ouverte(SectionReglages section) const { return m_ouvertes.contains(section); }

    // Goes to a section and forgets the anchor, also when the section is the one shown.
    void aller(SectionReglages section);
    // Shows the anchor's page and keeps the anchor.
    void allerA(SousSectionReglages sous);
    void basculerGroupe(SectionReglages section);

    // The view's verbs, by raw value; an unknown value changes nothing.
    Q_INVOKABLE void allerRaw(const QString &section);
    Q_INVOKABLE void allerARaw(const QString &sousSection);
    Q_INVOKABLE void basculerGroupeRaw(const QString &section);

    QString sectionRaw() const;
    QString sousSectionRaw() const;
    QString titre() const;
    QString sousTitre() const;
    QVariantList lignes() const;
    QString titreFenetre() const;

signals:
    void changed();
    // After the interface language changed, once the change's own handler is done: the page
    // shown is built again in the new language.
    void langueChangee();

private:
    SectionReglages m_section;
    std::optional<SousSectionReglages> m_sousSection;
    QSet<SectionReglages> m_ouvertes;
};
