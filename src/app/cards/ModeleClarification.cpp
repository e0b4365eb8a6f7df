#include "cards/ModeleClarification.h"

#include "aviary/ClarifyForm.h"
#include "orchestrator/Orchestrator.h"
#include "state/AppState.h"

namespace {

const ClarifyForm *forme(AppState *app)
{
    Orchestrator *o = app ? app->orchestratorSiPresent() : nullptr;
    return o && o->pendingForm() ? &*o->pendingForm() : nullptr;
}

} // namespace

ModeleClarification::ModeleClarification(QObject *parent) : QObject(parent) {}

QObject *ModeleClarification::app() const
{
    return m_app;
}

void ModeleClarification::setApp(QObject *app)
{
    auto *etat = qobject_cast<AppState *>(app);
    if (etat == m_app)
        return;
    disconnect(m_lien);
    m_app = etat;
    if (etat)
        m_lien = connect(etat, &AppState::pendingFormChanged, this, &ModeleClarification::formeChanged);
    emit appChanged();
    emit formeChanged();
}

bool ModeleClarification::present() const
{
    return forme(m_app) != nullptr;
}

QString ModeleClarification::titre() const
{
    const ClarifyForm *f = forme(m_app);
    return f ? f->title : QString();
}

QString ModeleClarification::prompt() const
{
    if (Orchestrator *o = m_app ? m_app->orchestratorSiPresent() : nullptr; o && o->pendingClarification())
        return o->pendingClarification()->prompt;
    return titre();
}

QString ModeleClarification::libelleValider() const
{
    const ClarifyForm *f = forme(m_app);
    return f ? f->submitLabel : QString();
}

QVariantList ModeleClarification::champs() const
{
    QVariantList liste;
    const ClarifyForm *f = forme(m_app);
    if (!f)
        return liste;
    for (const ClarifyForm::Field &champ : f->fields)
        liste.append(enVariant(champ));
    return liste;
}

QString ModeleClarification::reponse(const QVariantMap &texts, const QVariantMap &picks) const
{
    const ClarifyForm *f = forme(m_app);
    if (!f)
        return QString();
    return remplir(f->answerTemplate, f->fields, texts, picks);
}

QVariantMap ModeleClarification::enVariant(const ClarifyForm::Field &champ)
{
    QVariantMap m{{QStringLiteral("id"), champ.id},
                  {QStringLiteral("label"), champ.label},
                  {QStringLiteral("requis"), champ.required}};
    if (const auto *t = std::get_if<ClarifyForm::Field::Text>(&champ.kind)) {
        m.insert(QStringLiteral("texte"), true);
        m.insert(QStringLiteral("multiligne"), t->multiline);
        m.insert(QStringLiteral("prefill"), t->prefill);
    } else {
        const auto &p = std::get<ClarifyForm::Field::Picker>(champ.kind);
        QStringList options, valeurs;
        for (const auto &o : p.options) {
            options.append(o.display);
            valeurs.append(o.value);
        }
        m.insert(QStringLiteral("texte"), false);
        m.insert(QStringLiteral("options"), options);
        m.insert(QStringLiteral("valeurs"), valeurs);
        m.insert(QStringLiteral("selection"), p.selected);
    }
    return m;
}

QString ModeleClarification::remplir(const QString &modele, const QList<ClarifyForm::Field> &champs,
                                     const QVariantMap &texts, const QVariantMap &picks)
{
    QHash<QString, QString> t;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        t.insert(it.key(), it.value().toString());
    QHash<QString, int> p;
    for (auto it = picks.cbegin(); it != picks.cend(); ++it)
        p.insert(it.key(), it.value().toInt());
    return FormFill::fill(modele, champs, FormFill::values(champs, t, p)).value_or(QString());
}

void ModeleClarification::soumettre(const QString &reponse)
{
    if (m_app)
        m_app->orchestrator().submitClarifyForm(reponse);
}

void ModeleClarification::annuler()
{
    if (m_app)
        m_app->orchestrator().cancelClarification();
}
