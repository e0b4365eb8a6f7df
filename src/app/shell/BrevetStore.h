#pragma once

#include "kit/guide/Brevet.h"

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class AppState;
class Horloge;

// The tutorial certificate: whether its panel is open, the run's progress, whether the
// diploma is raised, and a count of the gestures that moved the progress. Gestures count only
// while the panel is open and the diploma not raised. GUI thread only.
class BrevetStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool ouvert READ ouvert NOTIFY changed)
    Q_PROPERTY(bool diplome READ diplome NOTIFY changed)
    Q_PROPERTY(int tic READ tic NOTIFY changed)
    // What the panel and the diploma draw, read from the progress.
    Q_PROPERTY(QVariantMap mission READ missionVue NOTIFY changed)
    Q_PROPERTY(int plumes READ plumes NOTIFY changed)
    Q_PROPERTY(int serie READ serie NOTIFY changed)
    Q_PROPERTY(int meilleureSerie READ meilleureSerie NOTIFY changed)
    Q_PROPERTY(int total READ total CONSTANT)
    Q_PROPERTY(QString grade READ grade NOTIFY changed)
    Q_PROPERTY(QString mot READ mot NOTIFY changed)
    Q_PROPERTY(QString duree READ duree NOTIFY dureeChanged)
public:
    // `noterFait` stores that the tutorial was completed or left, so it does not open by
    // itself at a later launch.
    BrevetStore(Horloge &horloge, std::function<void()> noterFait, QObject *parent = nullptr);
    // The state's one store, made on first use with its hooks into the canvas, the terminals,
    // the door and the Escape cascade.
    static BrevetStore &de(AppState &app);

    // The test switch WX_BREVET: none when unset, else whether to force the tutorial open.
    static std::optional<bool> drapeauTest();
    // The user default recording a completed or left tutorial.
    static constexpr const char *cleFait = "wx.brevetFait";

    bool ouvert() const { return m_ouvert; }
    bool diplome() const { return m_diplome; }
    int tic() const { return m_tic; }
    const EtatBrevet &etat() const { return m_etat; }

    void observer(GesteBrevet geste);
    // A new run starts from its first mission when `neuf`; otherwise the progress stays.
    void ouvrir(bool neuf);
    // A request typed or said while the run is in flight: « passer » skips the current
    // mission. True when it was the tutorial's.
    bool commande(const QString &texte);
    Q_INVOKABLE void sauter();
    Q_INVOKABLE void quitter();
    // The diploma's ways out: it goes, and the panel with it.
    Q_INVOKABLE void fermer();
    // The panel's clock, advanced once a second while open.
    Q_INVOKABLE void tiquer();

    QVariantMap missionVue() const;
    // An instruction's pieces for the view: plain text, keys, words; each text escaped for rich text.
    static QVariantList morceaux(const QString &consigne);
    int plumes() const { return m_etat.plumes(); }
    int serie() const { return m_etat.serie; }
    int meilleureSerie() const { return m_etat.meilleureSerie; }
    int total() const;
    QString grade() const;
    QString mot() const;
    QString duree() const;

signals:
    void changed();
    void ouvertChanged();
    void dureeChanged();

private:
    void poser(const EtatBrevet &etat, bool diplome, bool ouvert);
    void diplomer();

    Horloge &m_horloge;
    std::function<void()> m_noterFait;
    EtatBrevet m_etat;
    bool m_ouvert = false;
    bool m_diplome = false;
    int m_tic = 0;
    QDateTime m_maintenant;
};
