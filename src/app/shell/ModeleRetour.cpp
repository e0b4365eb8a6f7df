#include "shell/ModeleRetour.h"

#include "platform/RevelerFichier.h"
#include "platform/StateDirectory.h"
#include "platform/UserDefaults.h"
#include "shell/BusWx.h"
#include "shell/RapportRetour.h"
#include "voice/VoiceEngine.h"

#include <QDir>

namespace {

const QString cleVisible = QStringLiteral("boutonRetourVisible");

} // namespace

ModeleRetour::ModeleRetour(QObject *parent) : QObject(parent), affiche_(boutonVisible())
{
    BusWx::observer(QString(changement), this, [this](const QVariant &) {
        if (affiche_ == boutonVisible())
            return;
        affiche_ = !affiche_;
        emit afficheChanged();
    });
}

bool ModeleRetour::boutonVisible()
{
    const QVariant v = UserDefaults::valeur(cleVisible);
    return v.typeId() != QMetaType::Bool || v.toBool();
}

QObject *ModeleRetour::voix() const
{
    return voix_.data();
}

void ModeleRetour::setVoix(QObject *voix)
{
    auto *moteur = qobject_cast<VoiceEngine *>(voix);
    if (moteur == voix_)
        return;
    voix_ = moteur;
    emit voixChanged();
}

void ModeleRetour::copier(const QString &description)
{
    RapportRetour::copier(RapportRetour::generer(description, voix_.data()));
}

void ModeleRetour::envoyer(const QString &description)
{
    RapportRetour::envoyerParMail(RapportRetour::generer(description, voix_.data()), description);
}

void ModeleRetour::voirJournaux()
{
    RevelerFichier::reveler(QDir(StateDirectory::url()).filePath(QStringLiteral("voix-locale.jsonl")));
}

void ModeleRetour::masquer()
{
    UserDefaults::ouvrir()->setValue(cleVisible, false);
    if (!affiche_)
        return;
    affiche_ = false;
    emit afficheChanged();
}
