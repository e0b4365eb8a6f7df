#include "app/door/JugeMotifs.h"

#include <QElapsedTimer>

JugeMotifs::JugeMotifs(std::chrono::milliseconds budget, QObject *parent) : QObject(parent), m_budget(budget)
{
    // Two looks at a time at most: the rest of the cockpit keeps its cores.
    m_fils.setMaxThreadCount(2);
    m_fils.setObjectName(QStringLiteral("juge-motifs"));
}

JugeMotifs::~JugeMotifs()
{
    m_fils.clear();
    m_fils.waitForDone();
}

void JugeMotifs::compiler(const QString &motif,
                          std::function<void(std::expected<MotifCompile, MotifRefuse>)> fini)
{
    m_fils.start([this, motif, fini = std::move(fini)] {
        auto compile = AttenteJuge::compiler(motif);
        QMetaObject::invokeMethod(
            this, [compile = std::move(compile), fini] { fini(compile); }, Qt::QueuedConnection);
    });
}

bool JugeMotifs::juger(const QString &id, const MotifCompile &motif, const QString &ecran,
                       std::function<void(Constat)> fini)
{
    if (m_enCours.contains(id))
        return false;
    m_enCours.insert(id);
    const qint64 budgetNs = std::chrono::nanoseconds(m_budget).count();
    m_fils.start([this, id, motif, ecran, budgetNs, fini = std::move(fini)] {
        QElapsedTimer chrono;
        chrono.start();
        const bool vu = AttenteJuge::trouve(motif, ecran);
        const Constat constat = chrono.nsecsElapsed() > budgetNs ? Constat::horsBudget : vu ? Constat::trouve : Constat::absent;
        QMetaObject::invokeMethod(
            this,
            [this, id, constat, fini] {
                m_enCours.remove(id);
                fini(constat);
            },
            Qt::QueuedConnection);
    });
    return true;
}
