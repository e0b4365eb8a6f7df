#include "intents/TireurIntentions.h"

#include "brains/OpenAICompatBrain.h"
#include "integrations/EnvFile.h"
#include "intents/PiloteVoixHarlune.h"
#include "kit/agents/AgentCLI.h"
#include "kit/voice/MondeVoix.h"
#include "platform/UserDefaults.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

namespace ReglageMoteurIntentions {

QString titre()
{
    static const QString t = L(QStringLiteral("Moteur d'intentions"));
    return t;
}

QString detail()
{
    static const QString t = L(QStringLiteral("Quand la grammaire locale ne comprend pas, un petit modèle rapide (Groq) "
                                              "traduit la phrase — et juge si on vous parlait vraiment."));
    return t;
}

bool actif()
{
    const QVariant v = UserDefaults::valeur(QStringLiteral("moteurIntentionsActif"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool nombre = false;
    const double d = v.toDouble(&nombre);
    if (nombre && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double ||
                   v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt))
        return d != 0;
    return true;
}

} // namespace ReglageMoteurIntentions

namespace TireurIntentions {

std::unique_ptr<Brain> cerveau()
{
    const EnvFile env = EnvFile::load();
    for (const OpenAICompatBrain::Preset &p : {OpenAICompatBrain::groq(), OpenAICompatBrain::openrouter()})
        if (p.apiKeyVar.isEmpty() || !env.valeur(p.apiKeyVar).trimmed().isEmpty())
            return std::make_unique<OpenAICompatBrain>(p);
    return nullptr;
}

QCoro::Task<std::optional<VerdictIntentions>> traduire(AppState &app, QString phrase, AdresseVoix adresse)
{
    if (!ReglageMoteurIntentions::actif())
        co_return std::nullopt;
    const std::unique_ptr<Brain> b = cerveau();
    if (!b)
        co_return std::nullopt;
    QStringList clis;
    for (const AgentCLI &cli : AgentCLI::tous())
        if (cli.disponible())
            clis << cli.id;
    const QString prompt = MoteurIntentions::prompt(app.mondeVoix(), clis, adresse) +
                           QStringLiteral("\n\nLA PHRASE : « ") + phrase + QStringLiteral(" »");
    QPointer<AppState> garde(&app);
    const ResultatCerveau reponse = co_await b->complete(prompt, 6.0, BrainTask::routing);
    if (!garde || !reponse)
        co_return std::nullopt;
    const auto verdict = MoteurIntentions::decoder(*reponse);
    const QString raison = verdict ? verdict->raison : QStringLiteral("illisible");
    if (!raison.isEmpty())
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Intentions : %@"), raison));
    co_return verdict;
}

bool executer(AppState &app, PorteApplication &porte, VoixADE &voix, const VerdictIntentions &verdict,
              AdresseVoix adresse)
{
    if (!verdict.adressee && adresse == AdresseVoix::microOuvert) {
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("(rien pour moi)")));
        return true;
    }
    if (!MoteurIntentions::executable(verdict))
        return false;
    for (const IntentionHarlune &c : verdict.commandes)
        if (std::holds_alternative<IntentionHarlune::Repli>(c.cas))
            return false;
    for (IntentionHarlune c : verdict.commandes) {
        // A model's guess is typed into an agent, never submitted: the operator sends it.
        if (auto *dicter = std::get_if<IntentionHarlune::Dicter>(&c.cas))
            dicter->valider = false;
        if (const auto reponse = PiloteVoixHarlune(app, porte, voix, true).executer(c))
            app.showToast(*reponse);
    }
    return true;
}

} // namespace TireurIntentions
