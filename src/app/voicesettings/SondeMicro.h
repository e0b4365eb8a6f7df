#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QThread;
class CaptureSonde;

// A short level test of one microphone: the capture thread measures each buffer of 1024
// frames and posts the level here; the test ends by itself after `dureeMs`.
class SondeMicro : public QObject {
    Q_OBJECT
    Q_PROPERTY(double niveau READ niveau NOTIFY changed)
    Q_PROPERTY(bool enCours READ enCours NOTIFY changed)
    Q_PROPERTY(QString erreur READ erreur NOTIFY changed)
    Q_PROPERTY(QString verdict READ verdict NOTIFY changed)
    Q_PROPERTY(int allumes READ allumes NOTIFY changed)
public:
    explicit SondeMicro(QObject *parent = nullptr);
    ~SondeMicro() override;

    static constexpr int dureeParDefautMs = 8000;
    int dureeMs = dureeParDefautMs;

    double niveau() const { return m_niveau; }
    bool enCours() const { return m_enCours; }
    QString erreur() const { return m_erreur; }
    QString verdict() const;
    int allumes() const;

    // Ends any test first; an empty uid listens to the system's default input.
    Q_INVOKABLE void demarrer(const QString &microUID);
    Q_INVOKABLE void arreter();

signals:
    void changed();
    // One measured buffer, after the level shown has taken it.
    void mesure(double niveau);

private:
    void recevoir(float niveau);

    double m_niveau = 0;
    bool m_enCours = false;
    QString m_erreur;
    QThread *m_fil = nullptr;
    CaptureSonde *m_capture = nullptr;
    QTimer m_minuteur;
    quint64 m_essai = 0;
};
