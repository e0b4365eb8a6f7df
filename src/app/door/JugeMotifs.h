#pragma once

#include "app/door/AttentesPorte.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <expected>
#include <functional>

// Compiles the waits' patterns and looks for them on threads of its own: however much a
// pattern costs, the GUI thread only hands it over and hears the outcome. A look that runs
// past its budget counts as no match for that screen.
class JugeMotifs : public QObject {
    Q_OBJECT
public:
    enum class Constat { trouve, absent, horsBudget };

    explicit JugeMotifs(std::chrono::milliseconds budget, QObject *parent = nullptr);
    ~JugeMotifs() override;

    // `fini` gets the compiled pattern, or why it cannot be used, on this object's thread.
    void compiler(const QString &motif, std::function<void(std::expected<MotifCompile, MotifRefuse>)> fini);
    // Looks for `motif` on `ecran` for the wait `id`; `fini` is then called on this object's
    // thread. False, and nothing started, while that wait's previous look is under way.
    bool juger(const QString &id, const MotifCompile &motif, const QString &ecran, std::function<void(Constat)> fini);
    bool enCours(const QString &id) const { return m_enCours.contains(id); }

private:
    std::chrono::milliseconds m_budget;
    QSet<QString> m_enCours;
    QThreadPool m_fils;
};
