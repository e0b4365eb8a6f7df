#include "voicesettings/SondeMicro.h"

#include "shell/Traduction.h"
#include "voicesettings/AudioEntrees.h"
#include "voicesettings/Vumetre.h"

#include "platform/audio/CapturePulse.h"
#include "platform/audio/ServeurSon.h"
#include "platform/audio/SourcesPulse.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <functional>
#include <optional>
#include <vector>

// Lives on the capture thread: reads the source, measures channel 0 per 1024 frames.
class CaptureSonde : public QObject {
public:
    std::function<void(float)> publier;

    QString ouvrir(const QAudioDevice &appareil)
    {
        QAudioFormat format = appareil.preferredFormat();
        if (appareil.isFormatSupported([&] {
                QAudioFormat f = format;
                f.setSampleFormat(QAudioFormat::Float);
                return f;
            }()))
            format.setSampleFormat(QAudioFormat::Float);
        else
            format.setSampleFormat(QAudioFormat::Int16);
        m_format = format;
        m_source = new QAudioSource(appareil, format, this);
        // Small reads: a level shows as soon as its 1024th frame is in, not a big buffer later.
        m_source->setBufferSize(format.bytesForDuration(20000));
        m_flux = m_source->start();
        if (!m_flux || m_source->error() != QAudio::NoError) {
            const QString raison = erreurTexte(m_source->error());
            fermer();
            return raison;
        }
        connect(m_flux, &QIODevice::readyRead, this, [this] { mesurer(m_flux->readAll()); });
        return {};
    }
    // A sound-server source Qt does not open (a sink's monitor), in floats at its own rate.
    QString ouvrirPulse(const SourcePulse &source)
    {
        m_format = QAudioFormat();
        m_format.setSampleRate(source.hz);
        m_format.setChannelCount(source.canaux);
        m_format.setSampleFormat(QAudioFormat::Float);
        m_pulse = new CapturePulse(source.nom, source.hz, source.canaux);
        m_pulse->setParent(this);
        connect(m_pulse, &CapturePulse::octets, this, [this](const QByteArray &o) { mesurer(o); });
        if (const std::optional<QString> erreur = m_pulse->demarrer()) {
            fermer();
            return *erreur;
        }
        return {};
    }

    void fermer()
    {
        if (m_pulse) {
            m_pulse->arreter();
            delete m_pulse;
            m_pulse = nullptr;
        }
        if (m_source) {
            m_source->stop();
            delete m_source;
            m_source = nullptr;
        }
        m_flux = nullptr;
    }

private:
    static QString erreurTexte(QAudio::Error e)
    {
        switch (e) {
        case QAudio::OpenError:
            return QStringLiteral("ouverture refusée");
        case QAudio::IOError:
            return QStringLiteral("erreur d'entrée-sortie");
        case QAudio::UnderrunError:
            return QStringLiteral("flux interrompu");
        case QAudio::FatalError:
        case QAudio::NoError:
            break;
        }
        return QStringLiteral("serveur de son injoignable");
    }

    void mesurer(const QByteArray &lu)
    {
        const Vumetre::Format format{m_format.sampleFormat() == QAudioFormat::Float,
                                     m_format.bytesPerSample(), m_format.channelCount()};
        for (const float niveau : Vumetre::mesurer(lu, format, m_tampon))
            publier(niveau);
    }

    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    CapturePulse *m_pulse = nullptr;
    QIODevice *m_flux = nullptr;
    std::vector<float> m_tampon;
};

SondeMicro::SondeMicro(QObject *parent) : QObject(parent)
{
    m_minuteur.setSingleShot(true);
    connect(&m_minuteur, &QTimer::timeout, this, &SondeMicro::arreter);
}

SondeMicro::~SondeMicro()
{
    arreter();
}

QString SondeMicro::verdict() const
{
    return Vumetre::etiquette(m_niveau);
}

int SondeMicro::allumes() const
{
    return Vumetre::allumes(m_niveau);
}

void SondeMicro::demarrer(const QString &microUID)
{
    arreter();
    m_erreur.clear();
    // Qt's devices, and the capture opened while this thread waits, hold it for half a minute on
    // a mute sound server.
    if (!ServeurSon::repond()) {
        m_erreur = Lf(QStringLiteral("Démarrage audio impossible : %@"), ServeurSon::raisonMuet());
        emit changed();
        return;
    }
    // The input the voice records from: the device Qt opens, or the sound server's source by
    // name where Qt does not list it (a sink's monitor), as the capture chooses.
    QAudioDevice appareil;
    std::optional<SourcePulse> pulse;
    const std::optional<SourcesPulse> serveur = sourcesPulse();
    if (microUID.isEmpty()) {
        appareil = QMediaDevices::defaultAudioInput();
        // The system's input is the server's default source, which Qt replaces by another input
        // (or by none) when it is a monitor.
        if (serveur && !serveur->defaut.isEmpty() && appareil.id() != serveur->defaut) {
            QAudioDevice liste;
            for (const QAudioDevice &q : QMediaDevices::audioInputs())
                if (q.id() == serveur->defaut)
                    liste = q;
            if (!liste.isNull())
                appareil = liste;
            else if (const SourcePulse *s = serveur->source(serveur->defaut))
                pulse = *s;
        }
    } else {
        appareil = AudioEntrees::appareil(microUID);
        if (appareil.isNull() && serveur)
            if (const SourcePulse *s = serveur->source(microUID.toUtf8()))
                pulse = *s;
        // Testing the default input instead would pass a silent or missing device as fine.
        if (appareil.isNull() && !pulse) {
            m_erreur = Lf(QStringLiteral("« %@ » : périphérique indisponible."), microUID);
            emit changed();
            return;
        }
    }
    if (!pulse && (appareil.isNull() || appareil.preferredFormat().channelCount() == 0)) {
        m_erreur = L(QStringLiteral("Aucune entrée audio"));
        emit changed();
        return;
    }

    m_fil = new QThread;
    m_fil->setObjectName(QStringLiteral("sonde-micro"));
    m_capture = new CaptureSonde;
    m_capture->moveToThread(m_fil);
    QPointer<SondeMicro> moi(this);
    const quint64 essai = ++m_essai;
    m_capture->publier = [moi, essai](float n) {
        QMetaObject::invokeMethod(
            qApp,
            [moi, n, essai] {
                // A level posted by an earlier test is dropped with it.
                if (moi && moi->m_essai == essai)
                    moi->recevoir(n);
            },
            Qt::QueuedConnection);
    };
    m_fil->start();
    QString raison;
    QMetaObject::invokeMethod(
        m_capture,
        [this, &raison, appareil, pulse] { raison = pulse ? m_capture->ouvrirPulse(*pulse) : m_capture->ouvrir(appareil); },
        Qt::BlockingQueuedConnection);
    if (!raison.isEmpty()) {
        arreter();
        m_erreur = Lf(QStringLiteral("Démarrage audio impossible : %@"), raison);
        emit changed();
        return;
    }
    m_enCours = true;
    m_minuteur.start(dureeMs);
    emit changed();
}

void SondeMicro::arreter()
{
    m_minuteur.stop();
    if (m_fil) {
        CaptureSonde *capture = m_capture;
        QMetaObject::invokeMethod(
            capture,
            [capture] {
                capture->fermer();
                delete capture;
            },
            Qt::BlockingQueuedConnection);
        m_capture = nullptr;
        m_fil->quit();
        m_fil->wait();
        delete m_fil;
        m_fil = nullptr;
    }
    const bool change = m_enCours || m_niveau != 0;
    m_enCours = false;
    m_niveau = 0;
    if (change)
        emit changed();
}

void SondeMicro::recevoir(float n)
{
    if (!m_enCours)
        return;
    m_niveau = Vumetre::suivant(m_niveau, n);
    emit changed();
    emit mesure(m_niveau);
}
