#include "voice/TTSRepli.h"

#include "integrations/EnvFile.h"
#include "integrations/Secrets.h"
#include "kit/texte/Pliage.h"
#include "settings/SonsEvenements.h"
#include "shell/AppLanguage.h"
#include "shell/ContexteLancement.h"
#include "voice/PCMStreamPlayer.h"
#include "voice/VoixSysteme.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace ChoixCanalSpeakBack {

CanalSpeakBack canal(const QSet<QString> &clesPresentes)
{
    return FournisseurTTSRepli::actif(clesPresentes) ? CanalSpeakBack::grok : CanalSpeakBack::systeme;
}

} // namespace ChoixCanalSpeakBack

TTSRepli &TTSRepli::partage()
{
    static TTSRepli *instance = [] {
        Dependances d;
        d.synthese = [] { return std::make_unique<VoixSysteme>(); };
        d.lecteurPour = [](int frequence) -> std::unique_ptr<LecteurPCM> {
            return std::make_unique<LecteurAnnonce>(frequence, SonsEvenements::Canal::reponses);
        };
        // Goes with the application, after the windows that announce.
        return new TTSRepli(std::move(d), QCoreApplication::instance());
    }();
    return *instance;
}

TTSRepli::TTSRepli(Dependances deps, QObject *parent) : QObject(parent), deps_(std::move(deps))
{
    if (!deps_.fournisseur)
        deps_.fournisseur = [] { return FournisseurTTSRepli::actif(RealtimeConfig::clesPresentes()); };
    if (!deps_.sousTests)
        deps_.sousTests = [] { return ContexteLancement::runningUnderTests(); };
    if (!deps_.reseau) {
        reseauPropre_ = std::make_unique<QNetworkAccessManager>();
        deps_.reseau = reseauPropre_.get();
    }
}

TTSRepli::~TTSRepli()
{
    tache_.reset();
    if (lecteur_)
        lecteur_->arreter();
}

void TTSRepli::dire(const QString &brut)
{
    const QString texte = brut.trimmed();
    if (texte.isEmpty() || deps_.sousTests())
        return;
    if (!deps_.fournisseur())
        return direSysteme(texte);
    direParGrok(texte);
}

void TTSRepli::preparer()
{
    if (!synthetiseur_ && deps_.synthese && !deps_.sousTests() && !deps_.fournisseur())
        synthetiseur_ = deps_.synthese();
}

LecteurPCM *TTSRepli::preparerLecteur(int frequence)
{
    if (lecteur_)
        lecteur_->arreter();
    auto nouveau = deps_.lecteurPour ? deps_.lecteurPour(frequence) : nullptr;
    if (!nouveau || nouveau->demarrer())
        return nullptr;
    lecteur_ = std::move(nouveau);
    return lecteur_.get();
}

// Every failure of the HTTP voice ends, silently, with the system voice saying the line.
void TTSRepli::direParGrok(const QString &texte)
{
    const auto fournisseur = deps_.fournisseur();
    if (!fournisseur)
        return direSysteme(texte);
    const EnvFile env = EnvFile::load();
    const QString cle =
        Pliage::rognerEspacesTabs(Secrets::resolve(fournisseur->cleEnv, env).value_or(QString()));
    if (cle.isEmpty())
        return direSysteme(texte);
    const QUrl url = RequeteTTSRepli::adresse(env.values, *fournisseur);
    if (!url.isValid() || url.scheme().isEmpty())
        return direSysteme(texte);
    const QByteArray corps = RequeteTTSRepli::corps(
        texte, Langue::shortLanguageCode(), RequeteTTSRepli::voix(env.values, *fournisseur), *fournisseur);
    tache_.reset();
    LecteurPCM *lecteur = preparerLecteur(fournisseur->frequence);
    if (!lecteur)
        return direSysteme(texte);
    const int g = ++generation_;
    QPointer<TTSRepli> moi(this);
    tache_ = FluxTTSRepli::jouer(
        *deps_.reseau, RequeteTTSRepli::requete(url, cle), corps,
        [moi, lecteur](const QByteArray &morceau) {
            if (!moi || moi->lecteur_.get() != lecteur || !lecteur->enMarche())
                return;
            const std::vector<float> tampon = PCMStreamPlayer::depuisInt16LE(morceau);
            if (!tampon.empty())
                lecteur->planifier(tampon);
        },
        [moi, g, texte](bool joue) {
            if (!moi || joue || moi->generation_ != g)
                return;
            moi->direSysteme(texte);
        });
}

void TTSRepli::direSysteme(const QString &texte)
{
    // A voice that could not reach its engine is made again for the next line, rather than
    // leaving the announcements mute for the rest of the session. The new one is made before the
    // failed one goes, so that the speech object they share is kept and made again in place.
    if (synthetiseur_ && synthetiseur_->enEchec() && deps_.synthese)
        synthetiseur_ = deps_.synthese();
    if (!synthetiseur_ && deps_.synthese)
        synthetiseur_ = deps_.synthese();
    if (!synthetiseur_ || !synthetiseur_->disponible())
        return;
    if (synthetiseur_->parle())
        synthetiseur_->arreterNet();
    synthetiseur_->dire(texte, Langue::speechIdentifier(),
                        SonsEvenements::volume(SonsEvenements::Canal::reponses), [] {});
}
