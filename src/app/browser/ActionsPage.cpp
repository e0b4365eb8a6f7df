#include "browser/ActionsPage.h"

#include "brains/BrainRouter.h"
#include "browser/BrancherNavigateur.h"
#include "browser/BrowserStore.h"
#include "canvas/Choregraphe.h"
#include "missions/ApprobationsEtat.h"
#include "scenes/LayoutStore.h"
#include "scenes/TuilesStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace {

const QString carteLecture = QStringLiteral("card.pagereading");

QString messageReussite(PendingPageAction::Kind kind)
{
    switch (kind) {
    case PendingPageAction::Kind::click: return L(QStringLiteral("C'est cliqué."));
    case PendingPageAction::Kind::fill: return L(QStringLiteral("C'est saisi."));
    case PendingPageAction::Kind::submit: return L(QStringLiteral("Formulaire validé."));
    }
    return {};
}

} // namespace

ActionsPage &ActionsPage::de(AppState &app)
{
    if (auto *a = app.findChild<ActionsPage *>(QString(), Qt::FindDirectChildrenOnly))
        return *a;
    return *new ActionsPage(app);
}

ActionsPage::ActionsPage(AppState &app) : QObject(&app), m_app(app) {}

QString ActionsPage::hote() const
{
    const auto url = BrancherNavigateur::browser(m_app).currentURL();
    return url && !url->host().isEmpty() ? url->host() : L(QStringLiteral("la page"));
}

bool ActionsPage::cerveauDisponible() const
{
    const QList<BrainPtr> &cerveaux = m_app.brain().brains();
    return std::any_of(cerveaux.begin(), cerveaux.end(), [](const BrainPtr &b) { return b->isAvailable(); });
}

void ActionsPage::requestPageAction(const WebPilot::PageActionSpec &spec)
{
    requestPageAction(PendingPageAction::from(spec, hote()));
}

void ActionsPage::requestPageAction(PendingPageAction action)
{
    if (modeApprobation(m_app) == ModeApprobation::differe) {
        QPointer<ActionsPage> moi(this);
        differerGeste(m_app, AgentKind::Verificateur, ApprobationCategorie::Navigateur, action.title(), action.host,
                      std::nullopt, QStringLiteral("navigateur.") + PendingPageActions::toRaw(action.kind),
                      [moi, action]() -> QCoro::Task<void> {
                          if (!moi)
                              co_return;
                          moi->m_action = action;
                          emit moi->pendingPageActionChanged();
                          moi->confirmPageAction();
                      });
        return;
    }
    const QString titre = action.title();
    const QString host = action.host;
    m_action = std::move(action);
    emit pendingPageActionChanged();
    if (!std::holds_alternative<Scenes::Overview>(m_app.scene()))
        m_app.setScene(Scenes::Overview{}, QStringLiteral("page-action-pending"));
    m_app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("Feu vert demandé : %@"), titre));
    m_app.say(Lf(QStringLiteral("Feu vert requis : %@ sur %@. Dites « vas-y » pour exécuter, « annule » sinon."), titre,
                 host));
    m_app.choreograph(QStringLiteral("page-action-pending"), true, false);
}

void ActionsPage::confirmPageAction()
{
    if (!m_action)
        return;
    // Cleared first: a second go-ahead finds nothing to run.
    PendingPageAction action = *std::exchange(m_action, std::nullopt);
    emit pendingPageActionChanged();
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Feu vert donné : %@"), action.title()));
    m_app.choreograph(QStringLiteral("page-action-confirmed"), true, false);
    executer(std::move(action));
}

void ActionsPage::cancelPageAction()
{
    if (!m_action)
        return;
    m_action.reset();
    emit pendingPageActionChanged();
    m_app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Annulé : action de page (rien n'a été exécuté)")));
    m_app.say(L(QStringLiteral("Annulé. Rien n'a bougé sur la page.")));
    m_app.choreograph(QStringLiteral("page-action-cancelled"), true, false);
}

QCoro::Task<void> ActionsPage::executer(PendingPageAction action)
{
    QPointer<ActionsPage> moi(this);
    const auto resultat = co_await BrancherNavigateur::browser(m_app).runScript(action.script);
    if (!moi)
        co_return;
    const QString titre = action.title();
    if (resultat == u"ok") {
        const QString message = messageReussite(action.kind);
        m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Action de page réussie : %@"), titre));
        m_app.say(message);
        m_app.showToast(message);
        co_return;
    }
    if (resultat != u"introuvable") {
        m_app.addHistory(QStringLiteral("✕"), L(QStringLiteral("L'action n'a pas pu s'exécuter.")));
        m_app.say(L(QStringLiteral("L'action n'a pas pu s'exécuter.")));
        co_return;
    }
    if (action.kind == PendingPageAction::Kind::click && cerveauDisponible()) {
        const auto index = co_await locateElementViaBrain(titre);
        if (!moi)
            co_return;
        if (index) {
            const auto clic = co_await BrancherNavigateur::browser(m_app).runScript(
                PendingPageActions::clickByIndexScript(*index, action.label));
            if (!moi)
                co_return;
            if (clic == u"ok") {
                m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Action de page réussie (repérage assisté) : %@"), titre));
                m_app.say(L(QStringLiteral("C'est cliqué.")));
                m_app.showToast(L(QStringLiteral("C'est cliqué.")));
                co_return;
            }
        }
    }
    introuvable(action);
}

void ActionsPage::introuvable(const PendingPageAction &action)
{
    const QString message = action.kind == PendingPageAction::Kind::submit
                                ? L(QStringLiteral("Je ne trouve pas de formulaire sur la page."))
                                : Lf(QStringLiteral("Je ne trouve pas « %@ » sur la page."), action.label);
    m_app.addHistory(QStringLiteral("✕"), message);
    m_app.say(message);
}

QCoro::Task<std::optional<int>> ActionsPage::locateElementViaBrain(QString request)
{
    QPointer<ActionsPage> moi(this);
    const auto inventaire = co_await BrancherNavigateur::browser(m_app).runScript(PendingPageActions::inventoryScript());
    if (!moi || !inventaire || inventaire->isEmpty() || *inventaire == u"[]")
        co_return std::nullopt;
    const auto reponse =
        co_await m_app.brain().completeServed(PageLocatePrompt::make(request, *inventaire), 30, BrainTask::extraction);
    if (!moi || !reponse)
        co_return std::nullopt;
    co_return PageLocateParser::parse(reponse->text);
}

void ActionsPage::readCurrentPage(const QString &request)
{
    if (!m_app.tuiles().browserVisible()) {
        m_app.say(L(QStringLiteral("Ouvrez d'abord une page dans le navigateur.")));
        m_app.addHistory(QStringLiteral("•"), L(QStringLiteral("Lecture demandée mais aucun navigateur ouvert")));
        return;
    }
    const QString host = hote();
    m_app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Lecture de page : %@"), host));
    lire(request, host);
}

QCoro::Task<void> ActionsPage::lire(QString request, QString host)
{
    QPointer<ActionsPage> moi(this);
    QString texte = co_await BrancherNavigateur::browser(m_app).pageText(limiteTexte);
    if (!moi)
        co_return;
    // Asked right after it was opened, a page still loading has no text yet: it is read again
    // once its load has ended (a while at most). A page that does not answer is said at once.
    if (texte.isEmpty() && !BrancherNavigateur::browser(m_app).pageBloquee() &&
        BrancherNavigateur::browser(m_app).isLoading()) {
        const QDeadlineTimer limite(attenteChargementMs);
        while (BrancherNavigateur::browser(m_app).isLoading() && !limite.hasExpired()) {
            co_await qCoro(&BrancherNavigateur::browser(m_app), &BrowserStore::navigationChanged,
                           std::chrono::milliseconds(std::max<qint64>(1, limite.remainingTime())));
            if (!moi)
                co_return;
        }
        texte = co_await BrancherNavigateur::browser(m_app).pageText(limiteTexte);
        if (!moi)
            co_return;
    }
    if (texte.isEmpty() && BrancherNavigateur::browser(m_app).pageBloquee()) {
        m_app.addHistory(QStringLiteral("✕"), BrowserStore::phrasePageBloquee());
        m_app.say(BrowserStore::phrasePageBloquee());
        co_return;
    }
    if (texte.isEmpty()) {
        m_app.addHistory(QStringLiteral("✕"), L(QStringLiteral("Page vide ou illisible")));
        m_app.say(L(QStringLiteral("Je ne lis rien sur cette page.")));
        co_return;
    }
    PageReading lecture{QUuid::createUuid(), host, request, std::nullopt, QString()};
    // Why the card falls back on the page's raw text, told as it is: a brain that answered
    // something unreadable is not a missing brain.
    QString motif = L(QStringLiteral("Aucun cerveau disponible — texte brut de la page :"));
    if (cerveauDisponible()) {
        const auto reponse =
            co_await m_app.brain().completeServed(ExtractionPrompt::make(request, texte), 45, BrainTask::extraction);
        if (!moi)
            co_return;
        if (reponse) {
            lecture.result = ExtractionParser::parse(reponse->text);
            motif = L(QStringLiteral("Réponse du cerveau illisible — texte brut de la page :"));
        } else {
            motif = L(QStringLiteral("Le cerveau n'a pas répondu — texte brut de la page :"));
        }
    }
    m_motifBrut = {lecture.id, motif};
    if (!lecture.result)
        lecture.rawExcerpt = BrowserStore::truncate(texte, limiteExtrait);
    presentPageReading(std::move(lecture));
}

QString ActionsPage::motifBrut() const
{
    if (!m_lecture || m_lecture->result)
        return {};
    if (m_motifBrut.first == m_lecture->id)
        return m_motifBrut.second;
    return L(QStringLiteral("Aucun cerveau disponible — texte brut de la page :"));
}

void ActionsPage::presentPageReading(PageReading lecture)
{
    const QString host = lecture.host;
    const QString dit = lecture.spoken();
    m_lecture = std::move(lecture);
    emit pageReadingChanged();
    m_app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Lecture : %@"), host));
    m_app.say(dit);
    m_app.choreograph(QStringLiteral("page-reading"), true, false);
}

void ActionsPage::dismissPageReading()
{
    m_lecture.reset();
    emit pageReadingChanged();
    m_app.geo().retirerPosition(carteLecture);
    m_app.geo().retirerSize(carteLecture);
    QSet<QString> epingles = m_app.choregraphe().epingles();
    if (epingles.remove(carteLecture))
        m_app.choregraphe().setEpingles(std::move(epingles));
    m_app.choreograph(QStringLiteral("page-reading-close"), true, false);
}

QVariantList ActionsPage::champs() const
{
    QVariantList liste;
    if (avecResultat())
        for (const ExtractedField &f : m_lecture->result->fields)
            liste.append(QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("value"), f.value},
                                     {QStringLiteral("identite"), f.identite()}});
    return liste;
}
