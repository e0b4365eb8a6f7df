#include "shell/RapportRetour.h"

#include "platform/FrappeDictee.h"
#include "platform/OuvreurFichiers.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "platform/audio/ServeurSon.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "voice/JournalVoixLocale.h"
#include "voicecost/JournalVoixRealtime.h"
#include "voicesettings/AudioEntrees.h"
#include "voicesettings/ListeMicros.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace RapportRetour {

namespace {

// Used when the setting names none.
const QString adresseParDefaut = QStringLiteral("support@harlune.app");

QString booleen(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<bool> reglageBooleen(const QSettings &s, const QString &cle)
{
    const QVariant v = s.value(cle);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<QString> reglageTexte(const QSettings &s, const QString &cle)
{
    const QVariant v = s.value(cle);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

qint64 memoirePhysique()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long taille = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && taille > 0 ? qint64(pages) * qint64(taille) : 0;
}

// The microphone is granted here when the input opens: there is no permission prompt.
int autorisationMicro(const QString &uid, const VoiceEngine *voice)
{
    if (voice && voice->isRecording())
        return autorisee;
    // Qt waits on a mute sound server for half a minute, on the GUI thread; the input cannot be
    // opened then either.
    if (!ServeurSon::repond())
        return refusee;
    QAudioDevice appareil = QMediaDevices::defaultAudioInput();
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        if (!uid.isEmpty() && QString::fromUtf8(d.id()) == uid)
            appareil = d;
    if (appareil.isNull())
        return refusee;
    QAudioSource source(appareil, appareil.preferredFormat());
    const QIODevice *flux = source.start();
    const bool ouvert = flux && source.error() == QAudio::NoError;
    source.stop();
    return ouvert ? autorisee : refusee;
}

// Journal fields that hold what was said or typed, or what a tool was given or gave back.
const QStringList champsPrives = {QStringLiteral("args"), QStringLiteral("texte"), QStringLiteral("brut")};

} // namespace

QString nomAutorisation(int statut)
{
    switch (statut) {
    case nonDemandee:
        return QStringLiteral("non-demandee");
    case restreinte:
        return QStringLiteral("restreinte");
    case refusee:
        return QStringLiteral("refusee");
    case autorisee:
        return QStringLiteral("autorisee");
    default:
        return QStringLiteral("inconnue(%1)").arg(statut);
    }
}

QString etat(const VoiceEngine::WhisperState &e)
{
    using G = VoiceEngine::WhisperState::Genre;
    switch (e.genre) {
    case G::notDownloaded:
        return QStringLiteral("non chargé");
    case G::downloading:
        // A progress that is not a number shows as no progress at all.
        if (!std::isfinite(e.progres))
            return QStringLiteral("chargement ? %");
        return QStringLiteral("chargement ") +
               QString::number(qint64(std::clamp(e.progres, -1e6, 1e6) * 100.0)) + QStringLiteral(" %");
    case G::ready:
        return QStringLiteral("prêt");
    case G::failed:
        return QStringLiteral("échec — ") + e.message;
    }
    return QStringLiteral("non chargé");
}

std::optional<QString> expurger(const QString &ligne)
{
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject objet = doc.object();
    // A raw frame of the realtime session is nothing but what went over the wire.
    if (objet.value(QStringLiteral("evt")).toString() == QStringLiteral("trame"))
        return std::nullopt;
    bool retire = false;
    for (const QString &champ : champsPrives)
        if (objet.contains(champ)) {
            objet.remove(champ);
            retire = true;
        }
    if (!retire)
        return ligne;
    return QString::fromUtf8(QJsonDocument(objet).toJson(QJsonDocument::Compact));
}

QString queue(const QString &chemin, int max)
{
    const QString vide = QStringLiteral("(vide)");
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return vide;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8.decode(f.readAll());
    if (utf8.hasError() || texte.trimmed().isEmpty())
        return vide;
    QStringList gardees;
    for (const QString &ligne : texte.split(u'\n', Qt::SkipEmptyParts))
        if (const auto montrable = expurger(ligne))
            gardees.append(*montrable);
    if (gardees.isEmpty())
        return vide;
    return DiagnosticJournalVoix::pourLePressePapiers(gardees.join(u'\n'), max);
}

Releve relever(const QString &description, const VoiceEngine *voice)
{
    const auto reglages = UserDefaults::ouvrir();
    Releve r;
    r.date = QDateTime::currentDateTimeUtc();
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        r.version = version;
    r.systeme = QSysInfo::prettyProductName();
    r.architecture = QSysInfo::buildCpuArchitecture();
    r.memoireOctets = memoirePhysique();
    r.langue = Langue::shortLanguageCode();
    r.description = description;
    r.realtimeMode = reglageBooleen(*reglages, QStringLiteral("realtimeMode")).value_or(false);
    r.fusionVoix = reglageBooleen(*reglages, QStringLiteral("fusionVoix")).value_or(false);
    r.sttEngine = reglageTexte(*reglages, QStringLiteral("sttEngine"));
    r.ttsBackend = reglageTexte(*reglages, QStringLiteral("ttsBackend"));
    r.microUID = reglageTexte(*reglages, QStringLiteral("microEntreeUID")).value_or(QString());
    r.micros = AudioEntrees::disponibles();
    if (voice)
        r.voix = Releve::Voix{voice->parakeetState(), voice->whisperState(), voice->available(),
                              voice->isRecording(), voice->statusMessage()};
    r.micro = autorisationMicro(r.microUID, voice);
    r.reconnaissance = !voice ? nonDemandee : voice->reconnaissanceChargee() ? autorisee : refusee;
    r.accessibilite = FrappeDictee::confiance();
    const QDir etat(StateDirectory::url());
    JournalVoixLocale::attendreEcritures();
    r.journalLocal = queue(etat.filePath(QStringLiteral("voix-locale.jsonl")), capJournalLocal);
    r.journalRealtime = queue(etat.filePath(QStringLiteral("voix-realtime.jsonl")), capJournalRealtime);
    return r;
}

QString assembler(const Releve &r)
{
    QStringList l;
    l << QStringLiteral("=== Rapport Harlune ===");
    l << QStringLiteral("Date : ") + r.date.toUTC().toString(Qt::ISODate);
    // Joined piece by piece: a device or system name may itself hold "%1".
    l << QStringLiteral("Version : ") + r.version.value_or(QStringLiteral("hors bundle")) +
             QStringLiteral(" (") + r.build.value_or(QStringLiteral("-")) + u')';
    l << QStringLiteral("Système : ") + r.systeme + QStringLiteral(" · ") + r.architecture +
             QStringLiteral(" · ") + QString::number(r.memoireOctets >> 30) + QStringLiteral(" Go");
    l << QStringLiteral("Langue : ") + r.langue;
    l << QString();
    l << QStringLiteral("--- Ce qui s'est passé ---");
    const QString decrit = r.description.trimmed();
    l << (decrit.isEmpty() ? QStringLiteral("(non renseigné)") : decrit);
    l << QString();
    l << QStringLiteral("--- Voix ---");
    l << QStringLiteral("Temps réel demandé : ") + booleen(r.realtimeMode) + QStringLiteral(" · fusion : ") +
             booleen(r.fusionVoix);
    l << QStringLiteral("Moteur STT : ") + r.sttEngine.value_or(QStringLiteral("apple (défaut)"));
    if (r.voix) {
        l << QStringLiteral("État Parakeet : ") + etat(r.voix->parakeet) + QStringLiteral(" · Whisper : ") +
                 etat(r.voix->whisper);
        l << QStringLiteral("Reconnaissance disponible : ") + booleen(r.voix->available) +
                 QStringLiteral(" · en écoute : ") + booleen(r.voix->isRecording);
        if (!r.voix->statusMessage.isEmpty())
            l << QStringLiteral("Dernier message : ") + r.voix->statusMessage;
    }
    const QString micro =
        r.microUID.isEmpty() ? QStringLiteral("défaut système") : ListeMicros::nom(r.microUID, r.micros);
    l << QStringLiteral("Micro : ") + micro + QStringLiteral(" · ") + QString::number(r.micros.size()) +
             QStringLiteral(" entrée(s) détectée(s)");
    l << QStringLiteral("Voix parlée : ") + r.ttsBackend.value_or(QStringLiteral("system"));
    l << QString();
    l << QStringLiteral("--- Permissions ---");
    l << QStringLiteral("Micro : ") + nomAutorisation(r.micro);
    l << QStringLiteral("Reconnaissance vocale : ") + nomAutorisation(r.reconnaissance);
    l << QStringLiteral("Accessibilité : ") +
             (r.accessibilite ? QStringLiteral("autorisee") : QStringLiteral("non"));
    l << QString();
    l << QStringLiteral("--- Journal voix locale (voix-locale.jsonl) ---");
    l << r.journalLocal;
    l << QString();
    l << QStringLiteral("--- Journal voix temps réel (voix-realtime.jsonl) ---");
    l << r.journalRealtime;
    return l.join(u'\n');
}

QString generer(const QString &description, const VoiceEngine *voice)
{
    return assembler(relever(description, voice));
}

QString adresseSupport()
{
    const auto choisie = reglageTexte(*UserDefaults::ouvrir(), QStringLiteral("adresseSupport"));
    return choisie && !choisie->trimmed().isEmpty() ? choisie->trimmed() : adresseParDefaut;
}

QUrl urlMail(const QString &adresse, const QString &description)
{
    // One address, nothing that would end the path or add fields of its own.
    static const QRegularExpression forme(QStringLiteral("^[^@\\s?#&/%]+@[^@\\s?#&/%]+$"));
    if (!forme.match(adresse).hasMatch())
        return {};
    const QString decrit = description.trimmed();
    QString corps = decrit.isEmpty() ? QString() : decrit + QStringLiteral("\n\n");
    corps +=
        L(QStringLiteral("Le rapport de diagnostic est dans le presse-papiers : collez-le ici (Ctrl+V)."));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(adresse);
    url.setQuery(QStringLiteral("subject=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(L(QStringLiteral("Retour Harlune")))) +
                 QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(corps)));
    return url.isValid() ? url : QUrl();
}

void copier(const QString &rapport)
{
    if (QClipboard *presse = QGuiApplication::clipboard()) {
        presse->clear();
        presse->setText(rapport);
    }
}

void envoyerParMail(const QString &rapport, const QString &description)
{
    copier(rapport);
    const QUrl url = urlMail(adresseSupport(), description);
    if (url.isValid())
        OuvreurFichiers::ouvrir(url.toString(QUrl::FullyEncoded));
}

} // namespace RapportRetour
