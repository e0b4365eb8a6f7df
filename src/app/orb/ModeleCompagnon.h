#pragma once

#include "orb/Compagnon.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <memory>

#include "kit/temps/Horloge.h"

// The companion at the end of the console bar ("ModeleCompagnon" of Wexmoor.Orbe): the mood
// decided again whenever the cockpit publishes a change, and the orb that mood is drawn as
// under the regime of the moment.
class QQuickItem;

class ModeleCompagnon : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *app READ app WRITE setApp NOTIFY change)
    Q_PROPERTY(double taille READ taille WRITE setTaille NOTIFY change)
    Q_PROPERTY(bool reduireMouvement READ reduireMouvement WRITE setReduireMouvement NOTIFY change)
    Q_PROPERTY(QString humeur READ humeur NOTIFY change)
    Q_PROPERTY(QString libelleAccessible READ libelleAccessible NOTIFY change)
    Q_PROPERTY(QString regime READ regime NOTIFY change)
    Q_PROPERTY(QString etatOrbe READ etatOrbe NOTIFY change)
    Q_PROPERTY(int tailleOrbe READ tailleOrbe NOTIFY change)
    Q_PROPERTY(bool pause READ pause NOTIFY change)
    Q_PROPERTY(bool pose READ pose NOTIFY change)
    Q_PROPERTY(double intervalle READ intervalle NOTIFY change)
    Q_PROPERTY(QColor teinte READ teinte NOTIFY change)
    Q_PROPERTY(bool enregistre READ enregistre NOTIFY change)
public:
    explicit ModeleCompagnon(QObject *parent = nullptr);
    ~ModeleCompagnon() override;

    QObject *app() const;
    void setApp(QObject *app);
    double taille() const { return m_taille; }
    void setTaille(double t);
    bool reduireMouvement() const { return m_reduire; }
    void setReduireMouvement(bool r);

    QString humeur() const { return Humeurs::toRaw(m_humeur); }
    QString libelleAccessible() const { return Compagnon::libelleAccessible(m_humeur); }
    QString regime() const { return Compagnon::toRaw(m_regime); }
    QString etatOrbe() const { return OrbSpec::toRaw(m_orbe.etat); }
    int tailleOrbe() const { return int(m_orbe.taille); }
    bool pause() const { return m_orbe.pause; }
    // A calm orb left alone settles: it keeps the frame it shows until something changes.
    bool pose() const { return m_pose; }
    double intervalle() const { return m_orbe.intervalle; }
    QColor teinte() const { return m_orbe.teinte; }
    bool enregistre() const { return m_enregistre; }

    // The cockpit's escape action: cancels the capture while the microphone is open.
    Q_INVOKABLE void annuler();
    // Reads the cockpit again.
    Q_INVOKABLE void recalculer();
    // Someone looks at the orb (the pointer over it): a settled orb breathes again a while.
    Q_INVOKABLE void eveiller();

    // How long a calm orb breathes after its mood or regime last changed, before it settles.
    static constexpr std::chrono::seconds avantDePoser{15};

signals:
    void change();

private:
    void brancher();
    void armerLaPose();

    QPointer<AppState> m_app;
    QList<QMetaObject::Connection> m_liens;
    double m_taille = 60;
    bool m_reduire = false;
    HumeurCompagnon m_humeur = HumeurCompagnon::repos;
    RegimeCompagnon m_regime = RegimeCompagnon::devant;
    Compagnon::Orbe m_orbe;
    bool m_enregistre = false;
    // A terminal's recent activity stops counting as work with nothing else changing.
    std::unique_ptr<Echeance> m_relecture;
    bool m_pose = false;
    std::unique_ptr<Echeance> m_versLaPose;
};

// The companion's texts and orbs for views that no bar holds ("OutilsCompagnon" of Wexmoor.Orbe).
class OutilsCompagnonQml : public QObject {
    Q_OBJECT
    // The companion stands in place of the microphone button ("wx.compagnon", on by default);
    // the settings page's toggle shows at once.
    Q_PROPERTY(bool actif READ actif NOTIFY actifChanged)
public:
    explicit OutilsCompagnonQml(QObject *parent = nullptr);
    // The orb of a mood: {etat, taille, pause, intervalle, teinte}.
    Q_INVOKABLE QVariantMap orbe(const QString &humeur, double taille, bool reduireMouvement,
                                 const QString &regime = QStringLiteral("devant")) const;
    // Every mood, then every expression: [{nom, detail}] in their declared order.
    Q_INVOKABLE QVariantList humeurs() const;
    Q_INVOKABLE QVariantList expressions() const;
    bool actif() const;
    Q_INVOKABLE bool mouvementReduit() const;
    // The control now ending the console bar, for the spoken gestures' trace.
    Q_INVOKABLE void suivreAncre(QQuickItem *controle) const;

signals:
    void actifChanged();
};
