#include "support/PulsePrive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>
#include <csignal>
#include <cstring>

namespace wxtest {

PulsePrive::PulsePrive(Micro micro)
    : micro_(micro),
      source_(micro == Micro::remappe16k ? QStringLiteral("micro") : QStringLiteral("entree.monitor"))
{
}

PulsePrive::~PulsePrive()
{
    if (ecoute_.state() != QProcess::NotRunning) {
        ecoute_.kill();
        ecoute_.waitForFinished(3000);
    }
    if (serveur_.state() != QProcess::NotRunning) {
        serveur_.terminate();
        if (!serveur_.waitForFinished(5000)) {
            serveur_.kill();
            serveur_.waitForFinished(3000);
        }
    }
}

QString PulsePrive::adresse() const
{
    return QStringLiteral("unix:") + dossier_.filePath(QStringLiteral("native"));
}

QProcessEnvironment PulsePrive::environnement() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    brancher(env);
    return env;
}

void PulsePrive::brancher(QProcessEnvironment &env) const
{
    env.insert(QStringLiteral("PULSE_SERVER"), adresse());
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), dossier_.filePath(QStringLiteral("client.conf")));
}

bool PulsePrive::demarrer()
{
    if (!dossier_.isValid()) {
        erreur_ = QStringLiteral("no temporary folder");
        return false;
    }
    const QString d = dossier_.path();
    QFile script(dossier_.filePath(QStringLiteral("serveur.pa")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    const QString entree =
        micro_ == Micro::remappe16k
            ? QStringLiteral("load-module module-null-sink sink_name=entree rate=16000 channels=1\n"
                             "load-module module-remap-source source_name=micro master=entree.monitor\n")
            : QStringLiteral("load-module module-null-sink sink_name=entree rate=48000 channels=2\n");
    script.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1/native\n"
                                "load-module module-null-sink sink_name=hautparleur rate=48000 channels=2\n"
                                "%2"
                                "set-default-sink hautparleur\n"
                                "set-default-source %3\n")
                     .arg(d, entree, source_)
                     .toUtf8());
    script.close();
    QFile client(dossier_.filePath(QStringLiteral("client.conf")));
    if (!client.open(QIODevice::WriteOnly))
        return false;
    client.write("autospawn = no\n");
    client.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), d);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), d);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), d);
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), d + QStringLiteral("/run"));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), d + QStringLiteral("/etat"));
    serveur_.setProcessEnvironment(env);
    serveur_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    serveur_.start(QStringLiteral("pulseaudio"),
                   {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                    QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error")});
    if (!serveur_.waitForStarted(5000)) {
        erreur_ = QStringLiteral("pulseaudio did not start: ") + serveur_.errorString();
        return false;
    }
    // Ready once a client gets an answer.
    QDeadlineTimer fin(10000);
    for (;;) {
        QProcess info;
        info.setProcessEnvironment(environnement());
        info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (info.waitForFinished(3000) && info.exitCode() == 0 &&
            info.readAllStandardOutput().contains(("Default Source: " + source_).toUtf8()))
            break;
        if (fin.hasExpired() || serveur_.state() == QProcess::NotRunning) {
            erreur_ = QStringLiteral("pulseaudio did not answer");
            return false;
        }
        QThread::msleep(50);
    }
    qputenv("PULSE_SERVER", adresse().toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", dossier_.filePath(QStringLiteral("client.conf")).toLocal8Bit());
    return true;
}

bool PulsePrive::figer(bool fige)
{
    const qint64 pid = serveur_.processId();
    return pid > 0 && ::kill(pid_t(pid), fige ? SIGSTOP : SIGCONT) == 0;
}

bool PulsePrive::microEcoute() const
{
    const auto pactl = [this](const QStringList &arguments) {
        QProcess p;
        p.setProcessEnvironment(environnement());
        p.start(QStringLiteral("pactl"), arguments);
        return p.waitForFinished(3000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput())
                                                            : QString();
    };
    QString micro;
    for (const QString &ligne :
         pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
             .split(u'\n', Qt::SkipEmptyParts))
        if (ligne.section(u'\t', 1, 1) == source_)
            micro = ligne.section(u'\t', 0, 0);
    if (micro.isEmpty())
        return false;
    for (const QString &ligne :
         pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
             .split(u'\n', Qt::SkipEmptyParts))
        if (ligne.section(u'\t', 1, 1) == micro)
            return true;
    return false;
}

bool PulsePrive::direDansMicro(const QString &wav)
{
    // Whoever listens shows it on screen before its recording reaches the server: words said
    // meanwhile would be lost, their start first, and the more so on a busy machine.
    QDeadlineTimer ouvert(20000);
    while (!microEcoute()) {
        if (ouvert.hasExpired()) {
            erreur_ = QStringLiteral("nothing records from the microphone");
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return jouerDansMicro(wav);
}

bool PulsePrive::jouerDansMicro(const QString &wav)
{
    QProcess p;
    p.setProcessEnvironment(environnement());
    p.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("entree"), wav});
    // The event loop goes on meanwhile: the capture under test runs on it.
    QDeadlineTimer fin(30000);
    while (p.state() != QProcess::NotRunning && !fin.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        p.waitForFinished(10);
    }
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

std::vector<qint16> echantillons(const QByteArray &octets)
{
    std::vector<qint16> s(size_t(octets.size() / 2));
    std::memcpy(s.data(), octets.constData(), s.size() * 2);
    return s;
}

} // namespace

bool PulsePrive::ecouterHautParleur()
{
    entendu_.clear();
    ecoute_.setProcessEnvironment(environnement());
    ecoute_.start(QStringLiteral("parec"),
                  {QStringLiteral("-d"), QStringLiteral("hautparleur.monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                   QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    return ecoute_.waitForStarted(5000);
}

std::vector<qint16> PulsePrive::arreterEcoute()
{
    ecoute_.terminate();
    ecoute_.waitForFinished(3000);
    entendu_ += ecoute_.readAllStandardOutput();
    return echantillons(entendu_);
}

std::vector<qint16> PulsePrive::entenduJusquIci()
{
    entendu_ += ecoute_.readAllStandardOutput();
    return echantillons(entendu_);
}

QString phraseWav(const QString &dossier, const QString &nom, const QString &voix, const QString &texte)
{
    const QString brut = dossier + QLatin1Char('/') + nom + QStringLiteral("-brut.wav");
    const QString sortie = dossier + QLatin1Char('/') + nom + QStringLiteral(".wav");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), voix, QStringLiteral("-s"), QStringLiteral("130"),
                           QStringLiteral("-w"), brut, texte}) != 0)
        return {};
    if (QProcess::execute(QStringLiteral("sox"),
                          {brut, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                           QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), sortie,
                           QStringLiteral("pad"), QStringLiteral("0.3"), QStringLiteral("0.6")}) != 0)
        return {};
    return sortie;
}

std::vector<qint16> echantillonsWav(const QString &wav)
{
    QFile f(wav);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray octets = f.readAll();
    // Find the "data" chunk rather than trusting a fixed header size.
    const qsizetype i = octets.indexOf("data");
    if (i < 0 || i + 8 > octets.size())
        return {};
    const QByteArray donnees = octets.mid(i + 8);
    std::vector<qint16> s(size_t(donnees.size() / 2));
    std::memcpy(s.data(), donnees.constData(), s.size() * 2);
    return s;
}

double niveau(const std::vector<qint16> &echantillons)
{
    if (echantillons.empty())
        return 0;
    double somme = 0;
    for (qint16 v : echantillons)
        somme += (double(v) / 32768.0) * (double(v) / 32768.0);
    return std::sqrt(somme / double(echantillons.size()));
}

} // namespace wxtest
