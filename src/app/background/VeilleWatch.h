#pragma once

#include "shell/Crochet.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class InactiviteMachine;
class MaintienSysteme;

// The night watch: how long the user has been away, entering and leaving the night, forcing
// it, and keep-awake; both modes hold the machine awake through one shared hold. GUI thread.
class VeilleWatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool maintienEveille READ maintienEveille NOTIFY maintienEveilleChanged)
    Q_PROPERTY(QString libelleMaintien READ libelleMaintien NOTIFY maintienEveilleChanged)
    Q_PROPERTY(QString accessibleMaintien READ accessibleMaintien NOTIFY maintienEveilleChanged)
    Q_PROPERTY(QString aideMaintien READ aideMaintien CONSTANT)
    Q_PROPERTY(QString libelleVeilleuse READ libelleVeilleuse CONSTANT)
    Q_PROPERTY(QString accessibleVeilleuse READ accessibleVeilleuse CONSTANT)
    Q_PROPERTY(QString aideVeilleuse READ aideVeilleuse CONSTANT)
public:
    enum class WakeReason { humain, surCommande };
    static QString phrase(WakeReason raison);

    VeilleWatch(AppState &app, std::shared_ptr<InactiviteMachine> inactivite, std::shared_ptr<MaintienSysteme> maintien);
    ~VeilleWatch() override;

    // The presence loop: a first look 30 s after the start, then every 30 s. Not in demo mode.
    void startPresenceWatch();
    void evaluatePresence(std::optional<double> idleSeconds = std::nullopt,
                          std::optional<double> voiceIdleSeconds = std::nullopt);
    void enterVeilleuse();
    void exitVeilleuse(WakeReason raison);
    Q_INVOKABLE void toggleVeilleuse();
    void commandeVeille();
    void activerMaintienEveille();
    void desactiverMaintienEveille();
    Q_INVOKABLE void basculerMaintienEveille();
    // A request reached the cockpit: the user is here.
    void noteInteraction();
    void noteVeilleuseSeuilChanged();

    bool maintienEveille() const { return m_maintienEveille; }
    // The toolbar's keep-awake switch and night-watch badge, in the interface language.
    QString libelleMaintien() const;
    QString accessibleMaintien() const;
    QString aideMaintien() const;
    QString libelleVeilleuse() const;
    QString accessibleVeilleuse() const;
    QString aideVeilleuse() const;
    const QDateTime &lastVoiceActivity() const { return m_lastVoiceActivity; }
    const MaintienSysteme &maintien() const { return *m_maintien; }
    // The night pass, started on entering the night; none until it is plugged in.
    Crochet<void()> passeDeNuit{"VeilleWatch::passeDeNuit"};

signals:
    void maintienEveilleChanged();

private:
    QCoro::Task<void> boucle(quint64 generation);
    void prendreMaintien();

    AppState &app;
    std::shared_ptr<InactiviteMachine> m_inactivite;
    std::shared_ptr<MaintienSysteme> m_maintien;
    QDateTime m_lastVoiceActivity;
    std::optional<QDateTime> m_startedAt;
    bool m_maintienEveille = false;
    quint64 m_generation = 0;
};
