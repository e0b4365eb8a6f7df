#pragma once

class QThreadPool;

// Background queues of our own, never freed, whose work is drained as the application goes. A
// task still running once it has gone (a QProcess forking, a git commit) runs through the
// libraries' exit-time destructors and corrupts the heap, and an answer posted into an
// application being torn down writes into freed memory.
namespace FileDeFond {

// A pool of `fils` threads, drained at quit for at most `attenteMs`: past that the process
// ends without the exit-time destructors (see FilsLaisses).
QThreadPool *creer(int fils, int attenteMs);

} // namespace FileDeFond
