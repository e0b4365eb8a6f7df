#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

// Threads left running inside a library call that will not end in time (the system voice's
// client connecting to its daemon, at quit). While one lives, the process must end without the
// libraries' exit-time destructors, which that thread may still be using.
namespace FilsLaisses {

inline std::atomic<int> nombre{0};

inline void laisser() { nombre.fetch_add(1); }
inline void repris() { nombre.fetch_sub(1); }
inline bool restent() { return nombre.load() > 0; }

// Returns `code` when no thread was left; else flushes our own streams and ends here. Only
// stdout and stderr: flushing every stream would wait on a stream such a thread holds locked.
inline int terminer(int code)
{
    if (!restent())
        return code;
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace FilsLaisses
