#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// glibc keeps memory freed in a thread's arena for that thread: after a peak built there (a
// workbook read, a large session's text) it goes back to the system, or the next peak, in
// another arena, comes on top of it.
inline void rendreMemoireAuSysteme()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
