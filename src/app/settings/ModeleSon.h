#pragma once

#include "settings/SonsEvenements.h"

#include <QObject>
#include <QVariantList>

#include <functional>

// The sound page's state: the five levels and the switch, read from the user defaults when the
// page is built and not watched afterwards. Each change is stored at once under its key; a
// level counts from the next sound or voice that asks for it.
class ModeleSon : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actifs READ actifs WRITE setActifs NOTIFY change)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY change)
    Q_PROPERTY(double volumeMaster READ volumeMaster WRITE setVolumeMaster NOTIFY change)
    Q_PROPERTY(double volumeConversation READ volumeConversation WRITE setVolumeConversation NOTIFY change)
    Q_PROPERTY(double volumeReponses READ volumeReponses WRITE setVolumeReponses NOTIFY change)
    // The events that have a sound, in order: { id, titre, bulle }.
    Q_PROPERTY(QVariantList evenements READ evenements CONSTANT)
public:
    using Lecture = std::function<void(SonsEvenements::Evenement, bool force)>;

    explicit ModeleSon(QObject *parent = nullptr);

    bool actifs() const { return m_actifs; }
    double volume() const { return m_volume; }
    double volumeMaster() const { return m_master; }
    double volumeConversation() const { return m_conversation; }
    double volumeReponses() const { return m_reponses; }
    void setActifs(bool v);
    void setVolume(double v);
    void setVolumeMaster(double v);
    void setVolumeConversation(double v);
    void setVolumeReponses(double v);

    QVariantList evenements() const;

    // A level as the page shows it: whole percent, truncated, then " %".
    Q_INVOKABLE static QString pourcentage(double niveau);
    // The preview of an event's sound: it plays even while event sounds are off, at the
    // stored event level times the master level. An unknown id plays nothing.
    Q_INVOKABLE void ecouter(const QString &id);
    // Where a preview goes; the event sounds themselves by default.
    void setLecture(Lecture lecture) { m_lecture = std::move(lecture); }

signals:
    void change();

private:
    void regler(double &champ, double v, const char *cle);

    bool m_actifs;
    double m_volume, m_master, m_conversation, m_reponses;
    Lecture m_lecture;
};
