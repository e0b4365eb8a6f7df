// wexmoor-verif-modele GENRE LANGUE FICHIER…: 0 when the model loads and decodes a second of
// silence; 3 without the library; 4 when the model is refused. A model that makes the library
// end the process shows as a crash, which the cockpit reads as refused.

#include "platform/audio/SherpaOnnx.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage : wexmoor-verif-modele GENRE LANGUE FICHIER…\n";
        return 2;
    }
    const SherpaOnnx::Chargement c = SherpaOnnx::ouvrir();
    if (!c.bibliotheque) {
        err << c.erreur << '\n';
        return 3;
    }
    QString erreur;
    auto r = SherpaOnnx::Reconnaisseur::creer(c.bibliotheque, args[0], args.mid(2), args[1], &erreur);
    if (!r) {
        err << erreur << '\n';
        return 4;
    }
    r->transcrire(std::vector<float>(16000, 0.0f), {});
    return 0;
}
