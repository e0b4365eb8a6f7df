#pragma once

#include "browser/LecturePage.h"
#include "browser/PendingPageAction.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>

#include <optional>

class AppState;

// The open page read and driven by voice: the one page action held for the green light, and
// the reading shown on the canvas. Nothing runs in the page before the user's go-ahead.
class ActionsPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enAttente READ enAttente NOTIFY pendingPageActionChanged)
    Q_PROPERTY(QString titreAction READ titreAction NOTIFY pendingPageActionChanged)
    Q_PROPERTY(QString hoteAction READ hoteAction NOTIFY pendingPageActionChanged)
    Q_PROPERTY(bool lecture READ lecture NOTIFY pageReadingChanged)
    Q_PROPERTY(QString hoteLecture READ hoteLecture NOTIFY pageReadingChanged)
    Q_PROPERTY(bool avecResultat READ avecResultat NOTIFY pageReadingChanged)
    Q_PROPERTY(QString resume READ resume NOTIFY pageReadingChanged)
    Q_PROPERTY(QVariantList champs READ champs NOTIFY pageReadingChanged)
    Q_PROPERTY(QString extrait READ extrait NOTIFY pageReadingChanged)
    // Why the reading shows the raw text; empty with a result.
    Q_PROPERTY(QString motifBrut READ motifBrut NOTIFY pageReadingChanged)
public:
    static constexpr int limiteTexte = 20000;
    static constexpr int limiteExtrait = 1200;
    static constexpr int attenteChargementMs = 15000;

    static ActionsPage &de(AppState &app);

    const std::optional<PendingPageAction> &pendingPageAction() const { return m_action; }
    const std::optional<PageReading> &pageReading() const { return m_lecture; }

    void requestPageAction(const WebPilot::PageActionSpec &spec);
    void requestPageAction(PendingPageAction action);
    Q_INVOKABLE void confirmPageAction();
    Q_INVOKABLE void cancelPageAction();
    void readCurrentPage(const QString &request);
    Q_INVOKABLE void dismissPageReading();

    bool enAttente() const { return m_action.has_value(); }
    QString titreAction() const { return m_action ? m_action->title() : QString(); }
    QString hoteAction() const { return m_action ? m_action->host : QString(); }
    bool lecture() const { return m_lecture.has_value(); }
    QString hoteLecture() const { return m_lecture ? m_lecture->host : QString(); }
    bool avecResultat() const { return m_lecture && m_lecture->result; }
    QString resume() const { return avecResultat() ? m_lecture->result->summary : QString(); }
    QVariantList champs() const;
    QString extrait() const { return m_lecture ? m_lecture->rawExcerpt : QString(); }
    QString motifBrut() const;

signals:
    void pendingPageActionChanged();
    void pageReadingChanged();

private:
    explicit ActionsPage(AppState &app);
    QString hote() const;
    bool cerveauDisponible() const;
    QCoro::Task<void> executer(PendingPageAction action);
    QCoro::Task<std::optional<int>> locateElementViaBrain(QString request);
    QCoro::Task<void> lire(QString request, QString host);
    void presentPageReading(PageReading lecture);
    void introuvable(const PendingPageAction &action);

    AppState &m_app;
    std::optional<PendingPageAction> m_action;
    std::optional<PageReading> m_lecture;
    std::pair<QUuid, QString> m_motifBrut; // the reading it was found for, and why it is raw
};
