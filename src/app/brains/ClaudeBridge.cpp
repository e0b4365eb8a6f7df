#include "brains/ClaudeBridge.h"

#include "brains/BrainMeter.h"
#include "brains/CLIRunner.h"
#include "brains/HTTPCerveau.h"
#include "brains/JSONExtract.h"
#include "brains/LocalisateurOutils.h"
#include "kit/agents/AgentCLI.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "terminals/EnvTerminal.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

// ---- ClaudeError ----

QString ClaudeError::description() const
{
    switch (cas) {
    case Cas::launchFailed:
        return Lf(QStringLiteral("Lancement de claude impossible : %@"), message);
    case Cas::notFound:
        return L(QStringLiteral("Binaire « claude » introuvable (installez-le dans ~/.local/bin)."));
    case Cas::timedOut:
        return L(QStringLiteral("claude n'a pas répondu (timeout)."));
    case Cas::emptyOutput:
        return L(QStringLiteral("claude n'a renvoyé aucune sortie."));
    }
    return {};
}

ErreurTiers ClaudeError::enErreurTiers() const
{
    static const char *const noms[] = {"launchFailed", "notFound", "timedOut", "emptyOutput"};
    return {QStringLiteral("ClaudeError.") + QLatin1String(noms[int(cas)]), description()};
}

// ---- Stream lines ----

namespace {

std::optional<QJsonObject> objet(const QString &ligne)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8());
    return doc.isObject() ? std::optional(doc.object()) : std::nullopt;
}

std::optional<QJsonObject> ligneResultat(const QString &ligne)
{
    auto o = objet(ligne);
    if (!o || o->value(QStringLiteral("type")).toString() != QLatin1String("result"))
        return std::nullopt;
    return o;
}

} // namespace

namespace ClaudeStreamEvents {

std::optional<QString> textDelta(const QString &ligne)
{
    const auto o = objet(ligne);
    if (!o || o->value(QStringLiteral("type")).toString() != QLatin1String("stream_event"))
        return std::nullopt;
    const QJsonObject evenement = o->value(QStringLiteral("event")).toObject();
    if (evenement.value(QStringLiteral("type")).toString() != QLatin1String("content_block_delta"))
        return std::nullopt;
    const QJsonObject delta = evenement.value(QStringLiteral("delta")).toObject();
    if (delta.value(QStringLiteral("type")).toString() != QLatin1String("text_delta") || !delta.value(QStringLiteral("text")).isString())
        return std::nullopt;
    return delta.value(QStringLiteral("text")).toString();
}

std::optional<QString> finalResult(const QString &ligne)
{
    const auto o = ligneResultat(ligne);
    if (!o || !o->value(QStringLiteral("result")).isString())
        return std::nullopt;
    return o->value(QStringLiteral("result")).toString();
}

} // namespace ClaudeStreamEvents

// ---- StreamAccumulator ----

StreamAccumulator::StreamAccumulator(SurTexte onText, Montre montre) : onText(std::move(onText)), montre(std::move(montre))
{
    if (!this->montre) {
        auto depart = std::make_shared<QElapsedTimer>();
        depart->start();
        this->montre = [depart] { return depart->elapsed(); };
    }
}

void StreamAccumulator::lireLigne(const QByteArray &octets)
{
    const auto ligne = HTTPCerveau::utf8(octets);
    if (!ligne)
        return;
    if (const auto delta = ClaudeStreamEvents::textDelta(*ligne)) {
        text += *delta;
        return;
    }
    const auto resultat = ligneResultat(*ligne);
    if (!resultat)
        return;
    const QString texte = resultat->value(QStringLiteral("result")).toString();
    if (ClaudeBridge::enErreur(*resultat))
        erreur = texte;
    else if (resultat->value(QStringLiteral("result")).isString())
        resultText = texte;
}

void StreamAccumulator::ingest(const QByteArray &morceau)
{
    QMutexLocker verrou(&lock);
    buffer += morceau;
    const qsizetype avant = text.size();
    for (qsizetype fin = buffer.indexOf('\n'); fin >= 0; fin = buffer.indexOf('\n')) {
        const QByteArray ligne = buffer.left(fin);
        buffer.remove(0, fin + 1);
        lireLigne(ligne);
    }
    const qint64 maintenant = montre();
    if (text.size() == avant || (lastEmit && maintenant - *lastEmit <= intervalleMs))
        return;
    lastEmit = maintenant;
    const QString copie = text;
    const SurTexte rappel = onText;
    verrou.unlock();
    if (rappel)
        rappel(copie);
}

QString StreamAccumulator::finish()
{
    QMutexLocker verrou(&lock);
    if (!buffer.isEmpty()) {
        lireLigne(buffer);
        buffer.clear();
    }
    const QString final = !text.isEmpty() ? text : resultText.value_or(QString());
    const SurTexte rappel = onText;
    verrou.unlock();
    if (rappel)
        rappel(final);
    return final;
}

std::optional<QString> StreamAccumulator::erreurResultat()
{
    QMutexLocker verrou(&lock);
    return erreur;
}

// ---- The bridge ----

namespace ClaudeBridge {

namespace {

// A failed run's message: what the tool said of it, else its standard error, else its status.
QString messageEchec(const std::optional<QString> &dit, const CLIProcessResult &r)
{
    if (dit && !dit->trimmed().isEmpty())
        return *dit;
    const QString erreurs = HTTPCerveau::utf8(r.stderrData).value_or(QString());
    return erreurs.isEmpty() ? QStringLiteral("code %1").arg(r.exitCode) : erreurs;
}

} // namespace

void recordUsage(const QJsonObject &enveloppe, BrainTask task, std::optional<bool> warm)
{
    const QJsonObject usage = enveloppe.value(QStringLiteral("usage")).toObject();
    BrainUsage u;
    u.ts = QDateTime::currentDateTimeUtc();
    u.brain = QStringLiteral("claude");
    u.task = toRaw(task);
    u.inputTokens = BrainMeter::intVal(usage.value(QStringLiteral("input_tokens")));
    u.cacheCreation = BrainMeter::intVal(usage.value(QStringLiteral("cache_creation_input_tokens")));
    u.cacheRead = BrainMeter::intVal(usage.value(QStringLiteral("cache_read_input_tokens")));
    u.outputTokens = BrainMeter::intVal(usage.value(QStringLiteral("output_tokens")));
    if (enveloppe.value(QStringLiteral("total_cost_usd")).isDouble())
        u.costUSD = enveloppe.value(QStringLiteral("total_cost_usd")).toDouble();
    u.warm = warm;
    BrainMeter::shared().record(u);
}

namespace {

// One run of the tool in a fresh private folder, removed afterwards.
QCoro::Task<std::expected<CLIProcessResult, ClaudeError>> lancer(QStringList args, QString prompt, double timeout,
                                                                 std::function<void(const QByteArray &)> surSortie)
{
    const auto binaire = locateBinary();
    if (!binaire)
        co_return std::unexpected(ClaudeError::notFound());
    QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/wx-claude-XXXXXX"));
    if (!dossier.isValid())
        co_return std::unexpected(ClaudeError::launchFailed(dossier.errorString()));
    const auto env = EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), dossier.path());
    auto r = co_await CLIRunner::run(*binaire, args, env, timeout, dossier.path(), prompt.toUtf8(), std::move(surSortie));
    if (!r)
        co_return std::unexpected(ClaudeError::launchFailed(r.error().detail));
    co_return std::move(*r);
}

} // namespace

std::optional<QString> locateBinary()
{
    return LocalisateurOutils::premier(AgentCLI::claude().cheminsBinaires);
}

bool isAvailable()
{
    return locateBinary().has_value();
}

QString systemPrompt(BrainTask tache, const std::optional<QString> &customerLanguage,
                     const std::optional<QString> &operatorLanguage)
{
    switch (tache) {
    case BrainTask::routing:
        return QStringLiteral("You are a request router. Reply ONLY with the requested JSON object, with no surrounding text.");
    case BrainTask::drafting:
        return QStringLiteral("You are a customer-support writer, precise and warm. Answer ONLY with the requested text, in ") +
               customerLanguage.value_or(QStringLiteral("the language the customer wrote in")) + u'.';
    case BrainTask::summary:
        return QStringLiteral("You summarize in ") + operatorLanguage.value_or(Langue::promptLanguageName()) +
               QStringLiteral(", in one or two sentences, with no preamble.");
    case BrainTask::composer:
        return QStringLiteral("You are the card composer. Reply ONLY with the requested JSON object, with no text or markup around it.");
    case BrainTask::extraction:
        return QStringLiteral("You read the text of a web page and reply ONLY with the requested JSON object, with no text or "
                              "markup around it.");
    case BrainTask::forge:
        return QStringLiteral("You are an artifact smith. You produce the requested deliverable from the workshop files, "
                              "using the provided tools, never stepping outside the workshop.");
    }
    return {};
}

const QString &outilsInterdits()
{
    static const QString liste =
        QStringLiteral("Bash,Edit,Read,Write,Glob,Grep,WebFetch,WebSearch,Agent,TodoWrite,NotebookEdit,Task,SlashCommand,"
                       "Skill,KillShell,BashOutput,ExitPlanMode,ListMcpResources,ReadMcpResource");
    return liste;
}

QStringList arguments(bool streaming, BrainTask tache, const std::optional<QString> &model,
                      const std::optional<QString> &customerLanguage)
{
    // "-p" without the prompt: it comes on standard input.
    QStringList a{QStringLiteral("-p")};
    if (streaming)
        a << QStringLiteral("--output-format") << QStringLiteral("stream-json") << QStringLiteral("--include-partial-messages")
          << QStringLiteral("--verbose");
    else
        a << QStringLiteral("--output-format") << QStringLiteral("json");
    a << QStringLiteral("--max-turns") << QStringLiteral("1") << QStringLiteral("--strict-mcp-config") << QStringLiteral("--tools")
      << QString() << QStringLiteral("--disallowedTools") << outilsInterdits() << QStringLiteral("--system-prompt")
      << systemPrompt(tache, customerLanguage);
    if (model)
        a << QStringLiteral("--model") << *model;
    return a;
}

bool enErreur(const QJsonObject &enveloppe)
{
    if (enveloppe.value(QStringLiteral("is_error")).toBool(false))
        return true;
    const QJsonValue sous = enveloppe.value(QStringLiteral("subtype"));
    return sous.isString() && sous.toString() != QLatin1String("success");
}

QCoro::Task<Resultat> complete(QString prompt, double timeout, std::optional<QString> model, BrainTask task,
                               std::optional<QString> customerLanguage)
{
    const auto run = co_await lancer(arguments(false, task, model, customerLanguage), prompt, timeout, {});
    if (!run)
        co_return std::unexpected(run.error());
    const CLIProcessResult &r = *run;
    if (r.timedOut)
        co_return std::unexpected(ClaudeError::timedOut());
    const auto decode = HTTPCerveau::utf8(r.stdoutData);
    const QString texte = decode.value_or(QString()).trimmed();
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8());
    const std::optional<QJsonObject> enveloppe = doc.isObject() ? std::optional(doc.object()) : std::nullopt;

    // A failed run is not an answer, whatever it printed: the cascade falls back.
    if (r.exitCode != 0 || (enveloppe && enErreur(*enveloppe))) {
        if (r.exitCode != 0 && r.stdoutData.isEmpty() && r.parSignal)
            co_return std::unexpected(ClaudeError::timedOut());
        std::optional<QString> dit;
        if (enveloppe && enveloppe->value(QStringLiteral("result")).isString())
            dit = enveloppe->value(QStringLiteral("result")).toString();
        co_return std::unexpected(ClaudeError::launchFailed(messageEchec(dit, r)));
    }
    if (!decode || texte.isEmpty())
        co_return std::unexpected(ClaudeError::emptyOutput());
    if (enveloppe && enveloppe->value(QStringLiteral("usage")).isObject())
        recordUsage(*enveloppe, task, std::nullopt);
    co_return JSONExtract::resultField(texte).value_or(texte);
}

QCoro::Task<Resultat> completeStreaming(QString prompt, double timeout, std::optional<QString> model, BrainTask task,
                                        std::optional<QString> customerLanguage, std::function<void(const QString &)> onText)
{
    auto accumulateur = std::make_shared<StreamAccumulator>(std::move(onText));
    // Named, not a temporary of the co_await expression: g++ 12 destroys such a temporary twice,
    // which drops one reference too many from the accumulator.
    std::function<void(const QByteArray &)> surSortie = [accumulateur](const QByteArray &morceau) {
        accumulateur->ingest(morceau);
    };
    QStringList args = arguments(true, task, model, customerLanguage);
    auto tache = lancer(std::move(args), prompt, timeout, std::move(surSortie));
    const auto run = co_await std::move(tache);
    if (!run)
        co_return std::unexpected(run.error());
    const QString final = accumulateur->finish();
    const CLIProcessResult &r = *run;
    if (r.timedOut)
        co_return std::unexpected(ClaudeError::timedOut());
    const auto erreur = accumulateur->erreurResultat();
    if (r.exitCode != 0 || erreur)
        co_return std::unexpected(ClaudeError::launchFailed(messageEchec(erreur, r)));
    if (final.trimmed().isEmpty())
        co_return std::unexpected(ClaudeError::emptyOutput());
    co_return final;
}

} // namespace ClaudeBridge
