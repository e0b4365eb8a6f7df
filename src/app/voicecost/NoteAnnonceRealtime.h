#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct EvenementAnnonce;

// A batch of task announcements as one short note pushed into the open conversation, for
// the model to say in its own voice.
namespace NoteAnnonceRealtime {
QString scene(const EvenementAnnonce &e);
QStringList phrases(const QList<EvenementAnnonce> &lot);
// "(Événement : … )"; empty when there is nothing to say.
QString note(const QList<EvenementAnnonce> &lot);
} // namespace NoteAnnonceRealtime
